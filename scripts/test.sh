#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test.
#   MM_SANITIZE=1  build in build-asan with AddressSanitizer + UndefinedBehaviorSanitizer
#   MM_TSAN=1      build in build-tsan with ThreadSanitizer
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
dir=build
flags=()
if [ "${MM_SANITIZE:-0}" = 1 ]; then dir=build-asan; flags+=(-DMM_SANITIZE=ON -DMM_BUILD_BENCH=OFF); fi
if [ "${MM_TSAN:-0}" = 1 ]; then
  dir=build-tsan
  flags+=(-DMM_TSAN=ON -DMM_BUILD_BENCH=OFF)
  # Debian's Qt is not built for the race detector: what its own threads do is not ours to report.
  export TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp ${TSAN_OPTIONS:-}"
fi
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
