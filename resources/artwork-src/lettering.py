# SPDX-License-Identifier: GPL-3.0-or-later
"""Silkscreen and engraving lettering, set from fonts the system already has.

Fonts are asked for by family name through fontconfig so the artwork never
depends on where a distribution happens to keep its font files; if a family
is missing we stop rather than let fontconfig quietly substitute another face.
"""

import functools
import math
import subprocess

import numpy as np
from PIL import Image, ImageDraw, ImageFont

OVERSAMPLE = 4

# The house faces: a geometric sans for the name plates, a grotesque for legends.
DISPLAY = ("URW Gothic", "Demi")
DISPLAY_LIGHT = ("URW Gothic", "Book")
LEGEND = ("Nimbus Sans", "Bold")
LEGEND_REGULAR = ("Nimbus Sans", "Regular")
NARROW = ("Nimbus Sans Narrow", "Bold")


@functools.lru_cache(maxsize=None)
def font_file(family, style):
    for fmt in ("CFF", "TrueType"):
        out = subprocess.run(
            ["fc-match", "-f", "%{family}\t%{style}\t%{file}", f"{family}:style={style}:fontformat={fmt}"],
            capture_output=True, text=True, check=True).stdout
        fam, sty, path = out.split("\t")
        if family in [f.strip() for f in fam.split(",")] and style in [s.strip() for s in sty.split(",")]:
            return path
    raise SystemExit(f"font '{family} {style}' is not installed; apt-get install fonts-urw-base35 fonts-dejavu-core")


@functools.lru_cache(maxsize=None)
def _font(face, px):
    return ImageFont.truetype(font_file(*face), px)


def measure(text, face, size, tracking=0.0):
    """Width in output pixels of a line set with extra letter spacing."""
    f = _font(face, int(round(size * OVERSAMPLE)))
    widths = [f.getlength(c) for c in text]
    return (sum(widths) + tracking * OVERSAMPLE * (len(text) - 1)) / OVERSAMPLE


def stamp(mask, text, face, size, cx, cy, angle=0.0, tracking=0.0, align="centre"):
    """Add text coverage into `mask` (float 0..1, modified in place).

    (cx, cy) is the middle of the capital height, so rows of numbers and words
    line up optically whatever their descenders. align picks which end of the
    line cx refers to; angle turns the line clockwise about that point.
    """
    s = OVERSAMPLE
    f = _font(face, int(round(size * s)))
    widths = [f.getlength(c) for c in text]
    total = sum(widths) + tracking * s * (len(text) - 1)
    top, bottom = f.getbbox("H", anchor="ls")[1], f.getbbox("H", anchor="ls")[3]
    cap = bottom - top
    pad = int(size * s)
    tw = int(math.ceil(total)) + 2 * pad
    th = int(cap) + 2 * pad + int(size * s * 0.6)
    tw += (-tw) % 2
    th += (-th) % 2
    tile = Image.new("L", (tw, th), 0)
    d = ImageDraw.Draw(tile)
    x = pad
    baseline = th / 2 + cap / 2
    for c, wdt in zip(text, widths):
        d.text((x, baseline), c, font=f, fill=255, anchor="ls")
        x += wdt + tracking * s
    if align == "left":
        cx = cx + total / s / 2
    elif align == "right":
        cx = cx - total / s / 2
    if angle:
        # Turn about the anchor so angled labels stay where they were placed.
        tile = tile.rotate(-angle, resample=Image.BICUBIC, expand=True)
        tw, th = tile.size
    # Sub-pixel placement: shift inside a slightly larger oversampled tile.
    ox, oy = cx - tw / s / 2, cy - th / s / 2
    ix, iy = math.floor(ox), math.floor(oy)
    fx, fy = int(round((ox - ix) * s)), int(round((oy - iy) * s))
    bw = tw + s * 2
    bh = th + s * 2
    bw += (-bw) % s
    bh += (-bh) % s
    big = Image.new("L", (bw, bh), 0)
    big.paste(tile, (fx, fy))
    small = np.asarray(big.resize((bw // s, bh // s), Image.BOX), np.float32) / 255.0
    h, w = mask.shape
    x0, y0 = ix, iy
    sx0, sy0 = max(0, -x0), max(0, -y0)
    x1, y1 = min(w, x0 + small.shape[1]), min(h, y0 + small.shape[0])
    if x1 <= max(0, x0) or y1 <= max(0, y0):
        return mask
    region = mask[max(0, y0):y1, max(0, x0):x1]
    np.maximum(region, small[sy0:sy0 + region.shape[0], sx0:sx0 + region.shape[1]], out=region)
    return mask
