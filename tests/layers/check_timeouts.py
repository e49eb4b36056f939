#!/usr/bin/env python3
"""Fails when a registered test has no TIMEOUT, naming each such test:
    check_timeouts.py --ctest ctest BUILD_DIR
    check_timeouts.py --json list.json
The list is CTest's own (ctest --show-only=json-v1), so it holds the tests
GoogleTest discovery added after the build as well. An empty list fails too:
the check must have read something. (Python reads the list of a thousand
tests at once; CMake's JSON reader parses it again for every test.)"""
import json
import subprocess
import sys


def main(argv):
    if len(argv) == 3 and argv[1] == "--json":
        with open(argv[2]) as f:
            listing = json.load(f)
    elif len(argv) == 4 and argv[1] == "--ctest":
        run = subprocess.run([argv[2], "--test-dir", argv[3], "--show-only=json-v1"],
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"ctest --show-only=json-v1 failed ({run.returncode}): {run.stderr}")
        listing = json.loads(run.stdout)
    else:
        sys.exit(__doc__)

    tests = listing.get("tests", [])
    if not tests:
        sys.exit("No tests in the list")
    without = []
    for test in tests:
        timeout = next((p.get("value") for p in test.get("properties", [])
                        if p.get("name") == "TIMEOUT"), None)
        if not isinstance(timeout, (int, float)) or timeout <= 0:
            without.append(test["name"])
    if without:
        sys.exit(f"{len(without)} of {len(tests)} tests have no TIMEOUT (register them with "
                 "brindlemoor_register_test):\n  " + "\n  ".join(without))
    print(f"All {len(tests)} tests have a timeout")


if __name__ == "__main__":
    main(sys.argv)
