"""Drawing helpers of the scripts that make the programs' icons and pictures
(the make-*.py beside each resource folder): smooth shapes by supersampling,
PAM files and Windows icons through ImageMagick."""
import math
import os
import subprocess
import tempfile


def supersample(width, height, colour_at, n=4):
    """RGBA pixels of a width x height picture; colour_at(x, y) gives an RGBA tuple
    for a point in pixel units, averaged over n x n samples per pixel."""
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


def segment_distance(px, py, ax, ay, bx, by):
    """Distance of the point (px, py) from the segment (ax, ay)-(bx, by)."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def write_pam(path, width, height, pixels):
    with open(path, "wb") as f:
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (width, height))
        f.write(bytes(pixels))


def to_icon(pixels, size, out):
    """An icon of 32 and 16 pixels from size x size RGBA pixels."""
    with tempfile.TemporaryDirectory() as tmp:
        pam = os.path.join(tmp, "in.pam")
        write_pam(pam, size, size, pixels)
        subprocess.run(["convert", pam, "-define", "icon:auto-resize=32,16", out], check=True)
