#!/bin/sh
# Screen saver picture benchmark under Wine (windows preset built first):
# ReadAndFitImage of a 12 MP JPEG to 1918x1080 (decode, bilinear cover, cut,
# bitmap), timed in-process by picturetool --repeat on a private Xvfb of depth
# 24, against ImageMagick's
#   convert big.jpg -filter Triangle -resize 1918x1080^ -gravity center -extent 1918x1080 ppm:-
# timed as the command's wall time less that of a 1x1 convert. Both with 8
# threads, warm cache, median of RUNS (default 10). Prints ours / ImageMagick
# (target: below 1.0) and, for reference only, vipsthumbnail's time, which
# decodes the JPEG at a reduced size.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
W=$ROOT/build/windows
OUT=$ROOT/build/bench-saver
RUNS=${RUNS:-10}
IM=convert-im6.q16
SIZE=1918x1080
export MAGICK_THREAD_LIMIT=8 VIPS_CONCURRENCY=8
mkdir -p "$OUT"
[ -f "$W/bin/picturetool.exe" ] || { echo "saver bench: build the windows preset first" >&2; exit 1; }

# 4000x3000, quality 92, from a month photograph with noise so that it
# decodes like a photograph.
big=$OUT/big.jpg
if [ ! -f "$big" ]; then
    $IM "$ROOT/calendar/wallpaper/assets/c07x.jpg" -filter Catrom -resize '4000x3000!' -seed 48 \
        -attenuate 0.4 +noise Gaussian -quality 92 "$big"
fi

fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r num <"$fifo" || true
rm -f "$fifo"
[ -n "${num:-}" ] || { echo "saver bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$num VESKO_GUI_DISPLAY=:$num VESKO_GUI=1
export VESKO_WINEPREFIX=$W/wineprefix
trap '"$W/wine-run" --server-stop; kill $xvfb 2>/dev/null || true' EXIT
"$W/wine-run" --server-start
winpath() { "$W/wine-run" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Wall milliseconds of one command.
wall_ms() {
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    echo "$start $end" | awk '{ printf "%.2f\n", ($2 - $1) / 1e6 }'
}

runs() { # command...
    "$@" >/dev/null 2>&1   # warm the cache
    i=0
    while [ $i -lt "$RUNS" ]; do
        wall_ms "$@"
        i=$((i + 1))
    done | median
}

$IM -size 1x1 xc:gray "$OUT/one.png"
base=$(runs $IM "$OUT/one.png" ppm:-)
echo "ImageMagick start-up (1x1 convert): $base ms (median of $RUNS)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

ours=$("$W/wine-run" "$W/bin/picturetool.exe" --repeat "$RUNS" --size "$SIZE" "$(winpath "$big")" | tr -d '\r' |
    sed -n 's/^median_ms //p')
[ -n "$ours" ] || { echo "saver bench: picturetool failed" >&2; exit 1; }
wall=$(runs $IM "$big" -filter Triangle -resize "${SIZE}^" -gravity center -extent "$SIZE" ppm:-)
echo "$SIZE: ours $ours ms, ImageMagick $wall - $base ms, ratio ours / ImageMagick $(echo "$ours $wall $base" |
    awk '{ printf "%.2f", $1 / ($2 - $3) }') (median of $RUNS)"
# This vipsthumbnail spells "--crop centre" as "--smartcrop centre".
vips=$(runs vipsthumbnail "$big" --size "$SIZE" --smartcrop centre -o "$OUT/vips.ppm")
echo "$SIZE: vipsthumbnail $vips ms wall (reference only: it decodes at a reduced size)"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# The running saver's animation: CPU, slide presentation and fade frames.
"$W/wine-run" --server-stop
kill $xvfb 2>/dev/null || true
trap - EXIT
"$ROOT/bench/saver/animation.sh"
