#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora: make_seeds.py [OUT] (default: fuzz/seeds beside this script).

One folder per target, a few small files each, all made here (pictures drawn, sounds synthesised,
documents written out), so that every reader starts from inputs it accepts. WebP pictures and Ogg/FLAC
sounds are encoded through Debian's libwebp and libsndfile; the rest is written byte by byte. Every file
comes out the same on each run but the Ogg one, whose stream serial number the encoder draws at random.
"""

import base64
import ctypes
import ctypes.util
import gzip
import io
import json
import math
import os
import struct
import sys
import tempfile
import wave
import zipfile
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")

# The script scrambling key of a default build (WM_SCRIPT_KEY_START / WM_SCRIPT_KEY_STEP).
SCRIPT_KEY_START = 0x6B
SCRIPT_KEY_STEP = 0x1F


def put(target, name, data):
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# Pictures ---------------------------------------------------------------------------------------

def pattern(w, h):
    """RGBA rows of a small gradient with a transparent corner."""
    rows = []
    for y in range(h):
        row = bytearray()
        for x in range(w):
            a = 0 if x + y < 2 else 255
            row += bytes((x * 255 // max(1, w - 1), y * 255 // max(1, h - 1), 128, a))
        rows.append(bytes(row))
    return rows


def png(w, h, color_type=6, bit_depth=8, interlace=0):
    rgba = pattern(w, h)
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color_type]
    raw = bytearray()
    for y, row in enumerate(rgba):
        raw.append(0 if y % 2 == 0 else 1 if channels * bit_depth >= 8 else 0)
        line = bytearray()
        for x in range(w):
            r, g, b, a = row[4 * x:4 * x + 4]
            px = {0: (r,), 2: (r, g, b), 3: (x % 4,), 4: (r, a), 6: (r, g, b, a)}[color_type]
            for v in px:
                line += struct.pack(">H", v * 257) if bit_depth == 16 else bytes((v,))
        if raw[-1] == 1:  # "sub" filter
            bpp = max(1, channels * bit_depth // 8)
            line = bytes((line[i] - (line[i - bpp] if i >= bpp else 0)) & 0xFF for i in range(len(line)))
        raw += line
    if interlace:
        raw = bytearray()  # one pass image is enough to reach the Adam7 path: re-encode all passes
        for (x0, y0, dx, dy) in ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
                                 (0, 1, 1, 2)):
            ys = range(y0, h, dy)
            xs = range(x0, w, dx)
            if not xs or not ys:
                continue
            for y in ys:
                raw.append(0)
                for x in xs:
                    raw += rgba[y][4 * x:4 * x + 4]

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, bit_depth, color_type, 0, 0, interlace))
    if color_type == 3:
        out += chunk(b"PLTE", bytes((255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255)))
        out += chunk(b"tRNS", bytes((255, 128, 0)))
    out += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    return out + chunk(b"IEND", b"")


def tga(w, h, rle=False, bpp=32, top_left=False):
    rows = pattern(w, h)
    pixels = []
    for row in rows:
        for x in range(w):
            r, g, b, a = row[4 * x:4 * x + 4]
            pixels.append(bytes((b, g, r, a)) if bpp == 32 else bytes((b, g, r)) if bpp == 24 else bytes((r,)))
    kind = (10 if rle else 2) if bpp != 8 else (11 if rle else 3)
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, kind, 0, 0, 0, 0, 0, w, h, bpp, 0x20 if top_left else 0)
    if not rle:
        return header + b"".join(pixels)
    body = bytearray()
    i = 0
    while i < len(pixels):
        run = 1
        while i + run < len(pixels) and run < 128 and pixels[i + run] == pixels[i]:
            run += 1
        if run > 1:
            body.append(0x80 | (run - 1))
            body += pixels[i]
            i += run
        else:
            body.append(0)
            body += pixels[i]
            i += 1
    return header + bytes(body)


def tiff(w, h, deflate=False):
    rgba = b"".join(pattern(w, h))
    data = zlib.compress(rgba) if deflate else rgba
    entries = [
        (256, 3, 1, w), (257, 3, 1, h), (258, 3, 4, None), (259, 3, 1, 8 if deflate else 1), (262, 3, 1, 2),
        (273, 4, 1, None), (277, 3, 1, 4), (278, 3, 1, h), (279, 4, 1, len(data)), (284, 3, 1, 1), (338, 3, 1, 2),
    ]
    ifd_at = 8
    extra_at = ifd_at + 2 + 12 * len(entries) + 4
    bits_at = extra_at
    data_at = bits_at + 8
    ifd = struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        if tag == 258:
            ifd += struct.pack("<HHII", tag, kind, count, bits_at)
        elif tag == 273:
            ifd += struct.pack("<HHII", tag, kind, count, data_at)
        elif kind == 3:
            ifd += struct.pack("<HHIHH", tag, kind, count, value, 0)
        else:
            ifd += struct.pack("<HHII", tag, kind, count, value)
    ifd += struct.pack("<I", 0)
    return b"II*\x00" + struct.pack("<I", ifd_at) + ifd + struct.pack("<HHHH", 8, 8, 8, 8) + data


# Baseline JPEG of 8 x 8 blocks whose coefficients are all zero but the first block's DC (so the
# entropy coding stays a few hand-written bits), with the standard luminance Huffman tables.
DC_BITS = bytes((0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0))
DC_VALS = bytes(range(12))
AC_BITS = bytes((0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7D))
AC_VALS = bytes((
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71,
    0x14, 0x32, 0x81, 0x91, 0xA1, 0x08, 0x23, 0x42, 0xB1, 0xC1, 0x15, 0x52, 0xD1, 0xF0, 0x24, 0x33, 0x62, 0x72,
    0x82, 0x09, 0x0A, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x34, 0x35, 0x36, 0x37,
    0x38, 0x39, 0x3A, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
    0x5A, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A, 0x83,
    0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9A, 0xA2, 0xA3,
    0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xC2, 0xC3,
    0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8, 0xD9, 0xDA, 0xE1, 0xE2,
    0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0xFA))


def jpeg(components, blocks_wide=1, blocks_high=1):
    def seg(marker, body):
        return bytes((0xFF, marker)) + struct.pack(">H", len(body) + 2) + body

    out = b"\xff\xd8" + seg(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
    out += seg(0xDB, b"\x00" + bytes([8] * 64))
    sof = struct.pack(">BHHB", 8, 8 * blocks_high, 8 * blocks_wide, components)
    for c in range(components):
        sof += bytes((c + 1, 0x11, 0))
    out += seg(0xC0, sof)
    out += seg(0xC4, b"\x00" + DC_BITS + DC_VALS) + seg(0xC4, b"\x10" + AC_BITS + AC_VALS)
    sos = bytes((components,)) + b"".join(bytes((c + 1, 0x00)) for c in range(components)) + b"\x00\x3f\x00"
    out += seg(0xDA, sos)
    # First block of the first component: DC difference +5 (category 3: "100" then "101"), then EOB
    # ("1010"); every other block: DC difference 0 ("00"), EOB.
    bits = "100101" + "1010"
    bits += ("00" + "1010") * (blocks_wide * blocks_high * components - 1)
    bits += "1" * (-len(bits) % 8)
    data = bytearray()
    for i in range(0, len(bits), 8):
        byte = int(bits[i:i + 8], 2)
        data.append(byte)
        if byte == 0xFF:
            data.append(0)
    return out + bytes(data) + b"\xff\xd9"


def library(name):
    path = ctypes.util.find_library(name)
    if not path:
        sys.exit(f"make_seeds.py: lib{name} is needed (Debian package lib{name}-dev)")
    return ctypes.CDLL(path)


def webp(w, h, lossless):
    lib = library("webp")
    rgba = b"".join(pattern(w, h))
    out = ctypes.POINTER(ctypes.c_uint8)()
    if lossless:
        size = lib.WebPEncodeLosslessRGBA(rgba, w, h, 4 * w, ctypes.byref(out))
    else:
        lib.WebPEncodeRGBA.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_float,
                                       ctypes.POINTER(ctypes.POINTER(ctypes.c_uint8))]
        size = lib.WebPEncodeRGBA(rgba, w, h, 4 * w, 50.0, ctypes.byref(out))
    data = ctypes.string_at(out, size)
    lib.WebPFree(out)
    return data


def pvr_v2(w, h, mipmaps):
    levels = []
    lw, lh = w, h
    for _ in range(mipmaps):
        levels.append(b"".join(pattern(lw, lh)))
        lw, lh = max(1, lw // 2), max(1, lh // 2)
    body = b"".join(levels)
    flags = 0x12 | (0x100 if mipmaps > 1 else 0)
    header = struct.pack("<IIIIIIIIIIII4sI", 52, h, w, mipmaps - 1, flags, len(body), 32, 0xFF, 0xFF00, 0xFF0000,
                         0xFF000000, 0, b"PVR!", 1)
    return header + body


def pvr_v3(w, h, mipmaps, names=b"rgba", bits=(8, 8, 8, 8), metadata=b""):
    levels = []
    lw, lh = w, h
    bytes_per_pixel = sum(bits) // 8
    for _ in range(mipmaps):
        rows = pattern(lw, lh)
        levels.append(b"".join(bytes(r[i] for i in range(len(r)) if i % 4 < bytes_per_pixel) for r in rows))
        lw, lh = max(1, lw // 2), max(1, lh // 2)
    fmt = names + bytes(bits)
    header = struct.pack("<II8sIIIIIIII", 0x03525650, 0, fmt, 0, 0, h, w, 1, 1, 1, mipmaps) + \
        struct.pack("<I", len(metadata)) + metadata
    return header + b"".join(levels)


def ccz(data):
    return b"CCZ!" + struct.pack(">HHII", 0, 2, 0, len(data)) + zlib.compress(data)


def gz(data):
    return gzip.compress(data, mtime=0)


# Sounds -----------------------------------------------------------------------------------------

def wav(channels, width, rate=8000, frames=400):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        data = bytearray()
        for i in range(frames):
            s = math.sin(2 * math.pi * 440 * i / rate) * 0.5
            for _ in range(channels):
                data += bytes((int(128 + 127 * s),)) if width == 1 else struct.pack("<h", int(32767 * s))
        w.writeframes(bytes(data))
    return buf.getvalue()


class SF_INFO(ctypes.Structure):
    _fields_ = [("frames", ctypes.c_int64), ("samplerate", ctypes.c_int), ("channels", ctypes.c_int),
                ("format", ctypes.c_int), ("sections", ctypes.c_int), ("seekable", ctypes.c_int)]


def encoded_sound(major, minor, channels, rate=8000, frames=1600):
    lib = library("sndfile")
    lib.sf_open.restype = ctypes.c_void_p
    lib.sf_writef_short.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int64]
    lib.sf_close.argtypes = [ctypes.c_void_p]
    info = SF_INFO(0, rate, channels, major | minor, 0, 0)
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "sound").encode()
        handle = lib.sf_open(path, 0x20, ctypes.byref(info))  # SFM_WRITE
        if not handle:
            sys.exit("make_seeds.py: libsndfile cannot write the sound")
        samples = (ctypes.c_short * (frames * channels))()
        for i in range(frames):
            for c in range(channels):
                samples[i * channels + c] = int(12000 * math.sin(2 * math.pi * (330 + 110 * c) * i / rate))
        lib.sf_writef_short(handle, samples, frames)
        lib.sf_close(handle)
        with open(path, "rb") as f:
            return f.read()


# Property lists ---------------------------------------------------------------------------------

def plist(body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n' + body + '\n</plist>\n')


def pl(value):
    if isinstance(value, bool):
        return "<true/>" if value else "<false/>"
    if isinstance(value, int):
        return f"<integer>{value}</integer>"
    if isinstance(value, float):
        return f"<real>{value}</real>"
    if isinstance(value, bytes):
        return f"<data>{base64.b64encode(value).decode()}</data>"
    if isinstance(value, list):
        return "<array>" + "".join(pl(v) for v in value) + "</array>"
    if isinstance(value, dict):
        return "<dict>" + "".join(f"<key>{k}</key>{pl(v)}" for k, v in value.items()) + "</dict>"
    text = str(value).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    return f"<string>{text}</string>"


def frame_v2(x, y, rotated=False):
    return {"frame": f"{{{{{x},{y}}},{{4,4}}}}", "offset": "{0,0}", "rotated": rotated,
            "sourceColorRect": "{{0,0},{4,4}}", "sourceSize": "{4,4}"}


def sprite_sheets():
    yield "format0.plist", {"frames": {"a.png": {"x": 0, "y": 0, "width": 4, "height": 4, "offsetX": 0.5,
                                                 "offsetY": -0.5, "originalWidth": 5, "originalHeight": 5}},
                            "metadata": {"format": 0}}
    yield "format1.plist", {"frames": {"a.png": {"frame": "{{0,0},{4,4}}", "offset": "{0,0}",
                                                 "sourceSize": "{4,4}"}},
                            "metadata": {"format": 1, "textureFileName": "fuzz.png"}}
    yield "format2.plist", {"frames": {"a.png": frame_v2(0, 0), "b.png": frame_v2(4, 0, True),
                                       "c.png": frame_v2(8, 8)},
                            "metadata": {"format": 2, "textureFileName": "fuzz.png", "size": "{16,16}"}}
    yield "format3.plist", {"frames": {"a.png": {"spriteSize": "{4,4}", "spriteOffset": "{1,-1}",
                                                 "spriteSourceSize": "{6,6}", "textureRect": "{{4,4},{4,4}}",
                                                 "textureRotated": True, "aliases": ["alias_a", "alias_b"]}},
                            "metadata": {"format": 3, "textureFileName": "fuzz.png"}}


def particle(mode, embedded):
    d = {"maxParticles": 20, "angle": 90.0, "angleVariance": 10.0, "duration": -1.0,
         "blendFuncSource": 770, "blendFuncDestination": 771,
         "startColorRed": 1.0, "startColorGreen": 0.5, "startColorBlue": 0.2, "startColorAlpha": 1.0,
         "startColorVarianceRed": 0.1, "startColorVarianceGreen": 0.1, "startColorVarianceBlue": 0.1,
         "startColorVarianceAlpha": 0.0, "finishColorRed": 0.0, "finishColorGreen": 0.0, "finishColorBlue": 0.0,
         "finishColorAlpha": 0.0, "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0,
         "finishColorVarianceBlue": 0.0, "finishColorVarianceAlpha": 0.0,
         "startParticleSize": 8.0, "startParticleSizeVariance": 2.0, "finishParticleSize": -1.0,
         "finishParticleSizeVariance": 0.0, "sourcePositionx": 32.0, "sourcePositiony": 32.0,
         "sourcePositionVariancex": 4.0, "sourcePositionVariancey": 4.0,
         "rotationStart": 0.0, "rotationStartVariance": 0.0, "rotationEnd": 90.0, "rotationEndVariance": 0.0,
         "emitterType": mode, "particleLifespan": 1.0, "particleLifespanVariance": 0.5}
    if mode == 0:
        d.update({"gravityx": 0.0, "gravityy": -10.0, "speed": 30.0, "speedVariance": 5.0,
                  "radialAcceleration": 1.0, "radialAccelVariance": 0.0, "tangentialAcceleration": 2.0,
                  "tangentialAccelVariance": 0.0})
    else:
        d.update({"maxRadius": 20.0, "maxRadiusVariance": 2.0, "minRadius": 2.0, "rotatePerSecond": 45.0,
                  "rotatePerSecondVariance": 5.0})
    if embedded:
        d["textureFileName"] = "embedded.png"
        d["textureImageData"] = base64.b64encode(gz(png(4, 4))).decode()
    else:
        d["textureFileName"] = "fuzz.png"
    return plist(pl(d))


# Tile maps --------------------------------------------------------------------------------------

def tmx(orientation, encoding, compression=None):
    w, h = 4, 3
    gids = [(i % 16) + 1 for i in range(w * h)]
    gids[5] |= 0x80000000  # flipped horizontally
    if encoding == "csv":
        data = f'<data encoding="csv">{",".join(str(g) for g in gids)}</data>'
    else:
        raw = b"".join(struct.pack("<I", g) for g in gids)
        if compression == "zlib":
            raw = zlib.compress(raw)
        elif compression == "gzip":
            raw = gz(raw)
        attr = f' compression="{compression}"' if compression else ""
        data = f'<data encoding="base64"{attr}>{base64.b64encode(raw).decode()}</data>'
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<map version="1.0" orientation="{orientation}" width="{w}" height="{h}" tilewidth="4" tileheight="4">
 <properties><property name="music" value="camp"/></properties>
 <tileset firstgid="1" name="tiles" tilewidth="4" tileheight="4" spacing="0" margin="0">
  <tileoffset x="0" y="0"/>
  <image source="fuzz.png" width="16" height="16"/>
  <tile id="2"><properties><property name="solid" value="1"/></properties></tile>
 </tileset>
 <layer name="ground" width="{w}" height="{h}" opacity="0.5">
  <properties><property name="cc_vertexz" value="automatic"/></properties>
  {data}
 </layer>
 <objectgroup name="spawns" color="#ff0000">
  <properties><property name="kind" value="enemy"/></properties>
  <object name="start" type="spawn" x="4" y="4" width="8" height="8"><properties><property name="hp" value="3"/></properties></object>
  <object name="path" x="0" y="0"><polyline points="0,0 4,4 8,0"/></object>
  <object name="area" x="0" y="0"><polygon points="0,0 4,0 4,4"/></object>
 </objectgroup>
</map>
'''


def tmx_beyond_int(map_height, group_x, group_y):
    """The orthogonal CSV map with the map's height and its object group's offset (in tiles) given, and
    objects at the int limits: positions that no int holds once moved or counted from the map's height."""
    text = tmx("orthogonal", "csv")
    text = text.replace('width="4" height="3" tilewidth', f'width="4" height="{map_height}" tilewidth', 1)
    text = text.replace('<objectgroup name="spawns"', f'<objectgroup name="spawns" x="{group_x}" y="{group_y}"')
    text = text.replace('x="4" y="4" width="8" height="8"', 'x="2147483647" y="-2147483648" width="8" height="8"')
    return text.replace('points="0,0 4,4 8,0"', 'points="2147483647,-2147483648 4,4"')


