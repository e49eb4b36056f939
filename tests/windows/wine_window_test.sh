#!/usr/bin/env bash
# The Windows zip, checked, then run under wine on an X display (run under
# xvfb-run -a):
# - Read with objdump -p: every program file in it is stripped, every DLL it
#   imports is in the zip or part of Windows (a DLL wine provides), and every
#   DLL in it is imported by another of its files (the plugins are loaded by
#   Qt); the licences and the README are there.
# - Unpacked into a fresh wine prefix, the editor is started with a state
#   named on its command line: a ZSNES state with a non-ASCII name (built
#   here), a gzip Snes9x snapshot and a RetroArch RZIP state. In each, real
#   keys type member 1's Level and Ctrl+S saves; inside the container only the
#   party block differs, and the container stays what it was. The about
#   window opens by its key, and File > Exit ends the program with status 0:
#   the status Windows gives, as cmd reads it (see run_windows).
# - With an installer: installed silently into the same prefix, it puts the
#   zip's files under Program Files, a Start-menu entry, Open With for the
#   state names and an uninstall entry; its uninstaller takes them away again.
# Every wait ends on what it waits for (tests/ui/x_session.sh).
#   wine_window_test.sh ZIP PATH/TO/tests/data/states [INSTALLER]
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/../ui/x_session.sh"

zip="$(realpath "$1")"
fixtures="$(realpath "$2")"
installer="${3:+$(realpath "$3")}"

wine="$(command -v wine64 || command -v wine || true)"
[ -n "$wine" ] || [ ! -x /usr/lib/wine/wine64 ] || wine=/usr/lib/wine/wine64
[ -n "$wine" ] || fail "wine is missing (Debian: wine64)"
wineserver="$(command -v wineserver || true)"
[ -n "$wineserver" ] || [ ! -x /usr/lib/wine/wineserver ] || wineserver=/usr/lib/wine/wineserver
[ -n "$wineserver" ] || fail "wineserver is missing (Debian: wine64)"
objdump=x86_64-w64-mingw32-objdump
command -v "$objdump" >/dev/null || fail "$objdump is missing (Debian: binutils-mingw-w64-x86-64)"
command -v xdotool >/dev/null || fail "xdotool is missing (Debian: xdotool)"
command -v python3 >/dev/null || fail "python3 is missing (Debian: python3)"
[ -n "${DISPLAY:-}" ] || fail "no DISPLAY: run under xvfb-run -a"
# Wine's own DLLs: what a Windows program may import from the system.
builtin="$(dirname "$(realpath "$wine")")/../x86_64-linux-gnu/wine/x86_64-windows"
[ -d "$builtin" ] || builtin=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
[ -d "$builtin" ] || fail "wine's Windows DLLs are not in $builtin"

work="$HOME"
export WINEPREFIX="$work/wine"
# No prompt to install Mono or Gecko, which the editor does not use. Names
# outside ASCII reach the program only from a UTF-8 locale.
export WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG="${WINEDEBUG:--all}" LANG=C.UTF-8 LC_ALL=C.UTF-8
on_exit '"$wineserver" -k 2>/dev/null'

# --- What the zip holds -------------------------------------------------
python3 -m zipfile -e "$zip" "$work/unpacked"
folders=("$work"/unpacked/*)
[ "${#folders[@]}" = 1 ] && [ -d "${folders[0]}" ] || fail "the zip does not hold one folder"
app="${folders[0]}"
[ "$(basename "$app")" = "$(basename "$zip" .zip)" ] || fail "the zip's folder is $(basename "$app")"
for file in brindlemoor-editor.exe platforms/qwindows.dll README.txt LICENCE.txt \
    licences/Qt/LGPL-3.0-only.txt; do
    [ -f "$app/$file" ] || fail "$file is not in the zip"
done

mapfile -t programs < <(cd "$app" && find . -type f \( -iname '*.exe' -o -iname '*.dll' \) | sort)
imported=""
for program in "${programs[@]}"; do
    dump="$("$objdump" -p "$app/$program")"
    grep -q 'symbols stripped' <<<"$dump" || fail "$program is not stripped: it has a symbol table"
    ! "$objdump" -h "$app/$program" | grep -q '\.debug' || fail "$program has debugging sections"
    while read -r name; do
        lower="${name,,}"
        imported+="$lower"$'\n'
        # An API set (api-ms-win-*) is no file: Windows' loader maps it to
        # its own DLLs, as wine's does.
        case "$lower" in api-ms-win-* | ext-ms-win-*) continue ;; esac
        if ! find "$app" -maxdepth 1 -iname "$name" | grep -q . && [ ! -f "$builtin/$lower" ]; then
            fail "$program imports $name, which is neither in the zip nor part of Windows"
        fi
    done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$dump")
done
for program in "${programs[@]}"; do
    case "$program" in
        ./*/*) continue ;;  # a plugin, which Qt loads by itself
        *.exe) continue ;;
    esac
    name="$(basename "$program")"
    grep -qxF "${name,,}" <<<"$imported" || fail "$name is in the zip, but nothing imports it"
