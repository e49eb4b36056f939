#!/usr/bin/env bash
# Developer entry point on Debian 12, run as root or with sudo available.
# Each command builds in its own folder, from the presets in CMakePresets.json.
#   scripts/dev.sh run      install what is missing, build (build-release/) and
#                           start the editor
#   scripts/dev.sh test     install what is missing, check the formatting, build
#                           and run every test: plain (build/), again under
#                           ASan+UBSan (build-asan/), then a short fuzzing run
#                           (build-fuzz/), then the core's tests cross-built
#                           for Windows and run under wine (build-windows-core/)
#   scripts/dev.sh quick    build (build/) and run every test that needs no real
#                           window: the core, the offscreen window tests, the
#                           layer checks; not the X and Wayland scripts
#                           (label real_window), clang-tidy (label lint), the
#                           package checks (label packaging), the sanitizer
#                           build or fuzzing
#   scripts/dev.sh package  build the Debian package build-release/brindlemoor-editor_*.deb
#   scripts/dev.sh windows  install what is missing, build Qt for Windows once
#                           into /var/cache/brindlemoor (35-60 min; later runs
#                           reuse it), build the editor for Windows
#                           (build-windows/) and its zip
#                           build-windows/brindlemoor-editor-*-windows-x86_64.zip,
#                           and run the zip's window test under wine
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
cd "$here"  # the presets are found in the current folder

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the listed kinds of packages that are not installed yet.
install_packages() {
    local wanted=() name kind
    while read -r kind name; do
        case "$kind" in "#"* | "") continue ;; esac
        for k in "$@"; do
            [ "$kind" = "$k" ] || continue
            if ! dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; then
                wanted+=("$name")
            fi
        done
    done <"$here/scripts/packages.txt"
    if [ "${#wanted[@]}" -gt 0 ]; then
        echo "Installing: ${wanted[*]}"
        as_root apt-get update -q
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${wanted[@]}"
    fi
}

build() {  # build PRESET [cmake --build options...]
    local preset="$1"
    shift
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs" "$@"
}

case "${1:-}" in
    run)
        install_packages build
        build release --target brindlemoor-editor
        exec "$here/build-release/app/brindlemoor-editor"
        ;;
    package)
        install_packages build package
        build release
        (cd "$here/build-release" && cpack -G DEB)
        ;;
    test)
        install_packages build test package
        "$here/scripts/check-format.sh"
        build default
        # Every test has its own timeout (layers.timeouts checks it), and the
        # test presets add a default of 300 s: a hung test ends, not the run.
        ctest --preset default -j "$jobs"
        # windows.zip_under_wine runs only once Qt for Windows is built.
        "$here/scripts/build-qt-windows.sh" --check >/dev/null 2>&1 ||
            echo "NOTE: windows.zip_under_wine was skipped: Qt for Windows is not built" \
                "('scripts/dev.sh windows' builds it once, in 35-60 minutes)."
        # The same tests once more under AddressSanitizer and UBSan. The
        # system install test stays with the plain build: its package must
        # not be a sanitized one.
        build asan
        env -u BRINDLEMOOR_SYSTEM_INSTALL_TEST ctest --preset asan -j "$jobs"
        "$here/scripts/fuzz.sh" "${FUZZ_SECONDS:-30}"
        # The core (party, fields and their tests) for Windows, each test run
        # under wine in a prefix inside build-windows-core/. Tests that need
        # Linux (FIFOs, permission bits, owners, mounts) are built for Linux
        # only; Windows has its own (sharing, attributes, long names).
        build windows-core
        ctest --preset windows-core -j "$jobs"
        ;;
    quick)
        install_packages build test
        build default
        ctest --preset quick -j "$jobs"
        ;;
    windows)
        install_packages build test windows
        exec "$here/scripts/windows-zip.sh"
        ;;
    *)
        echo "usage: $0 run|test|quick|package|windows" >&2
        exit 2
        ;;
esac
