#!/usr/bin/env python3
"""Makes the alarm clock icon "UHR" (uhr.ico, 32 and 16 pixels) of the notice
and the editor in this folder. Run by hand; the result is committed."""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools"))
from iconart import segment_distance, supersample, to_icon  # noqa: E402


def alarm_clock(size=64):
    """A red alarm clock with two bells, a white face and hands at ten past ten."""
    s = size / 32.0
    red = (200, 35, 40, 255)
    dark = (40, 40, 50, 255)
    face = (252, 250, 240, 255)
    cx, cy, r = 16.0, 17.5, 11.0

    def colour_at(x, y):
        x /= s
        y /= s
        d = math.hypot(x - cx, y - cy)
        # Hands: hour towards ten, minute towards two.
        if d < r - 2.2:
            if segment_distance(x, y, cx, cy, cx - 4.8, cy - 2.8) < 1.1:
                return dark
            if segment_distance(x, y, cx, cy, cx + 5.2, cy - 5.4) < 0.8:
                return dark
            for k in range(12):
                a = k * math.pi / 6
                tx, ty = cx + (r - 3.3) * math.sin(a), cy - (r - 3.3) * math.cos(a)
                if math.hypot(x - tx, y - ty) < (0.9 if k % 3 == 0 else 0.55):
                    return dark
            return face
        if d < r:
            return red
        # Bells on top, left and right.
        for bx in (7.0, 25.0):
            if math.hypot(x - bx, y - 6.5) < 4.2 and y < 8.5:
                return red
        # Feet.
        if 27.0 < y < 31.0 and (segment_distance(x, y, 9.5, 26.5, 6.5, 30.5) < 1.2
                                or segment_distance(x, y, 22.5, 26.5, 25.5, 30.5) < 1.2):
            return dark
        # Handle between the bells.
        if segment_distance(x, y, 12.0, 3.5, 20.0, 3.5) < 0.9:
            return dark
        return (0, 0, 0, 0)

    return supersample(size, size, colour_at)


def main():
    to_icon(alarm_clock(64), 64, os.path.join(HERE, "uhr.ico"))


if __name__ == "__main__":
    main()
