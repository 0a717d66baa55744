# SPDX-License-Identifier: GPL-3.0-or-later
"""Fluted black bakelite knob cap, seen from straight above, pointer at 12 o'clock.

The editor rotates and scales this one picture for every knob, from 40 to 110
screen pixels, so the cap fills the frame, the flutes are few and bold enough
to survive shrinking, and the pointer is a wide ivory inlay rather than a hairline.

usage: draw_knob_cap.py WIDTH HEIGHT OUT.png
"""

import sys

import numpy as np

from canvas import Canvas, blur, cover, diffuse, grain, mix, normals, rgb, smoothstep, specular

FLUTES = 16


def draw(width, height):
    c = Canvas(width, height)
    cx, cy = width / 2.0, height / 2.0
    R = min(width, height) / 2.0 - 6.0          # a few pixels of clear margin
    dx, dy = c.x - cx, c.y - cy
    r = np.hypot(dx, dy)
    phi = np.arctan2(dx, -dy)                    # 0 at 12 o'clock, clockwise positive

    # Scalloped outline: rounded lobes with a sharp notch between each pair;
    # a lobe sits under the pointer.
    lobe = np.abs(np.cos(FLUTES * phi / 2.0))    # 1 mid-lobe, 0 in a notch
    flute = (1.0 - lobe) ** 1.5
    edge = R - 0.07 * R * (1.0 - lobe ** 0.6)
    top_r = 0.66 * R

    # Height field in pixels: domed top, rounded shoulder, skirt falling to the rim,
    # flutes carved deeper toward the rim.
    H = 0.30 * R
    s = np.clip((r - top_r) / (edge - top_r), 0.0, 1.0)
    skirt = H * (1.0 - s) ** 1.25 - 0.10 * R * flute * smoothstep(0.0, 0.8, s)
    dome = H + 0.05 * R * (1.0 - (r / top_r) ** 2)
    height = np.where(r < top_r, dome, skirt)
    height = blur(height, R * 0.012)
    n = normals(height)

    body = cover(r - edge)
    base = rgb("#1b1613")
    lit = diffuse(n)
    shade = 0.28 + 0.95 * lit
    colour = base[None, None, :] * shade[..., None]
    # Broad soft sheen plus a tight studio highlight: polished phenolic.
    sheen = specular(n, 14) * 0.22 + specular(n, 90) * 0.55
    # Rim light so the dark cap still separates from the dark panel recess.
    rim = smoothstep(0.82, 1.0, r / R) * np.clip(0.5 + 0.5 * (-(dx * 0.3 + dy) / (r + 1e-3)), 0, 1)
    colour = colour + sheen[..., None] + (rim * 0.10)[..., None] * rgb("#c9b9a6")
    # Faint moulding grain so large renders are not plastic-flat.
    colour = colour * (1.0 + 0.025 * blur(grain(height.shape[0], height.shape[1], 7), 0.8))[..., None]

    c.paint(body, np.clip(colour, 0.0, 1.0))

    # Top face: thin bright bevel line where the dome meets the shoulder.
    bevel = np.clip(1.0 - np.abs(r - top_r) / (R * 0.012), 0.0, 1.0)
    c.shade(0.18 * bevel * (0.4 + 0.6 * lit) * body)

    # Spun-finish insert in the crown: concentric lathe lines catch the light in
    # two soft lobes, which is what makes a cap look machined rather than moulded.
    insert_r = 0.50 * R
    insert = cover(r - insert_r)
    lathe = np.sin(r * 1.9) * 0.5 + blur(grain(height.shape[0], height.shape[1], 11), 0.6) * 0.5
    lobes = np.abs(np.cos(phi + 0.6)) ** 6
    c.paint(insert, rgb("#15120f"))
    c.shade((0.05 + 0.16 * lobes + 0.025 * lathe) * insert)
    groove = np.clip(1.0 - np.abs(r - insert_r - 1.5) / 2.5, 0.0, 1.0)
    c.shade(-0.6 * groove)
    ridge = np.clip(1.0 - np.abs(r - insert_r - 5.0) / 2.0, 0.0, 1.0)
    c.shade(0.12 * ridge * lit)

    # Ivory pointer inlay from the hub straight up to the rim.
    half = R * 0.045
    along = np.clip(-dy, 0.0, None)
    across = np.abs(dx)
    pointer_sdf = np.where(dy <= 0, across - half, np.hypot(dx, dy) - half)
    pointer = cover(pointer_sdf) * body
    ink = rgb("#f6f1e4")
    pshade = (0.72 + 0.28 * lit + 0.35 * sheen)[..., None]
    c.paint(pointer, np.clip(mix(ink * pshade, ink, 0.35), 0, 1))
    # A whisker of shadow on the pointer's lower-right edge reads as an inlay, not a sticker.
    edge_shadow = cover(np.abs(dx - half) - 1.0) * (dx > 0) * (dy < 0) * body
    c.shade(-0.25 * edge_shadow * (along > 0))
    return c


if __name__ == "__main__":
    w, h, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    draw(w, h).save(out)