done
echo "zip: ${#programs[@]} program files, all stripped; nothing missing, nothing unused"

# --- A fresh prefix -----------------------------------------------------
started=$(date +%s.%N)
"$wine" wineboot -i >"$work/wineboot.log" 2>&1 || {
    cat "$work/wineboot.log" >&2
    fail "wineboot could not make a prefix"
}
"$wineserver" -w
echo "prefix made in $(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"
# Without a window manager wine waits 2 s on every window that closes
# unless it leaves the windows unmanaged; and Tahoma, wine's stand-in for the
# Windows interface font, spares Qt a search through every font.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
if [ -d /usr/share/wine/fonts ]; then
    cp /usr/share/wine/fonts/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
fi
mkdir -p "$WINEPREFIX/drive_c/Program Files"
cp -r "$app" "$WINEPREFIX/drive_c/Program Files/"
exe="$WINEPREFIX/drive_c/Program Files/$(basename "$app")/brindlemoor-editor.exe"

# --- The editor with a state ---------------------------------------------
cat >"$work/decode.py" <<'EOF'
import gzip, struct, sys, zlib

def decode(path):
    data = open(path, "rb").read()
    if data[:2] == b"\x1f\x8b":
        return "gzip", gzip.decompress(data)
    if data[:8] == b"#RZIPv\x01#":
        _, total = struct.unpack_from("<IQ", data, 8)
        pos, out = 20, b""
        while pos < len(data):
            (size,) = struct.unpack_from("<I", data, pos)
            out += zlib.decompress(data[pos + 4 : pos + 4 + size])
            pos += 4 + size
        assert len(out) == total
        return "rzip", out
    return "plain", data

# decode.py levels FILE OFFSET: the container, then the four members' Level
# decode.py same OLD NEW OFFSET: exit 0 if only the 384 bytes at OFFSET differ
if sys.argv[1] == "levels":
    kind, data = decode(sys.argv[2])
    offset = int(sys.argv[3], 0)
    print(kind, *(data[offset + member * 96] for member in range(4)))
else:
    _, old = decode(sys.argv[2])
    _, new = decode(sys.argv[3])
    offset = int(sys.argv[4], 0)
    sys.exit(0 if len(old) == len(new) and old[:offset] == new[:offset]
             and old[offset + 384 :] == new[offset + 384 :] else 1)
EOF
levels() { python3 "$work/decode.py" levels "$@"; }

windows_path() { "$wine" winepath -w "$1" 2>/dev/null | tr -d '\r'; }

# Wine's server ends a program's Unix process with SIGKILL when it is still
# there half a second after it told the server that it was ending: on a
# loaded machine a program that ended with 0 may so leave a Unix status of
# 137. The status Windows gives is its own: cmd, which waits on every program
# a batch file runs, says it last. Wine gives 0 too for a process killed from
# outside, so the program's own trace must show that it went all the way
# through ExitProcess, to ntdll.dll's detach (the installer's helpers, such
# as winemenubuilder, trace there too: for it and its uninstaller the files
# and entries checked afterwards tell). The status goes to a file of its own,
# as those helpers may still be writing to the log.
# cmd by its path: by its bare name wine would start it through start.exe,
# whose ShellExecuteEx now and then fails under load.
printf '@set WINEDEBUG=-all,+module\r\n@%%*\r\n@echo exit status %%errorlevel%% >"%s"\r\n' \
    "$(windows_path "$work")\\status.txt" >"$work/status.cmd"
