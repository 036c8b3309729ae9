#!/usr/bin/env bash
# picturetool as a user runs it, on a private display:
#   picturetool_check.sh BUILD FIXTURES depth16   16 bits are no true colour, and every pixel byte but
#       the last three of the written BMP has its low three bits 0
#   picturetool_check.sh BUILD FIXTURES grid      a database of a JPEG, a BMP and
#       "C05X" at 1920x1080 with 6 x 7 cells: layout 1 writes 1918x1080, layout 0 274x180
set -euo pipefail
build=$1 fixtures=$2 mode=$3
work=$(mktemp -d "$build/picturetool_check.XXXXXX")
trap 'rm -rf "$work"' EXIT
tool=$build/bin/picturetool.exe
run() { "$build/wine-run" "$tool" "$@"; }
winpath() { echo "Z:$1" | tr / '\\'; }

# 24-bit BMP: "width height" and the pixel bytes' checks in Python.
check_bmp() { # file width height lowbits(0/1)
  python3 - "$@" <<'PY'
import struct, sys
path, w, h, low = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == "1"
b = open(path, "rb").read()
assert b[:2] == b"BM", "not a BMP"
off, = struct.unpack_from("<I", b, 10)
bw, bh = struct.unpack_from("<ii", b, 18)
bits, = struct.unpack_from("<H", b, 28)
assert (bw, abs(bh), bits) == (w, h, 24), f"{bw}x{bh}x{bits}, wanted {w}x{h}x24"
stride = (w * 3 + 3) & ~3
rows = [b[off + y * stride: off + y * stride + w * 3] for y in range(h)]
if bh > 0:
    rows.reverse()
data = b"".join(rows)
assert len(set(data)) > 16, "a flat picture"
if low:
    bad = [i for i, v in enumerate(data[:-3]) if v & 7]
    assert not bad, f"{len(bad)} bytes keep low bits, first at {bad[0]}"
print(f"{path}: {w}x{h} ok")
PY
}

case $mode in
depth16)
  out=$work/depth16.bmp
  VESKO_GUI=1 VESKO_XVFB_DEPTH=16 run --screen 640x480 --grid 2x2 --layout 1 \
    --name "$(winpath "$fixtures/sp_photo.jpg")" "$(winpath "$out")" | tr -d '\r' >"$work/out.txt"
  cat "$work/out.txt"
  # 2^16 colours are not above 65,536: no true colour, so the picture is reduced.
  grep -qx "true colour: 0" "$work/out.txt" || { echo "picturetool_check.sh: 16 bits taken for true colour" >&2; exit 1; }
  check_bmp "$out" 640 480 1 ;;
grid)
  python3 - "$work/bilder.dat" "$(winpath "$fixtures/sp_photo.jpg")" "$(winpath "$fixtures/sp_photo.bmp")" C05X <<'PY'
import struct, sys
with open(sys.argv[1], "wb") as f:
    for n, name in enumerate(sys.argv[2:]):
        r = bytearray(622)
        r[0:2] = b"M\0"
        struct.pack_into("<ii", r, 2, 4, n + 1)
        struct.pack_into("<HHHHHH", r, 10, 2, 0x7F, 0, 24, 1, 12)
        struct.pack_into("<i", r, 98, 5)
        r[102:102 + len(name)] = name.encode("cp1252")
        f.write(r)
PY
  for layout in 1 0; do
    for try in 1 2 3; do
      out=$work/grid$layout-$try.bmp
      VESKO_GUI=1 run --screen 1920x1080 --grid 6x7 --layout $layout --database "$(winpath "$work/bilder.dat")" \
        --program-folder "$(winpath "$build/bin")\\" "$(winpath "$out")" | tr -d '\r'
      if [ $layout = 1 ]; then check_bmp "$out" 1918 1080 0; else check_bmp "$out" 274 180 0; fi
    done
  done ;;
*) echo "picturetool_check.sh: unknown mode $mode" >&2; exit 2 ;;
esac
