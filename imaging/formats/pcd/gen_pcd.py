#!/usr/bin/env python3
"""Photo CD image packs for the reader's tests, from known planes.

A pack: the header (three sectors of 2048 bytes, "PCD_IPI" at 2048 and the
orientation byte at 3586, or "PCD_OPA" at 0), the stored levels Base/16,
Base/4 and Base at sectors 4, 23 and 96 (per pair of rows: two luma rows, one
C1 and one C2 row of half width), and optionally the correction streams of
4Base (sector 388) and 16Base (13 sectors after the 4Base stream's last one).

A correction stream: for each table one byte n - 1 and n entries of 4 bytes
(L - 1, the code's L bits left-aligned in a big-endian 16-bit field, the
key as a signed byte), then 4 zero bytes; then rows, each a sync 0xFFFFFE,
the plane (2 bits: 0 Y, 2 C1, 3 C2), the row number (13 bits, luma
numbering), a 0 bit and one code per sample; then the end mark (a row header
whose row number is the level's height), zero bits to the byte and zero bytes
to the end of the sector, at least 4 of them. Code i of a table is i ones and
a 0, so coded data never holds 23 ones in a row.

Usage:
  gen_pcd.py OUT                 the test packs into OUT/pcd/
  gen_pcd.py --expect PACK INDEX YCC RGB
                                 maps an ImageMagick plane dump of PACK at INDEX
                                 (Y, C1, C2 per pixel) to R,G,B through the
                                 PhotoYCC formula and the tone table, with the
                                 first chroma row's x = 3 taken as the mean of
                                 the stored samples 1 and 2
  gen_pcd.py --bench OUT         a 64Base pack with both streams, for the bench
"""
import os
import random
import sys

SECTOR = 2048
LEVELS = {1: (192, 128, 4), 2: (384, 256, 23), 3: (768, 512, 96)}
STREAM4_SECTOR = 388

# The tone table after the colour conversion, index 0 .. 350.
TONE = (
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
    24, 25, 26, 27, 28, 29, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
    47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 65, 66, 67, 68, 69, 70, 71,
    72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 95, 96,
    97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 114, 115, 116, 117, 118, 119, 120, 121,
    122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132, 133, 135, 136, 137, 138, 139, 140, 141, 142, 143, 144, 145, 146,
    147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170,
    171, 172, 173, 174, 175, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187, 187, 188, 189, 190, 191, 192,
    193, 194, 194, 195, 196, 197, 198, 199, 199, 200, 201, 202, 203, 203, 204, 205, 206, 207, 207, 208, 209, 210, 210, 211,
    212, 213, 213, 214, 215, 215, 216, 217, 218, 218, 219, 220, 220, 221, 222, 222, 223, 223, 224, 225, 225, 226, 227, 227,
    228, 228, 229, 229, 230, 230, 231, 232, 232, 233, 233, 234, 234, 235, 235, 235, 236, 236, 237, 237, 238, 238, 238, 239,
    239, 240, 240, 240, 241, 241, 242, 242, 242, 243, 243, 243, 243, 244, 244, 244, 245, 245, 245, 245, 246, 246, 246, 247,
    247, 247, 247, 247, 248, 248, 248, 248, 249, 249, 249, 249, 249, 249, 250, 250, 250, 250, 250, 250, 251, 251, 251, 251,
    251, 251, 252, 252, 252, 252, 252, 252, 252, 252, 252, 253, 253, 253, 253, 253, 253, 253, 253, 253, 254, 254, 254, 254,
    254, 254, 254, 254, 254, 254, 254, 254, 255, 255, 255, 255, 255, 255, 255,
)
assert len(TONE) == 351, len(TONE)


def tone(v):
    v = 0.0 if v < 0 else 350.0 if v > 350 else v
    return TONE[int(v)]


def ycc_to_rgb(y, c1, c2):
    yy = 1.402 * y
    r = yy + 1.88 * (c2 - 137)
    g = yy - 0.444066 * (c1 - 156) - 0.95692 * (c2 - 137)
    b = yy + 2.289 * (c1 - 156)
    return tone(r), tone(g), tone(b)


