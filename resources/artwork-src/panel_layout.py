# SPDX-License-Identifier: GPL-3.0-or-later
"""Where everything sits on the front panel, in artwork pixels (twice the editor's
900 x 300 layout units), and the angle laws the editor uses for knobs and the
meter needle. The printing is placed from these numbers so that it lines up
with the components the editor draws on top.
"""

import math

PANEL_SIZE = (1800, 600)

# Knob travel: 216 degrees clockwise from 12 o'clock to 144, linear in value.
SWEEP_START = -144.0
SWEEP_RANGE = 288.0


def knob_angle(fraction):
    return SWEEP_START + SWEEP_RANGE * fraction


def polar(cx, cy, radius, degrees):
    """Point at `degrees` clockwise from 12 o'clock; screen y grows downward."""
    a = math.radians(degrees)
    return cx + radius * math.sin(a), cy - radius * math.cos(a)


class Knob:
    def __init__(self, name, centre, diameter, low, high, marks, caption, minor=()):
        self.name, self.centre, self.diameter = name, centre, diameter
        self.low, self.high = low, high
        self.marks = marks          # [(value, printed label)]
        self.minor = minor          # values that get an unlabelled tick
        self.caption = caption

    def angle(self, value):
        return knob_angle((value - self.low) / (self.high - self.low))

    @property
    def box(self):
        cx, cy = self.centre
        r = self.diameter / 2
        return (cx - r, cy - r, cx + r, cy + r)


MINUS = "\u2212"

THRESHOLD = Knob("threshold", (1390, 300), 220, -60, 0,
                 [(v, (MINUS + str(-v)) if v < 0 else "0") for v in range(-60, 1, 10)],
                 "THRESHOLD", minor=[v for v in range(-60, 1, 2) if v % 10])
MAKEUP = Knob("makeup", (400, 300), 220, -50, 50,
              [(-50, MINUS + "50"), (-25, MINUS + "25"), (0, "0"), (25, "+25"), (50, "+50")],
              "GAIN", minor=[v for v in range(-50, 51, 5) if v % 25])
RATIO = Knob("ratio", (224, 130), 80, 1, 20,
             [(1, "1"), (2, "2"), (4, "4"), (8, "8"), (20, "\u221e")],
             "RATIO", minor=[3, 6, 12, 16])
MIX = Knob("mix", (1576, 130), 80, 0, 100,
           [(0, "0"), (50, "50"), (100, "100")],
           "DRY / WET", minor=[10, 20, 25, 30, 40, 60, 70, 75, 80, 90])

KNOBS = [THRESHOLD, MAKEUP, RATIO, MIX]

# Gain-reduction meter.
METER_HOUSING = (652, 60, 1142, 550)
METER_WINDOW = (670, 75, 1120, 335)
METER_PIVOT = (898, 480)
NEEDLE_LENGTH = 320
METER_MARKS = [20, 10, 7, 5, 3, 2, 1, 0]


def meter_angle(db):
    """Needle angle from vertical, clockwise positive: rest (0 dB) at +25, 20 dB at -37."""
    return 25.0 - 3.1 * db


# Lamps (drawn 54 px across, centred) and the power toggle.
LAMP_DIAMETER = 54
MODE_LAMPS = [("NORMAL", (1268, 515)), ("HD", (1388, 515)), ("HYPER", (1500, 515))]
POWER_LAMP = (1626, 303)
TOGGLE = (1626, 468)
TOGGLE_UP_BOX = (1615, 420, 1637, 476)
TOGGLE_DOWN_BOX = (1614, 460, 1638, 516)

# Code-drawn text buttons in the top strip: keep plain behind them.
HEADER_HEIGHT = 60
ABOUT_TEXT = (96, 30)
SCALE_TEXT = (1690, 30)

EAR_WIDTH = 24
