#!/usr/bin/env python3
"""Turns the JSON output of the norvmath benchmarks into the table of ratios norvmath / peer.

Reads the medians of one run (Google Benchmark, --benchmark_report_aggregates_only) and prints
Markdown: the time of each library, the ratio and whether the goal of the operation is met.
Standard library only.
"""
import glob
import json
import math
import os
import sys

LIBS = ("eigen", "occt", "muparser")
NAMES = {"eigen": "Eigen", "occt": "OCCT", "muparser": "muparser"}

GEOMETRY = [
    ("PointTrans", "point moved by a matrix"),
    ("VecTrans", "vector moved by a matrix"),
    ("PointTransBatch", "10^6 points moved (norvmath: one XYZ call each)"),
    ("MatProduct", "matrix product"),
    ("Determinant", "determinant"),
    ("Inverse", "inverse"),
    ("Normalise", "vector normalisation"),
    ("Cross", "cross product"),
    ("Dot", "dot product"),
    ("VecAngle", "angle between two vectors"),
    ("DistPtLine", "distance from a point to a line"),
    ("FootPerp", "foot of the perpendicular"),
    ("LinePlaneInsct", "line-plane intersection"),
    ("Plane3Pts", "plane through three points"),
    ("BoxUnion", "box union"),
    ("BoxUnionPts", "box grown by 1,000 points, one at a time"),
    ("BoxOverlap", "box overlap"),
    ("FrameIn", "point into a frame (world to local)"),
    ("FrameOut", "point out of a frame (local to world)"),
    ("FramePts", "1,000 points into a frame, one call each"),
]
# Goals as (of Eigen, of OCCT): every geometric operation at most 1.0 of both, the inverse at most
# 1.5 of OCCT, whose transformation inverts by a transpose and a scale.
GOAL = {"Inverse": (1.0, 1.5)}
REPEATED_GOAL = 1.0
ONE_SHOT_GOAL = 1 / 20
LOOKUP_GOAL = 1.5
SLOPE_GOAL = 1.1
# Two runs of the same code differ by a few per cent for operations of a few nanoseconds (code
# alignment, the other processes of the machine), so a ratio above its goal by less than this is
# reported as a tie rather than a miss; the ratio itself is printed as measured.
TIE = 0.05


def load(paths):
    """{(op, lib, arg): median cpu time in ns}, op and arg from the name 'op/lib[/arg]'."""
    scale = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
    times = {}
    for path in paths:
        with open(path) as f:
            text = f.read()
        if not text.strip():
            continue  # a program none of whose benchmarks the filter named
        data = json.loads(text)
        for b in data["benchmarks"]:
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            if "error_occurred" in b and b["error_occurred"]:
                continue
            parts = b.get("run_name", b["name"]).split("/")
            at = next(i for i, p in enumerate(parts) if p.startswith("norvmath") or p in LIBS)
            key = ("/".join(parts[:at]), parts[at], "/".join(parts[at + 1:]))
            times[key] = b["cpu_time"] * scale[b["time_unit"]]
    return times


def load_counts(directory):
    """{(op, lib, arg): instructions per iteration} from the callgrind dumps of
    `bench_* --count_instructions`: the difference of the runs of n_lo and n_hi iterations over
    n_hi - n_lo, so that what a benchmark does once cancels."""
    runs = {}
    for path in glob.glob(os.path.join(directory, "callgrind.*")):
        desc = summary = None
        with open(path) as f:
            for line in f:
                if line.startswith("desc: Trigger: Client Request: count "):
                    desc = line.split("count ", 1)[1].split()
                elif line.startswith("summary:"):
                    summary = int(line.split()[1])
        if desc and summary is not None and desc[2] in ("lo", "hi"):
            runs.setdefault(desc[0], {})[desc[2]] = (int(desc[1]), summary)
    counts = {}
    for name, r in runs.items():
        if "lo" not in r or "hi" not in r:
            continue
        (nl, il), (nh, ih) = r["lo"], r["hi"]
        parts = name.split("/")
        at = next(i for i, p in enumerate(parts) if p.startswith("norvmath") or p in LIBS)
        counts[("/".join(parts[:at]), parts[at], "/".join(parts[at + 1:]))] = (ih - il) / (nh - nl)
    return counts


