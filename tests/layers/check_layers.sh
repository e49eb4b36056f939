#!/usr/bin/env bash
# The layers point one way, ui -> fields -> party: fails when a file in
# party/ or fields/ includes a Qt header or anything from ui/, or a file in
# party/ includes from fields/. Names each offending line.
#   check_layers.sh SOURCE_ROOT
set -uo pipefail

root="$1"
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
# <QString>, <QtCore/qglobal.h>, <QtWidgets>, <qglobal.h>, "QLineEdit"
qt="${include}(Qt[A-Za-z]*[/>\"]|Q[A-Za-z0-9_]*[>\"]|q[a-z0-9_]*\\.h[>\"])"
# "ui/forms/frmEditor.h", also written relative to the folder
from() { echo "${include}(\\.\\./)*$1/"; }

failures=0
files=0

# forbid FOLDER REASON PATTERN: no file in FOLDER has a line matching PATTERN.
forbid() {
    local folder="$1" reason="$2" pattern="$3" hits
    hits="$(grep -EnH "$pattern" -r "$root/$folder" --include='*.h' --include='*.cpp')"
    if [ -n "$hits" ]; then
        echo "FAIL: $folder/ must not include $reason:" >&2
        sed "s|^$root/|  |" <<<"$hits" >&2
        failures=$((failures + 1))
    fi
}

for folder in party fields; do
    count="$(find "$root/$folder" \( -name '*.h' -o -name '*.cpp' \) | wc -l)"
    # An empty or missing folder would pass every check below unread.
    if [ "$count" -eq 0 ]; then
        echo "FAIL: no C++ files in $root/$folder" >&2
        failures=$((failures + 1))
    fi
    files=$((files + count))
    forbid "$folder" "Qt headers" "$qt"
    forbid "$folder" "anything from ui/" "$(from ui)"
done
forbid party "anything from fields/" "$(from fields)"

echo "checked the includes of $files files in party/ and fields/"
[ "$failures" -eq 0 ]
