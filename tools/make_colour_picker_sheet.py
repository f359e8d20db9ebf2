#!/usr/bin/env python3
"""Draws the colour picker's sprite sheet into a resource folder: make_colour_picker_sheet.py OUT

OUT/extensions/CCControlColourPickerSpriteSheet.png    512 x 512 RGBA
OUT/extensions/CCControlColourPickerSpriteSheet.plist  its frame list (format 2)

The sizes follow from where the picker places its parts: the hue ring (150 x 150) sits 8 points in
from the panel's lower-left corner and the saturation/brightness disc (110 x 110) 28 points in, so
both share one centre; the panel (186 x 166) puts that centre 10 points left of the panel's middle,
where the picker measures its ring band (59 to 80 points) from. The ring is painted with the hue the
picker reads at each angle (red on the left, cyan on the right); the overlay whitens the disc towards
the right and the shadow darkens it towards the bottom, over the picking box 35 to 90 points in.
"""

import colorsys
import math
import os
import sys

from make_sample_assets import Canvas, pack_sheet

RING = 150
DISC = 110
PANEL_W, PANEL_H = RING + 36, RING + 16
DRAGGER = 16
BOX_FROM, BOX_TO = 35, 90


def put(c, x, y, rgba):
    i = (y * c.w + x) * 4
    c.px[i:i + 4] = bytes(rgba)


def inside_disc(x, y, cx, cy, r):
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r


def panel():
    c = Canvas(PANEL_W, PANEL_H)
    c.rect(0, 0, PANEL_W, PANEL_H, (48, 48, 52, 255))
    c.rect(2, 2, PANEL_W - 4, PANEL_H - 4, (72, 72, 78, 255))
    return c


def hue_ring():
    c = Canvas(RING, RING)
    centre = RING / 2
    for y in range(RING):
        for x in range(RING):
            dx, dy = x + 0.5 - centre, centre - (y + 0.5)  # y up, as the picker measures
            d = math.hypot(dx, dy)
            if 59 <= d <= 75:
                hue = (math.degrees(math.atan2(dy, dx)) + 180.0) % 360.0
                r, g, b = colorsys.hsv_to_rgb(hue / 360.0, 1.0, 1.0)
                put(c, x, y, (int(r * 255), int(g * 255), int(b * 255), 255))
    return c


def ramp(t):
    """0 before the picking box, 1 after it, linear across it (t in points from the image's edge)."""
    return min(1.0, max(0.0, (t - BOX_FROM) / float(BOX_TO - BOX_FROM)))


def disc(shade):
    """A disc the size of the saturation square; shade(x, y) gives its pixel (y up from the bottom)."""
    c = Canvas(DISC, DISC)
    for y in range(DISC):
        for x in range(DISC):
            if inside_disc(x, y, DISC / 2, DISC / 2, DISC / 2):
                put(c, x, y, shade(x + 0.5, DISC - (y + 0.5)))
    return c


def dragger():
    c = Canvas(DRAGGER, DRAGGER)
    half = DRAGGER / 2
    for y in range(DRAGGER):
        for x in range(DRAGGER):
            d = math.hypot(x + 0.5 - half, y + 0.5 - half)
            if d <= half:
                put(c, x, y, (255, 255, 255, 255) if d >= half - 3 else (0, 0, 0, 0))
            if half - 4 <= d < half - 3:
                put(c, x, y, (20, 20, 20, 255))
    return c


def frames():
    return [
        ("menuColourPanelBackground.png", panel()),
        ("huePickerBackground.png", hue_ring()),
        ("colourPickerBackground.png", disc(lambda x, y: (255, 255, 255, 255))),
        ("colourPickerOverlay.png", disc(lambda x, y: (255, 255, 255, int(255 * ramp(x))))),
        ("colourPickerShadow.png", disc(lambda x, y: (0, 0, 0, int(255 * (1.0 - ramp(y)))))),
        ("colourPicker.png", dragger()),
    ]


def write(out):
    folder = os.path.join(out, "extensions")
    os.makedirs(folder, exist_ok=True)
    pack_sheet(frames(), 512, folder, "CCControlColourPickerSpriteSheet")


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    write(sys.argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main())
