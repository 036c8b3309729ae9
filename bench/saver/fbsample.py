#!/usr/bin/env python3
"""Samples chosen pixels of an Xvfb -fbdir framebuffer (an XWD file) every ms.

    fbsample.py XWD_FILE SECONDS X,Y [X,Y ...] > samples.txt

Keeps (time in ms, pixel) of every pixel at each change and prints one line per
change: "<ms> <x>,<y> <0xRRGGBB>".

    fbsample.py gaps SAMPLES [X,Y]

reads such a file back and prints the median gap between changes of the screen
(of any sampled pixel, or of the one given).
"""
import mmap
import statistics
import struct
import sys
import time


def xwd_layout(buf):
    """(header bytes + colour map, bytes per line, bytes per pixel, width, height)."""
    fields = struct.unpack(">25I", buf[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    bits_per_pixel, bytes_per_line, ncolors = fields[11], fields[12], fields[19]
    if fields[1] != 7 or bits_per_pixel not in (24, 32):
        raise ValueError("not a 24/32-bit XWD file of version 7")
    return header_size + 12 * ncolors, bytes_per_line, bits_per_pixel // 8, width, height


def pixel(buf, layout, x, y):
    start, line, size, _, _ = layout
    at = start + y * line + x * size
    # Xvfb writes in host order (little-endian): B, G, R[, pad].
    b, g, r = buf[at], buf[at + 1], buf[at + 2]
    return (r << 16) | (g << 8) | b


def sample(path, seconds, points, out):
    with open(path, "rb") as f:
        buf = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
        layout = xwd_layout(buf)
        last = [None] * len(points)
        start = time.monotonic()
        while True:
            now = time.monotonic() - start
            if now >= seconds:
                break
            for i, (x, y) in enumerate(points):
                value = pixel(buf, layout, x, y)
                if value != last[i]:
                    last[i] = value
                    out.write(f"{now * 1000:.1f} {x},{y} 0x{value:06X}\n")
            time.sleep(0.001)


def median_gap(lines, point=None):
    """Median ms between successive changes of the screen: of one point when
    given, else of any sampled point (changes within 1 ms count as one)."""
    times = []
    for line in lines:
        parts = line.split()
        if len(parts) != 3:
            continue
        if point is None or parts[1] == point:
            times.append(float(parts[0]))
    times.sort()
    changes = []
    for t in times:
        if not changes or t - changes[-1] >= 1.0:
            changes.append(t)
    gaps = [b - a for a, b in zip(changes, changes[1:])]
    return statistics.median(gaps) if gaps else None


def main(argv):
    if len(argv) >= 2 and argv[1] == "gaps":
        with open(argv[2]) as f:
            gap = median_gap(f.readlines(), argv[3] if len(argv) > 3 else None)
        print("none" if gap is None else f"{gap:.1f}")
        return 0
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    points = [tuple(int(v) for v in p.split(",")) for p in argv[3:]]
    sample(argv[1], float(argv[2]), points, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
