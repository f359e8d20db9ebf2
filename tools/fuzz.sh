#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build/fuzz) and runs them.
#
#   bash tools/fuzz.sh                  every target: its seed corpus, then a fixed number of new inputs
#   bash tools/fuzz.sh NAME [SECONDS]   one target (fuzz_NAME) for SECONDS (default 600), keeping what it
#                                       finds in build/fuzz/corpus/NAME; extra libFuzzer flags after SECONDS
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"
build="${WM_FUZZ_BUILD:-$root/build/fuzz}"
seeds="$root/fuzz/seeds"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWM_FUZZ=ON -DWM_TESTS=OFF \
  >/dev/null
cmake --build "$build" --target fuzz_all -j "${WM_JOBS:-$(nproc)}"

export ALSOFT_DRIVERS=null
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# The GL driver's and SDL's own leaks, as in the tests.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp}"

# Readers whose depth and size faults need long inputs (a 5,000-bone chain is half a megabyte).
max_len() {
  case "$1" in
    armature) echo "-max_len=1048576" ;;
    node_graph) echo "-max_len=262144" ;;
  esac
}

# A target's dictionary (fuzz/dicts/NAME.dict: the format's extreme numbers and keywords), when it has one.
dict() {
  if [ -f "$root/fuzz/dicts/$1.dict" ]; then
    echo "-dict=$root/fuzz/dicts/$1.dict"
  fi
}

if [ $# -ge 1 ]; then
  name="$1"
  seconds="${2:-600}"
  shift $(( $# >= 2 ? 2 : 1 ))
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  # New inputs go to the first folder; the seeds stay as committed. Crashes land in the current folder.
  exec "$build/fuzz/fuzz_$name" "$corpus" "$seeds/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    $(max_len "$name") $(dict "$name") "$@"
fi

# The replay: each corpus, then the same fixed number of new inputs from a fixed seed.
runs="${WM_FUZZ_RUNS:-300}"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=()
for dir in "$seeds"/*/; do
  name="$(basename "$dir")"
  mkdir -p "$scratch/$name"
  # A failing input is kept in build/fuzz/failures/ to become a seed and a test.
  mkdir -p "$build/failures"
  if ! (cd "$scratch" && "$build/fuzz/fuzz_$name" "$scratch/$name" "$dir" -runs="$runs" -seed=1 -timeout=10 \
          -rss_limit_mb=2048 $(max_len "$name") $(dict "$name") -artifact_prefix="$build/failures/$name-" >"$scratch/$name.log" 2>&1); then
    tail -40 "$scratch/$name.log"
    failed+=("$name")
  else
    echo "fuzz_$name: $(grep -o 'Done [0-9]* runs in [0-9]* second(s)' "$scratch/$name.log" || echo done)"
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}"
  exit 1
fi
