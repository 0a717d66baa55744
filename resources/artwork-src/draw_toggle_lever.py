# SPDX-License-Identifier: GPL-3.0-or-later
"""Chrome bat-handle toggle lever, in its up (on) or down (off) position.

Only the lever is drawn here; the hex nut and bushing it comes out of are
printed on the panel. The pivot collar sits where the image meets that nut,
so the lever can be laid on top without a seam.

usage: draw_toggle_lever.py up|down WIDTH HEIGHT OUT.png
"""

import sys

import numpy as np

from canvas import Canvas, blur, cover, normals, rgb, sd_circle, sd_tapered_segment, shift
from hardware import chrome

def draw(direction, width, height):
    c = Canvas(width, height)
    cx = width / 2.0
    if direction == "up":
        pivot_y, tip_y = height - 17.0, 12.5
    else:
        pivot_y, tip_y = 15.5, height - 12.5
    # The end nearer the viewer is drawn a little larger: the lever leans out of the panel.
    tip_r = 10.0
    # Bat: slim where it leaves the bushing, swelling toward a rounded end.
    bat = sd_tapered_segment(c.x, c.y, cx, pivot_y, 4.6, cx, tip_y, 8.8)
    ball = sd_circle(c.x, c.y, cx, tip_y, tip_r)
    collar = sd_circle(c.x, c.y, cx, pivot_y, 6.2)
    shape_sdf = np.minimum(np.minimum(bat, ball), collar)
    shape = cover(shape_sdf)

    # Height field: each part is a round body, so elevation is a circle profile.
    def dome(sdf, radius):
        inside = np.clip(-sdf, 0.0, None)
        return np.sqrt(np.clip(radius ** 2 - (radius - np.minimum(inside, radius)) ** 2, 0.0, None))

    t = np.clip((c.y - pivot_y) / (tip_y - pivot_y), 0.0, 1.0)
    bat_h = dome(bat, 4.6 + 4.2 * t) + 3.0 * t
    ball_h = dome(ball, tip_r) * 0.8 + 3.0
    collar_h = dome(collar, 6.2) * 0.7
    height_field = np.maximum(np.maximum(bat_h, ball_h), collar_h)
    n = normals(blur(height_field, 0.6))

    shadow = shift(blur(shape, 2.2), 4, 3) * 0.45
    c.paint(shadow * (1.0 - shape), rgb("#050403"))
    c.paint(shape, chrome(n))
    # Seat of the collar in the bushing is in shade.
    seat = cover(np.abs(np.hypot(c.x - cx, c.y - pivot_y) - 5.6) - 0.8) * shape
    c.shade(-0.35 * seat)
    return c


if __name__ == "__main__":
    d, w, h, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    draw(d, w, h).save(out)
