#!/usr/bin/env bash
# Runs the sample game (the client's default resource folder) headless for 300 frames: it must exit 0,
# log no script error, show its first scene and save a screenshot of it that is not blank; a second
# run on the same writable folder must find the visit count the first one saved.
set -uo pipefail
client="$1"
out="$2"
fail() { echo "FAIL: $*"; exit 1; }

writable="$(mktemp -d /tmp/wm_sample_XXXXXX)"
trap 'rm -rf "$writable"' EXIT
rm -f "$out"
log="$(env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null "$client" --headless --frames 300 --size 320x480 \
       --writable "$writable" --screenshot "$out" 2>&1)"
rc=$?
echo "$log" | tail -n 40
[ "$rc" -eq 0 ] || fail "exited with $rc"
grep -q "LUA ERROR" <<<"$log" && fail "a script error was reported"
grep -q "Wildmarch: resources loaded" <<<"$log" || fail "the preloading scene did not finish"
grep -q "Wildmarch: scene parade" <<<"$log" || fail "the first scene did not start"
grep -q "Wildmarch: scene camp" <<<"$log" && fail "the second scene came before frame 300"
grep -q "Wildmarch: signed in" <<<"$log" || fail "the account event did not reach the scripts"
grep -q "300 frames drawn" <<<"$log" || fail "not 300 frames"
[ -s "$writable/analytics.jsonl" ] || fail "no analytics events"
[ -d "$writable/SaveData" ] && [ -d "$writable/Wildmarch" ] || fail "writable folders missing"
grep -q "Wildmarch: visit 1$" <<<"$log" || fail "the first run is not the first visit"
again="$(env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null "$client" --headless --frames 5 --size 320x480 \
       --writable "$writable" 2>&1)" || fail "the second run failed"
grep -q "Wildmarch: visit 2$" <<<"$again" || fail "the visit count was not kept between runs"
# Past the first scene change: the camp comes in through a transition and runs its grid effect.
change="$(env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null "$client" --headless --frames 700 --size 320x480 \
       --writable "$writable" 2>&1)" || fail "the run through the scene change failed"
grep -q "Wildmarch: scene camp" <<<"$change" || fail "the camp did not come in"
grep -q "LUA ERROR" <<<"$change" && fail "a script error came with the scene change"

python3 - "$out" <<'PY' || fail "screenshot content"
import struct, sys, zlib
from collections import Counter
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
assert (width, height, depth, colour) == (320, 480, 8, 6), ihdr
raw = zlib.decompress(idat)
stride = width * 4
prev = bytearray(stride)
pixels = Counter()
for y in range(height):
    ftype, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for i in range(stride):
        a = row[i - 4] if i >= 4 else 0
        b, c = prev[i], (prev[i - 4] if i >= 4 else 0)
        pred = [0, a, b, (a + b) // 2, min((a, b, c), key=lambda v: abs(a + b - c - v))][ftype]
        row[i] = (row[i] + pred) & 0xFF
    for j in range(0, stride, 4):
        pixels[bytes(row[j:j + 3])] += 1
    prev = row
total = width * height
# The parade's field colour covers much of the frame; the sky, the sun, the labels and the marchers'
# sprites add more colours (the red of the front row's coats among them).
field = sum(n for (r, g, b), n in pixels.items() if abs(r - 34) <= 2 and abs(g - 70) <= 2 and abs(b - 46) <= 2)
assert field > total // 5, ("field colour", field, pixels.most_common(5))
assert len(pixels) >= 6, ("too few colours", pixels.most_common(8))
coats = sum(n for (r, g, b), n in pixels.items() if abs(r - 180) <= 3 and abs(g - 40) <= 3 and abs(b - 40) <= 3)
assert coats > 200, ("no marchers drawn from the sheet", coats)
assert pixels[bytes((0, 0, 0))] < total // 10, ("black", pixels[bytes((0, 0, 0))])
print("screenshot ok:", width, "x", height, len(pixels), "colours")
PY
echo "sample game ok"
