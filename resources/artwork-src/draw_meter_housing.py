# SPDX-License-Identifier: GPL-3.0-or-later
"""Meter housing: black lacquered bezel with a polished lip around the glass, and a
brushed nameplate below that also hides the needle's movement and pivot.

The glass itself is left clear (alpha 0) except for a faint reflection and the
shadow the bezel throws onto the dial, so the dial printed on the panel and the
needle drawn over it show through.

usage: draw_meter_housing.py WIDTH HEIGHT OUT.png
"""

import sys

import numpy as np

from canvas import (Canvas, blur, brushed, cover, diffuse, grain, mix, normals, rgb, sd_circle,
                    sd_round_rect, shift, smoothstep, specular)
from lettering import DISPLAY, LEGEND, stamp
from hardware import chrome, screw_head

WINDOW = (36, 31, 946, 555)
WINDOW_RADIUS = 14
PLATE = (40, 588, 946, 950)
PLATE_RADIUS = 16


def draw(width, height):
    c = Canvas(width, height)
    x, y = c.x, c.y
    outer = sd_round_rect(x, y, 1, 1, width - 1, height - 1, 42)
    window = sd_round_rect(x, y, *WINDOW, WINDOW_RADIUS)
    plate = sd_round_rect(x, y, *PLATE, PLATE_RADIUS)
    inside = -outer

    # Elevation: rolled outer edge, flat lacquered face, a polished bead around the glass.
    roll = 16.0
    h = np.where(inside < roll, np.sqrt(np.clip(roll ** 2 - (roll - np.clip(inside, 0, roll)) ** 2, 0, None)), roll)
    bead_w = 9.0
    on_bead = (window > 0) & (window < bead_w)
    h = h + np.where(on_bead, 4.0 * np.sin(np.pi * np.clip(window, 0, bead_w) / bead_w), 0.0)
    recess = np.clip(-plate, 0.0, 4.0)
    h = h - recess
    n = normals(blur(h, 0.8))

    body = cover(outer)
    lacquer = rgb("#17171a")
    lit = diffuse(n)
    face = lacquer[None, None, :] * (0.45 + 0.9 * lit)[..., None]
    face = face + (specular(n, 30) * 0.35 + specular(n, 200) * 0.6)[..., None]
    # Very fine orange-peel in the lacquer.
    peel = blur(grain(height, width, 21), 1.2)
    face = face * (1.0 + 0.05 * peel)[..., None]
    c.paint(body, np.clip(face, 0, 1))

    # Polished bead around the glass.
    bead = cover(window - bead_w) * cover(-window)
    c.paint(bead, chrome(n))

    # Brushed aluminium nameplate, set into the lower half.
    plate_cover = cover(plate)
    metal = rgb("#96948e")
    streaks = brushed(height, width, 31, streak=80)
    sheen = 0.06 * np.cos((x - width * 0.35) / width * 5.0) - 0.05 * (y - PLATE[1]) / (PLATE[3] - PLATE[1])
    plate_colour = metal[None, None, :] * (1.0 + 0.07 * streaks + sheen)[..., None]
    c.paint(plate_cover, np.clip(plate_colour, 0, 1))
    # The bezel overhangs the plate: shadow along its top and left edges, light on the lower lip.
    lip = np.clip(-plate, 0, None)
    c.shade(-0.45 * np.exp(-lip / 5.0) * plate_cover * smoothstep(-1, 1, -(shift(plate, 2, 3))))
    lower_right = smoothstep(0.0, 1.0, (x - PLATE[0]) / (PLATE[2] - PLATE[0]) + (y - PLATE[1]) / (PLATE[3] - PLATE[1]) - 0.8)
    c.shade(0.3 * cover(np.abs(plate - 1.0) - 0.8) * lower_right)

    _engrave_nameplate(c)
    for sx, sy in ((78, 628), (908, 628), (78, 912), (908, 912)):
        screw_head(c, sx, sy, 13.0, slot_angle=(sx * 7 + sy * 3) % 180, cross=True)
    # Zero-adjust screw sits under the centre of the glass, as on any movement.
    screw_head(c, width / 2.0, 640, 15.0, slot_angle=62, cross=False)

    c.erase(cover(window))
    _glass_tint(c)
    return c


def _engrave_nameplate(c):
    ink = np.zeros((c.h, c.w), np.float32)
    mid = c.w / 2.0
    stamp(ink, "QUENMAR", DISPLAY, 66, mid, 764, tracking=16)
    stamp(ink, "AUDIO INTERNATIONAL", LEGEND, 21, mid, 836, tracking=10)
    rule = (np.abs(c.y - 800) < 1.6) & (np.abs(c.x - mid) < 205)
    ink = np.maximum(ink, rule.astype(np.float32))
    # Engraved and filled: a bright cut edge below each stroke, dark fill inside.
    c.shade(0.35 * np.clip(shift(ink, 0, 2) - ink, 0, 1))
    c.paint(ink, rgb("#141414"))


def _glass_tint(c):
    x, y = c.x, c.y
    window = sd_round_rect(x, y, *WINDOW, WINDOW_RADIUS)
    inside = np.clip(-window, 0, None) * (window < 0)
    glass = cover(window)
    # Shadow of the bezel falling onto the dial, deeper at the top where the light comes from.
    top = y - WINDOW[1]
    left = x - WINDOW[0]
    shadow = 0.50 * np.exp(-top / 16.0) + 0.30 * np.exp(-left / 14.0) + 0.18 * np.exp(-inside / 7.0)
    c.paint(glass * np.clip(shadow, 0, 0.6), rgb("#000000"))
    # A soft diagonal reflection across the upper-left of the glass.
    d = (x - WINDOW[0]) * 0.55 + (y - WINDOW[1]) - 150
    streak = np.exp(-(d / 55.0) ** 2) * smoothstep(420, 120, x)
    c.paint(glass * streak * 0.10, rgb("#ffffff"))
    thin = np.exp(-((d - 95) / 7.0) ** 2) * smoothstep(360, 140, x)
    c.paint(glass * thin * 0.07, rgb("#ffffff"))


if __name__ == "__main__":
    w, h, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    draw(w, h).save(out)
