#!/usr/bin/env bash
# Runs the client in a real X11 window on a virtual X server: it must open the window through X11 and EGL
# and draw and swap the frames asked for.
set -uo pipefail
client="$1"
. "$(dirname "$0")/support/virtual_x.sh"
work="$(mktemp -d /tmp/wm_window_XXXXXX)"
trap 'virtual_x_stop; rm -rf "$work"' EXIT
virtual_x_start "$work" || { echo "FAIL: no virtual X server"; exit 1; }
mkdir "$work/writable"
log="$("$client" --frames 10 --size 320x480 --writable "$work/writable" 2>&1)"
rc=$?
echo "$log"
[ "$rc" -eq 0 ] || { echo "FAIL: exit status $rc"; exit 1; }
grep -q "video driver: x11" <<<"$log" || { echo "FAIL: not an X11 window"; exit 1; }
grep -q "surface size: 320x480" <<<"$log" || { echo "FAIL: wrong surface size"; exit 1; }
grep -q "10 frames drawn" <<<"$log" || { echo "FAIL: frames not drawn"; exit 1; }
echo "window smoke ok"
