#!/usr/bin/env bash
# Runs the client executable the ways CI can: headless with a screenshot (the frame must be the cleared
# opaque black at the requested size), and without a display (it must refuse with a clear message).
set -uo pipefail
client="$1"
out="$2"
fail() { echo "FAIL: $*"; exit 1; }

rm -f "$out"
# An empty resource folder (no scripts: nothing is drawn over the cleared frame) and a writable folder of
# its own.
empty="$(mktemp -d /tmp/wm_smoke_XXXXXX)"
trap 'rm -rf "$empty"' EXIT
mkdir -p "$empty/resources" "$empty/writable"
env -u DISPLAY -u WAYLAND_DISPLAY "$client" --headless --frames 3 --size 64x48 --screenshot "$out" \
  --resources "$empty/resources" --writable "$empty/writable" ||
  fail "headless run exited with $?"
python3 - "$out" <<'PY' || fail "screenshot content"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
pos, idat, ihdr = 8, b"", None
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        ihdr = struct.unpack(">IIBBBBB", body)
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
width, height, depth, colour = ihdr[:4]
assert (width, height, depth, colour) == (64, 48, 8, 6), ihdr
raw = zlib.decompress(idat)
stride = width * 4
prev = bytearray(stride)
for y in range(height):
    ftype, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = row[i - 4] if i >= 4 else 0
        b, c = prev[i], (prev[i - 4] if i >= 4 else 0)
        pred = [0, a, b, (a + b) // 2, min((a, b, c), key=lambda v: abs(a + b - c - v))][ftype]
        row[i] = (row[i] + pred) & 0xFF
    assert set(bytes(row[j:j + 4]) for j in range(0, stride, 4)) == {b"\x00\x00\x00\xff"}, (y, bytes(row[:8]))
    prev = row
print("screenshot ok:", width, "x", height)
PY

msg="$(env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$client" --frames 1 2>&1)"
rc=$?
echo "$msg"
[ "$rc" -ne 0 ] || fail "started without a display"
[ "$rc" -lt 128 ] || fail "crashed without a display ($rc)"
grep -q "no display available" <<<"$msg" || fail "no clear message without a display"

"$client" --frames abc >/dev/null 2>&1
[ $? -eq 2 ] || fail "a malformed option must exit 2"
"$client" --headless --frames 1 --resources /nonexistent/folder >/dev/null 2>&1
[ $? -eq 1 ] || fail "a missing resource folder must exit 1"
echo "client smoke ok"
