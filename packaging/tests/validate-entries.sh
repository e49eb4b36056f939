#!/usr/bin/env bash
# validate-entries.sh DESKTOP_FILE METAINFO_FILE
# Runs the freedesktop and AppStream validators and fails on any complaint,
# hints and informational notes included (pedantic notes are not shown).
set -euo pipefail
desktop="$1"
metainfo="$2"
status=0

out="$(desktop-file-validate "$desktop" 2>&1)" || status=1
if [ -n "$out" ]; then
    echo "$out"
    status=1
fi

out="$(appstreamcli validate --no-net "$metainfo" 2>&1)" || status=1
echo "$out"
if grep -Eq '^[EWI]:' <<<"$out"; then
    status=1
fi

exit "$status"
