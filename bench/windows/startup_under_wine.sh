#!/usr/bin/env bash
# Start-up to the first shown window under wine: the editor (with no file)
# against a bare QMainWindow with a menu bar, both built against the same Qt
# and run from the zip's folder in a fresh wine prefix, in turn. The first
# run of each is the cold one; the median of the rest is the warm figure.
# Each time is from starting wine to the program's "shown" line.
#   xvfb-run -a bench/windows/startup_under_wine.sh BUILD-WINDOWS [RUNS]
# after `cmake --build --preset windows --target windows_zip windows_startup_bench`.
set -euo pipefail

build="$(realpath "$1")"
runs="${2:-15}"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
zip="$build/brindlemoor-editor-$version-windows-x86_64.zip"
[ -f "$zip" ] || {
    echo "no $zip" >&2
    exit 1
}
wine="$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)"
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"

work="$(mktemp -d)"
export WINEPREFIX="$work/wine" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
trap '"$wineserver" -k 2>/dev/null || true; rm -rf "$work"' EXIT
"$wine" wineboot -i >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
python3 -m zipfile -e "$zip" "$work/unpacked"
app="$(echo "$work"/unpacked/*)"
cp "$build/windows_startup_editor.exe" "$build/windows_startup_bare.exe" "$app/"
# Both programs start alike: the wine server keeps running between them.
"$wineserver" -p 2>/dev/null || true  # one may run already, from wineboot

once() {  # once PROGRAM: milliseconds from start to the first shown window
    local start line
    start=$(date +%s%N)
    line="$("$wine" "$app/$1.exe" | head -n 1)"
    [[ "$line" == shown* ]] || {
        echo "$1 reported '$line'" >&2
        exit 1
    }
    echo $((($(date +%s%N) - start) / 1000000))
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

editor=()
bare=()
for i in $(seq "$runs"); do
    editor+=("$(once windows_startup_editor)")
    bare+=("$(once windows_startup_bare)")
done
editor_warm="$(printf '%s\n' "${editor[@]:1}" | median)"
bare_warm="$(printf '%s\n' "${bare[@]:1}" | median)"
echo "editor: cold ${editor[0]} ms, warm median ${editor_warm} ms"
echo "bare window with a menu bar: cold ${bare[0]} ms, warm median ${bare_warm} ms"
awk -v e="$editor_warm" -v b="$bare_warm" -v ec="${editor[0]}" -v bc="${bare[0]}" \
    'BEGIN { printf "ratio editor/bare: warm %.2f, cold %.2f\n", e / b, ec / bc }'
