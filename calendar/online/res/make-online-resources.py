#!/usr/bin/env python3
"""Makes the pictures of the "Bilder online" page in this folder: NOUPDATE,
shown where there is no thumbnail (a framed landscape, crossed out), and the
page's banner (sky, hills and a sun). Run by hand; the results are committed."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write_bmp(path, width, height, pixel):
    """24-bit bottom-up BMP; pixel(x, y) gives (r, g, b) with y from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (stride - width * 3)
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def hills(x, width, height, phase):
    return height * (0.62 + 0.12 * math.sin(x / width * 5.0 + phase) + 0.05 * math.sin(x / width * 13.0))


def landscape(x, y, width, height):
    if y > hills(x, width, height, 0.7):
        return mix((96, 150, 70), (46, 96, 40), (y - height * 0.5) / (height * 0.5))
    if y > hills(x, width, height, 2.1) - height * 0.1:
        return mix((120, 140, 170), (80, 110, 140), y / height)
    sun = math.hypot(x - width * 0.75, y - height * 0.3)
    if sun < height * 0.14:
        return (250, 220, 120)
    return mix((150, 190, 235), (225, 235, 250), y / height)


def noupdate(x, y, w=150, h=112):
    border = 4
    if x < border or y < border or x >= w - border or y >= h - border:
        return (160, 160, 160)
    r, g, b = landscape(x, y, w, h)
    grey = (r + g + b) // 3
    colour = mix((r, g, b), (grey, grey, grey), 0.7)
    # A red stroke across, a few pixels wide, smoothed at its edges.
    for dx, dy in ((w, h), (w, -h)):
        length = math.hypot(dx, dy)
        oy = 0 if dy > 0 else h
        dist = abs((x - 0) * dy - (y - oy) * dx) / length
        if dist < 5:
            colour = mix((200, 40, 40), colour, max(0.0, dist - 3.5) / 1.5)
    return colour


def banner(x, y, w=393, h=48):
    return landscape(x, y, w, h)


if __name__ == "__main__":
    write_bmp(os.path.join(HERE, "noupdate.bmp"), 150, 112, noupdate)
    write_bmp(os.path.join(HERE, "online_banner.bmp"), 393, 48, banner)
