# SPDX-License-Identifier: GPL-3.0-or-later
"""Float RGBA canvas and the handful of painting primitives every artwork file shares.

Colours are kept premultiplied in float32 so that layering, blurring and
shading never produce the dark fringes that 8-bit straight-alpha maths does.
Shapes are described by signed distance fields (negative inside, in pixels),
which gives clean anti-aliased edges at any size without supersampling.
"""

import numpy as np
from PIL import Image


def rgb(hex_colour):
    """'#rrggbb' -> float triple 0..1."""
    h = hex_colour.lstrip("#")
    return np.array([int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)], np.float32)


def mix(a, b, t):
    """Linear blend of two colours (or colour fields) by t (scalar or field)."""
    t = np.asarray(t, np.float32)
    if t.ndim == 2:
        t = t[..., None]
    return a * (1.0 - t) + b * t


class Canvas:
    def __init__(self, width, height, fill=None):
        self.w, self.h = width, height
        self.rgb = np.zeros((height, width, 3), np.float32)
        self.a = np.zeros((height, width), np.float32)
        ys, xs = np.mgrid[0:height, 0:width].astype(np.float32)
        # Pixel centres, so a circle centred on (w/2, h/2) is truly symmetric.
        self.x = xs + 0.5
        self.y = ys + 0.5
        if fill is not None:
            self.paint(1.0, fill)

    def paint(self, cover, colour, opacity=1.0):
        """Lay colour over the canvas where cover (0..1) says, like a layer in 'normal' mode."""
        m = np.clip(np.asarray(cover, np.float32) * opacity, 0.0, 1.0)
        if m.ndim == 0:
            m = np.full((self.h, self.w), float(m), np.float32)
        colour = np.asarray(colour, np.float32)
        self.rgb[...] = colour * m[..., None] + self.rgb * (1.0 - m[..., None])
        self.a[...] = m + self.a * (1.0 - m)

    def shade(self, amount, cover=1.0):
        """Lighten (amount > 0) toward white or darken (< 0) toward black, keeping alpha."""
        t = np.asarray(amount, np.float32) * cover
        if np.ndim(t) == 0:
            t = np.full((self.h, self.w), float(t), np.float32)
        light = np.clip(t, 0.0, 1.0)[..., None]
        dark = np.clip(-t, 0.0, 1.0)[..., None]
        self.rgb[...] = (self.rgb + (self.a[..., None] - self.rgb) * light) * (1.0 - dark)

    def erase(self, cover):
        """Cut holes: reduce coverage where cover says (used for windows)."""
        keep = 1.0 - np.clip(cover, 0.0, 1.0)
        self.rgb *= keep[..., None]
        self.a *= keep

    def sub(self, x0, y0, x1, y1):
        """A window onto part of this canvas; painting it paints here. Keeps small parts cheap."""
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(np.ceil(x1))), min(self.h, int(np.ceil(y1)))
        view = Canvas.__new__(Canvas)
        view.w, view.h = x1 - x0, y1 - y0
        view.rgb = self.rgb[y0:y1, x0:x1]
        view.a = self.a[y0:y1, x0:x1]
        view.x = self.x[y0:y1, x0:x1]
        view.y = self.y[y0:y1, x0:x1]
        return view

    def image(self):
        a = np.clip(self.a, 0.0, 1.0)
        safe = np.where(a > 1e-6, a, 1.0)[..., None]
        colour = np.clip(self.rgb / safe, 0.0, 1.0)
        colour[a <= 1e-6] = 0.0
        out = np.dstack([colour, a[..., None]])
        return Image.fromarray(np.round(out * 255.0).astype(np.uint8), "RGBA")

    def save(self, path):
        # RGBA mode always writes PNG colour type 6; no palette optimisation is requested.
        self.image().save(path, format="PNG", optimize=False, compress_level=9)


# --- coverage from distance -------------------------------------------------

def cover(sdf, softness=1.0):
    """Anti-aliased inside-coverage of a signed distance field."""
    return np.clip(0.5 - sdf / softness, 0.0, 1.0)


def band(sdf, half_width, softness=1.0):
    """Coverage of a stroke of total width 2*half_width centred on the sdf's zero line."""
    return cover(np.abs(sdf) - half_width, softness)


