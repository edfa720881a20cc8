#!/usr/bin/env python3
"""Picks what a sanitized build folder builds and runs, from what ctest knows of it.

  select_tests.py programs BUILD_DIR   the build targets of the test programs, one a line
  select_tests.py tests BUILD_DIR [--only P,Q] [--except P,Q]
                                       a ctest -I list of the tests whose programs are built (only
                                       those of programs P, Q; all but those of P, Q); nothing when
                                       there are none

A test program that is registered with gtest_discover_tests shows, before it is built, as one
placeholder test named after its target with _NOT_BUILT; any other test names its program by a path
inside the build folder. Tests that name no program of the build folder (e.g. a check of the shipped
program's symbols) are left out: they say nothing about memory or threads.
"""
import json
import os
import subprocess
import sys

NOT_BUILT = "_NOT_BUILT"


def ctest_tests(build):
    out = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)["tests"]


def build_paths(test, build):
    """The paths inside the build folder that a test's command names."""
    prefix = os.path.realpath(build) + os.sep
    return [a for a in test.get("command") or [] if os.path.realpath(a).startswith(prefix)]


def program_list(option):
    """The programs named after an option such as --only, or None."""
    if option not in sys.argv:
        return None
    return set(sys.argv[sys.argv.index(option) + 1].split(","))


def main():
    what, build = sys.argv[1], sys.argv[2]
    only, leave_out = program_list("--only"), program_list("--except")
    tests = ctest_tests(build)
    if what == "programs":
        programs = set()
        for t in tests:
            if t["name"].endswith(NOT_BUILT):
                programs.add(t["name"][:-len(NOT_BUILT)])
            for path in build_paths(t, build):
                programs.add(os.path.basename(path))
        print("\n".join(sorted(programs)))
    elif what == "tests":
        numbers = []
        for number, t in enumerate(tests, start=1):
            paths = build_paths(t, build)
            if t["name"].endswith(NOT_BUILT) or not paths:
                continue
            programs = {os.path.basename(p) for p in paths}
            if only is not None and not programs & only:
                continue
            if leave_out is not None and programs & leave_out:
                continue
            if all(os.path.exists(p) for p in paths):
                numbers.append(str(number))
        if numbers:
            print("0,0,0," + ",".join(numbers))
    else:
        sys.exit("usage: select_tests.py programs|tests BUILD_DIR")


if __name__ == "__main__":
    main()
