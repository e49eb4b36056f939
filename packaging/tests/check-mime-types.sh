#!/usr/bin/env bash
# check-mime-types.sh BUILD_DIR APP_ID QT_MIME_PROBE
# Installs the editor component into a scratch DESTDIR, builds the MIME and
# desktop databases there next to the system's freedesktop.org types (so that
# Zstandard's claim on *.zst is present), and checks which type GLib (gio) and
# Qt give to files of known bytes, and that the editor is the application
# for save states.
set -euo pipefail
build="$1"
id="$2"
qt_probe="$3"
system_types=/usr/share/mime/packages/freedesktop.org.xml

missing=()
for tool in cmake gio update-mime-database update-desktop-database; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -x "$qt_probe" ] || missing+=("$qt_probe")
[ -f "$system_types" ] || missing+=("$system_types")
if [ "${#missing[@]}" -gt 0 ]; then
    echo "FAIL: missing ${missing[*]} (scripts/packages.txt lists the packages)"
    exit 1
fi

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr --component editor >/dev/null
share="$root/usr/share"
mkdir -p "$share/mime/packages" "$root/home" "$root/config" "$root/files"
cp "$system_types" "$share/mime/packages/"

# Only the scratch tree: no types, defaults or applications of this machine
# or of the user running the test.
export XDG_DATA_DIRS="$share"
export XDG_DATA_HOME="$root/home/.local/share"
export XDG_CONFIG_HOME="$root/home/.config"
export XDG_CONFIG_DIRS="$root/config"
export HOME="$root/home"
export PATH="$root/usr/bin:$PATH"
export GIO_USE_VFS=local
export LC_ALL=C.UTF-8
unset XDG_CURRENT_DESKTOP

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

# Both tools stay silent unless a definition or entry has a fault.
out="$(update-mime-database "$share/mime" 2>&1)" || fail "update-mime-database failed"
[ -z "$out" ] || fail "update-mime-database: $out"
out="$(update-desktop-database "$share/applications" 2>&1)" || fail "update-desktop-database failed"
[ -z "$out" ] || fail "update-desktop-database: $out"

# A ZIP's first local header, of an entry with this name.
zip_entry() {
    printf 'PK\x03\x04\x14\x00\x00\x00\x00\x00\x11\x02\x8d\x5d\x54\x9a\xff\x5b'
    printf '\x2f\x14\x02\x00\x2f\x14\x02\x00'
    printf "\\x$(printf %02x "${#1}")\\x00\\x00\\x00%s" "$1"
}

# Contents, each 42854 bytes: to the end of the party block of a state.
make_file() {  # make_file KIND PATH
    case "$1" in
        state) printf 'ZSNES Save State File V0.6\x1a\x3c' >"$2" ;;
        zstd) printf '\x28\xb5\x2f\xfd\x24\x06\x31\x00\x00hello\n' >"$2" ;;
        zeros) : >"$2" ;;
        text) printf 'not a state, not an archive\n%.0s' {1..2000} >"$2" ;;
        rastate) printf 'RASTATE\x01MEM \x10\x00\x00\x00' >"$2" ;;
        rzip) printf '#RZIPv\x01#\x00\x00\x02\x00' >"$2" ;;
        gzip) printf 'a Snes9x snapshot, say' | gzip -c >"$2" ;;
        bst) printf '\x00\x00\x22\x5a\x89\x0e\x02\x00' >"$2" ;;
        bsz) zip_entry 'Quick/Slot 1.bst' >"$2" ;;
        zip) zip_entry 'notes.txt' >"$2" ;;
        ares) printf 'BST1\x01125' >"$2" ;;
        ares-v131) printf 'BST1\x01v131' >"$2" ;;
        bsnes-serializer) printf 'BST1\x77\x4e\x04\x00115.1' >"$2" ;;
        mss) printf 'MSS\x01\x01\x02\x00\x04\x00\x00\x00\x00\x00\x00\x00\xde\x01' >"$2" ;;
        mss-nes) printf 'MSS\x01\x01\x02\x00\x04\x00\x00\x00\x01\x00\x00\x00\xde\x01' >"$2" ;;
    esac
    truncate -s 42854 "$2"
}

state=application/x-zsnes-state
retroarch=application/x-retroarch-state
bsnes=application/x-bsnes-state
bsz=application/x-bsnes-state-archive
ares=application/x-ares-state
mesen=application/x-mesen-state
binary=application/octet-stream
# name           contents  expected type
cases="
state.zst        state     $state
STATE.ZST        state     $state
state.zs3        state     $state
blank.zs1        zeros     $state
blank.zs9        zeros     $state
quicksave        state     $state
archive.zst      zstd      application/zstd
archive.tar.zst  zstd      application/x-zstd-compressed-tar
damaged.zst      zeros     application/zstd
notes.zst        text      application/zstd
game.state       rastate   $retroarch
game.state1      rzip      $retroarch
game.state.auto  rzip      $retroarch
game.000         gzip      application/gzip
game.mc0         gzip      application/gzip
game.bst         bst       $bsnes
game.bsz         bsz       $bsz
plain.zip        zip       application/zip
archive.bsz      zip       application/zip
game.bs1         ares      $ares
game.bs9         ares      $ares
newer.bs1        ares-v131 $binary
game.bs2         bsnes-serializer $binary
game_1.mss       mss       $mesen
nes_1.mss        mss-nes   $binary
"
names=()
expected=()
while read -r name kind type; do
    [ -n "$name" ] || continue
    make_file "$kind" "$root/files/$name"
    names+=("$name")
    expected+=("$type")
done <<<"$cases"

mapfile -t by_qt < <("$qt_probe" "${names[@]/#/$root/files/}")
[ "${#by_qt[@]}" -eq "${#names[@]}" ] || fail "Qt probe answered ${#by_qt[@]} of ${#names[@]} files"
for i in "${!names[@]}"; do
    name="${names[$i]}"
    by_gio="$(gio info -a standard::content-type "$root/files/$name" |
        sed -n 's/^ *standard::content-type: //p')"
    [ "$by_gio" = "${expected[$i]}" ] || fail "$name: gio says '$by_gio', expected ${expected[$i]}"
    [ "${by_qt[$i]:-}" = "${expected[$i]}" ] ||
        fail "$name: Qt says '${by_qt[$i]:-}', expected ${expected[$i]}"
done

# The editor is the default and a registered application for states, and
# not for gzip.
for type in "$state" "$retroarch" "$bsnes" "$bsz" "$ares" "$mesen"; do
    apps="$(gio mime "$type")"
    echo "$apps"
    grep -qx "Default application for .$type.: $id.desktop" <<<"$apps" ||
        fail "$id.desktop is not the default application for $type"
    sed -n '/^Registered applications:/,/^[^[:space:]]/p' <<<"$apps" |
        grep -qx "[[:space:]]*$id.desktop" || fail "$id.desktop is not registered for $type"
done
for type in application/gzip application/zip "$binary"; do
    gio mime "$type" | grep -q "$id.desktop" && fail "$id.desktop claims $type"
done

[ "$failed" -eq 0 ] || exit 1
echo "mime types ok: ${#names[@]} files"
