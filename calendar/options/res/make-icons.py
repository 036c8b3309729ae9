#!/usr/bin/env python3
"""Makes the options sheet's icons in this folder, each at 32 and 16 pixels:
"CONFIG" (config.ico, a gear), "WECKER" (wecker.ico, a bell), "ZETTEL"
(zettel.ico, a note sheet) and "HOTKEYS" (hotkeys.ico, a key cap).
Run by hand; the results are committed."""
import math
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CLEAR = (0, 0, 0, 0)


def supersample(size, colour_at, n=4):
    """RGBA pixels of a size x size picture, colour_at(x, y) in 32-unit space averaged over n x n samples."""
    s = size / 32.0
    out = []
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    r, g, b, a = colour_at((px + (sx + 0.5) / n) / s, (py + (sy + 0.5) / n) / s)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            if acc[3] > 0:
                out += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                        round(acc[3] / (n * n))]
            else:
                out += [0, 0, 0, 0]
    return out


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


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
    size = 64
    with tempfile.TemporaryDirectory() as tmp:
        pam = os.path.join(tmp, name + ".pam")
        with open(pam, "wb") as f:
            f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (size, size))
            f.write(bytes(supersample(size, colour_at)))
        subprocess.run(["convert", pam, "-define", "icon:auto-resize=32,16", os.path.join(HERE, name + ".ico")],
                       check=True)


def main():
    write_icon("config", gear)
    write_icon("wecker", bell)
    write_icon("zettel", note)
    write_icon("hotkeys", key)


if __name__ == "__main__":
    main()
