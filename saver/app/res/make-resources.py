#!/usr/bin/env python3
"""Makes the screen saver's pictures in this folder: the icon (saver.ico, 16
and 32 px), the emblem of the preview (hg_config.bmp, 180 x 146, 24-bit) and
the three error pictures (400 x 80, 4-bit, white text on black in Liberation
Sans). Run by hand; the results are committed."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools"))
from iconart import supersample, to_icon, write_pam  # noqa: E402

# Tiles of a picture in change: warm and cool hues, as the saver shows them.
TILE_COLOURS = [(222, 120, 40), (60, 130, 200), (90, 170, 80), (240, 200, 60), (160, 70, 140), (40, 160, 170)]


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


def emblem(out):
    """The icon's screen of tiles, large, with the name below."""
    width, height = 180, 146

    def colour_at(x, y):
        if not (20 <= x < 160 and 8 <= y < 100):
            return (0, 0, 0, 255)
        if x < 24 or x >= 156 or y < 12 or y >= 96:
            return (70, 70, 80, 255)
        if y < 30:
            return (200, 30, 40, 255)
        col = min(int((x - 24) / 44), 2)
        row = min(int((y - 30) / 33), 1)
        gx, gy = (x - 24) - col * 44, (y - 30) - row * 33
        if gx < 3 or gy < 3:
            return (20, 20, 24, 255)
        return TILE_COLOURS[row * 3 + col] + (255,)

    with tempfile.TemporaryDirectory() as tmp:
        pam = os.path.join(tmp, "emblem.pam")
        write_pam(pam, width, height, supersample(width, height, colour_at, 2))
        subprocess.run(["convert", pam, "-alpha", "off", "-font", "Liberation-Sans-Bold", "-pointsize", "24",
                        "-fill", "white", "-gravity", "south", "-annotate", "+0+12", "KV840",
                        "-type", "TrueColor", "BMP3:" + out], check=True)


ERROR_PICTURES = {
    "bitmap64.bmp": ("Die Grafikkarte erf\u00fcllt nicht", "die Mindestanforderungen!"),
    "farben.bmp": ("Dieser Bildschirmschoner ben\u00f6tigt min.", "65535 Farben (High Color)."),
    "speicher.bmp": ("Nicht genug freier Arbeitsspeicher oder", "zuwenig freie Systemresourcen!"),
}


def error_picture(lines, out):
    # Sixteen greys from black to white, so the text's white stays pure;
    # ImageMagick reads backslash-n in the text as a line break.
    with tempfile.TemporaryDirectory() as tmp:
        greys = os.path.join(tmp, "greys.png")
        subprocess.run(["convert", "-size", "1x16", "gradient:white-black", greys], check=True)
        subprocess.run(["convert", "-size", "400x80", "xc:black", "-font", "Liberation-Sans", "-pointsize", "20",
                        "-fill", "white", "-gravity", "center", "-interline-spacing", "4",
                        "-annotate", "+0+0", "\\n".join(lines), "-dither", "None", "-remap", greys,
                        "-colors", "16", "-type", "Palette", "BMP3:" + out], check=True)


def main():
    to_icon(icon(), 64, os.path.join(HERE, "saver.ico"))
    emblem(os.path.join(HERE, "hg_config.bmp"))
    for name, lines in ERROR_PICTURES.items():
        error_picture(lines, os.path.join(HERE, name))


if __name__ == "__main__":
    main()