def tmx_past_ints(first_gid="1"):
    """The orthogonal CSV map with whole-number attributes at and past what their fields hold: tileset ids
    and pixel counts, a tile id whose gid passes int's range, object and point positions, a layer's
    vertex z."""
    text = tmx("orthogonal", "csv")
    text = text.replace('firstgid="1" name="tiles" tilewidth="4" tileheight="4" spacing="0" margin="0"',
                        f'firstgid="{first_gid}" name="tiles" tilewidth="4" tileheight="4" spacing="-1" '
                        'margin="2147483648"')
    text = text.replace('<tile id="2">', '<tile id="4294967295">')
    text = text.replace('value="automatic"', 'value="2147483648"')
    text = text.replace('x="4" y="4" width="8" height="8"', 'x="99999999999" y="-2147483649" width="8" '
                        'height="4294967296"')
    return text.replace('points="0,0 4,4 8,0"', 'points="2147483648,-2147483649 1e30,nan +4,-0"')


# Script, network and patch inputs ---------------------------------------------------------------

def scramble(text):
    key = SCRIPT_KEY_START
    out = bytearray()
    for b in text.encode():
        out.append(b ^ key)
        key = (key + SCRIPT_KEY_STEP) & 0xFF
    return bytes(out)


def frames(*bodies):
    return b"".join(struct.pack("<H", len(b)) + b for b in bodies)