def instr(c):
    return "-" if c is None else f"{c:.0f}"


def ns(t):
    if t is None:
        return "-"
    if t >= 1e6:
        return f"{t / 1e6:.2f} ms"
    if t >= 1e3:
        return f"{t / 1e3:.2f} us"
    return f"{t:.2f} ns"


def ratio(a, b):
    return None if a is None or b is None else a / b


def fmt(r):
    return "-" if r is None else f"{r:.3f}"


def verdict(values, goal):
    values = [v for v in values if v is not None]
    if not values:
        return "-"
    worst = max(values)
    if worst <= goal:
        return "ok"
    return "tie" if worst <= goal * (1 + TIE) else "MISS"


def geometry(t, c, out):
    out.append("### Geometry (goal: ratio at most 1.0; the inverse at most 1.5 of OCCT)\n")
    out.append(f"'tie': above the goal by less than {TIE:.0%}, the spread between runs. "
               "'instr': instructions per call under callgrind, the loop's few included "
               "(with --instructions).\n")
    out.append("| operation | norvmath | instr | Eigen | instr | ratio | OCCT | instr | ratio | "
               "goal |")
    out.append("|---|---:|---:|---:|---:|---:|---:|---:|---:|---|")
    variants = sorted({lib for (_, lib, _) in t if lib.startswith("norvmath")})
    for op, text in GEOMETRY:
        for v in variants:
            n = t.get((op, v, ""))
            if n is None:
                continue
            e, o = t.get((op, "eigen", "")), t.get((op, "occt", ""))
            re, ro = ratio(n, e), ratio(n, o)
            variant = v.split("_", 1)[1] if "_" in v else ""
            label = f"{text.split(' (')[0]} [norvmath {variant}]" if variant else text
            ge, go = GOAL.get(op, (1.0, 1.0))
            scaled = [None if re is None else re / ge, None if ro is None else ro / go]
            ci = [instr(c.get((op, lib, ""))) for lib in (v, "eigen", "occt")]
            out.append(f"| {label} | {ns(n)} | {ci[0]} | {ns(e)} | {ci[1]} | {fmt(re)} | "
                       f"{ns(o)} | {ci[2]} | {fmt(ro)} | {verdict(scaled, 1.0)} |")
    out.append("")


def expressions(t, c, out):
    ids = sorted({op.split("/")[1] for (op, _, _) in t
                  if op.startswith("OneShot/") or op.startswith("Repeated/")})
    out.append("### Expressions, radian mode (goals: repeated at most 1.0 of muparser's bytecode; "
               "one-shot at most 0.05 of its parse and evaluate)\n")
    out.append("norvmath keeps a compiled program per text: *repeated* evaluates the same text "
               "again (a cache hit), *compiled* a text the host compiled once and holds "
               "(`CExp::Compile`), *one-shot* a text seen for the first time, *one pass* reads "
               "with the cache off. muparser's repeated figure evaluates its bytecode.\n")
    out.append("| expr | norvmath repeated | norvmath compiled | muparser bytecode | ratio | "
               "ratio compiled | goal | instr repeated / compiled / muparser | "
               "norvmath one-shot | muparser parse+eval | ratio | goal | norvmath one pass |")
    out.append("|---|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---|---:|")
    for i in ids:
        rn = t.get((f"Repeated/{i}", "norvmath", ""))
        rc = t.get((f"Repeated/{i}", "norvmath_compiled", ""))
        rm = t.get((f"Repeated/{i}", "muparser", ""))
        n = t.get((f"OneShot/{i}", "norvmath", ""))
        m = t.get((f"OneShot/{i}", "muparser", ""))
        p = t.get((f"OnePass/{i}", "norvmath", ""))
        rep, comp, one = ratio(rn, rm), ratio(rc, rm), ratio(n, m)
        # The goal is judged on the text path, the call every host makes.
        ci = " / ".join(instr(c.get((f"Repeated/{i}", lib, "")))
                        for lib in ("norvmath", "norvmath_compiled", "muparser"))
        out.append(f"| {i} | {ns(rn)} | {ns(rc)} | {ns(rm)} | {fmt(rep)} | {fmt(comp)} | "
                   f"{verdict([rep], REPEATED_GOAL)} | {ci} | {ns(n)} | {ns(m)} | {fmt(one)} | "
                   f"{verdict([one], ONE_SHOT_GOAL)} | {ns(p)} |")
    out.append("")
    conds = sorted({op.split("/")[1] for (op, _, _) in t if op.startswith("Cond/")})
    if conds:
        out.append("### Conditions (IsBoolTrue beside muparser parse+eval)\n")
        out.append("| cond | norvmath | muparser | ratio |")
        out.append("|---|---:|---:|---:|")
        for c in conds:
            n, m = t.get((f"Cond/{c}", "norvmath", "")), t.get((f"Cond/{c}", "muparser", ""))
            out.append(f"| {c} | {ns(n)} | {ns(m)} | {fmt(ratio(n, m))} |")
        out.append("")


