#!/usr/bin/env bash
# check-install-tree.sh BUILD_DIR APP_ID ICON_SIZE...
# Installs the editor component into a scratch DESTDIR with prefix /usr and
# checks that every file lies where the menu, the icon theme, the MIME
# database, man and Debian's documentation look for it.
set -euo pipefail
build="$1"
id="$2"
shift 2
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr --component editor >/dev/null

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

usr="$root/usr"
[ -x "$usr/bin/brindlemoor-editor" ] || fail "usr/bin/brindlemoor-editor missing or not executable"
desktop="$usr/share/applications/$id.desktop"
metainfo="$usr/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || fail "usr/share/applications/$id.desktop missing"
[ -f "$metainfo" ] || fail "usr/share/metainfo/$id.metainfo.xml missing"
[ -f "$usr/share/mime/packages/$id.xml" ] || fail "usr/share/mime/packages/$id.xml missing"
doc="$usr/share/doc/brindlemoor-editor"
[ -f "$doc/changelog.gz" ] || fail "usr/share/doc/brindlemoor-editor/changelog.gz missing"
if [ -f "$doc/copyright" ]; then
    head -n 1 "$doc/copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "copyright is not in the machine-readable format"
else
    fail "usr/share/doc/brindlemoor-editor/copyright missing"
fi

man_page="$usr/share/man/man1/brindlemoor-editor.1.gz"
if [ -f "$man_page" ]; then
    if command -v man >/dev/null; then
        # man prints groff's complaints about the page on stderr.
        warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$man_page" 2>&1 >/dev/null)" ||
            fail "man cannot format the man page"
        [ -z "$warnings" ] || fail "man page warnings: $warnings"
        LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man -l "$man_page" 2>/dev/null |
            grep -q 'brindlemoor-editor \[--help\] \[--version\] \[file\]' ||
            fail "man page lacks the synopsis"
    else
        fail "man is missing (package man-db)"
    fi
else
    fail "usr/share/man/man1/brindlemoor-editor.1.gz missing"
fi

for size in "$@"; do
    png="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
    if [ ! -f "$png" ]; then
        fail "hicolor ${size}x${size} icon missing"
        continue
    fi
    # The PNG header holds width and height as big-endian numbers at 16..23.
    dims="$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')"
    [ "$dims" = "${size}x${size}" ] || fail "hicolor ${size}x${size} icon is $dims"
done
svg="$usr/share/icons/hicolor/scalable/apps/$id.svg"
if [ -f "$svg" ]; then
    grep -q '<svg' "$svg" || fail "scalable icon is not an SVG"
else
    fail "hicolor scalable icon missing"
fi

if [ -f "$desktop" ]; then
    grep -qx "Icon=$id" "$desktop" || fail "desktop entry does not name the icon $id"
    grep -qx "Exec=brindlemoor-editor %f" "$desktop" ||
        fail "desktop entry does not start brindlemoor-editor with the chosen file"
fi
if [ -f "$metainfo" ]; then
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
        fail "metainfo does not point at $id.desktop"
fi
if [ -f "$desktop" ] && [ -f "$metainfo" ]; then
    bash "$here/validate-entries.sh" "$desktop" "$metainfo" >/dev/null || fail "installed entries do not validate"
fi

# Nothing outside the places above.
allowed=(
    "bin/brindlemoor-editor"
    "share/applications/$id\.desktop"
    "share/metainfo/$id\.metainfo\.xml"
    "share/icons/hicolor/[^/]+/apps/$id\.(png|svg)"
    "share/mime/packages/$id\.xml"
    "share/man/man1/brindlemoor-editor\.1\.gz"
    "share/doc/brindlemoor-editor/(copyright|changelog\.gz)"
)
pattern="$(IFS='|' && echo "^\./usr/(${allowed[*]})$")"
extra="$(cd "$root" && find . -type f | grep -Ev "$pattern" || true)"
[ -z "$extra" ] || fail "unexpected files installed: $extra"

if [ "$failed" -ne 0 ]; then
    echo "Installed tree:"
    (cd "$root" && find . -type f | sort)
    exit 1
fi
echo "install tree ok"
