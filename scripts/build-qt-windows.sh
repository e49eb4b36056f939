#!/usr/bin/env bash
# Builds qtbase for Windows (MinGW-w64, x86_64) from Debian's own qt6-base
# source package, the same version as the host Qt, and installs it into a
# cache outside the repository. Later runs find the finished install and
# reuse it. Prints the install folder as its last line.
#
#   scripts/build-qt-windows.sh          build once, or reuse
#   scripts/build-qt-windows.sh --check  only say whether it is built: the
#                                        folder, or status 1 if not
#   BRINDLEMOOR_CACHE=/some/dir ...      cache elsewhere (default
#                                        /var/cache/brindlemoor)
#
# Needs: g++-mingw-w64-x86-64-posix, qt6-base-dev-tools (moc, rcc and uic
# run on this machine), cmake, ninja-build, dpkg-dev (to unpack the source).
set -euo pipefail

cache="${BRINDLEMOOR_CACHE:-/var/cache/brindlemoor}"
host_qt_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
upstream_version="${host_qt_version%%+*}"
prefix="$cache/qt-$upstream_version-mingw-x86_64"
work="$cache/qt-$upstream_version-mingw-work"
stamp="$prefix/.brindlemoor-complete"

# Widgets only. Each feature that is off is one this editor does not use,
# and each shortens the build:
# - tabletevent: Debian's source package leaves out src/3rdparty/wintab.
# - directwrite3: in 6.4.2 Qt Gui builds its DirectWrite font database only
#   with Direct 2D, while the platform plugin asks for it with DirectWrite 3
#   alone, so qwindows.dll would not link. The GDI font path is unaffected.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_opengl=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_testlib=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_directwrite3=OFF
)

# The stamp records what was built, so a changed option list or a new host
# Qt builds again instead of reusing a Qt that no longer matches.
wanted_stamp="$host_qt_version ${qt_options[*]}"
reuse_if_built() {
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted_stamp" ]; then
        echo "Qt $upstream_version for Windows: reusing the build in $prefix" >&2
        echo "$prefix"
        exit 0
    fi
}
reuse_if_built
if [ "${1:-}" = --check ]; then
    echo "Qt $upstream_version for Windows is not built yet ($prefix)" >&2
    exit 1
fi

# One build at a time: a second run waits for the first, then reuses it.
mkdir -p "$cache"
exec 9>"$cache/qt-build.lock"
if ! flock -n 9; then
    echo "Another build of Qt for Windows is running; waiting for it to end." >&2
    flock 9
    reuse_if_built
fi

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-windres cmake ninja dpkg-source; do
    if ! command -v "$tool" >/dev/null; then
        echo "build-qt-windows: $tool is missing (see scripts/packages.txt)" >&2
        exit 1
    fi
done

echo "Qt $upstream_version for Windows is not built yet: building it once into $prefix." >&2
echo "This takes about 35-60 minutes on 2 cores (about 1,050 steps); later runs reuse it." >&2
started=$(date +%s)

mkdir -p "$work"
source_dir="$work/qtbase"

# The source comes from the archive this machine already uses: every enabled
# 'deb' entry of its apt sources becomes a 'deb-src' entry in a private apt
# setup under the cache, so the machine's own apt configuration is untouched.
fetch_source() {
    local apt="$work/apt" file
    rm -rf "$apt"
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt/sources.list.d/from-sources-list.list"
    fi
    for file in /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >"$apt/sources.list.d/$(basename "$file")"
    done
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt/sources.list.d/$(basename "$file")"
    done
    local apt_options=(
        -o Dir::Etc::SourceList=/dev/null
        -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State::Lists=$apt/lists"
        -o "Dir::Cache=$apt/cache"
        -o APT::Sandbox::User=root
        -q
    )
    apt-get "${apt_options[@]}" update >&2
    rm -rf "$work/source"
    mkdir -p "$work/source"
    (cd "$work/source" && apt-get "${apt_options[@]}" source "qt6-base=$host_qt_version" >&2)
    local unpacked
    unpacked="$(find "$work/source" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)"
    [ -n "$unpacked" ] || {
        echo "build-qt-windows: apt-get source did not unpack qt6-base" >&2
        exit 1
    }
    mv "$unpacked" "$source_dir"
    rm -rf "$work/source" "$apt"
}

if [ ! -f "$source_dir/CMakeLists.txt" ]; then
    rm -rf "$source_dir"
    fetch_source
fi

# One fix to Qt 6.4.2's source: with OpenGL off, the windows platform plugin
# still asks the dynamic OpenGL loader whether GL is software-rendered, and
# does not compile. Without OpenGL the answer is no.
window_source="$source_dir/src/plugins/platforms/windows/qwindowswindow.cpp"
if ! grep -q 'QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)' "$window_source"; then
    sed -i '/^static inline bool isSoftwareGl()$/,/^}$/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
        "$window_source"
    grep -q 'QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)' "$window_source" || {
        echo "build-qt-windows: could not fix $window_source" >&2
        exit 1
    }
fi

# Qt's own build needs only the cross compilers; the search for libraries
# stays inside the MinGW root. The file stays beside the install: Qt's
# qt.toolchain.cmake loads it, unless a build names its own
# (QT_CHAINLOAD_TOOLCHAIN_FILE, as the project's windows preset does).
toolchain="$cache/qt-mingw-x86_64-toolchain.cmake"
cat >"$toolchain" <<'EOF'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

rm -rf "$prefix"
cmake -S "$source_dir" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${launcher[@]}" \
    "${qt_options[@]}" >&2
cmake --build "$work/build" -j "$(nproc 2>/dev/null || echo 2)" >&2
cmake --install "$work/build" >&2
# Qt's licence texts travel with the install, for the zip.
mkdir -p "$prefix/share/licenses"
shopt -s nullglob
licences=()
for file in "$source_dir"/LICENSE* "$source_dir"/LICENSES/*; do
    [ -f "$file" ] && licences+=("$file")
done
shopt -u nullglob
[ "${#licences[@]}" -gt 0 ] || {
    echo "build-qt-windows: no licence texts in the Qt source" >&2
    exit 1
}
cp "${licences[@]}" "$prefix/share/licenses/"
cp "$source_dir/debian/copyright" "$prefix/share/licenses/debian-copyright.txt"
echo "$wanted_stamp" >"$stamp"
rm -rf "$work"

elapsed=$(($(date +%s) - started))
echo "Qt $upstream_version for Windows built in $((elapsed / 60)) min $((elapsed % 60)) s: $prefix" >&2
echo "$prefix"
