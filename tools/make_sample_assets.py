#!/usr/bin/env python3
"""Makes the sample game's sounds and pictures into a resource folder: make_sample_assets.py OUT

sounds/march.wav      a four-second marching tune that loops cleanly (the background music)
sounds/drum.wav       a short drum hit (the effect played at every scene change and tap)
images/marchers.png   the sprite sheet: marchers in three colours with four walking frames each,
images/marchers.plist flames, a star, the sun and a banner, with its frame list
images/digits.png     ten digits of 16 x 24 pixels in a row, for the character-map label
images/controls/      the parade's control bar: button backgrounds, slider track, progress and thumb,
                      switch mask, on and off images and thumb
armatures/bannerbearer.ExportJson  a JSON armature of a banner-bearer marching (a "step" frame event
                      on each footfall), with its sheet armatures/bannerbearer.png and .plist
sounds/night.wav      a slow, quiet tune for the camp
scenes/camp.json      the camp's scene file: its props (tents, a log pile, a banner from the sheet) as
                      render components and the night tune as a looping background-audio component,
                      with the props' pictures in images/props/
ui/camp_panel.json    the camp's panel as an editor layout, with its controls' pictures beside it

Everything is synthesised or drawn here, so the sample ships no recorded or painted material.
"""

import base64
import json
import math
import os
import struct
import sys
import wave
import zlib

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


def night():
    # A slow falling arpeggio, two seconds a chord: A minor, F, C, E minor.
    chords = [(440.0, 329.6, 261.6), (349.2, 261.6, 220.0), (392.0, 329.6, 261.6), (392.0, 329.6, 246.9)]
    out = []
    for chord in chords:
        for f in chord:
            out += tone(f, 2.0 / 3, 0.12)
    return out


# Pictures -------------------------------------------------------------------------------------------


class Canvas:
    """An RGBA picture with the few drawing operations the sheet needs (y grows downwards)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(w * h * 4)

    def rect(self, x, y, w, h, rgba):
        for yy in range(max(0, y), min(self.h, y + h)):
            for xx in range(max(0, x), min(self.w, x + w)):
                i = (yy * self.w + xx) * 4
                self.px[i:i + 4] = bytes(rgba)

    def disc(self, cx, cy, r, rgba):
        for yy in range(int(cy - r), int(cy + r) + 1):
            for xx in range(int(cx - r), int(cx + r) + 1):
                if (xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2 <= r * r and 0 <= xx < self.w and 0 <= yy < self.h:
                    i = (yy * self.w + xx) * 4
                    self.px[i:i + 4] = bytes(rgba)

    def blit(self, other, x, y):
        for yy in range(other.h):
            row = other.px[yy * other.w * 4:(yy + 1) * other.w * 4]
            i = ((y + yy) * self.w + x) * 4
            self.px[i:i + len(row)] = row

    def png(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 4:(y + 1) * self.w * 4]) for y in range(self.h))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


SKIN = (240, 210, 170, 255)
DARK = (50, 40, 35, 255)
POLE = (110, 75, 40, 255)


def marcher(colour, step):
    """A 48 x 96 marcher; step 0-3 swings the legs and the free arm through one stride."""
    c = Canvas(48, 96)
    swing = [-6, 0, 6, 0][step]
    bob = [0, 2, 0, 2][step]
    # Legs, then boots.
    c.rect(16 + swing, 62 + bob, 7, 30 - bob, DARK)
    c.rect(26 - swing, 62 + bob, 7, 30 - bob, DARK)
    c.rect(14 + swing, 88, 10, 6, (20, 20, 20, 255))
    c.rect(25 - swing, 88, 10, 6, (20, 20, 20, 255))
    # Body with a belt, the free arm and the banner pole held in the other hand.
    c.rect(13, 30 + bob, 22, 34, colour)
    c.rect(13, 52 + bob, 22, 4, DARK)
    c.rect(8 - swing // 2, 34 + bob, 6, 22, colour)
    c.rect(40, 4, 4, 60, POLE)
    c.rect(35, 36 + bob, 6, 6, SKIN)
    # Head and hat.
    c.disc(24, 20 + bob, 10, SKIN)
    c.rect(14, 6 + bob, 20, 7, colour)
    c.rect(12, 12 + bob, 24, 3, DARK)
    return c


def flame(phase):
    c = Canvas(32, 64)
    heights = [(56, 40, 24), (60, 36, 28), (52, 44, 20)][phase]
    colours = [(250, 80, 20, 255), (250, 150, 30, 255), (255, 220, 80, 255)]
    for (h, col, w) in zip(heights, colours, (28, 18, 10)):
        c.rect(16 - w // 2, 64 - h, w, h, col)
        c.disc(16, 64 - h, w / 2, col)
    return c


def star():
    c = Canvas(12, 12)
    c.rect(5, 0, 2, 12, (230, 230, 255, 255))
    c.rect(0, 5, 12, 2, (230, 230, 255, 255))
    c.rect(4, 4, 4, 4, (255, 255, 255, 255))
    return c


def sun():
    c = Canvas(96, 96)
    for i in range(8):
        a = i * math.pi / 4
        for r in range(34, 46):
            c.disc(48 + math.cos(a) * r, 48 + math.sin(a) * r, 3, (250, 200, 60, 255))
    c.disc(48, 48, 32, (250, 220, 90, 255))
    return c


def banner():
    c = Canvas(64, 40)
    c.rect(0, 0, 64, 40, (160, 30, 40, 255))
    c.rect(0, 16, 64, 8, (240, 200, 60, 255))
    return c


def field():
    """The background of the camp's name field: a dark panel with a light rim, stretched as a nine-patch."""
    c = Canvas(24, 24)
    c.rect(0, 0, 24, 24, (200, 190, 150, 255))
    c.rect(2, 2, 20, 20, (30, 28, 44, 255))
    return c


