#!/usr/bin/env bash
# Builds the libFuzzer targets from the fuzz preset (clang 14, AddressSanitizer
# and UBSan) in build-fuzz/ and runs each for SECONDS seconds on a copy of its
# seed corpus, so the corpus in the repository never changes. Fails on the
# first crash; the input that caused it is kept in build-fuzz/artifacts/.
#   scripts/fuzz.sh [SECONDS]      default 30
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-30}"
build="$here/build-fuzz"

cd "$here"  # the presets are found in the current folder
cmake --preset fuzz
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# One line of fuzz/targets.tsv a target.
while read -r name _ longest dict _; do
    case "$name" in "#"* | "" | name) continue ;; esac
    target="fuzz_$name"
    corpus="$work/$target"
    mkdir -p "$corpus" "$build/artifacts/$target"
    cp "$here/fuzz/corpus/$name/"* "$corpus/"
    options=(-max_total_time="$seconds" -max_len="$longest" -timeout=10 -print_final_stats=1
        -artifact_prefix="$build/artifacts/$target/")
    [ "$dict" = - ] || options+=(-dict="$here/fuzz/$dict")
    echo "== $target, $seconds s"
    "$build/fuzz/$target" "${options[@]}" "$corpus" </dev/null
done <"$here/fuzz/targets.tsv"
echo "Fuzzing found no crash."
