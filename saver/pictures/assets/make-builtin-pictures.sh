#!/bin/sh
# Makes the screen saver's two built-in pictures jpg_01_00.j2k and
# jpg_02_00.j2k (resources "BITMAPS" JPG_01_00 and JPG_02_00): photographs of
# a Debian wallpaper package scaled to 1920 x 1200 (cut from the middle) and
# encoded once, lossy, as raw JPEG 2000 code streams of about 200 KB. Run by
# hand after installing the package named in CREDITS; the results are
# committed, so the build needs no JPEG 2000 tools. Needs djpeg, the netpbm
# tools and opj_compress.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
B=${BACKGROUNDS:-/usr/share/backgrounds}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# number  source file
PICTURES="
01 $B/mate/nature/Aqua.jpg
02 $B/mate/nature/TwoWings.jpg
"

echo "$PICTURES" | while read -r number src; do
    [ -n "$number" ] || continue
    djpeg -ppm "$src" > "$TMP/full.ppm"
    set -- $(pnmfile -size "$TMP/full.ppm")
    if [ $(( $1 * 1200 )) -ge $(( $2 * 1920 )) ]; then
        pamscale -filter sinc -height 1200 "$TMP/full.ppm" > "$TMP/s.ppm"
    else
        pamscale -filter sinc -width 1920 "$TMP/full.ppm" > "$TMP/s.ppm"
    fi
    set -- $(pnmfile -size "$TMP/s.ppm")
    pamcut -left $(( ($1 - 1920) / 2 )) -top $(( ($2 - 1200) / 2 )) -width 1920 -height 1200 "$TMP/s.ppm" \
        > "$TMP/picture.ppm"
    # Rate 34: 6.9 MB of samples to about 200 KB.
    opj_compress -i "$TMP/picture.ppm" -o "$TMP/picture.j2k" -r 34 >/dev/null
    cp "$TMP/picture.j2k" "$HERE/jpg_${number}_00.j2k"
done
