# SPDX-License-Identifier: GPL-3.0-or-later
"""The gain-reduction dial that shows through the meter housing's glass: a cream
card lit amber from behind, printed in black, with figures on the needle's own
angle law about the pivot hidden below the window.
"""

import numpy as np

from canvas import band, blur, cover, grain, mix, noise, rgb, sd_round_rect, sd_segment, shift, smoothstep
from lettering import DISPLAY_LIGHT, LEGEND, LEGEND_REGULAR, stamp
from panel_layout import METER_HOUSING, METER_MARKS, METER_PIVOT, METER_WINDOW, meter_angle, polar

CARD_WARM = rgb("#fbefcc")
CARD_EDGE = rgb("#cdb27a")
INK = rgb("#1c1813")
RED_INK = rgb("#b3261b")

ARC_R = 280.0
TICK_MAJOR = (280.0, 294.0)
TICK_MINOR = (280.0, 288.0)
FIGURE_R = 309.0
RED_FROM_DB = 10


def shadow_of_housing(c):
    """The housing stands proud of the panel; print the shadow it casts."""
    x0, y0, x1, y1 = METER_HOUSING
    sub = c.sub(x0 - 40, y0 - 40, x1 + 50, y1 + 50)
    box = cover(sd_round_rect(sub.x, sub.y, x0, y0, x1, y1, 20))
    sub.shade(-0.75 * shift(blur(box, 9.0), 7, 10))
    sub.shade(-0.35 * shift(blur(box, 3.0), 2, 3))


def paint_meter_dial(c):
    wx0, wy0, wx1, wy1 = METER_WINDOW
    # Print a little larger than the window so no panel paint peeks past the bezel,
    # with corners rounded to stay tucked inside the housing's rounded outline.
    sub = c.sub(wx0 - 8, wy0 - 8, wx1 + 8, wy1 + 8)
    x, y = sub.x, sub.y
    card_shape = cover(sd_round_rect(x, y, wx0 - 8, wy0 - 8, wx1 + 8, wy1 + 8, 18))
    px, py = METER_PIVOT

    # Backlight: lamps sit low behind the card, so it glows warmest below centre
    # and falls off toward the corners.
    lx, ly = px, wy1 - 40
    fall = np.hypot((x - lx) / 330.0, (y - ly) / 260.0)
    card = mix(CARD_WARM, CARD_EDGE, smoothstep(0.25, 1.25, fall))
    tooth = blur(grain(sub.h, sub.w, 17), 0.7) * 0.012 + noise(sub.h, sub.w, 40.0, seed=18) * 0.012
    sub.paint(card_shape, np.clip(card * (1.0 + tooth)[..., None], 0, 1))

    ink = np.zeros((sub.h, sub.w), np.float32)
    red = np.zeros_like(ink)
    d = np.hypot(x - px, y - py)
    ang = np.degrees(np.arctan2(x - px, -(y - py)))
    a_full, a_rest = meter_angle(20), meter_angle(0)

    # Main scale arc, with a finer companion inside it.
    ink = np.maximum(ink, band(d - ARC_R, 1.3) * ((ang >= a_full - 0.1) & (ang <= a_rest + 0.1)))
    ink = np.maximum(ink, band(d - (ARC_R - 9), 0.55) * ((ang >= a_full - 0.1) & (ang <= a_rest + 0.1)))
    # Heavy compression zone: a red band from 10 dB down to 20 dB.
    in_red = (ang >= a_full) & (ang <= meter_angle(RED_FROM_DB))
    red = np.maximum(red, cover(np.abs(d - (ARC_R - 4.5)) - 3.6) * in_red)

    def tick(db, r0, r1, half, target):
        a = meter_angle(db)
        ax, ay = polar(px, py, r0, a)
        bx, by = polar(px, py, r1, a)
        return np.maximum(target, cover(sd_segment(x, y, ax, ay, bx, by) - half))

    minors = [0.5, 1.5, 2.5, 4, 6, 8, 9, 12, 14, 16, 18] + [15]
    for db in minors:
        long = db == 15
        ink = tick(db, ARC_R - 9 if long else TICK_MINOR[0], TICK_MINOR[1] + (3 if long else 0), 0.8, ink)
    for db in METER_MARKS:
        ink = tick(db, ARC_R - 9, TICK_MAJOR[1], 1.3, ink)

    ox, oy = int(x[0, 0]), int(y[0, 0])
    for db in METER_MARKS:
        a = meter_angle(db)
        fx, fy = polar(px, py, FIGURE_R, a)
        # The crowded low figures are set smaller so 0-1-2-3 stay clear of each other.
        size = 17 if db <= 3 else 21
        stamp(ink, str(db), LEGEND_REGULAR, size, fx - ox, fy - oy, angle=a)

    stamp(ink, "GAIN REDUCTION", LEGEND, 17, px - ox, 287 - oy, tracking=4)
    stamp(ink, "dB", LEGEND_REGULAR, 22, px - ox, 251 - oy)
    # Small maker's mark up in the sky of the dial, where dial makers put theirs.
    stamp(ink, "QUENMAR", DISPLAY_LIGHT, 13, px - ox, 112 - oy, tracking=5)

    # Printed ink absorbs some backlight but never goes flat black: keep a warm tint.
    sub.paint(red * 0.92, RED_INK)
    sub.paint(ink * 0.94, INK)
