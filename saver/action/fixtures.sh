#!/usr/bin/env bash
# Action thread fixtures (prefix sa_): a lossless JPEG 2000 photograph of noise
# big enough that reading it takes seconds, for a key pressed while it loads.
set -euo pipefail
out=$1
stamp=$out/sa_done
if [ -f "$stamp" ] && [ "$stamp" -nt fixtures.sh ]; then
  exit 0
fi
cd "$out"
q() { "$@" >/dev/null 2>&1 || { echo "fixtures.sh: $* failed" >&2; exit 1; }; }

# Soft colours under strong grain: lossless coding keeps every grain, so the
# decoder has the most work per pixel.
q convert -size 400x260 xc: -seed 9 +noise Random -filter Gaussian -resize '4000x2600!' \
  -seed 3 -attenuate 0.3 +noise Gaussian -depth 8 sa_slow.ppm
# No rate or quality given: opj_compress codes losslessly (5/3 wavelet, RCT).
q opj_compress -i sa_slow.ppm -o sa_slow.jp2
rm -f sa_slow.ppm
touch "$stamp"
