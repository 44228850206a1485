#!/usr/bin/env python3
"""Cases of norvcalc whose input CMake cannot write or pass, or only slowly.

    generated_input.py NORVCALC

- An argument that holds ";" (which CMake cannot pass) is several statements.
- A line that holds a zero byte is refused, not evaluated up to the byte.
- A chain of 100000 dependent variables, defined from the far end, is recomputed in order
  and the definition that closes it into a cycle is refused with a shortened chain.
- A line of exactly 1048576 bytes runs; one byte more is refused once the bound is read, and
  the rest of the input is not read; -f /dev/zero (a line that never ends) is refused at once
  and holds no more than a small part of the line.
"""

import os
import resource
import subprocess
import sys

CHAIN = 100000
MAX_LINE = 1048576


def run(tool, data, args=()):
    return subprocess.run([tool, *args], input=data, capture_output=True, timeout=120,
                          check=False)


def check(problems, what, run_result, stdout, stderr, status):
    if run_result.stdout != stdout:
        problems.append(f"{what}: standard output {run_result.stdout[:200]!r}, expected {stdout!r}")
    if run_result.stderr != stderr:
        problems.append(f"{what}: standard error {run_result.stderr[:400]!r}, expected {stderr!r}")
    if run_result.returncode != status:
        problems.append(f"{what}: exit status {run_result.returncode}, expected {status}")


def main():
    tool = sys.argv[1]
    problems = []

    check(problems, "statements in an argument", run(tool, b"", ["1+1; 2+2", "3;;4 # 5; 6"]),
          b"2\n4\n3\n4\n", b"", 0)

    check(problems, "zero byte", run(tool, b"1\n2\x00+5\n3\n"), b"1\n3\n",
          b"norvcalc: <stdin>:2: error: the line holds a zero byte\n  2?+5\n   ^\n", 1)

    lines = [f"x{i}:=x{i - 1}+1" for i in range(CHAIN, 0, -1)]
    lines += ["x0=1", f"x{CHAIN}", f"x0:=x{CHAIN}", f"x{CHAIN}"]
    cycle = (f"x0 -> x{CHAIN} -> x{CHAIN - 1} -> x{CHAIN - 2} -> x{CHAIN - 3} -> ... "
             f"({CHAIN + 2 - 10} more) -> x4 -> x3 -> x2 -> x1 -> x0")
    expected_error = (f"norvcalc: <stdin>:{CHAIN + 3}: error: x0 := x{CHAIN} would make the "
                      f"dependent variables a cycle: {cycle}\n  x0:=x{CHAIN}\n      ^\n")
    check(problems, "chain", run(tool, "\n".join(lines).encode() + b"\n"),
          f"1\n{CHAIN + 1}\n{CHAIN + 1}\n".encode(), expected_error.encode(), 1)

    # 524288 ones joined by "+" and a blank: 1048576 bytes.
    longest = b"1+" * (MAX_LINE // 2 - 1) + b"1 "
    check(problems, "longest line", run(tool, b"1\n" + longest + b"\n2\n"),
          b"1\n524288\n2\n", b"", 0)
    refused = (f"norvcalc: <stdin>:2: error: the line is longer than {MAX_LINE} bytes, the most a "
               f"line may hold; the rest of the input is not read\n  {'1+' * 36}...\n  ^\n")
    check(problems, "line over the bound", run(tool, b"1\n" + longest + b"1\n2\n"), b"1\n",
          refused.encode(), 1)

    if os.path.exists("/dev/zero"):
        result = subprocess.run([tool, "-f", "/dev/zero", "3"], capture_output=True, timeout=60,
                                check=False)
        zeros = f"norvcalc: /dev/zero:1: error: the line is longer than {MAX_LINE} bytes, the most a "
        check(problems, "-f /dev/zero", result, b"3\n", result.stderr, 1)
        if not result.stderr.startswith(zeros.encode()):
            problems.append(f"-f /dev/zero: standard error {result.stderr[:200]!r}")
        # The peak memory of the children so far: the longest lines above are held (1 MiB each,
        # a few copies); a line 1000 times as long would show.
        peak_kib = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
        if peak_kib > 512 * 1024:
            problems.append(f"peak memory {peak_kib} KiB: a refused line is held")

    for problem in problems:
        print(problem, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
