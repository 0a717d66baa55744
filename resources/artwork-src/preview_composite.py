# SPDX-License-Identifier: GPL-3.0-or-later
"""Lay every piece over the panel the way the editor does, to check registration by eye.

Knobs are set to a few scale marks and the needle to a chosen reading, so a
pointer that misses its figure or a needle off its tick is obvious. The result
is a review aid only; it is not shipped.

usage: preview_composite.py RESOURCES_DIR OUT.png [NEEDLE_DB] [lever up|down] [lamps on|off]
"""

import sys

from PIL import Image

from panel_layout import (LAMP_DIAMETER, METER_HOUSING, METER_PIVOT, MODE_LAMPS, MIX, MAKEUP, NEEDLE_LENGTH,
                          POWER_LAMP, RATIO, THRESHOLD, TOGGLE_DOWN_BOX, TOGGLE_UP_BOX, meter_angle)


def place_knob(panel, art, knob, value):
    x0, y0, x1, y1 = knob.box
    size = (int(x1 - x0), int(y1 - y0))
    cap = art.resize(size, Image.LANCZOS).rotate(-knob.angle(value), resample=Image.BICUBIC)
    panel.alpha_composite(cap, (int(x0), int(y0)))


def place_needle(panel, needle, db):
    px, py = METER_PIVOT
    scale = NEEDLE_LENGTH / (needle.height - 1)
    n = needle.resize((max(1, round(needle.width * scale)), round(needle.height * scale)), Image.LANCZOS)
    # Rotate about the bottom-centre by padding so that point becomes the centre.
    pad = Image.new("RGBA", (n.height * 2, n.height * 2), (0, 0, 0, 0))
    pad.alpha_composite(n, (n.height - n.width // 2, 0))
    turned = pad.rotate(-meter_angle(db), resample=Image.BICUBIC)
    panel.alpha_composite(turned, (int(px - n.height), int(py - n.height)))


def main():
    res, out = sys.argv[1], sys.argv[2]
    db = float(sys.argv[3]) if len(sys.argv) > 3 else 0.0
    lever = sys.argv[4] if len(sys.argv) > 4 else "up"
    lamps = (sys.argv[5] if len(sys.argv) > 5 else "on") == "on"
    load = lambda name: Image.open(f"{res}/{name}").convert("RGBA")
    panel = load("panel_background.png")
    place_knob(panel, load("knob_threshold.png"), THRESHOLD, -30)
    place_knob(panel, load("knob_makeup.png"), MAKEUP, 25)
    place_knob(panel, load("knob_ratio.png"), RATIO, 4)
    place_knob(panel, load("knob_mix.png"), MIX, 100)

    place_needle(panel, load("needle.png"), db)
    x0, y0, x1, y1 = METER_HOUSING
    panel.alpha_composite(load("meter_frame.png").resize((x1 - x0, y1 - y0), Image.LANCZOS), (x0, y0))

    if lamps:
        d = LAMP_DIAMETER
        lit = {"NORMAL": "lamp_normal.png", "HD": "lamp_hd.png", "HYPER": "lamp_hyper.png"}
        for name, (cx, cy) in MODE_LAMPS[:2]:
            panel.alpha_composite(load(lit[name]).resize((d, d), Image.LANCZOS), (cx - d // 2, cy - d // 2))
        cx, cy = POWER_LAMP
        panel.alpha_composite(load("lamp_power.png").resize((d, d), Image.LANCZOS), (cx - d // 2, cy - d // 2))

    box, name = (TOGGLE_UP_BOX, "switch_on.png") if lever == "up" else (TOGGLE_DOWN_BOX, "switch_off.png")
    bx0, by0, bx1, by1 = box
    panel.alpha_composite(load(name).resize((bx1 - bx0, by1 - by0), Image.LANCZOS), (bx0, by0))
    panel.save(out)


if __name__ == "__main__":
    main()
