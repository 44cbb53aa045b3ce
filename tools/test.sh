#!/usr/bin/env bash
# Builds and runs every test: the source checks, then the whole suite under
# the address and undefined-behaviour sanitizers (the seed corpora of the
# parsers included), then the whole suite once more in the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/check_sources.sh

tools/build.sh asan
ctest --preset asan

# The sanitizer tree is a few gigabytes; on a nearly full disk make room for
# the release tree once its tests have passed.
free_kb=$(df -Pk build | awk 'NR==2 {print $4}')
if (( free_kb < 8 * 1024 * 1024 )); then
  echo "test.sh: under 8 GB free, removing build/asan before the release build"
  rm -rf build/asan
fi

tools/build.sh release
ctest --preset release
