#!/usr/bin/env bash
# saver_res.dll: a resource-only module with every resource of the screen
# saver (each .rc under saver/), for the tests that use the saver's dialogs,
# icon and pictures in-process. Needs the MinGW-w64 resource compiler; skipped without it.
set -euo pipefail
out=$1
dll=$out/saver_res.dll
command -v x86_64-w64-mingw32-windres >/dev/null || exit 0
saver=$(cd .. && pwd)
if [ -f "$dll" ] && [ -z "$(find "$saver" \( -name '*.rc' -o -name '*_res.h' -o -path '*/res/*' -o -name fixtures.sh \) \
     -newer "$dll" | head -1)" ]; then
  exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
objects=()
n=0
while IFS= read -r rc; do
  n=$((n + 1))
  x86_64-w64-mingw32-windres -I "$saver" --include-dir "$saver" "$rc" -O coff -o "$tmp/res$n.o"
  objects+=("$tmp/res$n.o")
done < <(find "$saver" -name '*.rc' | sort)
x86_64-w64-mingw32-gcc -shared -nostdlib -Wl,-e,0 -o "$tmp/saver_res.dll" "${objects[@]}"
mv "$tmp/saver_res.dll" "$dll"
