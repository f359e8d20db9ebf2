#!/usr/bin/env bash
# Builds the test configuration (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"
build="${WM_TEST_BUILD:-$root/build/test}"
jobs="$(nproc)"
echo "Configuring $build (the first configuration also fetches and builds LuaJIT: a few minutes)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWM_SANITIZE=ON -DWM_TESTS=ON >/dev/null
echo "Building the tests in $build"
cmake --build "$build" -j "$jobs"
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300
# The fuzz targets (clang, build/fuzz): each seed corpus replayed, then a fixed number of new inputs.
WM_JOBS="$jobs" bash "$root/tools/fuzz.sh"
