#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWM_BENCH=ON -DWM_TESTS=OFF >/dev/null
cmake --build "$build" --target bench -j "$(nproc)"
# The allocator thresholds the client sets at start-up (a GLIBC_TUNABLES of your own wins), so that the
# benchmarks see the memory behaviour the client has.
export GLIBC_TUNABLES="${GLIBC_TUNABLES:-glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=1073741824:glibc.malloc.top_pad=67108864}"
for b in "$build"/bench/bench_*; do
  echo "== $(basename "$b")"
  "$b" "$@"
done
