#!/usr/bin/env bash
# check-debian-package.sh BUILD_DIR APP_ID ICON_SIZE...
# Builds the Debian package with CPack into a scratch directory and checks its
# control fields (computed library dependencies, fonts), its file list, that
# its changelog names its version, and that lintian finds no error or warning.
set -euo pipefail
build="$1"
id="$2"
shift 2

for tool in cpack dpkg-deb dpkg-parsechangelog lintian; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (scripts/packages.txt lists the packages)"
        exit 1
    fi
done

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log"
    exit 1
fi
debs=("$out"/brindlemoor-editor_*.deb)
if [ ! -f "${debs[0]}" ]; then
    echo "FAIL: no brindlemoor-editor_*.deb built"
    cat "$out/cpack.log"
    exit 1
fi
deb="${debs[0]}"

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

[ "$(dpkg-deb -f "$deb" Package)" = brindlemoor-editor ] || fail "package name"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# Package names alone, one a line, without versions or alternatives.
names="$(tr ',|' '\n\n' <<<"$depends" | sed -E 's/\(.*\)//; s/^ +//; s/ +$//')"
for pkg in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins zlib1g \
    fonts-liberation2 fonts-liberation; do
    grep -qx "$pkg" <<<"$names" || fail "Depends lacks $pkg"
done

recommends="$(dpkg-deb -f "$deb" Recommends)"
echo "Recommends: $recommends"
tr ',|' '\n\n' <<<"$recommends" | sed -E 's/\(.*\)//; s/^ +//; s/ +$//' | grep -qx qt6-wayland ||
    fail "Recommends lacks qt6-wayland"

contents="$(dpkg-deb -c "$deb" | awk '{ print $NF }')"
expected=(
    ./usr/bin/brindlemoor-editor
    "./usr/share/applications/$id.desktop"
    "./usr/share/metainfo/$id.metainfo.xml"
    "./usr/share/icons/hicolor/scalable/apps/$id.svg"
    "./usr/share/mime/packages/$id.xml"
    ./usr/share/man/man1/brindlemoor-editor.1.gz
    ./usr/share/doc/brindlemoor-editor/copyright
    ./usr/share/doc/brindlemoor-editor/changelog.gz
)
for size in "$@"; do
    expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for path in "${expected[@]}"; do
    grep -qx -- "$path" <<<"$contents" || fail "package lacks $path"
done

# A version bump without a changelog entry would ship a changelog that
# describes another release.
dpkg-deb -x "$deb" "$out/root"
changelog="$out/root/usr/share/doc/brindlemoor-editor/changelog.gz"
if [ -f "$changelog" ]; then
    zcat "$changelog" >"$out/changelog"
    logged="$(dpkg-parsechangelog -l "$out/changelog" -S Version)"
    version="$(dpkg-deb -f "$deb" Version)"
    [ "$logged" = "$version" ] || fail "changelog is for $logged, package is $version"
fi

# Info tags (hardening flags, which come with the build type) are let pass.
if ! lintian --fail-on error,warning "$deb" >"$out/lintian.log" 2>&1; then
    grep -v '^running with root privileges' "$out/lintian.log" || true
    fail "lintian"
fi

if [ "$failed" -ne 0 ]; then
    dpkg-deb -I "$deb"
    echo "$contents"
    exit 1
fi
echo "debian package ok: $(basename "$deb")"
