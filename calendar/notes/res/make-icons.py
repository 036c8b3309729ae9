#!/usr/bin/env python3
"""Makes the notes window's icons in this folder (32 and 16 pixels each): the
toolbar pictures NOTE_NEW, NOTE_DEL, NOTE_BACK, NOTE_FORW, NOTE_RO and their
greyed _OFF forms, NOTE_HELP, NOTE_EXIT and the window icon NOTE_EDIT.
Run by hand; the results are committed. Needs ImageMagick's convert."""
import math
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SIZE = 64          # drawn at 64 pixels, scaled to 32 and 16
UNIT = SIZE / 32.0  # shapes are given on a 32 x 32 grid


# Shapes: functions of a point on the 32 grid, true inside.
def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1, a0=0.0, a1=360.0):
    """Annulus, optionally only the angles a0..a1 (degrees, clockwise from 3 o'clock)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not r0 <= d <= r1:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
        return (a - a0) % 360.0 <= (a1 - a0) % 360.0 or a1 - a0 >= 360.0
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return inside


def segment(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2.0
    return inside


def picture(layers, greyed=False):
    """RGBA pixels of SIZE x SIZE; layers are (shape, (r, g, b)) painted in
    order, supersampled 4 x 4 per pixel."""
    n = 4
    out = []
    for py in range(SIZE):
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / UNIT
                    y = (py + (sy + 0.5) / n) / UNIT
                    colour = None
                    for shape, c in layers:
                        if shape(x, y):
                            colour = c
                    if colour is not None:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 255
            a = acc[3] / (n * n)
            if acc[3] > 0:
                r, g, b = (v * 255 / acc[3] for v in acc[:3])
                if greyed:
                    # A light grey of the colour's lightness: plainly not clickable.
                    grey = 0.3 * r + 0.59 * g + 0.11 * b
                    r = g = b = 150 + grey * 0.35
                    a *= 0.75
                out += [round(r), round(g), round(b), round(a)]
            else:
                out += [0, 0, 0, 0]
    return out


OUTLINE = (60, 60, 70)
PAPER = (252, 252, 246)


def sheet(yellow=False):
    """A sheet of paper with a folded top right corner."""
    paper = (255, 236, 120) if yellow else PAPER
    return [
        (polygon([(6, 3), (20, 3), (26, 9), (26, 29), (6, 29)]), OUTLINE),
        (polygon([(7.3, 4.3), (19.4, 4.3), (24.7, 9.6), (24.7, 27.7), (7.3, 27.7)]), paper),
        (polygon([(19, 3.5), (25.5, 10), (19, 10)]), (200, 200, 190)),
        (segment(19.5, 3.5, 19.5, 9.8, 1.2), OUTLINE),
        (segment(19.5, 9.8, 25.5, 9.8, 1.2), OUTLINE),
    ]


def lines(x0, x1, ys):
    return [(segment(x0, y, x1, y, 1.3), (120, 130, 160)) for y in ys]


def icon_new():
    return sheet() + lines(10, 18, [13, 17, 21]) + [
        (circle(22, 23, 7.5), (20, 120, 40)),
        (circle(22, 23, 6.3), (60, 180, 70)),
        (rect(21, 18.5, 23, 27.5), (255, 255, 255)),
        (rect(17.5, 22, 26.5, 24), (255, 255, 255)),
    ]


def icon_arrow(right):
    def mirror(points):
        return [(32 - x, y) if right else (x, y) for x, y in points]
    return [
        (circle(16, 16, 13.5), (20, 60, 140)),
        (circle(16, 16, 12.2), (60, 130, 220)),
        (polygon(mirror([(7, 16), (16, 7.5), (16, 12.5), (25, 12.5), (25, 19.5), (16, 19.5), (16, 24.5)])),
         (255, 255, 255)),
    ]


def icon_delete():
    red, dark = (215, 45, 40), (130, 20, 20)
    return [
        (rect(7, 6, 25, 9.5), dark),
        (rect(8.3, 7.2, 23.7, 8.4), red),
        (rect(13, 3.5, 19, 6.5), dark),
        (polygon([(8, 10.5), (24, 10.5), (22.5, 29), (9.5, 29)]), dark),
        (polygon([(9.4, 11.7), (22.6, 11.7), (21.3, 27.8), (10.7, 27.8)]), red),
        (segment(13, 14, 13.3, 25.5, 1.4), (255, 210, 200)),
        (segment(16, 14, 16, 25.5, 1.4), (255, 210, 200)),
        (segment(19, 14, 18.7, 25.5, 1.4), (255, 210, 200)),
    ]


def icon_lock(closed):
    body, dark = ((230, 170, 30), (120, 80, 10)) if closed else ((150, 190, 150), (60, 100, 60))
    shackle = [(ring(16, 12, 5, 7.5, 180, 360), (110, 110, 120)),
               (rect(8.5, 12, 11, 16 if closed else 16), (110, 110, 120))]
    if closed:
        shackle.append((rect(21, 12, 23.5, 16), (110, 110, 120)))
    else:
        # The open shackle stands up on the left and has left the body on the right.
        shackle = [(ring(16, 8, 5, 7.5, 180, 360), (110, 110, 120)),
                   (rect(8.5, 8, 11, 16), (110, 110, 120)),
                   (rect(21, 8, 23.5, 10), (110, 110, 120))]
    return shackle + [
        (rect(6, 15, 26, 29), dark),
        (rect(7.3, 16.3, 24.7, 27.7), body),
        (circle(16, 21, 2.2), dark),
        (rect(15.2, 21, 16.8, 25.5), dark),
    ]


def icon_help():
    return [
        (circle(16, 16, 13.5), (20, 60, 140)),
        (circle(16, 16, 12.2), (60, 130, 220)),
        (ring(16, 12.5, 3.2, 6, 200, 90), (255, 255, 255)),
        (segment(16, 18.2, 16, 20.5, 2.8), (255, 255, 255)),
        (circle(16, 24.5, 1.8), (255, 255, 255)),
    ]


def icon_exit():
    return [
        (circle(16, 16, 13.5), (130, 20, 20)),
        (circle(16, 16, 12.2), (215, 45, 40)),
        (segment(10.5, 10.5, 21.5, 21.5, 3.2), (255, 255, 255)),
        (segment(21.5, 10.5, 10.5, 21.5, 3.2), (255, 255, 255)),
    ]


def icon_edit():
    return sheet(yellow=True) + lines(10, 21, [13, 17, 21, 25]) + [
        (segment(27, 8, 14, 24, 4.2), (60, 60, 70)),
        (segment(27, 8, 14.8, 23, 2.6), (240, 150, 40)),
        (polygon([(12, 27), (12.8, 22.6), (16.4, 25.4)]), (60, 60, 70)),
    ]


def write_icon(pixels, out):
    with tempfile.TemporaryDirectory() as tmp:
        pam = os.path.join(tmp, "in.pam")
        with open(pam, "wb") as f:
            f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n" % (SIZE, SIZE))
            f.write(bytes(pixels))
        subprocess.run(["convert", pam, "-define", "icon:auto-resize=32,16", out], check=True)


def main():
    icons = {
        "note_new": icon_new(),
        "note_back": icon_arrow(False),
        "note_forw": icon_arrow(True),
        "note_del": icon_delete(),
    }
    for name, layers in icons.items():
        write_icon(picture(layers), os.path.join(HERE, name + ".ico"))
        write_icon(picture(layers, greyed=True), os.path.join(HERE, name + "_off.ico"))
    write_icon(picture(icon_lock(True)), os.path.join(HERE, "note_ro.ico"))
    write_icon(picture(icon_lock(False)), os.path.join(HERE, "note_ro_off.ico"))
    write_icon(picture(icon_help()), os.path.join(HERE, "note_help.ico"))
    write_icon(picture(icon_exit()), os.path.join(HERE, "note_exit.ico"))
    write_icon(picture(icon_edit()), os.path.join(HERE, "note_edit.ico"))


if __name__ == "__main__":
    main()
