#!/usr/bin/env python3
"""Makes the sample game's sounds into a resource folder: make_sample_assets.py OUT

sounds/march.wav  a four-second marching tune that loops cleanly (the background music)
sounds/drum.wav   a short drum hit (the effect played at every scene change)

Everything is synthesised here, so the sample ships no recorded material.
"""

import math
import os
import struct
import sys
import wave

RATE = 22050


def write_wav(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
        w.writeframes(frames)


def tone(freq, seconds, volume=0.25):
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        # A short attack and release keep the notes from clicking.
        env = min(1.0, i / (0.01 * RATE), (n - i) / (0.03 * RATE))
        out.append(volume * env * (math.sin(2 * math.pi * freq * t) + 0.3 * math.sin(4 * math.pi * freq * t)))
    return out


def drum(seconds=0.25, volume=0.8):
    n = int(seconds * RATE)
    out = []
    seed = 12345
    for i in range(n):
        t = i / RATE
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = (seed / 0x7FFFFFFF) * 2 - 1
        env = math.exp(-t * 18)
        out.append(volume * env * (0.7 * math.sin(2 * math.pi * (110 - 60 * t) * t) + 0.3 * noise))
    return out


def march():
    # Eight beats at 120 per minute: G4 C5 E5 C5 D5 B4 G4 rest.
    notes = [392.0, 523.3, 659.3, 523.3, 587.3, 493.9, 392.0, 0.0]
    out = []
    for f in notes:
        out += tone(f, 0.5) if f else [0.0] * int(0.5 * RATE)
    beat = drum(0.2, 0.35)
    for b in range(8):
        start = int(b * 0.5 * RATE)
        for i, s in enumerate(beat):
            out[start + i] += s
    return out


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_sample_assets.py OUT\n")
        return 2
    out = sys.argv[1]
    write_wav(os.path.join(out, "sounds", "march.wav"), march())
    write_wav(os.path.join(out, "sounds", "drum.wav"), drum())
    return 0


if __name__ == "__main__":
    sys.exit(main())
