# SPDX-License-Identifier: GPL-3.0-or-later
"""Model name and maker's line, set in the free corner under the GAIN knob."""

import numpy as np

from canvas import cover, sd_segment
from lettering import DISPLAY, LEGEND, measure, stamp

LEFT = 64


def print_nameplate(ink, c):
    name_size, name_track = 50, 7
    stamp(ink, "VEK OBELON", DISPLAY, name_size, LEFT, 502, tracking=name_track, align="left")
    width = measure("VEK OBELON", DISPLAY, name_size, name_track)
    stamp(ink, "TUBE COMPRESSOR", LEGEND, 17, LEFT + 1, 553, tracking=(width - 1 - _natural("TUBE COMPRESSOR", 17)) / 14,
          align="left")
    # A hairline rule between the two lines, as on a cast badge.
    sub = c.sub(LEFT - 2, 528, LEFT + width + 4, 538)
    rule = cover(sd_segment(sub.x, sub.y, LEFT, 533.0, LEFT + width, 533.0) - 0.8)
    area = ink[528:528 + sub.h, LEFT - 2:LEFT - 2 + sub.w]
    np.maximum(area, rule, out=area)
    stamp(ink, "QUENMAR AUDIO INTERNATIONAL", LEGEND, 11, LEFT + 1, 578, tracking=4.2, align="left")


def _natural(text, size):
    return measure(text, LEGEND, size, 0.0)
