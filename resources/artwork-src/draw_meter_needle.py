# SPDX-License-Identifier: GPL-3.0-or-later
"""Gain-reduction meter needle: pivot at the bottom centre, fine tip at the top.

The editor rotates it about the bottom-centre pixel, so the needle is exactly
on the vertical centre line; its faint shadow falls to the right, as it would
from the window light above-left.

usage: draw_meter_needle.py WIDTH HEIGHT OUT.png
"""

import sys

import numpy as np

from canvas import Canvas, blur, cover, rgb, sd_circle, sd_tapered_segment, shift

INK = rgb("#170505")


def draw(width, height):
    c = Canvas(width, height)
    cx = width / 2.0
    pivot_y = height - 7.0
    tip_y = 1.2
    # Heavier stem down in the movement, a fine blade where it crosses the scale.
    stem = sd_tapered_segment(c.x, c.y, cx, pivot_y, 2.7, cx, pivot_y - 150, 1.9)
    blade = sd_tapered_segment(c.x, c.y, cx, pivot_y - 150, 1.9, cx, tip_y + 0.6, 0.62)
    hub = sd_circle(c.x, c.y, cx, pivot_y, 6.0)
    shape = cover(np.minimum(np.minimum(stem, blade), hub))

    shadow = shift(blur(shape, 1.3), 3, 2) * 0.28
    c.paint(shadow, rgb("#2a1a08"))
    c.paint(shape, INK)
    # A thread of lacquer sheen along the left flank keeps it from looking like a cut-out.
    sheen = cover(np.abs(c.x - (cx - 0.9)) - 0.35) * shape * (c.y < pivot_y - 8)
    c.shade(0.16 * sheen)
    return c


if __name__ == "__main__":
    w, h, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    draw(w, h).save(out)