def packet_codes(*codes):
    return bytes((len(codes),)) + bytes(codes)


def patch(kind, entries):
    out = struct.pack("<II", kind, len(entries))
    for name, data in entries:
        name = name.encode()
        if kind == 3:
            packed = zlib.compress(data)
            out += struct.pack("<III", len(data), len(packed), len(name)) + name + packed
        else:
            out += struct.pack("<I", len(name)) + name + struct.pack("<I", len(data)) + data
    return out


# Node-graph documents ---------------------------------------------------------------------------

class NodeGraph:
    """The binary node-graph format as the project's writer (tools/node_graph) puts it: gamma-coded
    integers each starting on a byte, typed floats, names through a string cache written up front."""
    POSITION, SIZE, POINT, SCALE_LOCK, DEGREES, FLOAT, CHECK, SPRITE_FRAME, BYTE, COLOR3 = 0, 1, 2, 4, 5, 7, 9, 10, 12, 13
    TEXT, FONT_TTF, BLOCK_CONTROL, FLOAT_SCALE, STRING, CCB_FILE = 18, 19, 25, 26, 24, 23

    def __init__(self, script_controlled=False):
        self.script_controlled = script_controlled
        self.body = bytearray()
        self.cache = []

    @staticmethod
    def gamma(v):
        bits = [0] * (v.bit_length() - 1) + [int(b) for b in bin(v)[2:]]
        out = bytearray((len(bits) + 7) // 8)
        for i, bit in enumerate(bits):
            out[i // 8] |= bit << (i % 8)
        return bytes(out)

    def uint(self, v):
        self.body += self.gamma(v + 1)

    def int(self, v):
        self.body += self.gamma(v * 2 + 1 if v > 0 else -v * 2 + (1 if v == 0 else 0))

    def byte(self, *values):
        self.body += bytes(values)

    def float(self, v):
        special = {0.0: 0, 1.0: 1, -1.0: 2, 0.5: 3}
        if v in special and not (v == 0 and math.copysign(1, v) < 0):
            self.byte(special[v])
        elif math.isfinite(v) and v == int(v) and -1e9 < v < 1e9:
            self.byte(4)
            self.int(int(v))
        else:
            self.byte(5)
            self.body += struct.pack("<f", v)

    def name(self, text):
        if text not in self.cache:
            self.cache.append(text)
        self.uint(self.cache.index(text))

    def node(self, class_name, controller="", outlet=""):
        self.name(class_name)
        if self.script_controlled:
            self.name(controller)
        self.uint(2 if outlet else 0)
        if outlet:
            self.name(outlet)

    def prop(self, kind, name):
        self.uint(kind)
        self.name(name)
        self.byte(0)

    def bytes(self):
        head = bytearray(b"ibcc") + self.gamma(5 + 1) + bytes((int(self.script_controlled),))
        head += self.gamma(len(self.cache) + 1)
        for text in self.cache:
            data = text.encode("utf-8")
            head += struct.pack(">H", len(data)) + data
        return bytes(head + self.body)


def node_graph_board():
    """A script-controlled layer with an animated sprite, a label and a button, one auto-played sequence
    with a callback and a sound keyframe."""
    g = NodeGraph(script_controlled=True)
    g.uint(1)
    g.float(1.5)
    g.name("entry")
    g.uint(0)
    g.int(-1)
    g.uint(1)
    g.float(1.5)
    g.name("entered")
    g.uint(2)
    g.uint(1)
    g.float(0.5)
    g.name("drum.wav")
    g.float(1)
    g.float(0)
    g.float(1)
    g.int(0)
    g.node("CCLayer", "Board")
    g.uint(0)
    g.uint(1)
    g.uint(0)
    g.prop(g.SIZE, "contentSize")
    g.float(100)
    g.float(100)
    g.uint(1)
    g.uint(3)
    # The sprite: position, scale and opacity keyframes (elastic, bounce), then its texture.
    g.node("CCSprite", outlet="banner")
    g.uint(1)
    g.uint(0)
    g.uint(3)
    g.name("position")
    g.uint(g.POSITION)
    g.uint(2)
    g.float(0)
    g.uint(6)
    g.float(0.4)
    g.float(50)
    g.float(110)
    g.float(1.2)
    g.uint(1)
    g.float(50)
    g.float(80)
    g.name("scale")
    g.uint(g.SCALE_LOCK)
    g.uint(2)
    g.float(0)
    g.uint(9)
    g.float(1)
    g.float(1)
    g.float(0.8)
    g.uint(1)
    g.float(2.5)
    g.float(2.5)
    g.name("opacity")
    g.uint(g.BYTE)
    g.uint(2)
    g.float(0)
    g.uint(1)
    g.byte(0)
    g.float(0.6)
    g.uint(1)
    g.byte(255)
    g.uint(3)
    g.uint(0)
    g.prop(g.POSITION, "position")
    g.float(50)
    g.float(80)
    g.uint(4)
    g.prop(g.DEGREES, "rotation")
    g.float(12.5)
    g.prop(g.SPRITE_FRAME, "displayFrame")
    g.name("")
    g.name("fuzz.png")
    g.uint(0)
    # The label.
    g.node("CCLabelTTF")
    g.uint(0)
    g.uint(4)
    g.uint(0)
    g.prop(g.FONT_TTF, "fontName")
    g.name("DejaVu Sans")
    g.prop(g.FLOAT_SCALE, "fontSize")
    g.float(22)
    g.uint(0)
    g.prop(g.TEXT, "string")
    g.name("the camp board")
    g.prop(g.COLOR3, "color")
    g.byte(255, 220, 150)
    g.uint(0)
    # The button, calling its owner on a tap.
    g.node("CCControlButton", outlet="drum")
    g.uint(0)
    g.uint(3)
    g.uint(0)
    g.prop(g.STRING, "title|1")
    g.name("drum")
    g.prop(g.FLOAT_SCALE, "titleTTFSize|1")
    g.float(24)
    g.uint(0)
    g.prop(g.BLOCK_CONTROL, "ccControl")
    g.name("onDrum")
    g.uint(2)
    g.uint(1 << 5)
    g.uint(0)
    return g.bytes()


def node_graph_nested(depth, position_type=0, scale=1):
    """Plain nodes inside each other, each with a position (of the given type, times the scale) and a
    check box property."""
    g = NodeGraph()
    g.uint(0)
    g.int(-1)
    for level in range(depth):
        g.node("CCNode")
        g.uint(0)
        g.uint(2)
        g.uint(0)
        g.prop(g.POSITION, "position")
        g.float((level + 1) * scale)
        g.float(-(level + 1) * scale)
        g.uint(position_type)
        g.prop(g.CHECK, "visible")
        g.byte(1)
        g.uint(1 if level + 1 < depth else 0)
    return g.bytes()


def node_graph_fade(rate):
    """A sprite fading in over its one auto-played sequence, eased in at the rate given: a negative rate
    takes the fade's time far past 1."""
    g = NodeGraph()
    g.uint(1)
    g.float(3)
    g.name("main")
    g.uint(0)
    g.int(-1)
    g.uint(0)
    g.uint(0)
    g.int(0)
    g.node("CCSprite")
    g.uint(1)
    g.uint(0)
    g.uint(1)
    g.name("opacity")
    g.uint(g.BYTE)
    g.uint(2)
    for time, value in ((0, 0), (1, 255)):
        g.float(time)
        g.uint(2)  # cubic in
        g.float(rate)
        g.byte(value)
    g.uint(1)
    g.uint(0)
    g.prop(g.BYTE, "opacity")
    g.byte(255)
    g.uint(0)
    return g.bytes()


def node_graph_nesting(root_class, names):
    """A node of the class whose children are the nested documents of the names."""
    g = NodeGraph()
    g.uint(0)
    g.int(-1)
    g.node(root_class)
    g.uint(0)
    g.uint(0)
    g.uint(0)
    g.uint(len(names))
    for name in names:
        g.node("CCBFile")
        g.uint(0)
        g.uint(1)
        g.uint(0)
        g.prop(g.CCB_FILE, "ccbFile")
        g.name(name)
        g.uint(0)
    return g.bytes()


def node_graph_past_ints():
    """Ids, types, counts of nothing and integers coded with 33 bits, past the 32 of their fields, and
    keyframe times and positions of extreme floats."""
    g = NodeGraph()
    longest = 2 ** 33 - 2
    g.uint(1)
    g.float(1e30)
    g.name("long")
    g.uint(longest)        # sequence id
    g.int(-(2 ** 32 - 1))  # chained sequence id
    g.uint(0)
    g.uint(0)
    g.int(2 ** 32 - 1)     # auto-play
    g.node("CCSprite")
    g.uint(1)
    g.uint(longest)        # animated sequence id
    g.uint(1)
    g.name("opacity")
    g.uint(g.BYTE)
    g.uint(2)
    for time, value in ((-1e30, 0), (float("inf"), 255)):
        g.float(time)
        g.uint(longest)    # easing type
        g.byte(value)
    g.uint(3)
    g.uint(0)
    g.prop(g.POSITION, "position")
    g.float(3e38)
    g.float(-2147483648.0)
    g.uint(longest)        # position type
    g.prop(6, "tag")       # integer
    g.int(2 ** 32 - 1)
    g.prop(16, "blendFunc")
    g.uint(longest)
    g.uint(2 ** 31)
    g.uint(0)
    return g.bytes()


def main():
    # Property lists and XML.
    put("plist", "dict.plist", plist(pl({"name": "camp <fire> & song", "count": 3, "scale": 1.5, "on": True,
                                         "off": False, "blob": b"\x00\x01\x02", "list": [1, "two", [3.0]],
                                         "nested": {"deep": {"deeper": {"x": "y"}}}})))
    put("plist", "numbers_past.plist", plist(pl({"int_max": 2147483647, "past_int": 2147483648,
                                                   "int_min": -2147483648, "below_int": -2147483649,
                                                   "uint_max": 4294967295, "past_uint": 4294967296,
                                                   "long": 99999999999999999999, "short": -99999999999999999999,
                                                   "huge": 1e30, "tiny": -1e30}) +
                                               "<array><real>inf</real><real>-inf</real><real>nan</real>"
                                               "<integer>+7</integer><integer>0x10</integer></array>"))
    put("plist", "array.plist", plist(pl(["a", {"k": "v"}, [], {}, 12, -4.25])))
    put("plist", "date.plist", plist("<dict><key>when</key><date>2020-01-01T00:00:00Z</date>"
                                     "<key>empty</key><string/></dict>"))
    put("sax", "attributes.xml", '<?xml version="1.0"?>\n<root a="1" b="&lt;two&gt;"><child x="y">text &amp; '
                                 'more</child><empty/><!-- note --><![CDATA[raw <data>]]></root>\n')
    put("sax", "deep.xml", "<a>" * 20 + "mid" + "</a>" * 20)
    put("sax", "unicode.xml", '<?xml version="1.0" encoding="UTF-8"?><t n="\u00e9\u4e2d">\u00fcber &#x263A;</t>')

    # Pictures.
    put("image", "rgba.png", png(8, 8))
    put("image", "rgb16.png", png(5, 3, color_type=2, bit_depth=16))
    put("image", "grey.png", png(7, 2, color_type=0))
    put("image", "grey_alpha.png", png(3, 3, color_type=4))
    put("image", "palette.png", png(6, 4, color_type=3))
    put("image", "interlaced.png", png(9, 9, interlace=1))
    put("image", "grey.jpg", jpeg(1, 2, 1))
    put("image", "colour.jpg", jpeg(3))
    put("image", "plain.tif", tiff(4, 4))
    put("image", "deflate.tif", tiff(5, 3, deflate=True))
    put("image", "lossless.webp", webp(6, 5, True))
    put("image", "lossy.webp", webp(8, 8, False))
    put("image", "plain.tga", tga(4, 3))
    put("image", "rle.tga", tga(6, 2, rle=True, bpp=24, top_left=True))
    put("image", "grey_rle.tga", tga(5, 5, rle=True, bpp=8))
    put("pvr", "v2_mipmaps.pvr", pvr_v2(4, 4, 3))
    put("pvr", "v3_rgba.pvr", pvr_v3(4, 2, 2, metadata=struct.pack("<4sIII", b"PVR\x03", 3, 4, 1)))
    put("pvr", "v3_rgb565.pvr", pvr_v3(4, 4, 1, b"rgb\x00", (5, 6, 5, 0)))
    put("pvr", "v3_la.pvr", pvr_v3(2, 2, 1, b"la\x00\x00", (8, 8, 0, 0)))
    put("pvr", "v2.pvr.ccz", ccz(pvr_v2(2, 2, 1)))
    put("pvr", "v3.pvr.gz", gz(pvr_v3(2, 2, 1)))

    # Archives.
    text = b"Wildmarch marches at dawn. " * 20
    put("inflate", "zlib.bin", zlib.compress(text))
    put("inflate", "gzip.gz", gz(text))
    put("inflate", "empty.gz", gz(b""))
    put("ccz", "plain.ccz", ccz(text))
    put("ccz", "empty.ccz", ccz(b""))
    for name, method in (("stored.zip", zipfile.ZIP_STORED), ("deflated.zip", zipfile.ZIP_DEFLATED)):
        buf = io.BytesIO()
        with zipfile.ZipFile(buf, "w", method) as z:
            z.writestr(zipfile.ZipInfo("a.txt", (2020, 1, 1, 0, 0, 0)), b"first entry\n")
            z.writestr(zipfile.ZipInfo("dir/b.bin", (2020, 1, 1, 0, 0, 0)), bytes(range(256)))
        put("zip", name, buf.getvalue())

    # Fonts and labels.
    chars = "\n".join(f"char id={c} x={(c % 4) * 4} y={(c // 4 % 4) * 4} width=4 height=4 xoffset=0 yoffset=1 "
                      f"xadvance=5 page=0 chnl=15" for c in list(range(48, 58)) + [32, 65, 86, 84, 98, 111, 120, 121, 233])
    put("fnt", "font.fnt", 'info face="march" size=8 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 '
                           'aa=1 padding=0,0,0,0 spacing=1,1\ncommon lineHeight=6 base=5 scaleW=16 scaleH=16 '
                           'pages=1 packed=0\npage id=0 file="fuzz.png"\nchars count=19\n' + chars +
        "\nkernings count=2\nkerning first=65 second=86 amount=-1\nkerning first=84 second=111 amount=-2\n")
    put("fnt", "ints_past.fnt", "common lineHeight=99999999999 base=-2147483649 scaleW=4294967296 "
                                "scaleH=16 pages=4294967295\npage id=4294967296 file=\"fuzz.png\"\nchars count=-1\n"
                                "char id=4294967361 x=2147483648 y=-2147483649 width=4 height=4 xoffset=1e30 "
                                "yoffset=nan xadvance=2147483647 page=0\nchar id=66 x=0 y=0 width=4294967300 "
                                "height=4 xoffset=-2147483648 yoffset=0 xadvance=-2147483648 page=0\n"
                                "kernings count=4294967296\nkerning first=4294967361 second=66 amount=-2147483649\n"
                                "kerning first=65 second=66 amount=2147483648\n")
    put("fnt", "minimal.fnt", 'common lineHeight=4 base=3 scaleW=16 scaleH=16 pages=1\npage id=0 file="fuzz.png"\n'
                              'char id=65 x=0 y=0 width=4 height=4 xoffset=0 yoffset=0 xadvance=4 page=0\n')
    put("charmap", "digits.plist", plist(pl({"version": 1, "textureFilename": "fuzz.png", "itemWidth": 4,
                                             "itemHeight": 4, "firstChar": 48})))
    put("charmap", "first_past.plist", plist(pl({"version": 1, "textureFilename": "fuzz.png", "itemWidth": 4,
                                                 "itemHeight": 4, "firstChar": 4294967344})))
    put("charmap", "size_past.plist", plist(pl({"version": 1, "textureFilename": "fuzz.png",
                                                "itemWidth": 4294967300, "itemHeight": -4294967292,
                                                "firstChar": "-1"})))
    put("charmap", "symbols.plist", plist(pl({"version": 1, "textureFilename": "fuzz.png", "itemWidth": 2,
                                              "itemHeight": 8, "firstChar": 32})))

    # Sprite sheets, animations, particles, tile maps.
    for name, sheet in sprite_sheets():
        put("sprite_sheet", name, plist(pl(sheet)))
    put("sprite_sheet", "format0_past.plist", plist(pl({
        "frames": {"a.png": {"x": 2147483648, "y": -2147483649, "width": 4294967300, "height": 4,
                             "offsetX": 1e30, "offsetY": "nan", "originalWidth": -2147483649,
                             "originalHeight": 99999999999999999999}},
        "metadata": {"format": 0}})))
    put("sprite_sheet", "format_past.plist", plist(pl({
        "frames": {"a.png": frame_v2(0, 0)}, "metadata": {"format": 4294967298, "textureFileName": "fuzz.png"}})))
    put("sprite_sheet", "rects_past.plist", plist(pl({
        "frames": {"a.png": {"frame": "{{2147483648,-2147483649},{4294967296,1e30}}", "offset": "{nan,inf}",
                             "rotated": True, "sourceColorRect": "{{-1e30,0},{4,4}}", "sourceSize": "{1e30,-1}"}},
        "metadata": {"format": 2, "textureFileName": "fuzz.png", "size": "{4294967296,16}"}})))
    put("animation", "version1.plist", plist(pl({"animations": {"walk": {"frames": ["f0", "f1", "f2"], "delay": 0.1},
                                                                "idle": {"frames": ["f3"], "delay": 0.5}}})))
    put("animation", "loops_past.plist", plist(pl({
        "properties": {"format": 2},
        "animations": {"march": {"delayPerUnit": 1e30, "loops": 4294967296, "restoreOriginalFrame": True,
                                 "frames": [{"spriteframe": "f0", "delayUnits": 1e30},
                                            {"spriteframe": "f1", "delayUnits": -1e30}]},
                       "back": {"delayPerUnit": 0.1, "loops": "-2147483649", "frames": [{"spriteframe": "f2"}]},
                       "ever": {"delayPerUnit": 0.1, "loops": -1, "frames": [{"spriteframe": "f3"}]}}})))
    put("animation", "format_past.plist", plist(pl({"properties": {"format": 4294967298},
                                                    "animations": {"march": {"frames": [{"spriteframe": "f0"}]}}})))
    put("animation", "version2.plist", plist(pl({
        "properties": {"format": 2},
        "animations": {"march": {"delayPerUnit": 0.2, "loops": 2, "restoreOriginalFrame": True,
                                 "frames": [{"spriteframe": "f0", "delayUnits": 1},
                                            {"spriteframe": "f1", "delayUnits": 2,
                                             "notification": {"step": "left"}},
                                            {"spriteframe": "f2", "delayUnits": 1}]}}})))
    put("particle", "gravity.plist", particle(0, False))
    put("particle", "radius.plist", particle(1, False))
    put("particle", "embedded.plist", particle(0, True))
    # Whole numbers past int's range: a particle count that wrapped to 20, blend functions past 32 bits.
    put("particle", "count_past.plist", particle(0, False).replace("<integer>20</integer>",
                                                                    "<integer>4294967316</integer>"))
    put("particle", "blend_past.plist", particle(1, False).replace("<integer>770</integer>",
                                                                   "<integer>4294967295</integer>").replace(
        "<integer>771</integer>", "<string>-99999999999999999999</string>").replace(
        "<key>particleLifespan</key><real>1.0</real>", "<key>particleLifespan</key><real>1e-45</real>"))
    put("tmx", "csv.tmx", tmx("orthogonal", "csv"))
    put("tmx", "zlib.tmx", tmx("orthogonal", "base64", "zlib"))
    put("tmx", "gzip_iso.tmx", tmx("isometric", "base64", "gzip"))
    put("tmx", "plain_hex.tmx", tmx("hexagonal", "base64"))
    put("tmx", "offset_inf.tmx", tmx_beyond_int(3, "inf", "1e34"))
    put("tmx", "height_nan.tmx", tmx_beyond_int("nan", "nan", "-1e34"))
    put("tmx", "height_huge.tmx", tmx_beyond_int("1e30", "1", "-1"))

    put("tmx", "ints_past.tmx", tmx_past_ints())
    put("tmx", "first_gid_past.tmx", tmx_past_ints("4294967296"))

    put("tile_map_atlas", "map.tga", tga(4, 3, bpp=24))
    put("tile_map_atlas", "map_rle.tga", tga(8, 2, rle=True, bpp=24))
    # A run-length map of 1032 x 64257 cells, a finding that took seconds to lay out before maps were
    # held to 2048 x 2048 cells.
    put("tile_map_atlas", "cells_past.tga", base64.b64decode(
        "AAAKAAAAAAAAAAAACAQB+xgAAIAAAAD/JAD//////////////////////////////////4D/SACA/23/AABt"))
    # A map of the largest sides the header holds, its cells cut short.
    put("tile_map_atlas", "sides_past.tga", struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, 65535, 65535, 24, 0) +
        bytes((1, 2, 3)) * 4)

    # User defaults: a first byte of 0 makes the rest the store, 1 the legacy file.
    put("user_default", "store.bin", b"\x00" + plist(pl({"level": "7", "music": "1", "name": "Ana",
                                                         "volume": "0.5"})).encode())
    put("user_default", "legacy.bin", b"\x01" + b'<?xml version="1.0" encoding="utf-8"?>\n<userDefaultRoot>'
                                                b"<level>7</level><music>true</music><name>Ana &amp; Bo</name>"
                                                b"</userDefaultRoot>\n")
    put("user_default", "store_past.bin", b"\x00" + plist(pl({"level": "2147483648", "visits": "-99999999999999999999",
                                                              "music": "4294967296", "volume": "1e309"})).encode())
    put("user_default", "legacy_past.bin", b"\x01<userDefaultRoot><level>4294967296</level>"
                                           b"<visits>-2147483649</visits><volume>-1e30</volume></userDefaultRoot>\n")
    # Keys repeated past the number of reads the target makes of each before it sets and reads one back.
    put("user_default", "legacy_repeats.bin", b"\x01<userDefaultRoot>" + b"<level>6</level><name>Ana</name>" * 6 +
        b"<level>x</level></userDefaultRoot>\n")

    # Sounds: a first byte of 0 names the file ".wav", 1 ".ogg" (the general decoder).
    put("audio", "mono8.wav", b"\x00" + wav(1, 1))
    put("audio", "stereo16.wav", b"\x00" + wav(2, 2, frames=200))
    put("audio", "general.wav", b"\x01" + wav(1, 2, frames=100))
    put("audio", "vorbis.ogg", b"\x01" + encoded_sound(0x200000, 0x0060, 1))   # OGG, VORBIS
    put("audio", "flac.flac", b"\x01" + encoded_sound(0x170000, 0x0002, 2, frames=400))  # FLAC, PCM_16

    # Scripts as shipped (scrambled).
    put("script_loader", "module.lua", scramble('local M = {}\nfunction M.march(n)\n  local t = {}\n'
                                                '  for i = 1, n do t[#t + 1] = ("step %d"):format(i) end\n'
                                                '  return table.concat(t, ", ")\nend\nreturn M\n'))
    put("script_loader", "padded.lua", scramble("return { camp = true, [[long\nstring]] }\n") + b"\x00\x00")
    put("script_loader", "syntax_error.lua", scramble("local x = = 1\n"))

    # Network: a limit byte and a chunk byte, then the stream.
    put("net_frames", "short.bin", b"\x00\x03" + frames(b"\x01\x00hello", b"", b"\x02\x00\x00\x00"))
    long_body = bytes(i & 0xFF for i in range(16383))
    put("net_frames", "long.bin", b"\x20\x40" + frames(long_body, b"tail") + frames(long_body, b"\xdd\xba"))
    put("net_packet", "numbers.bin", packet_codes(0, 1, 2, 3, 4, 5, 6, 7) +
        struct.pack("<bBhHiIqQ", -1, 200, -300, 60000, -70000, 3000000000, -5, 2 ** 63))
    put("net_packet", "texts.bin", packet_codes(8, 9, 10, 11, 12 + 15 * 2, 13 + 17 * 3, 14) +
        struct.pack("<H", 4) + b"abc\x00" + struct.pack("<H", 3) + b"xyz" + struct.pack("<I", 2) + b"\xff\x01" +
        struct.pack("<H", 2) + b"\x05\x06" + b"\x07\x08" + b"\x09\x0a\x0b")

    # Patch packages, HTTP responses.
    put("patch", "stored.pak", patch(2, [("a.txt", b"alpha\n"), ("sub/b.bin", bytes(range(64)))]))
    put("patch", "zlib.pak", patch(3, [("c.txt", b"gamma\n" * 10), ("sub\\d.lua", b"return 1\n")]))
    put("http_body", "length.txt", b"\x03HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-A: b\r\n\r\nhello")
    put("http_body", "chunked.txt", b"\x00HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                    b"4\r\nWild\r\n5;ext=1\r\nmarch\r\n0\r\nTrailer: x\r\n\r\n")
    put("settings", "services.conf", "# local stand-ins\nchannel_id = 42\naccount.login_view = manual\n"
                                     "sharing.result=cancel\n  analytics.app_key =  \nnet.md5_key = k e y\n"
                                     "unknown.name = x\nno equals sign\n")
    put("http_body", "close.txt", b"\x10HTTP/1.0 206 Partial Content\r\nContent-Type: text/plain\r\n\r\nuntil the end")

    # Extension readers: node-graph documents; armatures as XML and JSON (bones, displays, movements
    # with tweens, events and colour changes, texture atlases with contours).
    put("node_graph", "board.ccbi", node_graph_board())
    put("node_graph", "nested.ccbi", node_graph_nested(6))
    put("node_graph", "huge_percent.ccbi", node_graph_nested(2, position_type=4, scale=3e30))
    put("node_graph", "fade_rate.ccbi", node_graph_fade(-100))
    put("node_graph", "ints_past.ccbi", node_graph_past_ints())
    # The target holds the input as graph0 to graph7: a document naming itself under eight spellings, and
    # one naming the seven others twice each, as each of them does in turn.
    put("node_graph", "self_nesting.ccbi", node_graph_nesting("CCNode", [
        "graph0.ccb", "./graph0.ccb", "././graph0.ccb", ".//graph0.ccb", "./././graph0", "x/../graph0.ccb",
        ".///graph0.ccbi", "graph0"]))
    put("node_graph", "fan_out.ccbi", node_graph_nesting("CCLayer", ["graph%d.ccb" % (i // 2) for i in range(2, 16)]))
    # One naming the seven others and itself 50 times each: read at every level, it runs into the load's
    # budget of nodes (its refused placeholders too) long before its nested documents run out.
    put("node_graph", "fan_out_wide.ccbi", node_graph_nesting("CCNode", ["graph%d.ccb" % (i % 8) for i in range(400)]))
    put("armature", "hero.xml", """<?xml version="1.0" encoding="UTF-8"?>
<skeleton name="hero" version="1.5"><armatures><armature name="hero">
<b name="body" z="1"><d name="body.png"/><d name="rider" isArmature="1"/></b>
<b name="arm" parent="body" z="2"><d name="arm.png"/></b></armature></armatures>
<animations><animation name="hero"><mov name="walk" dr="5" to="2" drTW="5" lp="1" twE="2">
<b name="body" dl="0.25"><f dr="3" y="10" kY="90" bd="5" evt="step" sd="thud">
<colorTransform a="0" r="0" g="0" b="0" aM="100" rM="50" gM="0" bM="0"/></f>
<f dr="2" twE="5" bd="4" tweenFrame="false"/></b></mov>
<mov name="reach" dr="8" lp="0"><b name="body"><f dr="4" x="10"/><f dr="4" x="20"/></b>
<b name="arm"><f dr="2" x="15"/><f dr="4" x="25"/><f dr="2" x="30"/></b></mov></animation></animations>
<TextureAtlas name="hero"><SubTexture name="body.png" pX="20" pY="30" width="40" height="60">
<con><con_vt x="1" y="2"/><con_vt x="3" y="4"/></con></SubTexture></TextureAtlas></skeleton>
""")
    put("armature", "hero.json", """{"content_scale": 2,
 "armature_data": [{"name": "hero", "version": 0.2, "bone_data": [
  {"name": "body", "x": 1, "y": 2, "z": 3, "kX": 0.5, "cX": 2, "color": {"a": 10, "r": 20},
   "display_data": [{"displayType": 0, "name": "body.png", "skin_data": [{"x": 1, "y": 1}]},
    {"displayType": 1, "name": "rider"}, {"displayType": 2, "plist": "smoke.plist"}]},
  {"name": "arm", "parent": "body"}]}],
 "animation_data": [{"name": "hero", "mov_data": [
  {"name": "idle", "dr": 4, "lp": false, "sc": 0.5, "to": 3, "drTW": 6, "twE": 2,
   "mov_bone_data": [{"name": "body", "dl": 0.25, "frame_data": [
    {"dr": 2, "x": 3, "twE": 7, "dI": 1, "bd_src": 770, "bd_dst": 1, "evt": "blink"},
    {"dr": 2, "twEP": [0.1, 0.2, 0.3, 0.4]}]}]}]}],
 "texture_data": [{"name": "body.png", "width": 40, "height": 60,
  "contour_data": [{"vertex": [{"x": 1, "y": 1}, {"x": 2, "y": 2}]}]}],
 "config_file_path": ["parts.plist"], "config_png_path": ["fuzz.png"]}
""")

    # A 5,000-bone parent chain (each bone the parent of the next), a frame length past the int range, and
    # a document that once kept itself alive through its animation manager.
    put("armature", "deep_chain.json", json.dumps({
        "armature_data": [{"name": "chain", "version": 2.0, "bone_data": [
            {"name": "b%d" % i, "parent": "b%d" % (i - 1) if i else "", "x": 1, "kX": 0.01,
             "display_data": [{"displayType": 0, "name": "fuzz.png"}]} for i in range(5000)]}],
        "animation_data": [{"name": "chain", "mov_data": [{"name": "sway", "dr": 2, "mov_bone_data": [
            {"name": "b%d" % i, "frame_data": [{"fi": 0}, {"fi": 1, "kX": 0.2}]} for i in range(0, 5000, 50)]}]}]}))
    put("armature", "huge_duration.json", json.dumps({
        "armature_data": [{"name": "h", "version": 0.2, "bone_data": [{"name": "b"}]}],
        "animation_data": [{"name": "h", "mov_data": [{"name": "m", "dr": 2147483648, "lp": True,
                                                        "mov_bone_data": [{"name": "b", "frame_data": [
                                                            {"dr": 2147483648, "x": 1}, {"dr": 1}]}]}]}]}))
    # A looping 10-frame movement whose speed carries one step past every frame an int holds, with an event
    # on its second key frame; and every field the readers turn into integers at the ends of their range.
    put("armature", "event_speed.json", json.dumps({
        "armature_data": [{"name": "s", "version": 2.0, "bone_data": [{"name": "b"}]}],
        "animation_data": [{"name": "s", "mov_data": [{"name": "m", "dr": 10, "lp": True, "sc": 1e30,
                                                        "mov_bone_data": [{"name": "b", "frame_data": [
                                                            {"fi": 0}, {"fi": 4, "evt": "e"}, {"fi": 9}]}]}]}]}))
    put("armature", "int_ends.json", """{"armature_data": [{"name": "e", "version": 2.0, "bone_data": [
  {"name": "b", "z": 2147483648, "color": {"a": -2147483649, "r": 4294967296, "g": 1e30, "b": -1e30},
   "display_data": [{"displayType": 4294967296, "name": "x"}, {"displayType": -1}]}]}],
 "animation_data": [{"name": "e", "mov_data": [
  {"name": "m", "dr": 2147483647, "to": -2147483648, "drTW": 4294967295, "twE": 2147483648, "sc": -1e30,
   "mov_bone_data": [{"name": "b", "dl": 1e30, "frame_data": [
    {"fi": -1, "dI": 2147483647, "twE": -2147483649, "bd_src": 4294967295, "bd_dst": -1, "z": -2147483648,
     "evt": "e", "twEP": [1e30, -1e30, 1.7976931348623157e308]},
    {"fi": 2147483648, "dI": -2147483648, "z": 1.7976931348623157e308, "color": {"a": 2147483647}},
    {"fi": 1e30, "dI": 4294967296}]}]},
  {"name": "n", "dr": 1e30, "to": 1e30, "drTW": -1e30, "sc": 2.5e9, "lp": true, "mov_bone_data": [
   {"name": "b", "frame_data": [{"fi": 0, "evt": "s"}, {"fi": 4294967295}]}]}]}],
 "texture_data": [{"name": "t", "width": 1e30, "height": -0, "pX": 1e39}]}
""")
    put("armature", "int_ends.xml", """<?xml version="1.0"?>
<skeleton version="2147483648"><armatures><armature name="e">
<b name="b" z="4294967297"><d name="x" isArmature="4294967296"/></b>
<b name="c" parent="b" z="-2147483649"><d name="y"/></b></armature></armatures>
<animations><animation name="e">
<mov name="m" dr="2147483648" to="-2147483649" drTW="1e30" lp="4294967296" twE="4294967298">
<b name="b" sc="1e30" dl="-1e30"><f dr="4294967295" dI="4294967297" z="2147483647" bd="4294967299" evt="e">
<colorTransform a="2147483647" r="-2147483648" g="4294967296" aM="2147483647" rM="-4294967296" bM="nan"/></f>
<f dr="-1" dI="-2147483649" twE="-2147483649" tweenFrame="false"/><f dr="1e309" engine_x="inf" kX="nan"/></b>
<b name="c" sc="inf"><f dr="2147483647"/><f dr="+4294967297" dI="  -1"/></b></mov>
<mov name="n" dr="10" lp="1" twE="NaN"><b name="b" sc="3.4e38"><f dr="1" evt="s"/><f dr="9"/></b></mov>
</animation></animations>
<TextureAtlas><SubTexture name="t" pX="1e39" width="-0" height="nan"/></TextureAtlas></skeleton>
""")
    # Hexadecimal attributes, which the XML library reads as 32-bit words: at both ends of int, past 32
    # bits, signed (decimal to the library) and without digits.
    put("armature", "hex_words.xml", """<?xml version="1.0"?>
<skeleton version="2.0"><armatures><armature name="h">
<b name="b" z="0x10"><d name="x" isArmature="0x100000000"/><d name="y" isArmature="0X1"/></b></armature></armatures>
<animations><animation name="h">
<mov name="m" dr="0x10" to="0xFFFFFFFF" drTW="0x80000000" lp="0x100000000" twE="0x2">
<b name="b"><f dr="0x4" dI="0xFFFFFFFF" z="0x7fffffff" bd="0x3" evt="e">
<colorTransform a="0x80000000" r="0xFFFFFFFFFFFFFFFFFF" g="-0x10" aM="0x" rM=" 0x64" bM="0xg"/></f>
<f dr="0x1" dI="0x80000000" twE="0x100000002"/><f dr="2" dI="0x100000001"/></b></mov>
</animation></animations></skeleton>
""")
    put("node_graph", "leak.ccbi", bytes.fromhex(
        "696263630c1004000643434e6f64650008706f736974696f6e000776697369626c0101010106026965636363"
        "0c017001020101011601000000000000000008706f736974696f6e004a4a4a4a4a4a4a434e6f64650008706f735f01"))

    # Widget layouts of both formats, with timelines named "a" and "b".
    for name, layout in layouts():
        put("layout", name, json.dumps(layout, indent=1))

    # Scene files: nodes with each kind of component, children, and triggers.
    put("scene", "components.json", json.dumps({
        "classname": "CCNode", "objecttag": 1, "x": 10.5, "y": -4, "zorder": 3, "visible": 1,
        "components": [
            {"classname": "CCComAttribute", "name": "stats", "fileData": {"path": "attr.json", "resourceType": 0}},
            {"classname": "CCSprite", "fileData": {"path": "fuzz.png", "resourceType": 0}},
            {"classname": "CCBackgroundAudio", "loop": 1, "fileData": {"path": "song.ogg", "resourceType": 0}},
            {"classname": "CCComController"},
            None,
            {"classname": "CCComAttribute"}],
        "gameobjects": [
            {"classname": "CCNode", "objecttag": 5, "gameobjects": [{"classname": "CCNode", "objecttag": 7}]},
            {"classname": "CCSprite", "objecttag": 8},
            {"classname": None}]}, indent=1))
    put("scene", "triggers.json", json.dumps({
        "classname": "CCNode",
        "Triggers": [{"id": 1, "events": [{"id": 3}, {"id": -1}],
                      "conditions": [{"classname": "Unknown"}, {"classname": "CCComAttribute"}],
                      "actions": [{"classname": "CCComRender"}]},
                     {"id": 1, "events": [{"id": 4}]}]}, indent=1))

    # Every integer field of nodes, components and triggers at the ends of its range.
    put("scene", "int_ends.json", json.dumps({
        "classname": "CCNode", "objecttag": 2147483648, "zorder": -2147483649, "visible": 4294967296,
        "x": 1e30, "scalex": -1e30,
        "components": [
            {"classname": "CCComAttribute", "name": "a", "fileData": {"path": "attr.json", "resourceType": 4294967296}},
            {"classname": "CCSprite", "fileData": {"path": "fuzz.png", "resourceType": -2147483648}},
            {"classname": "CCBackgroundAudio", "loop": 2147483648, "fileData": {"path": "s.ogg", "resourceType": 1e30}}],
        "gameobjects": [{"classname": "CCNode", "objecttag": -2147483648, "zorder": 2147483647},
                        {"classname": "CCNode", "objecttag": 1e30, "zorder": -1e30}],
        "Triggers": [{"id": 4294967295, "events": [{"id": 2147483647}, {"id": -2147483648}, {"id": 4294967296}]},
                     {"id": -1, "events": [{"id": 1e30}]}]}, indent=1))

def layouts():
    """Layout documents of the older (no version) and newer (version 1.2.0.0) formats."""
    def node(cls, options=None, children=()):
        return {"classname": cls, "options": options or {}, "children": list(children)}

    old_leaves = [
        node("TextButton", {"x": 5, "y": 6, "colorR": 300, "text": "OK", "fontSize": 20, "normal": "fuzz.png",
                            "scale9Enable": True, "scale9Width": 30, "scale9Height": 20, "capInsetsX": 1}),
        node("CheckBox", {"backGroundBox": "fuzz.png", "frontCross": "fuzz.png", "useMergedTexture": True}),
        node("ImageView", {"fileName": "fuzz.png", "scale9Enable": True, "scale9Width": 9, "scale9Height": 9}),
        node("TextArea", {"text": "camp", "areaWidth": 40, "areaHeight": 20, "hAlignment": 1, "vAlignment": 2}),
        node("LabelAtlas", {"stringValue": "0123", "charMapFile": "fuzz.png", "itemWidth": 4, "itemHeight": 4,
                            "startCharMap": "0"}),
        node("LabelBMFont", {"fileName": "none.fnt", "text": "x"}),
        node("LoadingBar", {"texture": "fuzz.png", "percent": 40, "direction": 1}),
        node("TextField", {"placeHolder": "name", "maxLengthEnable": True, "maxLength": 4, "passwordEnable": True,
                           "passwordStyleText": "*"}),
        node("DragPanel", {"innerWidth": 50, "innerHeight": 90, "direction": 1.9, "bounceEnable": True}),
    ]
    yield "old.json", {"designWidth": 480, "designHeight": 320, "textures": ["sheet.plist"],
                       "widgetTree": node("Panel", {"backGroundImage": "fuzz.png", "colorType": 2, "bgColorOpacity": 90,
                                                    "clipAble": True}, old_leaves)}

    def data(path, kind=0):
        return {"resourceType": kind, "path": path}
    new_leaves = [
        node("Button", {"normalData": data("fuzz.png"), "pressedData": data("fuzz.png", 1), "textColorB": 0,
                        "actiontag": 7, "layoutParameter": {"type": 1, "gravity": 2, "marginTop": 10}}),
        node("CheckBox", {"backGroundBoxData": data("fuzz.png"), "frontCrossDisabledData": data("x", 1)}),
        node("ImageView", {"fileNameData": data("fuzz.png"), "scale9Enable": True, "actiontag": 8,
                           "layoutParameter": {"type": 2, "relativeName": "img", "align": 5}}),
        node("Label", {"text": "camp", "fontSize": 12, "touchScaleEnable": True}),
        node("LabelAtlas", {"stringValue": "12", "charMapFile": "", "itemWidth": 4, "itemHeight": 4,
                            "startCharMap": "0", "charMapFileData": data("fuzz.png")}),
        node("LoadingBar", {"textureData": data("fuzz.png"), "scale9Enable": True, "width": 30, "height": 6}),
        node("Slider", {"barFileName": "b", "barFileNameData": data("fuzz.png"), "length": 50, "percent": 30}),
        node("TextField", {"text": "abc", "touchSizeWidth": 20, "touchSizeHeight": 10}),
        node("ScrollView", {"innerWidth": 100, "innerHeight": 300, "direction": 1}, [node("Panel")]),
        node("ListView", {"direction": 1, "gravity": 2, "itemMargin": 4}, [node("Button"), node("Label")]),
        node("PageView", {}, [node("Panel"), node("Panel"), node("Button")]),
    ]
    frames = [{"frameid": 0, "positionx": 0, "positiony": 0, "rotation": 30, "scalex": 1, "scaley": 1},
              {"frameid": 10, "positionx": 50, "positiony": 20, "rotation": 390, "tweenType": 5, "opacity": 100},
              {"frameid": 20, "colorr": 300, "colorg": 5, "colorb": 9, "tweenType": -1,
               "tweenParameter": [0, 0.5, 0.5, 1]}]
    animation = {"actionlist": [
        {"name": "a", "loop": True, "unittime": 0.1,
         "actionnodelist": [{"ActionTag": 7, "actionframelist": frames}, {"ActionTag": 99, "actionframelist": frames}]},
        {"name": "b", "actionnodelist": [{"ActionTag": 8, "actionframelist": frames[:2]}]}]}
    yield "new.json", {"version": "1.2.0.0", "designWidth": 480, "designHeight": 320,
                       "widgetTree": node("Panel", {"layoutType": 1, "width": 200, "height": 300,
                                                    "backGroundImageData": data("fuzz.png"),
                                                    "backGroundScale9Enable": True}, new_leaves),
                       "animation": animation}
    # Fade opacities past a byte and past what a float brings back to an int, eased far past the ends.
    limits = [{"frameid": 0, "opacity": 2147483647},
              {"frameid": 5, "opacity": 1e300, "tweenType": -1, "tweenParameter": [0, 3e38, -3e38, 1]},
              {"frameid": 10, "opacity": -5, "colorr": 1, "colorg": 2, "colorb": 3, "tweenType": -1,
               "tweenParameter": [0, 1e38, 1e38, 1]}]
    yield "fade_limits.json", {"version": "1.2.0.0", "designWidth": 100, "designHeight": 100,
                               "widgetTree": node("Panel", {}, [node("ImageView", {"fileNameData": data("fuzz.png"),
                                                                                   "actiontag": 7})]),
                               "animation": {"actionlist": [{"name": "a", "unittime": 0.1,
                                                             "actionnodelist": [{"ActionTag": 7,
                                                                                 "actionframelist": limits}]}]}}
    # Key frames at the two ends of the int range (the time between them is past what an int holds), and
    # every widget and timeline field read as an integer at the ends of its range, in both formats.
    ends = [{"frameid": -2147483648, "positionx": 0, "opacity": 0},
            {"frameid": 2147483647, "positionx": 100, "opacity": 255},
            {"frameid": -2147483648, "rotation": 5}]
    int_ends = [-2147483648, 2147483647, 4294967296, -1, 1e30, -1e30, 2147483648]
    yield "frame_ends.json", {"version": "1.2.0.0", "designWidth": 100, "designHeight": 100,
                              "widgetTree": node("Panel", {"actiontag": 7}),
                              "animation": {"actionlist": [
                                  {"name": "a", "unittime": 0.1, "actionnodelist": [
                                      {"ActionTag": 7, "actionframelist": ends}]},
                                  {"name": "b", "unittime": 1e30, "loop": True, "actionnodelist": [
                                      {"ActionTag": 7, "actionframelist": [
                                          {"frameid": v, "scalex": 1, "scaley": 1, "tweenType": v,
                                           "colorr": v, "colorg": v, "colorb": v} for v in int_ends]}]}]}}

    def ends_options(i):
        v = int_ends[i % len(int_ends)]
        w = int_ends[(i + 3) % len(int_ends)]
        return {"tag": v, "actiontag": w, "ZOrder": v, "opacity": w, "colorR": v, "colorG": w, "colorB": v,
                "sizeType": v, "positionType": w, "fontSize": w, "maxLengthEnable": True, "maxLength": v,
                "percent": v, "direction": w, "gravity": v, "layoutType": w, "colorType": v,
                "bgColorOpacity": w, "itemWidth": v, "itemHeight": w, "hAlignment": v, "vAlignment": w,
                "textColorR": v, "capInsetsWidth": w, "itemMargin": v, "innerWidth": w,
                "layoutParameter": {"type": 1 + i % 2, "gravity": v, "align": w}}
    classes = ["Panel", "Button", "CheckBox", "ImageView", "Label", "LabelAtlas", "LabelBMFont", "LoadingBar",
               "Slider", "TextField", "ScrollView", "ListView", "PageView", "TextButton", "TextArea",
               "DragPanel"]
    leaves = [node(cls, ends_options(i)) for i, cls in enumerate(classes)]
    for version, name in (("1.2.0.0", "int_ends_new.json"), ("0.2.5.0", "int_ends_old.json")):
        yield name, {"version": version, "designWidth": 2147483648, "designHeight": -1,
                     "widgetTree": node("Panel", ends_options(0), leaves)}
    custom = node("Button", {"customProperty": json.dumps({"k": [1, 2]})})
    custom["classname"] = "Button"
    yield "relative.json", {"version": "0.2.5.0", "designWidth": 100, "designHeight": 100,
                            "widgetTree": node("Layout", {"layoutType": 3, "adaptScreen": True}, [
                                node("Label", {"text": "t", "layoutParameter": {"type": 2, "relativeName": "t",
                                                                                "align": 11, "relativeToName": "img"}}),
                                node("ImageView", {"layoutParameter": {"type": 2, "relativeName": "img", "align": 5}}),
                                custom])}


if __name__ == "__main__":
    main()
