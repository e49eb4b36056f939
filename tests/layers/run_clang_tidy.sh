#!/usr/bin/env bash
# clang-tidy with the repository's .clang-tidy (a few bug-prone and
# performance checks) on the program's own sources, as the build compiles
# them; any finding fails.
#   run_clang_tidy.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir="$1"
build_dir="$2"
[ -f "$build_dir/compile_commands.json" ] || {
    echo "FAIL: no compile_commands.json in $build_dir" >&2
    exit 1
}
# Only what this build compiles: the other system's sources (Windows' FileIo
# on Linux) have no compile command here.
mapfile -t files < <(cd "$source_dir" && find party fields ui app -name '*.cpp' | sort |
    while read -r file; do
        if grep -qF "\"file\": \"$source_dir/$file\"" "$build_dir/compile_commands.json"; then
            echo "$file"
        fi
    done)
[ "${#files[@]}" -gt 0 ] || {
    echo "FAIL: no sources found under $source_dir" >&2
    exit 1
}
cd "$source_dir"
# Two at a time: the test command runs other tests beside this one.
printf '%s\n' "${files[@]}" |
    xargs -P 2 -n 4 clang-tidy -p "$build_dir" --quiet --warnings-as-errors='*' || {
    echo "FAIL: clang-tidy found the problems above" >&2
    exit 1
}
echo "PASS: ${#files[@]} files"
