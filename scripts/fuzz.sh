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

# target, longest input, dictionary (or none)
while read -r target max_len dict; do
    corpus="$work/$target"
    mkdir -p "$corpus" "$build/artifacts/$target"
    cp "$here/fuzz/corpus/${target#fuzz_}/"* "$corpus/"
    options=(-max_total_time="$seconds" -max_len="$max_len" -timeout=10 -print_final_stats=1
        -artifact_prefix="$build/artifacts/$target/")
    [ "$dict" = none ] || options+=(-dict="$here/fuzz/$dict")
    echo "== $target, $seconds s"
    "$build/fuzz/$target" "${options[@]}" "$corpus" </dev/null
done <<'TARGETS'
fuzz_number_reading 8192 number.dict
fuzz_block_codec 1024 none
fuzz_value_rule 8192 number.dict
fuzz_gzip 16384 none
fuzz_rzip 16384 none
fuzz_rastate 8192 none
fuzz_snes9x_snapshot 8192 none
fuzz_mednafen 8192 none
fuzz_bsnes_mercury 4096 none
fuzz_bsnes_v115 4096 none
fuzz_bsnes_rle 16384 none
fuzz_bsnes_archive 16384 none
fuzz_mesen 8192 none
TARGETS
echo "Fuzzing found no crash."
