#!/usr/bin/env bash
# Builds and runs every test: the parsers of outside input once more under the
# address and undefined-behaviour sanitizers, then the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
tools/check_sources.sh

cmake --preset asan >/dev/null
parsers=(test_engine_formats fuzz_nrbf_corpus fuzz_json_corpus fuzz_pack_corpus)
cmake --build --preset asan -j "$jobs" --target "${parsers[@]}"
build/asan/tests/engine/formats/test_engine_formats --gtest_brief=1
build/asan/tests/fuzz/fuzz_nrbf_corpus tests/fuzz/corpus/nrbf
build/asan/tests/fuzz/fuzz_json_corpus tests/fuzz/corpus/json
build/asan/tests/fuzz/fuzz_pack_corpus tests/fuzz/corpus/pack

tools/build.sh release
ctest --preset release
