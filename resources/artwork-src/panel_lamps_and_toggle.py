# SPDX-License-Identifier: GPL-3.0-or-later
"""Unlit jewel sockets for the mode and power lamps, the power toggle's nut and
bushing, and their legends. The lit jewels and the lever are separate images
laid over these by the editor.
"""

from canvas import rgb
from hardware import hex_nut, jewel_socket
from lettering import LEGEND, stamp
from panel_layout import LAMP_DIAMETER, MODE_LAMPS, POWER_LAMP, TOGGLE

BEZEL_R = 32.0
# The lit jewel is 54 px across; the dark glass sits just inside it so no unlit
# edge peeks out around a lit lamp.
GLASS_R = LAMP_DIAMETER / 2.0 - 2.5

DARK_GLASS = {
    "NORMAL": rgb("#0f2a14"),
    "HD": rgb("#2a3208"),
    "HYPER": rgb("#1a1240"),
    "POWER": rgb("#3a0b06"),
}


def mount_lamps_and_toggle(c):
    for name, (cx, cy) in MODE_LAMPS:
        jewel_socket(c, cx, cy, BEZEL_R, GLASS_R, DARK_GLASS[name])
    jewel_socket(c, *POWER_LAMP, BEZEL_R, GLASS_R, DARK_GLASS["POWER"])
    hex_nut(c, *TOGGLE, 18.0)


def print_lamp_and_toggle_legends(ink):
    for name, (cx, cy) in MODE_LAMPS:
        stamp(ink, name, LEGEND, 15, cx, cy + 52, tracking=3)
    px, py = POWER_LAMP
    stamp(ink, "POWER", LEGEND, 15, px, py + 52, tracking=3)
    tx, ty = TOGGLE
    stamp(ink, "ON", LEGEND, 15, tx, ty - 66, tracking=3)
    stamp(ink, "OFF", LEGEND, 15, tx, ty + 67, tracking=3)
