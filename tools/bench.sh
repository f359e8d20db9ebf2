#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWM_BENCH=ON -DWM_TESTS=OFF >/dev/null
cmake --build "$build" --target bench -j "$(nproc)"
for b in "$build"/bench/bench_*; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
