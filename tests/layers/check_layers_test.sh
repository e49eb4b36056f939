#!/usr/bin/env bash
# check_layers.sh on small made-up source trees: each forbidden include is
# caught and its file named, and the includes the layers allow pass.
#   check_layers_test.sh PATH/TO/check_layers.sh
set -uo pipefail

check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
cases=0

# expect STATUS FILE LINE: a clean tree plus LINE in FILE (none for no line)
# makes the check exit with STATUS, and a failure names FILE.
expect() {
    local want="$1" file="$2" line="$3" tree out status
    cases=$((cases + 1))
    tree="$work/case$cases"
    mkdir -p "$tree/party" "$tree/fields" "$tree/ui"
    printf '#pragma once\n#include <cstdint>\n' >"$tree/party/Party.h"
    printf '#include "fields/ValueRule.h"\n#include "party/Party.h"\n' >"$tree/fields/ValueRule.cpp"
    printf '#include <QWidget>\n#include "fields/ValueRule.h"\n' >"$tree/ui/frmEditor.cpp"
    if [ "$file" != none ]; then
        mkdir -p "$(dirname "$tree/$file")"
        printf '%s\n' "$line" >>"$tree/$file"
    fi
    out="$(bash "$check" "$tree" 2>&1)"
    status=$?
    if [ "$want" = fail ]; then
        if [ "$status" -eq 0 ] || ! grep -qF "$file" <<<"$out"; then
            echo "FAIL: '$line' in $file should fail naming the file; status $status:" >&2
            sed 's/^/  /' <<<"$out" >&2
            failures=$((failures + 1))
        fi
    elif [ "$status" -ne 0 ]; then
        echo "FAIL: '$line' in $file should pass; status $status:" >&2
        sed 's/^/  /' <<<"$out" >&2
        failures=$((failures + 1))
    fi
}

# Qt in the core libraries, however the header is spelled.
expect fail party/Party.h '#include <QString>'
expect fail fields/DisplayText.cpp '#include <QtCore/qglobal.h>'
expect fail fields/DisplayText.h '  #  include <QtWidgets>'
expect fail party/FileIo.cpp '#include <qglobal.h>'
expect fail fields/ValueRule.cpp '#include "QLineEdit"'
# ui/ from below, from the root or relative to the folder.
expect fail fields/ValueRule.cpp '#include "ui/forms/frmEditor.h"'
expect fail party/StateFile.cpp '#include "../ui/platform/Icons.h"'
expect fail fields/ValueRule.cpp '#include <ui/seams/LineEditTextBox.h>'
# fields/ from party/.
expect fail party/Party.h '#include "fields/FieldTable.h"'
expect fail party/BlockCodec.cpp '#include "../fields/ValueRule.h"'
# What the layers allow.
expect pass none ''
expect pass fields/DisplayText.h '#include "party/Party.h"'
expect pass fields/DisplayText.h '#include "fields/FieldTable.h"'
expect pass party/Party.h '#include <queue>'
expect pass party/Party.h '// #include <QString> would pull Qt in'
expect pass party/Party.h '#include "party/QuickMath.h"'
expect pass ui/forms/frmAbout.cpp '#include <QDialog>'

# A folder with no files would pass every rule unread.
cases=$((cases + 1))
mkdir -p "$work/empty/party" "$work/empty/fields"
printf '#pragma once\n' >"$work/empty/party/Party.h"
if bash "$check" "$work/empty" >/dev/null 2>&1; then
    echo "FAIL: a tree with no files in fields/ should fail" >&2
    failures=$((failures + 1))
fi

echo "$((cases - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
