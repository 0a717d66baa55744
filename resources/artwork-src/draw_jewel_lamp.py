# SPDX-License-Identifier: GPL-3.0-or-later
"""A lit cut-glass jewel lamp, drawn only for the 'on' state over the panel's dark socket.

It is shown at about 27 screen pixels, so the glow is kept bright right out to
the rim and the facets are few and contrasty: at that size they read as sparkle.

usage: draw_jewel_lamp.py COLOUR WIDTH HEIGHT OUT.png   (COLOUR: red, green, chartreuse, violet)
"""

import sys

import numpy as np

from canvas import Canvas, blur, cover, mix, normals, rgb, smoothstep, specular

# hot core, body, deep edge
GLASS = {
    "red": ("#fff0d8", "#ff3a1c", "#8a0a02"),
    "green": ("#eaffdc", "#3ee85a", "#0a5e1c"),
    "chartreuse": ("#fbffd6", "#cbf23e", "#566f06"),
    "violet": ("#f0e8ff", "#8068ff", "#2a128a"),
}

def draw(colour_name, width, height):
    hot, body, deep = (rgb(h) for h in GLASS[colour_name])
    c = Canvas(width, height)
    cx, cy = width / 2.0, height / 2.0
    R = min(width, height) / 2.0 - 3.5
    dx, dy = c.x - cx, c.y - cy
    r = np.hypot(dx, dy)
    phi = np.arctan2(dx, -dy)

    # Brilliant-style cut: an octagonal table, then two rings of facets, the outer
    # ring twice as fine and turned half a step, as on a moulded pilot jewel.
    table = 0.34 * R
    rings = [(table, 0.68 * R, 8, 0.0), (0.68 * R, R + 2, 16, 0.5)]
    facet_gain = np.ones_like(r)
    edge_lines = np.zeros_like(r)
    rng = np.random.default_rng(5)
    for inner, outer, count, turn in rings:
        sector = 2 * np.pi / count
        k = np.floor((phi / sector) + turn) % count
        local = ((phi / sector) + turn) % 1.0 - 0.5          # -0.5..0.5 across a facet
        inside = (r >= inner) & (r < outer)
        sparkle = rng.uniform(0.72, 1.18, count)[k.astype(int)]
        # Facets tilted toward the upper-left window look brighter.
        centre_dir = (k + 0.5 - turn) * sector
        toward_light = 0.5 + 0.5 * np.cos(centre_dir - np.radians(-40))
        facet_gain = np.where(inside, sparkle * (0.82 + 0.3 * toward_light), facet_gain)
        edge_lines += inside * np.clip(1.0 - np.abs(local) * sector * r / 0.9, 0.0, 1.0)
        edge_lines += np.clip(1.0 - np.abs(r - inner) / 0.9, 0.0, 1.0) * (r < R - 1)
    tri = 2 * np.pi / 8
    local8 = (phi + tri / 2) % tri - tri / 2
    on_table = r * np.cos(local8) < table
    facet_gain = np.where(on_table, 1.08, facet_gain)
    n = normals(blur(np.where(on_table, 0.5 * R, 0.5 * R - (r - table) * 0.7), 1.0))

    # Light comes from inside: hot centre, saturated body, deeper colour at the rim.
    t = np.clip(r / R, 0.0, 1.0)
    glow = mix(hot, body, smoothstep(0.12, 0.78, t))
    glow = mix(glow, deep, smoothstep(0.80, 1.05, t) * 0.7)
    colour = glow * facet_gain[..., None]

    jewel = cover(r - R)
    c.paint(jewel, np.clip(colour, 0.0, 1.0))
    c.paint(np.clip(edge_lines, 0, 1) * 0.22 * jewel, mix(hot, rgb("#ffffff"), 0.5))

    # Glass rim: a thin darker lip so the jewel has an edge against its bezel.
    lip = np.clip(1.0 - np.abs(r - (R - 1.8)) / 2.0, 0.0, 1.0)
    c.paint(lip * 0.55, deep * 0.6)

    # Window-light reflection on the front of the glass, upper left.
    gx, gy = cx - 0.38 * R, cy - 0.42 * R
    glint = cover(np.hypot((c.x - gx) / 1.6, c.y - gy) - 0.11 * R, 4.0)
    c.paint(glint * jewel * 0.6, rgb("#ffffff"))
    small = cover(np.hypot(c.x - (cx + 0.36 * R), c.y - (cy + 0.40 * R)) - 0.05 * R, 2.0)
    c.paint(small * jewel * 0.45, rgb("#ffffff"))
    c.shade(0.25 * specular(n, 40) * jewel)

    # Light spilling onto the chrome bezel around the socket.
    halo = np.clip(1.0 - (r - R) / 3.2, 0.0, 1.0) * (r > R - 0.5)
    c.paint(halo * 0.55 * (1.0 - jewel), body)
    return c


if __name__ == "__main__":
    name, w, h, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    draw(name, w, h).save(out)
