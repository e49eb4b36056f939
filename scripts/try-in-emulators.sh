#!/usr/bin/env bash
# Edits real states with the editor, as a user does (keys typed into the
# window, Ctrl+S), loads each edited state into the emulator that made it,
# running the test cartridge, lets it run, has it save a new state and checks
# that the new state holds the edited party block and the copy the cartridge
# makes of it every frame (scripts/emulator-state-check.py). Run by hand; it
# starts its own X display and needs the packages of kind "emulator" in
# scripts/packages.txt.
#   scripts/try-in-emulators.sh build/app/brindlemoor-editor [CASE...]
# CASEs (all when none given): mednafen-snes mednafen-snes_faust
#   mednafen-snes-plain bsnes-mercury-accuracy bsnes-mercury-accuracy-save-ram-8k
#   bsnes-mercury-balanced bsnes-mercury-performance bsnes-mercury-accuracy-rzip
#   ares
# RetroArch listens for its network commands on 127.0.0.1:$BRINDLEMOOR_RA_PORT
# (55355 when not set). Exits 0 only when every case passed.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -ge 1 ] || { sed -n '2,15p' "$0" >&2; exit 2; }
editor="$(realpath "$1")"
shift

if [ -z "${BRINDLEMOOR_EMULATOR_DISPLAY:-}" ]; then
    # Never on the user's own display: the keys go to the windows that have the focus.
    exec env BRINDLEMOOR_EMULATOR_DISPLAY=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$editor" "$@"
fi

states="$here/tests/data/states"
rom="$states/rom"
check="$here/scripts/emulator-state-check.py"
cores=/usr/lib/x86_64-linux-gnu/libretro
port="${BRINDLEMOOR_RA_PORT:-55355}"
PATH="$PATH:/usr/games"

work="$(mktemp -d)"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" MEDNAFEN_HOME="$work/mednafen"
mkdir -p "$HOME" "$MEDNAFEN_HOME/mcs" "$work/ra/states" "$work/ra/saves"
mkdir -m 700 "$XDG_RUNTIME_DIR"
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT

for tool in xdotool python3; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/packages.txt, kind emulator)"; exit 1; }
done
# An emulator's own tools are checked by its cases, so one emulator's cases
# run without the others installed.
have() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/packages.txt, kind emulator)"; return 1; }
    done
}

