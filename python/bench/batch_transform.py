#!/usr/bin/env python3
"""The batch transform of 10^6 points from Python beside NumPy's own affine product.

    PYTHONPATH=build/default/python python3 python/bench/batch_transform.py [--points N]

Both sides move the same (N, 3) float64 array by one matrix: norvmath in place with
``m.TransPts(a)``, NumPy with ``points @ m[:3, :3] + m[3, :3]`` (which allocates its result).
The median of the repetitions is reported for each, and their ratio (norvmath / NumPy); NumPy's
allocation-free form (matmul into a preallocated array, then +=) is shown beside it.
"""
import argparse
import statistics
import time

import numpy as np

import norvmath as nm


def median_seconds(run, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--points", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=31)
    args = parser.parse_args()

    m = nm.CMatrix(nm.XYZ(1.5, -2.0, 3.25), nm.CVector(1, 2, 0.5), nm.CVector(-2, 1, 0))
    m.SetScale(1.75)
    a = np.asarray(m)
    rot, move = np.ascontiguousarray(a[:3, :3]), a[3, :3].copy()
    points = np.random.default_rng(1).uniform(-1e4, 1e4, size=(args.points, 3))

    check = points.copy()
    m.TransPts(check)
    assert np.allclose(check, points @ rot + move, rtol=1e-12, atol=1e-9)

    work = points.copy()
    ours = median_seconds(lambda: m.TransPts(work), args.repeat)
    theirs = median_seconds(lambda: points @ rot + move, args.repeat)
    out = np.empty_like(points)

    def numpy_into_out():
        np.matmul(points, rot, out=out)
        np.add(out, move, out=out)

    theirs_out = median_seconds(numpy_into_out, args.repeat)
    print(f"points: {args.points}, repetitions: {args.repeat}, numpy {np.__version__}")
    print(f"norvmath m.TransPts(a) in place: {ours * 1e3:8.3f} ms")
    print(f"numpy points @ m[:3,:3] + m[3,:3]: {theirs * 1e3:8.3f} ms")
    print(f"numpy matmul(out=) then += (no allocation): {theirs_out * 1e3:8.3f} ms")
    print(f"ratio norvmath / numpy: {ours / theirs:.3f} "
          f"(against the allocation-free form: {ours / theirs_out:.3f})")


if __name__ == "__main__":
    main()
