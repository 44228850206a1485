#!/usr/bin/env python3
"""A line that holds a zero byte is refused, not evaluated up to the byte.

    zero_byte.py NORVCALC

(CMake cannot write a zero byte into the input of a case, so this one case is a script.)
"""

import subprocess
import sys


def main():
    run = subprocess.run([sys.argv[1]], input=b"1\n2\x00+5\n3\n", capture_output=True,
                         timeout=30, check=False)
    problems = []
    if run.stdout != b"1\n3\n":
        problems.append(f"standard output {run.stdout!r}, expected b'1\\n3\\n'")
    expected = b"norvcalc: <stdin>:2: error: the line holds a zero byte\n  2?+5\n   ^\n"
    if run.stderr != expected:
        problems.append(f"standard error {run.stderr!r}, expected {expected!r}")
    if run.returncode != 1:
        problems.append(f"exit status {run.returncode}, expected 1")
    for problem in problems:
        print(f"zero byte: {problem}", file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