def ember():
    """A soft warm spot for the camp fire's particles and the marcher's streak."""
    c = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 16) / 16
            a = max(0.0, 1.0 - d) ** 1.5
            i = (y * 32 + x) * 4
            c.px[i:i + 4] = bytes((255, int(230 - 60 * d), int(170 - 120 * min(d, 1.0)), int(255 * a)))
    return c


def write_campfire(folder):
    """The camp fire's particle file (gravity mode), drawn with ember.png beside it."""
    values = [
        ("maxParticles", 120), ("emitterType", 0), ("duration", -1),
        ("angle", 90), ("angleVariance", 12), ("speed", 95), ("speedVariance", 25),
        ("gravityx", 0), ("gravityy", 25), ("radialAcceleration", 0), ("tangentialAcceleration", 0),
        ("sourcePositionx", 0), ("sourcePositiony", 0),
        ("sourcePositionVariancex", 22), ("sourcePositionVariancey", 4),
        ("particleLifespan", 1.4), ("particleLifespanVariance", 0.3),
        ("startParticleSize", 40), ("startParticleSizeVariance", 8),
        ("finishParticleSize", 10), ("finishParticleSizeVariance", 4),
        ("rotationStart", 0), ("rotationEnd", 0),
        ("startColorRed", 1.0), ("startColorGreen", 0.55), ("startColorBlue", 0.15), ("startColorAlpha", 0.9),
        ("startColorVarianceGreen", 0.1), ("startColorVarianceAlpha", 0.1),
        ("finishColorRed", 0.6), ("finishColorGreen", 0.1), ("finishColorBlue", 0.05), ("finishColorAlpha", 0.0),
        ("blendFuncSource", 770), ("blendFuncDestination", 1),
    ]
    body = "".join("\t<key>%s</key><real>%g</real>\n" % (k, v) for k, v in values)
    body += "\t<key>textureFileName</key><string>ember.png</string>\n"
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "campfire.plist"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n%s</dict>\n</plist>\n' % body)
    ember().png(os.path.join(folder, "ember.png"))


# Seven segments per digit: a, b, c, d, e, f, g.
SEGMENTS = ["abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"]


def digits():
    c = Canvas(160, 24)
    ink = (255, 255, 255, 255)
    for d, segs in enumerate(SEGMENTS):
        x = d * 16
        boxes = {"a": (3, 1, 10, 3), "b": (11, 2, 3, 10), "c": (11, 12, 3, 10), "d": (3, 20, 10, 3),
                 "e": (2, 12, 3, 10), "f": (2, 2, 3, 10), "g": (3, 10, 10, 3)}
        for s in segs:
            bx, by, bw, bh = boxes[s]
            c.rect(x + bx, by, bw, bh, ink)
    return c


