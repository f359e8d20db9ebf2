#!/usr/bin/env bash
# Runs the client in a real X11 window on a virtual X server: it must open the window through X11 and EGL
# and draw and swap the frames asked for.
set -uo pipefail
client="$1"
writable="$(mktemp -d /tmp/wm_window_XXXXXX)"
trap 'rm -rf "$writable"' EXIT
log="$(xvfb-run -a "$client" --frames 10 --size 320x480 --writable "$writable" 2>&1)"
rc=$?
echo "$log"
[ "$rc" -eq 0 ] || { echo "FAIL: exit status $rc"; exit 1; }
echo "$log" | grep -q "video driver: x11" || { echo "FAIL: not an X11 window"; exit 1; }
echo "$log" | grep -q "surface size: 320x480" || { echo "FAIL: wrong surface size"; exit 1; }
echo "$log" | grep -q "10 frames drawn" || { echo "FAIL: frames not drawn"; exit 1; }
echo "window smoke ok"
