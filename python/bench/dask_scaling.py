#!/usr/bin/env python3
"""Points moved per second by norvmath.dask with the threaded scheduler at 1, 2, 4 and 8
workers, beside NumPy's ``points @ R + t`` under the same scheduler and the machine's memory
bandwidth.

    PYTHONPATH=build/default/python /usr/bin/python3 python/bench/dask_scaling.py [--points N]

The cloud (10^8 points by default: 2.4 GB, far beyond the last-level cache) is a NumPy array
cut into chunks of --chunk rows; each side writes its result into one preallocated array with
``dask.array.store``, so both pay the same final copy and neither allocates the whole result.
The bandwidth is that of one large copy (``numpy.copyto``, which releases the GIL) timed in the
same run by as many threads as workers, each copying its slice: bytes read plus bytes written
per second. Moving a point reads 24 bytes and writes 24 (48 with the store's copy of the chunk),
so a kernel bound by memory reaches at most about bandwidth / 72 points a second at that number
of threads; the report gives the fraction of that bound each run reaches. Each figure is the
best of --repeat runs.
"""
import argparse
import concurrent.futures
import time

import dask
import dask.array as da
import numpy as np

import norvmath as nm
import norvmath.dask as nmd


def best_seconds(run, repeat):
    best = float("inf")
    for _ in range(repeat):
        start = time.perf_counter()
        run()
        best = min(best, time.perf_counter() - start)
    return best


def copy_bandwidth(src, dst, threads, repeat):
    """Bytes read and written per second by `threads` threads copying src into dst."""
    edges = np.linspace(0, len(src), threads + 1).astype(int)
    parts = list(zip(edges[:-1], edges[1:]))
    with concurrent.futures.ThreadPoolExecutor(threads) as pool:
        def copy():
            list(pool.map(lambda p: np.copyto(dst[p[0]:p[1]], src[p[0]:p[1]]), parts))
        return 2 * src.nbytes / best_seconds(copy, repeat)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--points", type=int, default=100_000_000)
    parser.add_argument("--chunk", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--workers", type=int, nargs="+", default=[1, 2, 4, 8])
    args = parser.parse_args()

    m = nm.CMatrix(nm.XYZ(1.5, -2.0, 3.25), nm.CVector(1, 2, 0.5), nm.CVector(-2, 1, 0))
    a = np.asarray(m)
    rot, move = np.ascontiguousarray(a[:3, :3]), a[3, :3].copy()
    points = np.random.default_rng(1).uniform(-1e4, 1e4, size=(args.points, 3))
    out = np.empty_like(points)

    print(f"points: {args.points:.3g} in chunks of {args.chunk:.3g}; numpy {np.__version__}, "
          f"dask {dask.__version__}")

    x = da.from_array(points, chunks=(args.chunk, 3))
    ours = nmd.trans_pts(x, m)
    theirs = x @ rot + move
    print("workers  copy GB/s  bound M pts/s  norvmath M pts/s (of bound, of 1 worker)"
          "  numpy M pts/s (of bound)")
    first = None
    for workers in args.workers:
        bandwidth = copy_bandwidth(points, out, workers, args.repeat)
        bound = bandwidth / 72  # points a second that memory allows, with the store's copy
        with dask.config.set(scheduler="threads", num_workers=workers):
            t_ours = best_seconds(lambda: da.store(ours, out, lock=False), args.repeat)
            t_theirs = best_seconds(lambda: da.store(theirs, out, lock=False), args.repeat)
        rate, rate_np = args.points / t_ours, args.points / t_theirs
        first = first or rate
        print(f"{workers:7d}  {bandwidth / 1e9:9.1f}  {bound / 1e6:13.0f}"
              f"  {rate / 1e6:16.0f} ({rate / bound:4.2f}, {rate / first:4.2f}x)"
              f"  {rate_np / 1e6:13.0f} ({rate_np / bound:4.2f})")


if __name__ == "__main__":
    main()
