#!/usr/bin/env bash
# Fails when a C++ file is not formatted as .clang-format says, naming the
# files and the command that fixes them. Checks the files git tracks; outside
# a git checkout, those in the source folders.
#   scripts/check-format.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$here" ]; then
    mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
    mapfile -t files < <(find app bench fields fuzz packaging party tests ui \
        \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
fi
if [ "${#files[@]}" -eq 0 ]; then
    echo "check-format: found no C++ files in $here" >&2
    exit 1
fi

if out="$(clang-format --dry-run -Werror "${files[@]}" 2>&1)"; then
    echo "Formatting: all ${#files[@]} C++ files follow .clang-format."
    exit 0
fi

mapfile -t bad < <(sed -nE 's/^(.*):[0-9]+:[0-9]+: error: code should be clang-formatted.*/\1/p' \
    <<<"$out" | sort -u)
if [ "${#bad[@]}" -eq 0 ]; then
    # clang-format failed for another reason (a broken .clang-format, say).
    echo "$out" >&2
    echo "check-format: clang-format failed" >&2
    exit 1
fi
{
    echo "Formatting: ${#bad[@]} file(s) do not follow .clang-format:"
    printf '  %s\n' "${bad[@]}"
    echo "Fix them, from $here, with:"
    echo "  clang-format -i ${bad[*]}"
} >&2
exit 1
