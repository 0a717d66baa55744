# SPDX-License-Identifier: GPL-3.0-or-later
"""The bare front panel: hammer-finish painted steel, the darker header strip that
carries the editor's text buttons, and brushed rack ears with their slotted holes.
"""

import numpy as np

from canvas import blur, brushed, cover, diffuse, grain, noise, normals, rgb, sd_round_rect, smoothstep
from hardware import screw_head
from panel_layout import EAR_WIDTH, HEADER_HEIGHT

PAINT = rgb("#3a3f40")
HEADER_PAINT = rgb("#1f2223")
EAR_METAL = rgb("#a9acad")


def paint_faceplate(c):
    w, h = c.w, c.h
    x, y = c.x, c.y

    # Hammertone: a shallow dimpled skin whose dimples catch the light.
    dimples = noise(h, w, 6.0, seed=3, octaves=2) * 0.9 + noise(h, w, 22.0, seed=4) * 0.5
    lit = diffuse(normals(dimples, scale=0.6))
    lit = lit - lit.mean()
    base = PAINT[None, None, :] * (1.0 + 0.22 * lit)[..., None]
    # Whole-panel light falloff: a touch brighter top-left, darker toward the bottom corners.
    falloff = 1.04 - 0.10 * (y / h) - 0.05 * np.abs(x / w - 0.45)
    speck = blur(grain(h, w, 5), 0.5) * 0.025
    c.paint(1.0, np.clip(base * (falloff + speck)[..., None], 0, 1))

    # Header strip: a separate black-enamelled bar screwed above the faceplate.
    header = cover(y - HEADER_HEIGHT + 6)
    hlit = diffuse(normals(noise(h, w, 6.0, seed=8, octaves=2) * 0.6))
    c.paint(header, HEADER_PAINT[None, None, :] * (0.85 + 0.25 * hlit)[..., None])
    seam = cover(np.abs(y - (HEADER_HEIGHT - 6)) - 1.0)
    c.shade(-0.55 * seam)
    c.shade(0.10 * cover(np.abs(y - (HEADER_HEIGHT - 4)) - 0.8))
    # Shadow the bar throws onto the paint just below it.
    c.shade(-0.35 * np.exp(-np.clip(y - (HEADER_HEIGHT - 5), 0, None) / 5.0) * (y > HEADER_HEIGHT - 5))
    # A polished chamfer along the top edge of the whole unit.
    c.shade(0.20 * cover(y - 2.0))

    # Rolled bottom edge of the sheet, in shadow.
    c.shade(-0.45 * np.exp(-(h - y) / 2.5))
    _rack_ears(c)


def _rack_ears(c):
    w, h = c.w, c.h
    x, y = c.x, c.y
    streaks = brushed(h, w, 13, streak=40, axis=0)
    for x0, x1 in ((0, EAR_WIDTH), (w - EAR_WIDTH, w)):
        ear = cover(x0 - x + 0.0) * cover(x - x1 + 0.0)
        inner_edge = x1 if x0 == 0 else x0
        towards_panel = np.abs(x - inner_edge)
        metal = EAR_METAL[None, None, :] * (0.92 + 0.10 * streaks - 0.06 * (y / h))[..., None]
        c.paint(ear, np.clip(metal, 0, 1))
        # Bent edge where the ear meets the faceplate: a dark fold and a lit crest.
        c.shade(-0.55 * ear * np.exp(-towards_panel / 1.6))
        c.shade(0.22 * ear * np.exp(-np.abs(towards_panel - 4.0) / 1.5))
        outer_edge = x0 if x0 == 0 else x1
        c.shade(-0.30 * ear * np.exp(-np.abs(x - outer_edge) / 2.0))
        cx = (x0 + x1) / 2.0
        for cy in (38.0, h - 38.0):
            slot = sd_round_rect(x, y, cx - 7.5, cy - 16, cx + 7.5, cy + 16, 7.5)
            c.paint(cover(slot), rgb("#0b0c0d"))
            c.shade(0.35 * cover(np.abs(slot + 0.5) - 0.7) * (y > cy))
            screw_head(c, cx, cy + 3, 8.5, slot_angle=80 if x0 == 0 else 100)
