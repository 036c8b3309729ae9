#!/usr/bin/env python3
"""The sampler reads pixels of a hand-made XWD file and the median of change gaps."""
import os
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fbsample  # noqa: E402


def make_xwd(width, height, colours):
    name = b"Xvfb\0"
    header_size = 100 + len(name)
    fields = [header_size, 7, 2, 24, width, height, 0, 0, 32, 0, 32, 32, width * 4, 4,
              0xFF0000, 0xFF00, 0xFF, 8, 256, 2, width, height, 0, 0, 0]
    head = struct.pack(">25I", *fields) + name
    cmap = b"\0" * 12 * 2
    body = bytearray()
    for y in range(height):
        for x in range(width):
            r, g, b = colours(x, y)
            body += bytes((b, g, r, 0))
    return head + cmap + bytes(body)


class Sampler(unittest.TestCase):
    def test_pixels_come_from_their_place_in_rgb_order(self):
        buf = make_xwd(5, 3, lambda x, y: (x * 10, y * 20, 7))
        layout = fbsample.xwd_layout(buf)
        self.assertEqual(fbsample.pixel(buf, layout, 4, 2), (40 << 16) | (40 << 8) | 7)
        self.assertEqual(fbsample.pixel(buf, layout, 0, 0), 7)

    def test_median_gap_of_one_point(self):
        lines = ["0.0 1,1 0x000000", "5.0 2,2 0x000001", "20.0 1,1 0x000010", "41.0 1,1 0x000020",
                 "60.0 1,1 0x000030"]
        self.assertEqual(fbsample.median_gap(lines, "1,1"), 20.0)
        self.assertIsNone(fbsample.median_gap(lines, "2,2"))
        # Any point: 0, 5, 20, 41, 60 -> gaps 5, 15, 21, 19.
        self.assertEqual(fbsample.median_gap(lines), 17.0)
        # Changes of several points within a millisecond are one change.
        self.assertEqual(fbsample.median_gap(["0.0 1,1 0x1", "0.4 2,2 0x1", "10.0 1,1 0x2"]), 10.0)

    def test_other_files_are_refused(self):
        with self.assertRaises(ValueError):
            fbsample.xwd_layout(b"\0" * 100)


if __name__ == "__main__":
    unittest.main()
