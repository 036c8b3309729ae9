#!/usr/bin/env bash
# Photo CD fixtures: gen_pcd.py's packs, and a pack ImageMagick writes from a
# 768x512 plasma with its own plane decode at indices 1 to 3 mapped to the
# R,G,B the reader should give (gen_pcd.py --expect).
set -euo pipefail
out=$1/pcd
im=convert-im6.q16
python3 ./gen_pcd.py "$1"
q() { "$@" >/dev/null 2>&1 || { echo "fixtures.sh: $* failed" >&2; exit 1; }; }
q $im -seed 3 -size 768x512 plasma:fractal -depth 8 "$out/im_plasma.ppm"
q $im "$out/im_plasma.ppm" "$out/im_plasma.pcd"
for i in 1 2 3; do
  # The dump is Y, C1, C2 unconverted: ImageMagick keeps the pack's samples.
  $im "$out/im_plasma.pcd[$i]" -set colorspace sRGB -depth 8 "rgb:$out/im_plasma_$i.ycc" 2>/dev/null
  python3 ./gen_pcd.py --expect "$out/im_plasma.pcd" "$i" "$out/im_plasma_$i.ycc" "$out/im_plasma_$i.rgb"
done
rm -f "$out/im_plasma.ppm"
