#!/usr/bin/env python3
"""Makes the screen saver's pictures in this folder: the icon (saver.ico, 16
and 32 px). Run by hand; the results are committed."""
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Tiles of a picture in change: warm and cool hues, as the saver shows them.
TILE_COLOURS = [(222, 120, 40), (60, 130, 200), (90, 170, 80), (240, 200, 60), (160, 70, 140), (40, 160, 170)]


def supersample(width, height, colour_at, n=4):
    """RGBA pixels; colour_at(x, y) gives an RGBA tuple for a point in pixel units."""
    out = []
    for py in range(height):
        for px in range(width):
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


def write_pam(path, width, height, pixels):
    with open(path, "wb") as f:
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (width, height))
        f.write(bytes(pixels))


def icon(size=64):
    """A dark screen of 3 x 2 coloured tiles with a red calendar header."""
    s = size / 32.0

    def colour_at(x, y):
        x /= s
        y /= s
        if not (2 <= x <= 30 and 5 <= y <= 27):
            return (0, 0, 0, 0)
        if x < 3.5 or x > 28.5 or y < 6.5 or y > 25.5:
            return (40, 40, 48, 255)
        if y < 11:
            return (200, 30, 40, 255)
        col = min(int((x - 3.5) / 8.34), 2)
        row = min(int((y - 11) / 7.25), 1)
        gx, gy = (x - 3.5) - col * 8.34, (y - 11) - row * 7.25
        if gx < 0.8 or gy < 0.8:
            return (20, 20, 24, 255)
        return TILE_COLOURS[row * 3 + col] + (255,)

    return supersample(size, size, colour_at)


def to_icon(pixels, size, out):
    with tempfile.TemporaryDirectory() as tmp:
        pam = os.path.join(tmp, "in.pam")
        write_pam(pam, size, size, pixels)
        subprocess.run(["convert", pam, "-define", "icon:auto-resize=32,16", out], check=True)


def main():
    to_icon(icon(), 64, os.path.join(HERE, "saver.ico"))


if __name__ == "__main__":
    main()
