#!/usr/bin/env bash
# brindlemoor_register_test with a program that is missing: the test is
# registered all the same, fails, and names the program and its package; with
# the program there, the same registration runs the command.
#   check_missing_tool_test.sh PATH/TO/cmake PATH/TO/ctest PATH/TO/BrindlemoorTest.cmake
set -uo pipefail

cmake="$1"
ctest="$2"
helper="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(missing_tool LANGUAGES CXX)
enable_testing()
include("$helper")
brindlemoor_register_test(LAYER demo NAME needs_missing
    NEEDS brindlemoor-no-such-program=brindlemoor-no-such-package sh=dash
    COMMAND sh -c "exit 0")
brindlemoor_register_test(LAYER demo NAME needs_present NEEDS sh=dash COMMAND sh -c "exit 0")
END
"$cmake" -S "$work" -B "$work/build" >"$work/configure.log" 2>&1 || {
    echo "FAIL: configure" >&2
    cat "$work/configure.log" >&2
    exit 1
}
out="$("$ctest" --test-dir "$work/build" --output-on-failure 2>&1)"
status=$?
failures=0
check() {
    grep -qE "$1" <<<"$out" || {
        echo "FAIL: expected /$1/ in the run" >&2
        failures=$((failures + 1))
    }
}
[ "$status" -ne 0 ] || { echo "FAIL: the run passed" >&2; failures=$((failures + 1)); }
check 'demo\.needs_missing .*Failed'
check 'brindlemoor-no-such-program \(Debian package'
check 'brindlemoor-no-such-package\)'
check 'demo\.needs_present .*Passed'
if [ "$failures" -ne 0 ]; then
    sed 's/^/  /' <<<"$out" >&2
    exit 1
fi
echo "PASS"
