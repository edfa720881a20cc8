#!/usr/bin/env python3
"""Draws the program's icon (resource 128) and writes it as a 32 x 32 8-bit RGBA PNG.

The icon is a teal rounded square, the colour of the program's skin, holding the white running
figure of the map's moving marker, drawn larger. Every pixel is sampled 4 x 4 times for smooth
edges; the output is the same on every run.

Usage: scripts/make_icon_png.py [OUTPUT]   (default: resources/icon_128.png)
"""
import math
import os
import struct
import sys
import zlib

import make_marker_png as marker

SIZE = 32
SAMPLES = 4
CORNER = 6.0  # radius of the square's rounded corners
TEAL = (0, 151, 138)
EDGE = (0, 96, 88)
FIGURE = (255, 255, 255)
SCALE = SIZE / 22.0  # the marker's figure (in its 24-pixel frame) grown to fill the icon
SHIFT = (-0.9, -0.8)  # puts the figure's middle on the icon's middle


def inside_rounded_square(px, py, inset):
    lo, hi = inset, SIZE - inset
    cx = min(max(px, lo + CORNER), hi - CORNER)
    cy = min(max(py, lo + CORNER), hi - CORNER)
    return math.hypot(px - cx, py - cy) <= CORNER and lo <= px <= hi and lo <= py <= hi


def on_figure(px, py):
    # Back into the marker's frame.
    x = px / SCALE - SHIFT[0]
    y = py / SCALE - SHIFT[1]
    hx, hy, hr = marker.HEAD
    if math.hypot(x - hx, y - hy) <= hr:
        return True
    return any(marker.segment_distance(x, y, a, b) <= marker.LIMB_HALF_WIDTH for a, b in marker.LIMBS)


def sample(px, py):
    if not inside_rounded_square(px, py, 0.5):
        return None
    if not inside_rounded_square(px, py, 1.7):
        return EDGE
    return FIGURE if on_figure(px, py) else TEAL


def pixel(x, y):
    total = [0, 0, 0]
    covered = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            colour = sample(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES)
            if colour is None:
                continue
            covered += 1
            for i in range(3):
                total[i] += colour[i]
    if covered == 0:
        return (0, 0, 0, 0)
    rgb = tuple((t + covered // 2) // covered for t in total)
    return rgb + ((covered * 255 + SAMPLES * SAMPLES // 2) // (SAMPLES * SAMPLES),)


def png_bytes():
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)
        for x in range(SIZE):
            rows.extend(pixel(x, y))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + marker.chunk(b"IHDR", header) +
            marker.chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + marker.chunk(b"IEND", b""))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "icon_128.png")
    with open(out, "wb") as f:
        f.write(png_bytes())


if __name__ == "__main__":
    main()
