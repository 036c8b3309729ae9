#!/bin/sh
# HTTP client benchmark under Wine (windows preset built first): DownloadToFile
# of 2,000,000 bytes from the loopback web server (tests/webserver/server.py),
# timed in-process by httptool, against
#   curl -s -o /dev/null -w '%{time_total}' URL
# of the same URL; median of RUNS (default 10) each, warm. Prints
# ours / curl (target: within 3x), then where our time goes: the median of
# each step of a download (httptool --steps, a run of its own). Then one pass
# of the thumbnail worker over a catalogue of 50 missing thumbnails (it pauses
# 96 ms per thumbnail and 32 ms per block on purpose), reported as it is.
set -eu
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
W=$ROOT/build/windows
OUT=$ROOT/build/bench-http
RUNS=${RUNS:-10}
[ -f "$W/bin/httptool.exe" ] || { echo "http bench: build the windows preset first" >&2; exit 1; }
command -v curl >/dev/null 2>&1 || DEBIAN_FRONTEND=noninteractive apt-get install -y -q curl >/dev/null
rm -rf "$OUT"
mkdir -p "$OUT/root/A3" "$OUT/root/A1" "$OUT/data/online/thumbs"

python3 - "$OUT" <<'PY'
import os, struct, sys
out = sys.argv[1]
with open(os.path.join(out, "root", "A3", "big.jpg"), "wb") as f:
    f.write(bytes(range(256)) * (2000000 // 256) + bytes(2000000 % 256))
records = b""
for i in range(50):
    name = "t%02d.jpg" % i
    with open(os.path.join(out, "root", "A1", name), "wb") as f:
        f.write(b"\xff\xd8\xff\xe0" + os.urandom(6000))
    records += struct.pack("<ii", 1056684959, 0) + name.encode().ljust(40, b"\0")
with open(os.path.join(out, "data", "onlinefotos.dat"), "wb") as f:
    f.write(records)
PY

timeout 600 python3 "$ROOT/tests/webserver/server.py" --root "$OUT/root" --result "$OUT/server.txt" >"$OUT/server.log" 2>&1 &
server=$!
export VESKO_WINEPREFIX=$W/wineprefix
trap '"$W/wine-run" --server-stop; kill $server 2>/dev/null || true' EXIT
i=0
while [ ! -s "$OUT/server.txt" ] && [ $i -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
port=$(cut -d' ' -f1 "$OUT/server.txt")
[ -n "$port" ] || { echo "http bench: the web server did not start" >&2; exit 1; }
url="http://127.0.0.1:$port/foto/raridavezazezud.php?A=3&B=big.jpg&P=KV840"
"$W/wine-run" --server-start
winpath() { "$W/wine-run" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
ours=$("$W/wine-run" "$W/bin/httptool.exe" "$url" "$(winpath "$OUT/data/big.jpg")" "$RUNS" | tr -d '\r' |
    sed -n 's/^median_ms //p')
[ -n "$ours" ] || { echo "http bench: httptool failed" >&2; exit 1; }
cmp "$OUT/root/A3/big.jpg" "$OUT/data/big.jpg" || { echo "http bench: the download differs" >&2; exit 1; }
curl -s -o /dev/null "$url"   # warm
theirs=$(i=0; while [ $i -lt "$RUNS" ]; do
    curl -s -o /dev/null -w '%{time_total}\n' "$url" | awk '{ printf "%.2f\n", $1 * 1000 }'
    i=$((i + 1))
done | median)
echo "DownloadToFile 2,000,000 bytes: ours $ours ms, curl $theirs ms, ratio ours / curl $(echo "$ours $theirs" |
    awk '{ printf "%.2f", $1 / $2 }') (median of $RUNS)"

echo "steps of one download, median of $RUNS in ms (calls):"
"$W/wine-run" "$W/bin/httptool.exe" --steps "$url" "$(winpath "$OUT/data/steps.jpg")" "$RUNS" | tr -d '\r' |
    sed -n 's/^step_ms /  /p; s/^cursor_ms /  wait cursor /p; s/^file_ms /  work file alone: /p;
            s/^without_connected_state_ms /  whole download less the connected state /p;
            s/^median_ms /  whole download (this run) /p'

pass=$("$W/wine-run" "$W/bin/httptool.exe" "http://127.0.0.1:$port/foto/raridavezazezud.fotos" - 1 \
    "$(winpath "$OUT/data")\\" | tr -d '\r' | sed -n 's/^pass_ms //p')
got=$(ls "$OUT/data/online/thumbs" | wc -l)
echo "thumbnail worker: one pass over 50 missing thumbnails took $pass ms, $got thumbnails arrived"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
