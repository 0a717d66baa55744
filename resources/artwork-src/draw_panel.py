# SPDX-License-Identifier: GPL-3.0-or-later
"""The whole front panel, at twice the editor's layout resolution.

Order matters: paint first, then all the ivory silkscreen in one pass (so it
shares one ink texture), then everything that stands proud of the paint and
throws shadow over the printing.

usage: draw_panel.py OUT.png
"""

import sys

import numpy as np

from canvas import Canvas, blur, grain, rgb, shift
from panel_faceplate import paint_faceplate
from panel_knob_scales import print_knob_scale, sink_knob
from panel_lamps_and_toggle import mount_lamps_and_toggle, print_lamp_and_toggle_legends
from panel_layout import KNOBS, PANEL_SIZE
from panel_meter_dial import paint_meter_dial, shadow_of_housing
from panel_nameplate import print_nameplate
from panel_serial_tag import rivet_serial_tag

SILKSCREEN = rgb("#efe5c8")


def silkscreen(c, ink):
    # Screen ink sits a hair above the paint: a faint dark edge below each stroke.
    c.shade(-0.30 * np.clip(shift(blur(ink, 0.6), 1, 1) - ink, 0, 1))
    # Slightly uneven ink film, never perfectly flat.
    film = 0.92 + 0.05 * blur(grain(c.h, c.w, 41), 0.8)
    c.paint(np.clip(ink * film, 0, 1), SILKSCREEN)


def draw():
    w, h = PANEL_SIZE
    c = Canvas(w, h)
    paint_faceplate(c)

    ink = np.zeros((h, w), np.float32)
    for knob in KNOBS:
        print_knob_scale(ink, c, knob)
    print_lamp_and_toggle_legends(ink)
    print_nameplate(ink, c)
    silkscreen(c, ink)

    for knob in KNOBS:
        sink_knob(c, knob)
    shadow_of_housing(c)
    paint_meter_dial(c)
    mount_lamps_and_toggle(c)
    rivet_serial_tag(c)
    c.a[...] = 1.0      # the panel is the backmost layer: fully opaque everywhere
    return c


if __name__ == "__main__":
    draw().save(sys.argv[1])
