#!/usr/bin/env python3
"""Draws the program's icon (resource 128) and writes it as a 32 x 32 8-bit RGBA PNG, and as the
Windows icon file of the program (16, 32 and 48 pixels, each drawn at its size).

The icon is a teal rounded square, the colour of the program's skin, holding the white running
figure of the map's moving marker, drawn larger. Every pixel is sampled 4 x 4 times for smooth
edges; the output is the same on every run.

Usage: scripts/make_icon_png.py [PNG [ICO]]   (default: resources/icon_128.png resources/kem_log.ico)
"""
import math
import os
import struct
import sys

import make_marker_png as marker

SIZE = 32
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


def sample_at(size):
    """The icon drawn at another size: the same shapes in the 32-pixel frame."""
    return lambda px, py: sample(px * SIZE / size, py * SIZE / size)


def ico_bytes(sizes):
    """An icon file of PNG images, one per size (Windows Vista and later read PNG icons)."""
    images = [marker.png_bytes(size, sample_at(size)) for size in sizes]
    head = struct.pack("<HHH", 0, 1, len(images))
    offset = len(head) + 16 * len(images)
    entries = b""
    for size, image in zip(sizes, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    return head + entries + b"".join(images)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    png = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "icon_128.png")
    ico = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "resources", "kem_log.ico")
    with open(png, "wb") as f:
        f.write(marker.png_bytes(SIZE, sample))
    with open(ico, "wb") as f:
        f.write(ico_bytes([16, 32, 48]))


if __name__ == "__main__":
    main()
