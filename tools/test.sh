#!/usr/bin/env bash
# Builds and runs every test: the source checks, then the whole suite under
# the address and undefined-behaviour sanitizers (the seed corpora of the
# parsers included), then the whole suite once more in the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/check_sources.sh

tools/build.sh asan
ctest --preset asan

tools/build.sh release
ctest --preset release
