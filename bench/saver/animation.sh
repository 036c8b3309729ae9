#!/bin/sh
# Screen-saver animation benchmark under Wine (windows preset built first; run.sh
# runs it after the picture loading).
# A private Xvfb of 1920x1080x24 with its framebuffer in a file (-fbdir), the
# test build veskosaver_test.scr /s in a virtual desktop, real time, a fixed
# seed, SECONDS (default 120) a run; first with the default settings (Speed 70,
# Pause 160, calendar on 6 x 7), then at Speed 80 and at Speed 10. Per run:
#  - CPU of the action thread (its dump) and of the whole process
#    (/proc/PID/stat) as % of one core; target under 25 % for the process;
#  - the framebuffer sampler's median gap between changes of a pixel during
#    slides (effect 11 fixed) over the slide frame time; target <= 1.5;
#  - the mean cross-fade frame (read-back, blend, draw) from the dump over
#    the 50 ms frame of a random-cell fade; target <= 0.25.
# No peer draws this animation: the figures stand against their targets.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
W=$ROOT/build/windows
OUT=$ROOT/build/bench-saver
SECONDS_RUN=${SECONDS:-120}
mkdir -p "$OUT"
[ -f "$W/bin/veskosaver_test.scr" ] && [ -f "$W/bin/saverctltool.exe" ] || {
    echo "saver bench: build the windows preset first" >&2; exit 1; }

fb=$(mktemp -d)
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 5 -screen 0 1920x1080x24 -fbdir "$fb" -nolisten tcp 5>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r num <"$fifo" || true
rm -f "$fifo"
[ -n "${num:-}" ] || { echo "saver bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$num
export VESKO_WINEPREFIX=$W/wineprefix
trap '"$W/wine-run" --server-stop; kill $xvfb 2>/dev/null || true; rm -rf "$fb"' EXIT
"$W/wine-run" --server-start
winpath() { "$W/wine-run" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

key='HKCU\Software\Brantlow\Desktop\840\SCR'
set_value() { "$W/wine-run" reg add "$key" /v "$1" /t REG_DWORD /d "$2" /f >/dev/null; }

# run NAME SPEED PAUSE CALENDAR ROWS COLUMNS EFFECT ("" free)
run() {
    name=$1
    dump=$OUT/dump-$name
    rm -rf "$dump"
    mkdir -p "$dump"
    "$W/wine-run" reg delete "$key" /f >/dev/null 2>&1 || true
    set_value SpeedAnimation "$2"
    set_value Pause "$3"
    set_value Calendar "$4"
    set_value Rows "$5"
    set_value Columns "$6"
    # Through wine-run, in the prefix the settings were written to.
    VESKO_TEST_SEED=4711 VESKO_TEST_EFFECT="$7" VESKO_TEST_DUMP=$(winpath "$dump") \
        "$W/wine-run" explorer.exe "/desktop=bench$name,1920x1080" "$(winpath "$W/bin/veskosaver_test.scr")" /s \
        </dev/null >/dev/null 2>&1 &
    sleep 5
    # The saver itself, not the explorer that started it in its desktop.
    pid=$(pgrep -f 'veskosaver_test\.scr' | while read -r p; do
        tr '\0' ' ' </proc/"$p"/cmdline | grep -q explorer || echo "$p"; done | tail -1)
    t0=$(awk '{ print $14 + $15 }' /proc/"$pid"/stat 2>/dev/null || echo 0)
    # A run of pixels in the top row, which slides first (effect 11 brings the
    # rows in from the top): a one-pixel push changes some of them each frame.
    # A lower row slides only after the ones above it (at Speed 10 the middle
    # row of three starts some 95 s in).
    points=$(seq 900 3 993 | sed 's/$/,100/' | tr '\n' ' ')
    # shellcheck disable=SC2086
    python3 "$ROOT/bench/saver/fbsample.py" "$fb/Xvfb_screen0" "$SECONDS_RUN" $points >"$OUT/samples-$name.txt"
    t1=$(awk '{ print $14 + $15 }' /proc/"$pid"/stat 2>/dev/null || echo 0)
    "$W/wine-run" explorer.exe "/desktop=bench$name,1920x1080" \
        "$(winpath "$W/bin/saverctltool.exe")" key 0x41 </dev/null >/dev/null 2>&1 || true
    for _ in $(seq 1 40); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.25
    done
    hz=$(getconf CLK_TCK)
    period=$((90 - $2))
    gap=none
    [ "$7" = "1,11,0" ] && gap=$(python3 "$ROOT/bench/saver/fbsample.py" gaps "$OUT/samples-$name.txt")
    awk -v name="$name" -v secs="$SECONDS_RUN" -v p0="$t0" -v p1="$t1" -v hz="$hz" -v gap="$gap" \
        -v frame=$((period + 8)) '
        $1 == "action" { action = $2 }
        $1 == "fadeframe" { fade = $2; fades = $3 }
        END {
            printf "%s: process %.1f %% of a core (target < 25), action thread %.1f s over the run",
                   name, 100 * (p1 - p0) / hz / secs, action
            if (gap != "none") printf "; slide change gap %s ms / frame %d ms = %.2f (target <= 1.5)", gap, frame, gap / frame
            if (fades > 0) printf "; fade frame %.2f ms / 50 ms = %.3f (target <= 0.25, %d frames)", fade, fade / 50, fades
            printf "\n"
        }' "$dump/cputime.txt" 2>/dev/null || echo "$name: no dump (the saver did not end cleanly)"
}

run default 70 160 1 6 7 ""
run slides80 80 20 0 3 3 "1,11,0"
run slides10 10 20 0 3 3 "1,11,0"
run fade 70 20 0 6 7 "1,21,1"
