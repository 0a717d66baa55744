# SPDX-License-Identifier: GPL-3.0-or-later
"""Printed scales, captions and the shadowed recess around each knob.

Ticks and figures sit on the knob's own angle law so the pointer lands on the
figure it means; captions sit in the label area under each knob.
"""

import numpy as np

from canvas import band, blur, cover, rgb, sd_circle, sd_segment, shift
from lettering import LEGEND, NARROW, stamp
from panel_layout import polar


def _geometry(knob):
    """Radii scale with the cap: the big knobs get finer graduations than the small ones."""
    r = knob.diameter / 2.0
    if r > 60:
        return dict(arc=r + 10, major=(r + 10, r + 25), minor=(r + 10, r + 17), figures=r + 37,
                    figure_size=19, caption_size=21, caption_track=4, line=1.3, minor_line=0.9)
    return dict(arc=r + 5, major=(r + 5, r + 13), minor=(r + 5, r + 9), figures=r + 22,
                figure_size=14, caption_size=15, caption_track=2.5, line=1.1, minor_line=0.8)


def print_knob_scale(ink, c, knob):
    """Stamp one knob's graduations, figures and caption into the ink mask."""
    g = _geometry(knob)
    cx, cy = knob.centre
    pad = g["figures"] + 30
    sub = c.sub(cx - pad, cy - pad, cx + pad, cy + pad + 40)
    y0, x0 = int(sub.y[0, 0]), int(sub.x[0, 0])
    area = ink[y0:y0 + sub.h, x0:x0 + sub.w]
    x, y = sub.x, sub.y

    # Base arc across the sweep only.
    d = np.hypot(x - cx, y - cy)
    ang = np.degrees(np.arctan2(x - cx, -(y - cy)))
    lo, hi = knob.angle(knob.low), knob.angle(knob.high)
    on_sweep = (ang >= lo - 0.2) & (ang <= hi + 0.2)
    np.maximum(area, band(d - g["arc"], g["line"]) * on_sweep, out=area)

    def tick(value, r0, r1, half):
        a = knob.angle(value)
        ax, ay = polar(cx, cy, r0, a)
        bx, by = polar(cx, cy, r1, a)
        np.maximum(area, cover(sd_segment(x, y, ax, ay, bx, by) - half), out=area)

    for v in knob.minor:
        tick(v, *g["minor"], g["minor_line"])
    for v, _ in knob.marks:
        tick(v, *g["major"], g["line"] + 0.4)

    for v, label in knob.marks:
        fx, fy = polar(cx, cy, g["figures"], knob.angle(v))
        size = g["figure_size"]
        if label == "\u221e":
            size *= 1.45       # the infinity sign is drawn small in the face; match the figures
        face = NARROW if len(label) > 2 else LEGEND
        stamp(area, label, face, size, fx - x0, fy - y0)

    # Caption in the label area below the knob.
    # Big knobs push their end figures low, so their caption sits a little deeper.
    cap_y = cy + knob.diameter / 2.0 + (34 if knob.diameter > 120 else 31)
    stamp(area, knob.caption, LEGEND, g["caption_size"], cx - x0, cap_y - y0, tracking=g["caption_track"])


def sink_knob(c, knob):
    """The well the knob sits in: a dark ring just at the cap edge and the cap's own
    soft shadow falling down and to the right."""
    cx, cy = knob.centre
    r = knob.diameter / 2.0
    pad = r + 30
    sub = c.sub(cx - pad, cy - pad, cx + pad, cy + pad)
    d = np.hypot(sub.x - cx, sub.y - cy)
    disc = cover(d - r * 0.98)
    drop = shift(blur(disc, r * 0.07), r * 0.05, r * 0.08)
    sub.shade(-0.65 * drop)
    # Machined collar: a dark gap, then a thin lit lip on the far side from the light.
    well = cover(d - (r + 2.5))
    sub.paint(well, rgb("#101112"), 0.92)
    lower_right = np.clip(((sub.x - cx) * 0.5 + (sub.y - cy)) / (r * 1.1), 0, 1)
    sub.shade(0.30 * band(d - (r + 2.5), 0.8) * lower_right)
    sub.shade(-0.35 * band(d - (r + 3.5), 1.0) * (1 - lower_right))
