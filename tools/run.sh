#!/usr/bin/env bash
# Builds the client in Release and runs it on the sample game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/install-deps.sh"
build="$root/build/release"
echo "Configuring $build (the first configuration also fetches and builds LuaJIT: a few minutes)"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DWM_TESTS=OFF >/dev/null
echo "Building the client in $build"
cmake --build "$build" -j "$(nproc)"
client="$build/game/wildmarch"
args=("$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running headless for 120 frames, last frame saved to $build/screenshot.png"
  args=(--headless --frames 120 --screenshot "$build/screenshot.png" "${args[@]}")
fi
exec "$client" "${args[@]}"