def write_sheet(folder):
    """The marchers' sheet: marchers in three colours, flames, a star, the sun and a banner."""
    frames = []
    for name, colour in (("red", (180, 40, 40, 255)), ("blue", (40, 80, 180, 255)), ("gold", (200, 150, 30, 255))):
        for step in range(4):
            frames.append(("marcher_%s_%d.png" % (name, step), marcher(colour, step)))
    for phase in range(3):
        frames.append(("flame_%d.png" % phase, flame(phase)))
    frames += [("star.png", star()), ("sun.png", sun()), ("banner.png", banner()), ("field.png", field())]
    pack_sheet(frames, 256, folder, "marchers")


def pack_sheet(frames, width, folder, name):
    """Packs the (name, picture) frames into rows of the given width and writes NAME.png, its height
    the next power of two, with its frame list NAME.plist (format 2)."""
    x, y, row_h, places = 0, 0, 0, []
    for frame_name, pic in frames:
        if x + pic.w > width:
            x, y, row_h = 0, y + row_h + 2, 0
        places.append((frame_name, pic, x, y))
        x += pic.w + 2
        row_h = max(row_h, pic.h)
    height = 1
    while height < y + row_h:
        height *= 2
    sheet = Canvas(width, height)
    entries = []
    for frame_name, pic, px, py in places:
        sheet.blit(pic, px, py)
        entries.append(
            "\t\t<key>%s</key>\n\t\t<dict>\n"
            "\t\t\t<key>frame</key><string>{{%d,%d},{%d,%d}}</string>\n"
            "\t\t\t<key>offset</key><string>{0,0}</string>\n"
            "\t\t\t<key>rotated</key><false/>\n"
            "\t\t\t<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>\n"
            "\t\t\t<key>sourceSize</key><string>{%d,%d}</string>\n"
            "\t\t</dict>\n" % (frame_name, px, py, pic.w, pic.h, pic.w, pic.h, pic.w, pic.h))
    os.makedirs(folder, exist_ok=True)
    sheet.png(os.path.join(folder, name + ".png"))
    with open(os.path.join(folder, name + ".plist"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<plist version="1.0">\n<dict>\n\t<key>frames</key>\n\t<dict>\n')
        f.write("".join(entries))
        f.write("\t</dict>\n\t<key>metadata</key>\n\t<dict>\n"
                "\t\t<key>format</key><integer>2</integer>\n"
                "\t\t<key>textureFileName</key><string>%s.png</string>\n"
                "\t\t<key>size</key><string>{%d,%d}</string>\n"
                "\t</dict>\n</dict>\n</plist>\n" % (name, width, height))


def framed_png(path, w, h, frame, fill, border):
    """A plain picture of one colour inside a frame of another, border pixels wide."""
    pic = Canvas(w, h)
    pic.rect(0, 0, w, h, frame)
    pic.rect(border, border, w - 2 * border, h - 2 * border, fill)
    pic.png(path)


def write_controls(folder):
    """The control bar's pictures, one file each (the switch draws its images through a mask)."""
    os.makedirs(folder, exist_ok=True)
    for name, fill in (("button.png", (70, 60, 120, 255)), ("button_down.png", (150, 110, 40, 255))):
        framed_png(os.path.join(folder, name), 24, 24, (240, 230, 200, 255), fill, 2)
    framed_png(os.path.join(folder, "track.png"), 100, 10, (40, 40, 50, 255), (90, 90, 100, 255), 1)
    progress = Canvas(100, 10)
    progress.rect(0, 0, 100, 10, (230, 180, 60, 255))
    progress.png(os.path.join(folder, "progress.png"))
    framed_png(os.path.join(folder, "thumb.png"), 16, 24, (40, 40, 50, 255), (240, 230, 200, 255), 2)
    mask = Canvas(50, 24)
    mask.rect(0, 0, 50, 24, (255, 255, 255, 255))
    mask.png(os.path.join(folder, "switch_mask.png"))
    for name, fill in (("switch_on.png", (60, 150, 70, 255)), ("switch_off.png", (120, 60, 60, 255))):
        pic = Canvas(50, 24)
        pic.rect(0, 0, 50, 24, fill)
        pic.png(os.path.join(folder, name))
    knob = Canvas(24, 24)
    knob.disc(12, 12, 11, (240, 230, 200, 255))
    knob.png(os.path.join(folder, "switch_thumb.png"))


def bearer_parts():
    """The banner-bearer's parts, each drawn around its own pivot."""
    colour = (60, 120, 60, 255)
    body = Canvas(24, 44)
    body.rect(2, 0, 20, 26, colour)
    body.rect(2, 20, 20, 3, DARK)
    body.rect(4, 26, 7, 18, DARK)
    body.rect(13, 26, 7, 18, DARK)
    head = Canvas(20, 24)
    head.disc(10, 14, 9, SKIN)
    head.rect(2, 0, 16, 6, colour)
    pole = Canvas(4, 90)
    pole.rect(0, 0, 4, 90, POLE)
    return [("bb_body.png", body), ("bb_head.png", head), ("bb_pole.png", pole), ("bb_flag.png", banner())]


def write_banner_bearer(folder):
    """A JSON armature of a banner-bearer marching with a waving flag, with its sprite sheet beside it."""
    parts = bearer_parts()
    pack_sheet(parts, 256, folder, "bannerbearer")
    # Bone: name, parent, x, y, z, display.
    bones = [("body", "", 0, 22, 1, "bb_body.png"), ("head", "body", 0, 32, 2, "bb_head.png"),
             ("pole", "body", 14, 20, 0, "bb_pole.png"), ("flag", "pole", 22, 30, 3, "bb_flag.png")]

    def bone(name, parent, x, y, z, display):
        return {"name": name, "parent": parent, "x": x, "y": y, "z": z, "kX": 0, "kY": 0, "cX": 1, "cY": 1,
                "display_data": [{"name": display, "displayType": 0,
                                  "skin_data": [{"x": 0, "y": 0, "cX": 1, "cY": 1, "kX": 0, "kY": 0}]}]}

    def frames(name):
        # Four key frames over a 40-frame stride: the body bobs, the head nods, the flag waves.
        out = []
        for i in range(5):
            phase = math.sin(i * math.pi / 2)
            frame = {"fi": i * 10, "dI": 0, "x": 0, "y": 0, "kX": 0, "kY": 0, "cX": 1, "cY": 1, "twE": 0,
                     "tweenFrame": True}
            if name == "body":
                frame["y"] = round(2 * abs(phase), 3)
                if i in (1, 3):
                    frame["evt"] = "step"  # a leg straight under the body: the scene beats the drum
            elif name == "head":
                frame["kX"] = frame["kY"] = round(0.08 * phase, 4)
            elif name == "flag":
                frame["kX"] = frame["kY"] = round(0.2 * phase, 4)
                frame["cX"] = round(1 - 0.15 * abs(phase), 3)
            out.append(frame)
        return out

    document = {
        "content_scale": 1.0,
        "armature_data": [{"name": "bannerbearer", "version": 1.6,
                           "bone_data": [bone(*b) for b in bones]}],
        "animation_data": [{"name": "bannerbearer", "mov_data": [{
            "name": "march", "dr": 40, "lp": True, "to": 6, "drTW": 40, "twE": 0, "sc": 1,
            "mov_bone_data": [{"name": b[0], "dl": 0, "frame_data": frames(b[0])} for b in bones]}]}],
        "texture_data": [{"name": n, "width": pic.w, "height": pic.h, "pX": 0.5, "pY": 0.5 if n != "bb_pole.png" else 0.1}
                         for n, pic in parts],
        "config_file_path": ["bannerbearer.png"],
    }
    with open(os.path.join(folder, "bannerbearer.ExportJson"), "w") as f:
        json.dump(document, f, indent=1)


def ground_tiles():
    """Four 32 x 32 ground tiles in a row: earth, dark earth, grass tufts, stones."""
    tiles = Canvas(128, 32)
    tiles.rect(0, 0, 32, 32, (70, 56, 38, 255))
    tiles.rect(32, 0, 32, 32, (52, 42, 30, 255))
    tiles.rect(64, 0, 32, 32, (70, 56, 38, 255))
    for x in (68, 78, 88):
        tiles.rect(x, 10, 3, 12, (60, 96, 44, 255))
    tiles.rect(96, 0, 32, 32, (70, 56, 38, 255))
    tiles.disc(106, 12, 6, (120, 116, 110, 255))
    tiles.disc(118, 24, 5, (100, 96, 92, 255))
    return tiles


def write_ground_map(folder):
    """The camp's ground: a 20 x 10 map of 32-pixel tiles whose layer is zlib-compressed, with an
    object group that places the fire."""
    ground_tiles().png(os.path.join(folder, "camp_tiles.png"))
    width, height = 20, 10
    gids = []
    for y in range(height):
        for x in range(width):
            g = 1 + (x * 7 + y * 3) % 4
            if (x * 5 + y * 11) % 13 == 0:
                g |= 0x80000000  # some tiles mirrored
            gids.append(g)
    data = base64.b64encode(zlib.compress(struct.pack("<%dI" % len(gids), *gids), 9)).decode("ascii")
    with open(os.path.join(folder, "camp.tmx"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<map version="1.0" orientation="orthogonal" width="%d" height="%d" tilewidth="32" tileheight="32">\n'
                ' <tileset firstgid="1" name="ground" tilewidth="32" tileheight="32">\n'
                '  <image source="camp_tiles.png" width="128" height="32"/>\n'
                ' </tileset>\n'
                ' <layer name="ground" width="%d" height="%d">\n'
                '  <data encoding="base64" compression="zlib">%s</data>\n'
                ' </layer>\n'
                ' <objectgroup name="camp">\n'
                '  <object name="fire" x="320" y="32" width="0" height="0"/>\n'
                ' </objectgroup>\n'
                '</map>\n' % (width, height, width, height, data))


def write_camp_controls(folder, node):
    """The camp panel's controls and their pictures (files beside the layout): a button that starts the
    night, a check box for the music and a slider for its volume."""
    os.makedirs(folder, exist_ok=True)
    for name, fill in (("camp_button.png", (90, 60, 30, 255)), ("camp_button_down.png", (160, 110, 40, 255))):
        framed_png(os.path.join(folder, name), 96, 36, (240, 220, 170, 255), fill, 2)
    framed_png(os.path.join(folder, "camp_box.png"), 28, 28, (240, 220, 170, 255), (50, 40, 30, 255), 3)
    cross = Canvas(28, 28)
    cross.rect(7, 7, 14, 14, (250, 200, 70, 255))
    cross.png(os.path.join(folder, "camp_box_cross.png"))
    framed_png(os.path.join(folder, "camp_bar.png"), 160, 12, (50, 40, 30, 255), (110, 90, 60, 255), 1)
    progress = Canvas(160, 12)
    progress.rect(0, 0, 160, 12, (250, 200, 70, 255))
    progress.png(os.path.join(folder, "camp_bar_progress.png"))
    ball = Canvas(20, 20)
    ball.disc(10, 10, 9, (240, 220, 170, 255))
    ball.png(os.path.join(folder, "camp_ball.png"))

    def image(name):
        return {"resourceType": 0, "path": name}

    night = node("Button", {"name": "night", "x": 540, "y": 190, "touchAble": True, "text": "rest",
                            "fontSize": 18, "normalData": image("camp_button.png"),
                            "pressedData": image("camp_button_down.png")})
    music = node("CheckBox", {"name": "music", "x": 480, "y": 120, "touchAble": True,
                              "backGroundBoxData": image("camp_box.png"),
                              "backGroundBoxSelectedData": image("camp_box.png"),
                              "frontCrossData": image("camp_box_cross.png")})
    music_label = node("Label", {"name": "music_label", "x": 550, "y": 120, "text": "music", "fontSize": 18})
    volume = node("Slider", {"name": "volume", "x": 540, "y": 60, "touchAble": True, "percent": 100,
                             "barFileName": "camp_bar.png", "barFileNameData": image("camp_bar.png"),
                             "ballNormalData": image("camp_ball.png"),
                             "progressBarData": image("camp_bar_progress.png")})
    return [night, music, music_label, volume]


def write_camp_panel(folder):
    """The camp's panel as an editor layout (format 0300): the banner and the camp's name over a dark
    band, with a "banner" timeline that drops the banner in and raises the name. Its pictures are frames
    of the marchers' sheet."""
    def node(cls, options, children=()):
        return {"classname": cls, "options": options, "children": list(children)}

    banner = node("ImageView", {"name": "banner", "actiontag": 11, "x": 320, "y": 150, "ignoreSize": True,
                                "fileNameData": {"resourceType": 1, "path": "banner.png"}})
    title = node("Label", {"name": "title", "actiontag": 12, "x": 320, "y": 60, "text": "Camp", "fontSize": 28,
                           "colorR": 250, "colorG": 220, "colorB": 90})
    controls = write_camp_controls(folder, node)
    panel = node("Panel", {"name": "camp_panel", "width": 640, "height": 240, "y": 720, "colorType": 1,
                           "bgColorR": 20, "bgColorG": 18, "bgColorB": 40, "bgColorOpacity": 160},
                 [banner, title] + controls)

    def frame(index, easing=0, **values):
        out = {"frameid": index, "tweenType": easing}
        out.update(values)
        return out

    timeline = {"name": "banner", "loop": False, "unittime": 0.05, "actionnodelist": [
        {"ActionTag": 11, "actionframelist": [
            frame(0, positionx=320, positiony=260, scalex=0.2, scaley=0.2, rotation=-10),
            frame(12, 26, positionx=320, positiony=150, scalex=1.2, scaley=1.2, rotation=5),
            frame(20, 5, positionx=320, positiony=150, scalex=1, scaley=1, rotation=0)]},
        {"ActionTag": 12, "actionframelist": [
            frame(0, positionx=320, positiony=20),
            frame(20, 8, positionx=320, positiony=60)]}]}
    document = {"version": "1.2.0.0", "designWidth": 640, "designHeight": 960,
                "textures": ["images/marchers.plist"], "widgetTree": panel,
                "animation": {"actionlist": [timeline]}}
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "camp_panel.json"), "w") as f:
        json.dump(document, f, indent=1)


def tent(cloth):
    """A 96 x 72 tent: a cloth triangle with a dark door, pegged to the ground."""
    c = Canvas(96, 72)
    for y in range(64):
        half = 4 + y * 44 // 63
        c.rect(48 - half, y, 2 * half, 1, cloth)
    for y in range(30, 64):
        half = (y - 30) * 10 // 34
        c.rect(48 - half, y, 2 * half + 1, 1, DARK)
    c.rect(0, 64, 96, 8, (60, 50, 30, 255))
    return c


def logs():
    """A 64 x 32 pile of three logs with light ends."""
    c = Canvas(64, 32)
    for (x, y) in ((4, 16), (34, 16), (19, 2)):
        c.rect(x, y, 26, 14, POLE)
        c.disc(x + 26, y + 7, 7, (200, 160, 100, 255))
    return c


def write_camp_scene(out):
    """The camp as a scene-editor file: a root game object with the night tune, and one game object a
    prop, each shown by a render component. Positions are for a 640 x 960 screen."""
    props = os.path.join(out, "images", "props")
    tent((150, 120, 70, 255)).png(os.path.join(props, "tent.png"))
    tent((90, 110, 140, 255)).png(os.path.join(props, "tent_blue.png"))
    logs().png(os.path.join(props, "logs.png"))

    def sprite(name, path, plist=None):
        data = {"path": path, "resourceType": 1 if plist else 0}
        if plist:
            data["plistFile"] = plist
        return {"classname": "CCSprite", "name": name, "fileData": data}

    def prop(tag, x, y, z, render, scale=1):
        return {"classname": "CCNode", "name": render["name"], "objecttag": tag, "x": x, "y": y, "zorder": z,
                "scalex": scale, "scaley": scale, "components": [render]}

    scene = {"classname": "CCNode", "name": "camp", "objecttag": 100,
             "components": [{"classname": "CCBackgroundAudio", "name": "music", "loop": 1,
                             "fileData": {"path": "sounds/night.wav", "resourceType": 0}}],
             "gameobjects": [prop(101, 110, 420, 0, sprite("tent", "images/props/tent.png")),
                             prop(102, 540, 400, 0, sprite("tent", "images/props/tent_blue.png"), 1.2),
                             prop(103, 420, 240, 1, sprite("logs", "images/props/logs.png")),
                             prop(104, 200, 330, 1, sprite("banner", "banner.png", "images/marchers.plist"))]}
    os.makedirs(os.path.join(out, "scenes"), exist_ok=True)
    with open(os.path.join(out, "scenes", "camp.json"), "w") as f:
        json.dump(scene, f, indent=1)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: make_sample_assets.py OUT\n")
        return 2
    out = sys.argv[1]
    write_wav(os.path.join(out, "sounds", "march.wav"), march())
    write_wav(os.path.join(out, "sounds", "drum.wav"), drum())
    images = os.path.join(out, "images")
    os.makedirs(images, exist_ok=True)
    write_sheet(images)
    digits().png(os.path.join(images, "digits.png"))
    write_controls(os.path.join(images, "controls"))
    write_campfire(os.path.join(out, "particles"))
    maps = os.path.join(out, "maps")
    os.makedirs(maps, exist_ok=True)
    write_ground_map(maps)
    write_banner_bearer(os.path.join(out, "armatures"))
    write_camp_panel(os.path.join(out, "ui"))
    write_wav(os.path.join(out, "sounds", "night.wav"), night())
    write_camp_scene(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
