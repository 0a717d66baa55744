# SPDX-License-Identifier: GPL-3.0-or-later
"""The Standalone application's icon: the threshold knob on its printed scale, cut from the panel
on a tile of the panel's own colour, in the sizes desktops ask for.

The knob is the panel's largest control and still reads as a knob at 16 pixels, where the meter
or the lettering would be a blur. It is placed exactly as preview_composite.py places it, pointing
at the default threshold; a disc around it keeps the neighbouring controls out of the picture.

usage: draw_app_icon.py RESOURCES_DIR OUT_DIR    (writes OUT_DIR/icon-<size>.png)
"""

import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from panel_layout import THRESHOLD
from preview_composite import place_knob

# Up to 256: the panel artwork has 380 pixels across this square, and larger would be upscaled.
SIZES = [16, 24, 32, 48, 64, 128, 256]
DEFAULT_THRESHOLD_DB = -12
CROP_SIDE = 360
DISC_RADIUS = 163  # the knob's scale and caption, clear of the mix knob and the lamps
CORNER = 0.18  # the tile's corner radius, as a fraction of its side


def master(resources):
    load = lambda name: Image.open(f"{resources}/{name}").convert("RGBA")
    panel = load("panel_background.png")
    place_knob(panel, load("knob_threshold.png"), THRESHOLD, DEFAULT_THRESHOLD_DB)
    cx, cy = THRESHOLD.centre
    half = CROP_SIDE // 2
    square = panel.crop((cx - half, cy - half, cx + half, cy + half))

    disc = Image.new("L", square.size, 0)
    ImageDraw.Draw(disc).ellipse((half - DISC_RADIUS, half - DISC_RADIUS, half + DISC_RADIUS, half + DISC_RADIUS),
                                 fill=255)
    disc = disc.filter(ImageFilter.GaussianBlur(3))
    # The tile takes the panel's median colour from the ring just outside the disc.
    y, x = np.mgrid[0:CROP_SIDE, 0:CROP_SIDE]
    ring = np.abs(np.hypot(x - half + 0.5, y - half + 0.5) - DISC_RADIUS - 4) < 4
    colour = tuple(int(v) for v in np.median(np.asarray(square)[ring], axis=0))
    tile = Image.new("RGBA", square.size, colour)
    tile.paste(square, (0, 0), disc)
    return tile


def rounded(tile):
    # Drawn at four times the size and shrunk, so the corners are smooth at every size.
    side = tile.width * 4
    mask = Image.new("L", (side, side), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, side - 1, side - 1), radius=int(side * CORNER), fill=255)
    tile.putalpha(mask.resize(tile.size, Image.LANCZOS))
    return tile


def main():
    resources, out = sys.argv[1], sys.argv[2]
    big = master(resources)
    for size in SIZES:
        rounded(big.resize((size, size), Image.LANCZOS)).save(f"{out}/icon-{size}.png", optimize=True)


if __name__ == "__main__":
    main()