class Bits:
    """Bits most significant first, kept as text until the end."""

    def __init__(self):
        self.parts = []
        self.n = 0

    def put(self, value, count):
        self.parts.append(format(value, '0%db' % count) if count else '')
        self.n += count

    def code(self, text):
        self.parts.append(text)
        self.n += len(text)

    def align(self):
        self.put(0, -self.n % 8)

    def data(self):
        text = ''.join(self.parts)
        assert len(text) % 8 == 0
        return int(text, 2).to_bytes(len(text) // 8, 'big') if text else b''


def unary(i):
    return '1' * i + '0'


def stream(tables, rows, height, long_code=False, plane_table=None):
    """One correction stream.

    tables: a list of key lists; key k of a table gets code unary(k's index).
    rows: (plane, row, deltas); a delta of None writes a code no entry has.
    plane_table: which table codes each plane's deltas (default: 0 for all
    with one table, else plane 0 -> 0, 2 -> 1, 3 -> 2).
    """
    b = Bits()
    for t, keys in enumerate(tables):
        b.put(len(keys) - 1, 8)
        for i, key in enumerate(keys):
            code = unary(i)
            length = len(code)
            b.put(16 if (long_code and t == 0 and i == 0) else length - 1, 8)
            b.put(int(code, 2) << (16 - length), 16)
            b.put(key & 0xFF, 8)
    b.put(0, 32)
    if plane_table is None:
        plane_table = {0: 0, 1: 0, 2: 0, 3: 0} if len(tables) == 1 else {0: 0, 1: 0, 2: 1, 3: 2}
    for plane, row, deltas in rows:
        b.put(0xFFFFFE, 24)
        b.put(plane, 2)
        b.put(row, 13)
        b.put(0, 1)
        keys = tables[plane_table[plane]]
        for d in deltas:
            b.code(unary(len(keys)) if d is None else unary(keys.index(d)))
    b.put(0xFFFFFE, 24)
    b.put(0, 2)
    b.put(height, 13)
    b.put(0, 1)
    b.align()
    data = b.data()
    used = len(data) % SECTOR
    pad = SECTOR - used if used else 0
    if pad < 4:
        pad += SECTOR
    return data + bytes(pad)


def uniform(level, y, c1, c2):
    w, h, _ = LEVELS[level]
    return (bytes([y]) * (w * h), bytes([c1]) * (w * h // 4), bytes([c2]) * (w * h // 4))


def pack(planes, orientation=0, overview=False, stream4=None, stream16=None):
    """planes: {level: (Y, C1, C2)} for levels 1 to 3 (missing levels are zeros)."""
    out = bytearray(STREAM4_SECTOR * SECTOR if stream4 is not None else 384 * SECTOR)
    if overview:
        out[0:7] = b'PCD_OPA'
    else:
        out[2048:2055] = b'PCD_IPI'
    out[3586] = orientation & 3
    for level, (w, h, sector) in LEVELS.items():
        y, c1, c2 = planes.get(level, uniform(level, 0, 0, 0))
        assert len(y) == w * h and len(c1) == len(c2) == w * h // 4
        pos = sector * SECTOR
        half = w // 2
        for pair in range(h // 2):
            for part in (y[2 * pair * w:(2 * pair + 2) * w], c1[pair * half:(pair + 1) * half],
                         c2[pair * half:(pair + 1) * half]):
                out[pos:pos + len(part)] = part
                pos += len(part)
    if stream4 is not None:
        out += stream4
        if stream16 is not None:
            # The reader seeks 12 sectors past the end of the last block it read.
            out += bytes(12 * SECTOR) + stream16
    return bytes(out)


def write(folder, name, data):
    with open(os.path.join(folder, name), 'wb') as f:
        f.write(data)


def uniform_planes(y, c1, c2):
    return {level: uniform(level, y, c1, c2) for level in LEVELS}


def block_planes(level, size, inside, outside):
    """Neutral chroma; luma `inside` in the top-left size x size of `level`."""
    planes = uniform_planes(outside, 156, 137)
    w, h, _ = LEVELS[level]
    y = bytearray(planes[level][0])
    for r in range(size):
        y[r * w:r * w + size] = bytes([inside]) * size
    planes[level] = (bytes(y), planes[level][1], planes[level][2])
    return planes


END4 = stream([[0]], [], 1024)
END16 = stream([[0], [0], [0]], [], 2048)


def make_all(root):
    folder = os.path.join(root, 'pcd')
    os.makedirs(folder, exist_ok=True)
    # Uniform colours, with end-mark-only streams so that every index reads.
    for y, c1, c2 in ((100, 156, 137), (128, 100, 200), (90, 200, 60), (255, 156, 137)):
        write(folder, 'uniform_%d_%d_%d.pcd' % (y, c1, c2),
              pack(uniform_planes(y, c1, c2), stream4=END4, stream16=END16))
    # A bright block in the top-left corner of Base/16, every orientation.
    for o in range(4):
        write(folder, 'block_o%d.pcd' % o, pack(block_planes(1, 16, 255, 0), orientation=o))
    write(folder, 'overview.pcd', pack(uniform_planes(100, 156, 137), overview=True))

    grey = uniform_planes(100, 156, 137)
    tables4 = [[10, 0]]
    tables16 = [[-10, 0], [0], [0]]
    row5 = (0, 5, [10] * 1536)
    write(folder, 'corr4_row5.pcd', pack(grey, stream4=stream(tables4, [row5], 1024), stream16=END16))
    write(folder, 'corr16_row9.pcd',
          pack(grey, stream4=stream(tables4, [row5], 1024), stream16=stream(tables16, [(0, 9, [-10] * 3072)], 2048)))
    # A code no entry has, in the middle of row 5; row 7 after it.
    write(folder, 'corr4_badcode.pcd',
          pack(grey, stream4=stream(tables4, [(0, 5, [10] * 700 + [None] + [10] * 835), (0, 7, [10] * 1536)], 1024)))
    # 3000 codes in one luma row: +10 for the first 1536, -50 after.
    write(folder, 'corr4_longrow.pcd',
          pack(grey, stream4=stream([[10, -50]], [(0, 5, [10] * 1536 + [-50] * 1464)], 1024)))
    # Faults that make the stream invalid.
    write(folder, 'fault_code17.pcd', pack(grey, stream4=stream([[10, 0]], [row5], 1024, long_code=True)))
    write(folder, 'fault_plane1.pcd', pack(grey, stream4=stream(tables4, [(1, 5, [10] * 4)], 1024)))
    write(folder, 'fault_plane2.pcd', pack(grey, stream4=stream(tables4, [(2, 4, [10] * 4)], 1024)))
    write(folder, 'fault_row5000.pcd', pack(grey, stream4=stream(tables4, [(0, 5000, [10] * 4)], 1024)))
    # A 4Base stream of zeros only: one table entry, then no sync at all.
    write(folder, 'zeros4.pcd', pack(grey) + bytes(4 * SECTOR) + bytes(8 * SECTOR))
    # Both streams with a few rows in every plane, each stream within one
    # sector, for cutting.
    rng = random.Random(33)
    keys16 = [[1, -3, -2, -1, 0, 2, 3], [-2, 0, 2], [-1, 0, 1]]
    rows16 = [(0, 40, [rng.choice(keys16[0]) for _ in range(300)]), (2, 41, [rng.choice(keys16[1]) for _ in range(300)]),
              (3, 100, [rng.choice(keys16[2]) for _ in range(300)]), (0, 2047, [1] * 3072)]
    rows4 = [(0, 0, [10] * 1536), (0, 512, [rng.choice([10, 0]) for _ in range(300)]), (0, 1023, [10] * 1536)]
    write(folder, 'both_streams.pcd', pack(grey, stream4=stream(tables4, rows4, 1024),
                                            stream16=stream(keys16, rows16, 2048)))


def bench_pack(path):
    """A 64Base pack of a smooth picture with corrections on every row of both levels."""
    planes = {}
    for level, (w, h, _) in LEVELS.items():
        y = bytes((40 + (x * 160) // w + (r * 40) // h) & 0xFF for r in range(h) for x in range(w))
        c1 = bytes((120 + (x * 70) // (w // 2)) & 0xFF for r in range(h // 2) for x in range(w // 2))
        c2 = bytes((110 + (r * 60) // (h // 2)) & 0xFF for r in range(h // 2) for x in range(w // 2))
        planes[level] = (y, c1, c2)
    rng = random.Random(6)
    keys = [-2, -1, 0, 1, 2]
    rows4 = [(0, r, [rng.choice(keys) for _ in range(1536)]) for r in range(1024)]
    keys16 = [keys, [-1, 0, 1], [-1, 0, 1]]
    rows16 = []
    for r in range(2048):
        rows16.append((0, r, [rng.choice(keys) for _ in range(3072)]))
        if r % 2 == 0:
            rows16.append((2, r, [rng.choice(keys16[1]) for _ in range(1536)]))
            rows16.append((3, r, [rng.choice(keys16[2]) for _ in range(1536)]))
    data = pack(planes, stream4=stream([keys], rows4, 1024), stream16=stream(keys16, rows16, 2048))
    with open(path + '.tmp', 'wb') as f:
        f.write(data)
    os.replace(path + '.tmp', path)


def expect(pack_path, index, ycc_path, rgb_path):
    w, h, sector = LEVELS[index]
    with open(pack_path, 'rb') as f:
        data = f.read()
    with open(ycc_path, 'rb') as f:
        ycc = bytearray(f.read())
    assert len(ycc) == w * h * 3, (len(ycc), w, h)
    # The first stored C1 and C2 rows follow the first two luma rows.
    base = sector * SECTOR + 2 * w
    for k in (1, 2):
        s = data[base + (k - 1) * (w // 2):base + k * (w // 2)]
        ycc[3 * 3 + k] = (s[1] + s[2] + 1) >> 1
    out = bytearray()
    for i in range(0, len(ycc), 3):
        out += bytes(ycc_to_rgb(ycc[i], ycc[i + 1], ycc[i + 2]))
    with open(rgb_path, 'wb') as f:
        f.write(out)


def main(argv):
    if len(argv) == 5 and argv[0] == '--expect':
        expect(argv[1], int(argv[2]), argv[3], argv[4])
    elif len(argv) == 2 and argv[0] == '--bench':
        bench_pack(argv[1])
    elif len(argv) == 1:
        make_all(argv[0])
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