def tables(t, out):
    sizes = sorted({int(a) for (op, _, a) in t if op == "VarLookup" and a})
    if sizes:
        base = t.get(("VarLookup", "norvmath", str(sizes[0])))
        out.append("### Variable lookup (goal: the largest table within 1.5 times the smallest)\n")
        out.append(f"| variables | norvmath | vs {sizes[0]} variables | muparser | ratio |")
        out.append("|---:|---:|---:|---:|---:|")
        for n in sizes:
            a = t.get(("VarLookup", "norvmath", str(n)))
            m = t.get(("VarLookup", "muparser", str(n)))
            out.append(f"| {n} | {ns(a)} | {fmt(ratio(a, base))} | {ns(m)} | {fmt(ratio(a, m))} |")
        grow = ratio(t.get(("VarLookup", "norvmath", str(sizes[-1]))), base)
        out.append(f"\nlargest / smallest: {fmt(grow)} (goal {LOOKUP_GOAL}): "
                   f"{verdict([grow], LOOKUP_GOAL)}\n")
    sizes = sorted({int(a) for (op, _, a) in t if op == "UpdateSlaveVar" and a})
    if sizes:
        out.append("### UpdateSlaveVar, repeated (goal: linear in the number of dependent variables)\n")
        out.append("| variables | norvmath | per variable | muparser, one text each | ratio |")
        out.append("|---:|---:|---:|---:|---:|")
        for n in sizes:
            a = t.get(("UpdateSlaveVar", "norvmath", str(n)))
            m = t.get(("UpdateSlaveVar", "muparser", str(n)))
            out.append(f"| {n} | {ns(a)} | {ns(a / n if a else None)} | {ns(m)} | "
                       f"{fmt(ratio(a, m))} |")
        lo = t.get(("UpdateSlaveVar", "norvmath", str(sizes[0])))
        hi = t.get(("UpdateSlaveVar", "norvmath", str(sizes[-1])))
        if lo and hi and sizes[-1] > sizes[0]:
            slope = math.log(hi / lo) / math.log(sizes[-1] / sizes[0])
            out.append(f"\nlog-log slope {sizes[0]} to {sizes[-1]}: {slope:.3f} (1 is linear, 2 "
                       f"quadratic; goal at most {SLOPE_GOAL}): {verdict([slope], SLOPE_GOAL)}\n")


def main(args):
    counts = {}
    if len(args) >= 2 and args[0] == "--instructions":
        counts = load_counts(args[1])
        args = args[2:]
    t = load(args)
    out = []
    geometry(t, counts, out)
    expressions(t, counts, out)
    tables(t, out)
    print("\n".join(out))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: report.py [--instructions CALLGRIND_DIR] RESULT.json...")
    main(sys.argv[1:])
