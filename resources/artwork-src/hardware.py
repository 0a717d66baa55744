# SPDX-License-Identifier: GPL-3.0-or-later
"""Small bought-in metal parts that appear on several pieces of artwork:
screws, the toggle's hex nut and bushing, jewel-lamp sockets, and the chrome
reflection they all share so they look like they came from one supplier.
"""

import numpy as np

from canvas import blur, cover, diffuse, mix, normals, rgb, sd_circle, shift, specular

CHROME_LIGHT = rgb("#f4f7fb")
CHROME_DARK = rgb("#15181d")


def chrome(n, light=CHROME_LIGHT, dark=CHROME_DARK):
    """Studio reflection: big soft box to the upper left, thin strip light on the right,
    dark floor below; that contrast is what makes polished nickel read as metal."""
    nz = np.clip(n[..., 2], 0.0, 1.0)
    rx, ry = 2 * nz * n[..., 0], 2 * nz * n[..., 1]
    box = np.exp(-((rx + 0.55) / 0.32) ** 2) * (0.75 + 0.25 * (ry < 0.2))
    strip = 0.6 * np.exp(-((rx - 0.62) / 0.16) ** 2)
    sky = 0.35 * np.clip(-ry, 0.0, 1.0)
    floor = 0.10 * np.clip(ry, 0.0, 1.0)
    centre = 0.22 * np.exp(-(rx / 0.25) ** 2)
    lum = np.clip(0.08 + box + strip + sky + floor + centre, 0.0, 1.0)
    return mix(dark, light, lum)


def _dome(dist_inside, radius, rise):
    t = np.clip(dist_inside / radius, 0.0, 1.0)
    return rise * np.sqrt(1.0 - (1.0 - t) ** 2)


def screw_head(canvas, cx, cy, r, slot_angle=30.0, cross=False):
    """Nickel-plated pan-head screw, slotted or cross-head, with its contact shadow."""
    pad = r + 6
    c = canvas.sub(cx - pad, cy - pad, cx + pad, cy + pad)
    d = np.hypot(c.x - cx, c.y - cy)
    head = cover(d - r)
    c.paint(shift(blur(head, r * 0.18), 2, 2) * 0.55 * (1 - head), rgb("#000000"))
    h = _dome(np.clip(r - d, 0, None), r, r * 0.45)
    # Slot(s): a groove across the head at the given angle.
    a = np.radians(slot_angle)
    ux, uy = np.cos(a), np.sin(a)
    along = (c.x - cx) * ux + (c.y - cy) * uy
    across = -(c.x - cx) * uy + (c.y - cy) * ux
    slot = cover(np.abs(across) - r * 0.13) * cover(np.abs(along) - r * 0.8)
    if cross:
        slot = np.maximum(slot, cover(np.abs(along) - r * 0.13) * cover(np.abs(across) - r * 0.8))
    h = h - slot * r * 0.35
    n = normals(blur(h, 0.5))
    metal = chrome(n, light=rgb("#e6e4de"), dark=rgb("#2a2a2c"))
    c.paint(head, metal)
    c.shade(-0.55 * slot * head)
    # Lower-right inner wall of the slot catches the light.
    c.shade(0.25 * np.clip(shift(slot, -1, -1) - slot, 0, 1) * head)
    c.shade(-0.35 * cover(np.abs(d - r + 0.6) - 0.6))


def hex_nut(canvas, cx, cy, r):
    """Toggle-switch mounting: a chrome hex nut around a round threaded bushing."""
    pad = r + 8
    c = canvas.sub(cx - pad, cy - pad, cx + pad, cy + pad)
    dx, dy = c.x - cx, c.y - cy
    phi = np.arctan2(dy, dx)
    sector = np.pi / 3
    local = (phi + sector / 2) % sector - sector / 2
    flat = np.hypot(dx, dy) * np.cos(local)       # distance to the nearest flat
    nut = cover(flat - r * 0.866)
    c.paint(shift(blur(nut, 2.5), 3, 3) * 0.6 * (1 - nut), rgb("#000000"))
    # Each flat is a plane tilted outward; the chamfered top catches a ring of light.
    h = np.clip(r * 0.866 - flat, 0, 5.0) * 1.0
    n = normals(h)
    c.paint(nut, chrome(n, light=rgb("#dcdfe2"), dark=rgb("#30343a")))
    d = np.hypot(dx, dy)
    bushing_r = r * 0.58
    bushing = cover(d - bushing_r)
    hb = _dome(np.clip(bushing_r - d, 0, None), bushing_r, bushing_r * 0.25)
    # Thread rings on the bushing.
    hb = hb + 0.5 * np.sin(d * 2.6) * (d < bushing_r - 2) * (d > bushing_r * 0.55)
    nb = normals(hb)
    c.paint(bushing, chrome(nb, light=rgb("#cfd3d8"), dark=rgb("#22252a")))
    c.shade(-0.4 * cover(np.abs(d - bushing_r) - 0.8))
    # The hole the lever comes out of.
    hole = cover(d - bushing_r * 0.42)
    c.paint(hole, rgb("#08090a"))


def jewel_socket(canvas, cx, cy, outer_r, glass_r, dark_glass):
    """Unlit lamp: knurled chrome bezel holding a dark faceted jewel."""
    pad = outer_r + 8
    c = canvas.sub(cx - pad, cy - pad, cx + pad, cy + pad)
    dx, dy = c.x - cx, c.y - cy
    d = np.hypot(dx, dy)
    phi = np.arctan2(dx, -dy)
    ring = cover(d - outer_r)
    c.paint(shift(blur(ring, 3.0), 3, 4) * 0.6 * (1 - ring), rgb("#000000"))
    # Bezel profile: rounded ring between the glass and the outer edge, fine knurling outside.
    mid = (outer_r + glass_r) / 2.0
    half = (outer_r - glass_r) / 2.0
    t = np.clip((d - mid) / half, -1.0, 1.0)
    h = 6.0 * np.sqrt(np.clip(1.0 - t * t, 0.0, 1.0))
    knurl = (d > outer_r - 3.2) * 0.6 * np.sin(phi * 48)
    n = normals(blur(h + knurl, 0.5))
    c.paint(ring, chrome(n))
    c.shade(-0.5 * cover(np.abs(d - outer_r + 0.5) - 0.6))
    # Dark jewel: the same facet rings as the lit lamp, just without light behind them.
    glass = cover(d - glass_r)
    sector = 2 * np.pi / 8
    facet = np.floor(phi / sector) % 2
    fine = np.floor(phi / (sector / 2) + 0.5) % 2
    tone = np.where(d < glass_r * 0.36, 0.9, np.where(d < glass_r * 0.7, 0.75 + 0.25 * facet, 0.65 + 0.25 * fine))
    depth = 1.0 - 0.45 * (d / glass_r) ** 2
    c.paint(glass, dark_glass[None, None, :] * (tone * depth)[..., None])
    c.shade(-0.55 * cover(np.abs(d - glass_r) - 1.0))
    # Reflection of the room on the cold glass.
    glint = cover(np.hypot((c.x - (cx - glass_r * 0.38)) / 1.7, c.y - (cy - glass_r * 0.42)) - glass_r * 0.14, 2.5)
    c.paint(glint * glass * 0.35, rgb("#ffffff"))
