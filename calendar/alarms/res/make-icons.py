#!/usr/bin/env python3
"""Makes the alarm clock icon "UHR" (uhr.ico, 32 and 16 pixels) of the notice
and the editor in this folder. Run by hand; the result is committed."""
import math
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def supersample(size, colour_at, n=4):
    """RGBA pixels of a size x size picture, colour_at(x, y) averaged over n x n samples per pixel."""
    out = []
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, a = colour_at(px + (sx + 0.5) / n, py + (sy + 0.5) / n)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / (n * n)
            if acc[3] > 0:
                out += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(a)]
            else:
                out += [0, 0, 0, 0]
    return out


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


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

    return supersample(size, colour_at)


def main():
    size = 64
    with tempfile.TemporaryDirectory() as tmp:
        pam = os.path.join(tmp, "uhr.pam")
        with open(pam, "wb") as f:
            f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (size, size))
            f.write(bytes(alarm_clock(size)))
        subprocess.run(["convert", pam, "-define", "icon:auto-resize=32,16", os.path.join(HERE, "uhr.ico")],
                       check=True)


if __name__ == "__main__":
    main()
