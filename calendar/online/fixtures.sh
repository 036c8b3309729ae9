#!/usr/bin/env bash
# Online page fixtures (prefix online_): a thumbnail-sized JPEG and a
# 640x480 preview made by cjpeg, and a BMP of the same picture for answers
# that are no JPEG.
set -euo pipefail
out=$1
stamp=$out/online_done
if [ -f "$stamp" ] && [ "$stamp" -nt fixtures.sh ]; then
  exit 0
fi
cd "$out"
q() { "$@" >/dev/null 2>&1 || { echo "fixtures.sh: $* failed" >&2; exit 1; }; }

q convert -size 150x112 gradient:'#40a0ff-#f0f0a0' -fill '#208030' -draw 'rectangle 0,80 150,112' \
  -fill '#ffd040' -draw 'circle 110,30 110,45' -depth 8 online_thumb.ppm
cjpeg -quality 90 online_thumb.ppm >online_thumb.jpg
q convert -size 640x480 gradient:'#4080ff-#ffe0a0' -fill '#306020' -draw 'rectangle 0,330 640,480' \
  -fill '#ffd040' -draw 'circle 480,120 480,180' -depth 8 online_preview.ppm
cjpeg -quality 90 online_preview.ppm >online_preview.jpg
q convert online_thumb.ppm BMP3:online_thumb.bmp
rm -f online_thumb.ppm online_preview.ppm
touch "$stamp"
