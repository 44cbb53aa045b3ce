#!/usr/bin/env bash
# Configures and builds one preset (default: "release").
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-release}"
# One compile job per core, but no more than the free memory holds (a heavy
# test file takes about a gigabyte to compile): a busy machine builds
# slower instead of losing a compiler to the out-of-memory killer.
jobs="$(nproc)"
avail_kb="$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null || echo 0)"
mem_jobs=$(( avail_kb / 1048576 ))
if [ "$mem_jobs" -ge 1 ] && [ "$mem_jobs" -lt "$jobs" ]; then jobs="$mem_jobs"; fi
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