status_cmd="$(windows_path "$work/status.cmd")"
cmd="$WINEPREFIX/drive_c/windows/system32/cmd.exe"
# said_status LOG WHAT [traced]: status is what cmd said of the program
# whose trace is in LOG; with traced, the trace must end its ExitProcess
said_status() {
    status="$(sed -n 's/^exit status \([0-9-]*\).*/\1/p' "$work/status.txt" 2>/dev/null)" || true
    [ -n "$status" ] || fail "$2: cmd did not say how it ended: $(tail -n 5 "$1")"
    [ "${3:-}" != traced ] || grep -q 'L"ntdll.dll",PROCESS_DETACH,0*1) - CALL' "$1" ||
        fail "$2 was ended from outside (status $status), before ExitProcess was through"
}
run_windows() {  # run_windows WHAT [traced] PROGRAM ARGUMENT...: sets status
    local what="$1" traced=""
    shift
    [ "$1" != traced ] || { traced=traced; shift; }
    rm -f "$work/status.txt"
    "$wine" "$cmd" /c "$status_cmd" "$@" >"$work/run.log" 2>&1 || true
    said_status "$work/run.log" "$what" "$traced"
}

focus() {  # focus WINDOW: gives WINDOW the keyboard focus
    timeout "$wait_seconds" xdotool windowfocus --sync "$1" && wait_until focused "$1" ||
        fail "window $1 did not take the focus"
}

# start STATE: the editor with STATE named as Windows names it; sets pid
# (cmd's), window and editor (the editor's process). Now and then wine's
# desktop process fails to start in a new session, and the program runs
# without a window: that is tried once more with a new wine server.
editor_shown() {
    window="$(xdotool search --onlyvisible --name '^Brindlemoor Editor v1\.0$' 2>/dev/null |
        head -n 1)" || true
    [ -n "$window" ] || ! kill -0 "$pid" 2>/dev/null
}
start() {
    local name
    name="$(windows_path "$1")"
    for attempt in 1 2; do
        rm -f "$work/status.txt"
        "$wine" "$cmd" /c "$status_cmd" "$(windows_path "$exe")" "$name" >"$work/editor.log" 2>&1 &
        pid=$!
        track "$pid"
        # A cold start under a busy machine is slow.
        local wait_seconds=60
        wait_until editor_shown || true
        if [ -n "$window" ]; then
            editor="$(xdotool getwindowpid "$window")" || fail "the editor window names no process"
            track "$editor"
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            said_status "$work/editor.log" "the editor" traced
            fail "the editor ended with status $status before its window appeared"
        fi
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w 2>/dev/null || true
        [ "$attempt" = 1 ] && echo "note: no window on attempt 1; once more with a new wine server"
    done
    fail "the editor window did not appear for $1"
}

quit() {  # File > Exit, by keys; the program must end with status 0
    focus "$window"
    xdotool key --clearmodifiers alt+f
    wait_until menu_shown "$editor" || fail "Alt+F did not open the File menu"
    xdotool key --clearmodifiers e
    timeout "$wait_seconds" tail --pid="$pid" -f /dev/null || fail "File > Exit did not end the program"
    # cmd's own Unix status is wine's word, not the program's.
    wait "$pid" 2>/dev/null || true
    said_status "$work/editor.log" "the editor" traced
    [ "$status" = 0 ] || fail "the program ended with status $status"
}

# edit STATE OFFSET KIND LEVELS: member 1's Level becomes 77, Ctrl+S saves;
# the file then holds LEVELS in a KIND container, and nothing else changed.
edit() {
    local state="$1" offset="$2" kind="$3" expected="$4"
    cp "$state" "$state.original"
    start "$state"
    focus "$window"
    if [ "${check_about:-}" = yes ]; then
        xdotool key --clearmodifiers alt+a
        local about
        about="$(window_named '^About Brindlemoor Editor$')" || true
        [ -n "$about" ] || fail "Alt+A did not open the about window"
        focus "$about"
        xdotool key --clearmodifiers Escape
        window_gone '^About Brindlemoor Editor$' || fail "Escape did not close the about window"
        focus "$window"
    fi
    # From the tab strip into txtLevel, whose text is selected on the way.
    xdotool key --clearmodifiers Tab
    xdotool type --delay 80 77
    xdotool key --clearmodifiers ctrl+s
    wait_until differs "$state" "$state.original" || fail "Ctrl+S wrote nothing to $(basename "$state")"
    quit
    local found
    found="$(levels "$state" "$offset")"
    [ "$found" = "$kind $expected" ] ||
        fail "$(basename "$state") reads '$found', not '$kind $expected'"
    python3 "$work/decode.py" same "$state.original" "$state" "$offset" ||
        fail "$(basename "$state"): a byte outside the party block changed"
    echo "$(basename "$state"): $kind, Level typed and saved, nothing else changed"
}

