#!/usr/bin/env bash
# check_timeouts.py on made-up test lists: a list where every test has a
# timeout passes; a test without one, one with a zero timeout and an empty
# list fail, and a failure names the test.
#   check_timeouts_test.sh PATH/TO/check_timeouts.py
set -uo pipefail

check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

timed='{"name": "party.Timed", "properties": [{"name": "LABELS", "value": ["party"]}, {"name": "TIMEOUT", "value": 120.0}]}'

# expect pass|fail NAME_IN_OUTPUT TESTS_JSON
expect() {
    local want="$1" named="$2" tests="$3" out status
    printf '{"kind": "ctestInfo", "tests": [%s]}\n' "$tests" >"$work/list.json"
    out="$(python3 "$check" --json "$work/list.json" 2>&1)"
    status=$?
    if { [ "$want" = pass ] && [ "$status" -ne 0 ]; } ||
        { [ "$want" = fail ] && { [ "$status" -eq 0 ] || ! grep -qF "$named" <<<"$out"; }; }; then
        echo "FAIL: expected $want naming '$named' for [$tests]; status $status:" >&2
        sed 's/^/  /' <<<"$out" >&2
        failures=$((failures + 1))
    fi
}

expect pass "" "$timed"
expect pass "" "$timed, {\"name\": \"ui.Other\", \"properties\": [{\"name\": \"TIMEOUT\", \"value\": 5}]}"
expect fail "ui.NoTimeout" "$timed, {\"name\": \"ui.NoTimeout\", \"properties\": [{\"name\": \"LABELS\", \"value\": [\"ui\"]}]}"
expect fail "ui.NoProperties" "$timed, {\"name\": \"ui.NoProperties\"}"
expect fail "ui.Zero" "{\"name\": \"ui.Zero\", \"properties\": [{\"name\": \"TIMEOUT\", \"value\": 0}]}"
expect fail "No tests" ""

[ "$failures" -eq 0 ] || exit 1
echo "PASS: 6 lists"
