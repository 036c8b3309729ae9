#!/usr/bin/env python3
"""Makes the options sheet's icons in this folder, each at 32 and 16 pixels:
"CONFIG" (config.ico, a gear), "WECKER" (wecker.ico, a bell), "ZETTEL"
(zettel.ico, a note sheet) and "HOTKEYS" (hotkeys.ico, a key cap).
Run by hand; the results are committed."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools"))
from iconart import segment_distance, supersample, to_icon  # noqa: E402

CLEAR = (0, 0, 0, 0)


def gear(x, y):
    """A steel-blue gear with eight teeth and a hole."""
    d = math.hypot(x - 16, y - 16)
    a = math.atan2(y - 16, x - 16)
    tooth = math.cos(8 * a) > 0.2
    outer = 14.5 if tooth else 11.0
    if d < 4.0:
        return CLEAR
    if d < 5.2:
        return (40, 60, 90, 255)
    if d < outer - 1.2:
        shade = int(150 - 40 * (y / 32.0))
        return (shade - 60, shade, 230, 255)
    if d < outer:
        return (30, 50, 100, 255)
    return CLEAR


def bell(x, y):
    """A golden bell with a clapper."""
    dark = (110, 70, 10, 255)
    if math.hypot(x - 16, y - 28) < 2.6:
        return dark
    if math.hypot(x - 16, y - 4.5) < 2.0:
        return dark
    if 6.0 <= y <= 25.0:
        t = (y - 6.0) / 19.0
        half = 5.0 + 8.5 * t ** 1.8
        if abs(x - 16) < half:
            if abs(x - 16) > half - 1.0 or y > 24.0:
                return dark
            shine = 255 if abs(x - 12.5) < 1.2 and 9 < y < 20 else 0
            return (235, 180 + shine // 8, 30 + shine // 2, 255)
    if 24.0 < y <= 26.0 and abs(x - 16) < 14.5:
        return dark
    return CLEAR


def note(x, y):
    """A yellow note sheet with a folded corner and lines of text."""
    edge = (150, 120, 20, 255)
    if not (5.0 <= x <= 27.0 and 3.0 <= y <= 29.0):
        return CLEAR
    if x + (29.0 - y) > 47.0:   # the folded corner, bottom right
        return CLEAR
    if x + (29.0 - y) > 45.5:
        return edge
    if x - 5.0 < 1.0 or 27.0 - x < 1.0 or y - 3.0 < 1.0 or 29.0 - y < 1.0:
        return edge
    if 8.0 < x < 24.0 and any(abs(y - ly) < 0.6 for ly in (9, 13, 17, 21)) and not (y > 20 and x > 19):
        return (70, 90, 160, 255)
    return (255, 236, 120, 255)


def key(x, y):
    """A grey key cap with a red "H" on it."""
    if not (3.0 <= x <= 29.0 and 4.0 <= y <= 28.0):
        return CLEAR
    if x < 4.5 or x > 27.5 or y < 5.5 or y > 26.5:
        return (60, 60, 70, 255)
    if y > 22.5:
        return (140, 140, 150, 255)
    if (segment_distance(x, y, 11, 9, 11, 20) < 1.6 or segment_distance(x, y, 21, 9, 21, 20) < 1.6
            or segment_distance(x, y, 11, 14.5, 21, 14.5) < 1.4):
        return (200, 30, 30, 255)
    return (225, 225, 232, 255)


def write_icon(name, colour_at):
    # colour_at draws in 32-unit space.
    to_icon(supersample(64, 64, lambda x, y: colour_at(x / 2.0, y / 2.0)), 64, os.path.join(HERE, name + ".ico"))


def main():
    write_icon("config", gear)
    write_icon("wecker", bell)
    write_icon("zettel", note)
    write_icon("hotkeys", key)


if __name__ == "__main__":
    main()
