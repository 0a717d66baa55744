# SPDX-License-Identifier: GPL-3.0-or-later
"""Refuses artwork the editor would draw wrongly: wrong pixel size, a PNG that is not
8-bit straight RGBA, knob copies that differ, or transparency in the wrong places.

usage: check_artwork.py RESOURCES_DIR     (exits non-zero and says why on any failure)
"""

import struct
import sys
import zlib

from PIL import Image

EXPECTED = {
    "knob_threshold.png": (449, 449),
    "knob_mix.png": (450, 449),
    "knob_ratio.png": (450, 449),
    "meter_frame.png": (986, 989),
    "panel_background.png": (1800, 600),
    "lamp_hd.png": (106, 107),
    "knob_makeup.png": (450, 449),
    "lamp_normal.png": (106, 106),
    "needle.png": (17, 321),
    "lamp_hyper.png": (106, 106),
    "lamp_power.png": (106, 106),
    "switch_off.png": (47, 107),
    "switch_on.png": (46, 118),
}

SAME_BYTES = ["knob_mix.png", "knob_ratio.png", "knob_makeup.png"]

failures = []


def fail(msg):
    failures.append(msg)


def ihdr(path):
    with open(path, "rb") as f:
        head = f.read(33)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    w, h, depth, colour = struct.unpack(">IIBB", head[16:26])
    if zlib.crc32(head[12:29]) != struct.unpack(">I", head[29:33])[0]:
        return None
    return w, h, depth, colour


def alpha_at(img, x, y):
    return img.getpixel((x, y))[3]


def check_format(res):
    for name, (w, h) in EXPECTED.items():
        info = ihdr(f"{res}/{name}")
        if info is None:
            fail(f"{name}: not a valid PNG")
            continue
        if info[:2] != (w, h):
            fail(f"{name}: is {info[0]}x{info[1]}, must be {w}x{h}")
        if info[2] != 8 or info[3] != 6:
            fail(f"{name}: bit depth {info[2]} colour type {info[3]}, must be 8-bit RGBA (type 6)")


def check_copies(res):
    first = open(f"{res}/{SAME_BYTES[0]}", "rb").read()
    for other in SAME_BYTES[1:]:
        if open(f"{res}/{other}", "rb").read() != first:
            fail(f"{other}: must be byte-for-byte identical to {SAME_BYTES[0]}")


def check_alpha(res):
    open_ = lambda n: Image.open(f"{res}/{n}").convert("RGBA")

    panel = open_("panel_background.png")
    if panel.getchannel("A").getextrema() != (255, 255):
        fail("panel_background.png: must be fully opaque")

    for name in ("knob_threshold.png", "knob_mix.png"):
        k = open_(name)
        w, h = k.size
        if alpha_at(k, w // 2, h // 2) != 255:
            fail(f"{name}: centre of the cap must be opaque")
        if max(alpha_at(k, x, y) for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1), (w // 2, 0))) != 0:
            fail(f"{name}: must be transparent outside the round cap")
        # The pointer points at 12 o'clock: bright pixels straight above the centre.
        r, g, b, _ = k.getpixel((w // 2, h // 4))
        if min(r, g, b) < 200:
            fail(f"{name}: no bright pointer above the centre")

    frame = open_("meter_frame.png")
    window = frame.crop((60, 60, 920, 530)).getchannel("A")
    clear = sum(1 for v in window.getdata() if v == 0) / (window.width * window.height)
    if clear < 0.6:
        fail(f"meter_frame.png: glass window only {clear:.0%} fully transparent")
    if max(window.getdata()) > 80:
        fail("meter_frame.png: glass reflections too opaque, they would hide the dial")
    if frame.crop((40, 600, 946, 985)).getchannel("A").getextrema()[0] != 255:
        fail("meter_frame.png: lower plate must be opaque to hide the needle pivot")
    if alpha_at(frame, 0, 0) != 0 or alpha_at(frame, 985, 988) != 0:
        fail("meter_frame.png: corners outside the housing must be transparent")

    for name in ("lamp_hd.png", "lamp_normal.png", "lamp_hyper.png", "lamp_power.png"):
        lamp = open_(name)
        w, h = lamp.size
        if alpha_at(lamp, w // 2, h // 2) != 255 or alpha_at(lamp, 0, 0) != 0:
            fail(f"{name}: must be an opaque disc on a transparent square")

    needle = open_("needle.png")
    w, h = needle.size
    if alpha_at(needle, w // 2, 3) < 100 or alpha_at(needle, w // 2, h - 20) < 250:
        fail("needle.png: needle must run up the centre line from the bottom to the top")
    if alpha_at(needle, 0, h // 2) != 0 or alpha_at(needle, w - 1, 0) != 0:
        fail("needle.png: must be transparent either side of the needle")
    if sum(needle.getpixel((w // 2, h // 2))[:3]) > 120:
        fail("needle.png: needle must be dark")

    for name, pivot_near_top in (("switch_off.png", True), ("switch_on.png", False)):
        s = open_(name)
        w, h = s.size
        top = sum(alpha_at(s, x, 4) for x in range(w))
        bottom = sum(alpha_at(s, x, h - 12) for x in range(w))
        # The ball end is the wide end; the pivot end is narrow.
        if pivot_near_top and not bottom > top:
            fail(f"{name}: lever must point down (ball end at the bottom)")
        if not pivot_near_top and not top > bottom:
            fail(f"{name}: lever must point up (ball end at the top)")


def main():
    res = sys.argv[1]
    check_format(res)
    if not failures:
        check_copies(res)
        check_alpha(res)
    if failures:
        for f in failures:
            print("artwork check FAILED:", f, file=sys.stderr)
        sys.exit(1)
    print(f"artwork check: {len(EXPECTED)} images ok", file=sys.stderr)


if __name__ == "__main__":
    main()
