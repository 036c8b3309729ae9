#!/usr/bin/env bash
# Screen saver picture fixtures (prefix sp_): BMPs for the exact fit, the
# column ramp and the scaled picture, hostile files (empty, truncated, one
# pixel wide or high, a frame header of 60000 x 60000), a GIF, a JPEG 2000
# code stream named .jp2, and a photograph-like JPEG for the database.
set -euo pipefail
out=$1
stamp=$out/sp_done
if [ -f "$stamp" ] && [ "$stamp" -nt fixtures.sh ]; then
  exit 0
fi
cd "$out"
q() { "$@" >/dev/null 2>&1 || { echo "fixtures.sh: $* failed" >&2; exit 1; }; }

# Smooth colours with detail, blown up from a small canvas.
q convert -size 40x30 xc: -seed 7 +noise Random -filter Gaussian -resize '400x300!' -depth 8 sp_exact.ppm
q convert sp_exact.ppm BMP3:sp_exact.bmp
q convert sp_exact.ppm -resize '200x150!' -depth 8 BMP3:sp_small.bmp
# Every column of 800 has its own colour.
perl -e 'print "P6\n800 300\n255\n"; for $y (0..299) { for $x (0..799) { print pack("CCC", $x & 255, ($x >> 8) * 80 + ($y & 15), (($x * 7) + $y) & 255) } }' >sp_ramp.ppm
q convert sp_ramp.ppm BMP3:sp_ramp.bmp
rm -f sp_exact.ppm sp_ramp.ppm

: >sp_empty.jpg
q convert -size 640x480 gradient:'#204080-#e0c060' -depth 8 sp_photo.ppm
cjpeg -quality 90 sp_photo.ppm >sp_photo.jpg
head -c 3000 sp_photo.jpg >sp_truncated.jpg
# A frame header that claims 60000 x 60000 pixels over a small picture's data.
perl -e 'local $/; $_ = <STDIN>; s/\xFF\xC0(..)(.)(..)(..)/"\xFF\xC0$1$2" . pack("nn", 60000, 60000)/se; print' <sp_photo.jpg >sp_huge.jpg
q convert sp_photo.ppm -resize '320x240!' BMP3:sp_photo.bmp
q convert sp_photo.ppm -resize '64x48!' sp_probe.gif
q opj_compress -i sp_photo.ppm -o sp_stream.j2k
mv sp_stream.j2k sp_stream.jp2
rm -f sp_photo.ppm
perl -e 'print "P6\n10000 1\n255\n", "\x80" x 30000' >sp_wide.ppm
perl -e 'print "P6\n1 10000\n255\n", "\x80" x 30000' >sp_tall.ppm
q convert sp_wide.ppm BMP3:sp_wide.bmp
q convert sp_tall.ppm BMP3:sp_tall.bmp
rm -f sp_wide.ppm sp_tall.ppm
touch "$stamp"
