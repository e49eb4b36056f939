#!/usr/bin/env bash
# The editor for Windows: Qt for Windows (built once into a cache by
# scripts/build-qt-windows.sh), then the editor against it (preset windows,
# build-windows/), then build-windows/brindlemoor-editor-VERSION-windows-x86_64.zip
# and its installer ...-setup.exe, then their test under wine
# (tests/windows/wine_window_test.sh).
#   scripts/windows-zip.sh                all of it; scripts/dev.sh windows
#                                         installs the packages first
#   scripts/windows-zip.sh --if-qt-built  the same if the Qt cache is there,
#                                         else a note and status 77 (skipped):
#                                         the test command's way
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"  # the presets are found in the current folder

if [ "${1:-}" = --if-qt-built ]; then
    if ! qt="$("$here/scripts/build-qt-windows.sh" --check 2>/dev/null)"; then
        echo "NOTE: the Windows zip and its window test under wine did not run:" \
            "Qt for Windows is not built. 'scripts/dev.sh windows' builds it once" \
            "(35-60 minutes) into a cache; from then on this test runs."
        exit 77
    fi
else
    qt="$("$here/scripts/build-qt-windows.sh")"
fi
export BRINDLEMOOR_QT_WINDOWS="$qt"

cmake --preset windows
cmake --build --preset windows --target windows_zip windows_installer \
    -j "$(nproc 2>/dev/null || echo 2)"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)"
zip="$here/build-windows/brindlemoor-editor-$version-windows-x86_64.zip"
[ -f "$zip" ] || {
    echo "windows-zip: $zip was not made" >&2
    exit 1
}
installer="${zip%.zip}-setup.exe"
echo "Made $zip ($(($(stat -c %s "$zip") / 1024)) KiB)"
echo "Made $installer ($(($(stat -c %s "$installer") / 1024)) KiB)"

xvfb-run -a "$here/tests/windows/wine_window_test.sh" "$zip" "$here/tests/data/states" "$installer"
