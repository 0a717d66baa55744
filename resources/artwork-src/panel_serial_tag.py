# SPDX-License-Identifier: GPL-3.0-or-later
"""The riveted serial tag in the empty corner left of the GAIN knob: every real unit
has one, and it gives the eye something to find in an otherwise bare field."""

import numpy as np

from canvas import blur, brushed, cover, rgb, sd_round_rect, shift
from lettering import LEGEND, LEGEND_REGULAR, stamp
from hardware import screw_head

TAG = (56, 296, 222, 354)


def rivet_serial_tag(c):
    x0, y0, x1, y1 = TAG
    sub = c.sub(x0 - 10, y0 - 10, x1 + 12, y1 + 12)
    plate_sdf = sd_round_rect(sub.x, sub.y, x0, y0, x1, y1, 4)
    plate = cover(plate_sdf)
    sub.shade(-0.6 * shift(blur(plate, 2.0), 2, 3) * (1 - plate))
    streaks = brushed(sub.h, sub.w, 77, streak=30)
    metal = rgb("#b4b0a6")[None, None, :] * (0.97 + 0.06 * streaks - 0.08 * (sub.y - y0) / (y1 - y0))[..., None]
    sub.paint(plate, np.clip(metal, 0, 1))
    sub.shade(0.35 * cover(np.abs(plate_sdf + 0.7) - 0.6) * (sub.y < y0 + 3))
    sub.shade(-0.3 * cover(np.abs(plate_sdf + 0.7) - 0.6) * (sub.y > y1 - 3))

    ink = np.zeros((sub.h, sub.w), np.float32)
    ox, oy = int(sub.x[0, 0]), int(sub.y[0, 0])
    mid = (x0 + x1) / 2.0 - ox
    stamp(ink, "MODEL VEK-OB2", LEGEND, 10.5, mid, y0 + 14 - oy, tracking=1.6)
    stamp(ink, "SERIAL No. 0417", LEGEND_REGULAR, 10, mid, y0 + 29 - oy, tracking=1.4)
    stamp(ink, "117 V ~ 50/60 Hz   40 W", LEGEND_REGULAR, 9, mid, y0 + 44 - oy, tracking=0.8)
    # Stamped, so the letters are pressed in: dark, with a lit lower lip.
    sub.shade(0.25 * np.clip(shift(ink, 0, 1) - ink, 0, 1))
    sub.paint(ink * 0.85, rgb("#1e1c18"))
    for rx in (x0 + 9, x1 - 9):
        screw_head(c, rx, (y0 + y1) / 2.0, 4.2, slot_angle=0, cross=False)
