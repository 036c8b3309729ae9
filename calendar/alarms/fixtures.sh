#!/usr/bin/env bash
# "alarm folder/marker.exe": a small program (MinGW) for the program action's
# test, in a folder whose name has a blank. It writes its command line to the
# file that VESKO_MARKER_OUT names. Skipped without the MinGW-w64 compiler.
set -euo pipefail
out=$1
exe="$out/alarm folder/marker.exe"
command -v x86_64-w64-mingw32-gcc >/dev/null || exit 0
[ -f "$exe" ] && [ "$exe" -nt fixtures.sh ] && exit 0
mkdir -p "$out/alarm folder"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat >"$tmp/marker.c" <<'C'
#include <windows.h>
#include <stdio.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR arguments, int show)
{
    char path[MAX_PATH];
    (void)instance, (void)previous, (void)arguments, (void)show;
    if (!GetEnvironmentVariableA("VESKO_MARKER_OUT", path, MAX_PATH))
        return 1;
    FILE* f = fopen(path, "wb");
    if (!f)
        return 1;
    fputs(GetCommandLineA(), f);
    fclose(f);
    return 0;
}
C
x86_64-w64-mingw32-gcc -O2 -mwindows -static-libgcc -o "$tmp/marker.exe" "$tmp/marker.c"
mv "$tmp/marker.exe" "$exe"