def smoothstep(e0, e1, v):
    t = np.clip((v - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


# --- signed distances -------------------------------------------------------

def sd_circle(x, y, cx, cy, r):
    return np.hypot(x - cx, y - cy) - r


def sd_round_rect(x, y, x0, y0, x1, y1, radius):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - radius, (y1 - y0) / 2.0 - radius
    qx = np.abs(x - cx) - hx
    qy = np.abs(y - cy) - hy
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    inside = np.minimum(np.maximum(qx, qy), 0)
    return outside + inside - radius


def sd_segment(x, y, ax, ay, bx, by):
    """Distance to a line segment (make a capsule by subtracting a radius)."""
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    t = np.clip((px * dx + py * dy) / (dx * dx + dy * dy), 0.0, 1.0)
    return np.hypot(px - dx * t, py - dy * t)


def sd_tapered_segment(x, y, ax, ay, ra, bx, by, rb):
    """Capsule whose radius runs from ra at A to rb at B (good for needles and levers)."""
    px, py = x - ax, y - ay
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = np.clip((px * dx + py * dy) / length2, 0.0, 1.0)
    return np.hypot(px - dx * t, py - dy * t) - (ra + (rb - ra) * t)


def sd_polygon(x, y, pts):
    """Exact signed distance to a simple polygon given as [(x, y), ...]."""
    pts = np.asarray(pts, np.float32)
    d = np.full(x.shape, np.inf, np.float32)
    sign = np.ones(x.shape, np.float32)
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[i - 1]
        d = np.minimum(d, sd_segment(x, y, ax, ay, bx, by))
        c1 = y >= ay
        c2 = y < by
        c3 = (bx - ax) * (y - ay) > (by - ay) * (x - ax)
        flip = (c1 & c2 & c3) | (~c1 & ~c2 & ~c3)
        sign = np.where(flip, -sign, sign)
    return d * sign


# --- softening and texture --------------------------------------------------

def _box_blur_axis(a, radius, axis):
    if radius < 1:
        return a
    pad = [(0, 0)] * a.ndim
    pad[axis] = (radius + 1, radius)
    p = np.pad(a, pad, mode="edge")
    c = np.cumsum(p, axis=axis, dtype=np.float64)
    n = a.shape[axis]
    hi = np.take(c, np.arange(2 * radius + 1, 2 * radius + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * radius + 1)).astype(np.float32)


def blur(a, sigma, axis=None):
    """Gaussian-like blur (three box passes). axis=1 blurs only horizontally, 0 only vertically."""
    if sigma <= 0:
        return a
    radius = max(1, int(round(np.sqrt(12.0 * sigma * sigma / 3.0 + 1.0) / 2.0)))
    axes = (0, 1) if axis is None else (axis,)
    out = a.astype(np.float32)
    for _ in range(3):
        for ax in axes:
            out = _box_blur_axis(out, radius, ax)
    return out


def noise(h, w, feature, seed, octaves=1):
    """Smooth value noise in roughly -1..1 with blobs about `feature` pixels across."""
    rng = np.random.default_rng(seed)
    total = np.zeros((h, w), np.float32)
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        f = max(1.0, feature / (2 ** o))
        gh, gw = int(h / f) + 3, int(w / f) + 3
        grid = rng.standard_normal((gh, gw)).astype(np.float32)
        img = Image.fromarray(grid, "F").resize((int(gw * f), int(gh * f)), Image.BICUBIC)
        total += amp * np.asarray(img, np.float32)[:h, :w]
        norm += amp
        amp *= 0.5
    total /= norm
    return np.clip(total / (total.std() * 2.5 + 1e-6), -1.0, 1.0)


def grain(h, w, seed, amount=1.0):
    """Per-pixel white noise, for paint and paper tooth."""
    rng = np.random.default_rng(seed)
    return rng.standard_normal((h, w)).astype(np.float32) * amount


def brushed(h, w, seed, streak=60, axis=1):
    """Fine directional streaks like satin-brushed metal."""
    raw = grain(h, w, seed)
    s = blur(raw, streak, axis=axis)
    s = s / (s.std() + 1e-6)
    fine = blur(raw, streak / 6.0, axis=axis)
    fine = fine / (fine.std() + 1e-6)
    return np.clip(0.6 * s + 0.4 * fine, -3, 3) / 3.0


# --- lighting ---------------------------------------------------------------

LIGHT = np.array([-0.42, -0.62, 0.66], np.float32)
LIGHT = LIGHT / np.linalg.norm(LIGHT)


def normals(height, scale=1.0):
    """Surface normals of a height field given in pixels of elevation."""
    gy, gx = np.gradient(height.astype(np.float32) * scale)
    n = np.dstack([-gx, -gy, np.ones_like(gx)])
    return n / np.linalg.norm(n, axis=2, keepdims=True)


def diffuse(n, light=LIGHT):
    """Lambert term, 0..1, for a light from the upper left by default."""
    return np.clip(n @ light, 0.0, 1.0)


def specular(n, power, light=LIGHT):
    """Blinn-Phong highlight for a viewer looking straight at the panel."""
    half = light + np.array([0, 0, 1], np.float32)
    half = half / np.linalg.norm(half)
    return np.clip(n @ half, 0.0, 1.0) ** power


def drop_shadow(mask, sigma, dx, dy):
    """Blurred, shifted copy of a mask, for shadows cast onto the surface below."""
    return shift(blur(mask, sigma), dx, dy)


def shift(a, dx, dy):
    """Move an array by whole pixels, filling the uncovered edge with zeros."""
    dx, dy = int(round(dx)), int(round(dy))
    out = np.zeros_like(a)
    h, w = a.shape[:2]
    ys, yd = (slice(0, h - dy), slice(dy, h)) if dy >= 0 else (slice(-dy, h), slice(0, h + dy))
    xs, xd = (slice(0, w - dx), slice(dx, w)) if dx >= 0 else (slice(-dx, w), slice(0, w + dx))
    out[yd, xd] = a[ys, xs]
    return out
