#!/usr/bin/env bash
# Developer entry point on Debian 12, run as root or with sudo available.
#   scripts/dev.sh run    install what is missing, build, start the editor
#   scripts/dev.sh test   install what is missing, build, run every test
#                         (plain build, then again under ASan+UBSan)
#   scripts/dev.sh package  build the Debian package build/brindlemoor-editor_*.deb
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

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

build() {  # build DIR [cmake options...]
    local dir="$1"
    shift
    cmake -S "$here" -B "$dir" "$@"
    cmake --build "$dir" -j "$jobs"
}

case "${1:-}" in
    run)
        install_packages build
        build "$here/build" -DCMAKE_BUILD_TYPE=Release -DBRINDLEMOOR_TESTS=OFF -DBRINDLEMOOR_BENCH=OFF
        exec "$here/build/app/brindlemoor-editor"
        ;;
    package)
        install_packages build package
        build "$here/build" -DCMAKE_BUILD_TYPE=Release -DBRINDLEMOOR_TESTS=OFF -DBRINDLEMOOR_BENCH=OFF
        (cd "$here/build" && cpack -G DEB)
        ;;
    test)
        install_packages build test package
        # The options are given in full: `run` and `package` turn the tests
        # off in the same build folder, and CMake would remember that.
        build "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBRINDLEMOOR_TESTS=ON \
            -DBRINDLEMOOR_BENCH=ON
        (cd "$here/build" && ctest --output-on-failure --no-tests=error -j "$jobs")
        # The same tests once more under AddressSanitizer and UBSan.
        build "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DBRINDLEMOOR_TESTS=ON -DBRINDLEMOOR_BENCH=OFF \
            -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
        (cd "$here/build-asan" && env -u BRINDLEMOOR_SYSTEM_INSTALL_TEST ctest --output-on-failure --no-tests=error -j "$jobs")
        if [ -x "$here/scripts/fuzz.sh" ]; then
            "$here/scripts/fuzz.sh" "${FUZZ_SECONDS:-30}"
        fi
        ;;
    *)
        echo "usage: $0 run|test|package" >&2
        exit 2
        ;;
esac