states="$work/states"
mkdir "$states"

# A ZSNES state of known bytes, every one 0x55: Level 85 in every member. Its
# name is not ASCII, so it reaches the program only as Windows keeps it.
zsnes="$states/Zustand-ä-Ω.zs1"
block=42470
head -c $((block + 384 + 100)) /dev/zero | tr '\0' '\125' >"$zsnes"
check_about=yes edit "$zsnes" "$block" plain "77 85 85 85"
[ "$(stat -c %s "$zsnes")" = $((block + 384 + 100)) ] || fail "the ZSNES state changed its length"

cp "$fixtures/snes9x-1.63.000" "$states/slot.000"
edit "$states/slot.000" 0x1A56A gzip "77 84 116 20"
cp "$fixtures/retroarch-1.14-snes9x-rzip.state" "$states/slot.state"
edit "$states/slot.state" 0x1A57A rzip "77 84 116 20"

leftover="$(find "$states" -mindepth 1 ! -name '*.original')"
[ "$(wc -l <<<"$leftover")" = 3 ] || fail "files were left beside the states: $leftover"

# --- The installer -------------------------------------------------------
registered() {  # registered KEY: whether wine's registry holds KEY
    run_windows "reg query $1" traced reg query "$1"
    case "$status" in
        0) return 0 ;;
        1) return 1 ;;
        *) fail "reg query $1 ended with status $status" ;;
    esac
}
if [ -n "$installer" ]; then
    target='C:\Program Files\Brindlemoor Editor'
    installed="$WINEPREFIX/drive_c/Program Files/Brindlemoor Editor"
    shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Brindlemoor Editor.lnk"
    run_windows installer "$(windows_path "$installer")" /S "/D=$target"
    [ "$status" = 0 ] || fail "the installer failed with status $status"
    "$wineserver" -w
    diff -r -x uninstall.exe "$app" "$installed" >/dev/null ||
        fail "the installed files differ from the zip's: $(diff -rq -x uninstall.exe "$app" "$installed")"
    [ -f "$installed/uninstall.exe" ] || fail "no uninstaller was installed"
    [ -f "$shortcut" ] || fail "no Start-menu entry"
    for key in 'HKLM\Software\Classes\.zs1\OpenWithList\brindlemoor-editor.exe' \
        'HKLM\Software\Classes\.state\OpenWithList\brindlemoor-editor.exe' \
        'HKLM\Software\Classes\.000\OpenWithList\brindlemoor-editor.exe' \
        'HKLM\Software\Classes\.mc0\OpenWithList\brindlemoor-editor.exe' \
        'HKLM\Software\Classes\Applications\brindlemoor-editor.exe\shell\open\command' \
        'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\BrindlemoorEditor'; do
        registered "$key" || fail "the installer did not write $key"
    done
    echo "installer: the zip's files, a Start-menu entry, Open With and an uninstall entry"
    # In place (_?=), so that it ends before the checks; it may then leave
    # itself behind, as on Windows, but nothing else.
    run_windows uninstaller "$target\uninstall.exe" /S "_?=$target"
    [ "$status" = 0 ] || fail "the uninstaller failed with status $status"
    "$wineserver" -w
    if [ -d "$installed" ]; then
        remaining="$(cd "$installed" && find . -mindepth 1)"
        [ -z "$remaining" ] || [ "$remaining" = ./uninstall.exe ] ||
            fail "the uninstaller left: $remaining"
    fi
    [ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu entry"
    ! registered 'HKLM\Software\Classes\.zs1\OpenWithList\brindlemoor-editor.exe' ||
        fail "the uninstaller left Open With"
    ! registered 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\BrindlemoorEditor' ||
        fail "the uninstaller left its entry"
    echo "uninstaller: all of it removed"
fi
echo "PASS"