# Waits up to 20 s for a condition, given as a command.
until_true() {
    for _ in $(seq 100); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# Ends a process we started: politely, then for sure.
stop() {
    kill "$1" 2>/dev/null
    timeout 10 tail --pid="$1" -f /dev/null || kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

# edit FILE LEVEL EXPP: member 1's Level and ExpP typed into the editor's
# boxes and saved with Ctrl+S, as a user does.
edit() {
    local file="$1" level="$2" expp="$3" window
    "$editor" "$file" &
    local pid=$!
    pids+=("$pid")
    window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Brindlemoor Editor v1\.0$' | head -n 1)"
    [ -n "$window" ] || { echo "the editor window did not appear"; stop "$pid"; return 1; }
    xdotool windowfocus --sync "$window"
    sleep 0.5
    # Tab leads from the tab strip into txtLevel, then to txtExpP; each box's
    # text is selected on the way in, so the typed number replaces it.
    xdotool key --clearmodifiers Tab
    xdotool type --delay 50 "$level"
    xdotool key --clearmodifiers Tab
    xdotool type --delay 50 "$expp"
    xdotool key --clearmodifiers ctrl+s
    sleep 0.5
    xdotool key --clearmodifiers alt+f
    sleep 0.3
    xdotool key --clearmodifiers e
    timeout 30 tail --pid="$pid" -f /dev/null || { echo "the editor did not end"; stop "$pid"; return 1; }
    wait "$pid"
}

# mednafen_round MODULE STATE ORIGINAL: STATE (already edited) is slot 0; F7
# loads it, a moment of running, then slot 1 and F5 save the new state.
mednafen_round() {
    local module="$1" state="$2" original="$3" slots="$MEDNAFEN_HOME/mcs/wramtest" window pid
    have mednafen || return 1
    rm -f "$slots".mc*
    cp "$state" "$slots.mc0"
    mednafen -sound 0 -video.driver sdl -force_module "$module" -filesys.fname_state '%f.%X' \
        "$rom/wramtest.sfc" >"$work/mednafen-$module.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    window="$(timeout 30 xdotool search --sync --onlyvisible --classname mednafen | head -n 1)"
    [ -n "$window" ] || { echo "the mednafen window did not appear"; stop "$pid"; return 1; }
    xdotool windowfocus --sync "$window"
    sleep 1
    xdotool key F7
    sleep 2
    xdotool key 1
    sleep 0.3
    xdotool key F5
    until_true python3 "$check" ran "$original" "$state" "$slots.mc1" >/dev/null 2>&1
    stop "$pid"
    python3 "$check" ran "$original" "$state" "$slots.mc1" ||
        { grep -i -E "state|error" "$work/mednafen-$module.log" | tail -n 5; return 1; }
}

ra_command() {  # ra_command COMMAND: sent to RetroArch, its reply printed
    python3 - "$1" "$port" <<'PY'
import socket, sys
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.settimeout(0.3)
s.sendto(sys.argv[1].encode(), ("127.0.0.1", int(sys.argv[2])))
try:
    print(s.recvfrom(4096)[0].decode(errors="replace"))
except socket.timeout:
    pass
PY
}

ra_playing() { [[ "$(ra_command GET_STATUS)" == *PLAYING* ]]; }

# retroarch_round CORE ROM STATE ORIGINAL [COMPRESS]: STATE is slot 0;
# LOAD_STATE, a moment of running, then slot 1 and SAVE_STATE, compressed
# (RZIP) when COMPRESS is true. The new state is left in $work/ra/new.state.
retroarch_round() {
    local core="$1" cart="$2" state="$3" original="$4" compress="${5:-false}"
    local base dir="$work/ra/states" pid
    have retroarch dbus-run-session || return 1
    base="$(basename "$cart" .sfc)"
    rm -f "$dir"/* "$work/ra/new.state"
    cp "$state" "$dir/$base.state"
    # Without the cores' info files RetroArch 1.14 says "Core does not
    # support save states" and saves none.
    cat >"$work/ra/retroarch.cfg" <<CFG
savestate_directory = "$dir"
savefile_directory = "$work/ra/saves"
system_directory = "$work/ra/system"
libretro_directory = "$cores"
libretro_info_path = "/usr/share/libretro/info"
sort_savestates_enable = "false"
sort_savestates_by_content_enable = "false"
sort_savefiles_enable = "false"
savestate_file_compression = "$compress"
savestate_auto_load = "false"
savestate_auto_save = "false"
savestate_auto_index = "false"
savestate_thumbnail_enable = "false"
network_cmd_enable = "true"
network_cmd_port = "$port"
audio_enable = "false"
audio_driver = "null"
video_driver = "gl"
video_vsync = "false"
pause_nonactive = "false"
config_save_on_exit = "false"
quit_press_twice = "false"
gamemode_enable = "false"
CFG
    # A private D-Bus session: without one, RetroArch 1.14 aborts at start.
    dbus-run-session -- retroarch --config "$work/ra/retroarch.cfg" -L "$cores/${core}_libretro.so" \
        "$cart" --verbose >"$work/ra/$core.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    until_true ra_playing || { echo "RetroArch did not start playing"; stop "$pid"; return 1; }
    ra_command LOAD_STATE
    sleep 1.5
    ra_command STATE_SLOT_PLUS
    ra_command SAVE_STATE
    until_true test -s "$dir/$base.state1"
    sleep 1
    ra_command QUIT
    timeout 20 tail --pid="$pid" -f /dev/null || stop "$pid"
    wait "$pid" 2>/dev/null
    grep -E '\[State\]' "$work/ra/$core.log"
    cp "$dir/$base.state1" "$work/ra/new.state" 2>/dev/null
    python3 "$check" ran "$original" "$state" "$work/ra/new.state"
}

# ares_press KEY: held for a moment, since ares polls the keyboard's state
# once a frame and would miss a bare press and release.
ares_press() {
    xdotool keydown "$1"
    sleep 0.3
    xdotool keyup "$1"
}

# ares_round STATE ORIGINAL: STATE (already edited) is slot 1 of the
# cartridge, beside it. ares 126 has no command interface, so its settings
# bind state hotkeys: F4 loads slot 1, F7 moves to slot 2, F2 saves it and
# F9 quits. Its default drivers cannot run on a bare X server: PulseAudio
# blocks its main loop for good when no sound server answers, and udev sees
# no keyboard. XShm, no audio and Xlib input work anywhere.
ares_round() {
    local state="$1" original="$2" dir="$work/ares" window pid
    have ares || return 1
    mkdir -p "$dir"
    rm -f "$dir"/*
    cp "$rom/wramtest.sfc" "$dir/wramtest.sfc"
    cp "$state" "$dir/wramtest.bs1"
    # Hotkeys are "device/group/input": device 0x1 is the Xlib keyboard, and
    # its input N is key FN. Defocus Allow keeps the hotkeys live whichever
    # window has the focus.
    cat >"$dir/settings.bml" <<'BML'
Video
  Driver: XShm
  Shader: None
Audio
  Driver: None
Input
  Driver: Xlib
  Defocus: Allow
General
  NativeFileDialogs: false
Hotkey
  SaveState: 0x1/0/2;;
  LoadState: 0x1/0/4;;
  IncrementStateSlot: 0x1/0/7;;
  QuitEmulator: 0x1/0/9;;
BML
    # Started by a bare name from its folder: ares looks for settings.bml
    # beside argv[0] first, which is then the current folder.
    (cd "$dir" && exec ares --system "Super Famicom" "$dir/wramtest.sfc") >"$work/ares.log" 2>&1 &
    pid=$!
    pids+=("$pid")
    # The window takes the game's name once the cartridge runs.
    window="$(timeout 30 xdotool search --sync --onlyvisible --name '^wramtest$' | head -n 1)"
    [ -n "$window" ] || { echo "ares did not start the cartridge"; tail -n 5 "$work/ares.log"; stop "$pid"; return 1; }
    xdotool windowfocus --sync "$window"
    ares_press F4
    ares_press F7
    ares_press F2
    until_true python3 "$check" ran "$original" "$state" "$dir/wramtest.bs2" >/dev/null 2>&1
    ares_press F9
    timeout 20 tail --pid="$pid" -f /dev/null || stop "$pid"
    wait "$pid" 2>/dev/null
    [ -s "$dir/wramtest.bs2" ] || { echo "ares saved no slot 2"; tail -n 5 "$work/ares.log"; return 1; }
    python3 "$check" ran "$original" "$state" "$dir/wramtest.bs2"
}

# An edited copy of ORIGINAL in $work/edited/NAME, checked.
edited_copy() {  # edited_copy ORIGINAL NAME LEVEL EXPP
    mkdir -p "$work/edited"
    cp "$1" "$work/edited/$2"
    edit "$work/edited/$2" "$3" "$4" && python3 "$check" edited "$1" "$work/edited/$2" "$3" "$4"
}

run_case() {
    local name="$1" plain
    case "$name" in
    mednafen-snes | mednafen-snes_faust)
        local module="${name#mednafen-}"
        edited_copy "$states/mednafen-1.29-$module.mc0" wramtest.mc0 77 123456 &&
            mednafen_round "$module" "$work/edited/wramtest.mc0" "$states/mednafen-1.29-$module.mc0"
        ;;
    mednafen-snes-plain)
        plain="$work/plain.mc0"
        gzip -dc "$states/mednafen-1.29-snes.mc0" >"$plain"
        edited_copy "$plain" wramtest.mc0 88 654321 &&
            mednafen_round snes "$work/edited/wramtest.mc0" "$plain"
        ;;
    bsnes-mercury-accuracy-save-ram-8k)
        edited_copy "$states/retroarch-1.14-$name.state" wramtest_sram.state 77 123456 &&
            retroarch_round bsnes_mercury_accuracy "$rom/wramtest_sram.sfc" \
                "$work/edited/wramtest_sram.state" "$states/retroarch-1.14-$name.state"
        ;;
    bsnes-mercury-accuracy-rzip)
        # RetroArch itself packs the unedited state as RZIP; that is edited.
        local fixture="$states/retroarch-1.14-bsnes-mercury-accuracy.state"
        retroarch_round bsnes_mercury_accuracy "$rom/wramtest.sfc" "$fixture" "$fixture" true \
            >/dev/null 2>&1
        [ "$(head -c 6 "$work/ra/new.state" 2>/dev/null)" = "#RZIPv" ] ||
            { echo "RetroArch saved no RZIP state"; return 1; }
        cp "$work/ra/new.state" "$work/rzip.state"
        edited_copy "$work/rzip.state" wramtest.state 99 1234567 &&
            retroarch_round bsnes_mercury_accuracy "$rom/wramtest.sfc" "$work/edited/wramtest.state" \
                "$work/rzip.state" true
        ;;
    bsnes-mercury-accuracy | bsnes-mercury-balanced | bsnes-mercury-performance)
        local core="${name//-/_}"
        edited_copy "$states/retroarch-1.14-$name.state" wramtest.state 77 123456 &&
            retroarch_round "$core" "$rom/wramtest.sfc" "$work/edited/wramtest.state" \
                "$states/retroarch-1.14-$name.state"
        ;;
    ares)
        edited_copy "$states/ares-126.bs1" wramtest.bs1 77 123456 &&
            ares_round "$work/edited/wramtest.bs1" "$states/ares-126.bs1"
        ;;
    *)
        echo "unknown case $name"
        return 1
        ;;
    esac
}

cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(mednafen-snes mednafen-snes_faust mednafen-snes-plain
    bsnes-mercury-accuracy bsnes-mercury-accuracy-save-ram-8k bsnes-mercury-balanced
    bsnes-mercury-performance bsnes-mercury-accuracy-rzip ares)
failed=()
for name in "${cases[@]}"; do
    echo "== $name"
    if run_case "$name"; then echo "PASS $name"; else echo "FAIL $name"; failed+=("$name"); fi
done
[ ${#failed[@]} -eq 0 ] || { echo "FAILED: ${failed[*]}"; exit 1; }
echo "PASS: all ${#cases[@]} cases"
