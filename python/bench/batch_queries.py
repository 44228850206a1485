#!/usr/bin/env python3
"""The batch queries of lines and planes on 10^6 points from Python beside the NumPy expressions
that compute the same values (the distances and IsOn against the goal of 0.2, the feet for
reference).

    PYTHONPATH=build/default/python python3 python/bench/batch_queries.py [--points N]

Each norvmath query reads the (N, 3) float64 array in place and returns a new array; the NumPy
expression beside it follows the same formula term by term (so that its results agree with the
library's), and a shorter NumPy form of the same quantity is shown for reference. The median of
the repetitions is reported for each, and the ratio norvmath / NumPy.
"""
import argparse

import numpy as np

import norvmath as nm
from batch_transform import median_seconds  # the script's own directory is on the path


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--points", type=int, default=1_000_000)
    parser.add_argument("--repeat", type=int, default=21)
    args = parser.parse_args()

    pts = np.random.default_rng(2).uniform(-1e3, 1e3, size=(args.points, 3))
    tol = nm.CMT.GetTol().GetDist()
    line = nm.CLine(nm.XYZ(1.5, -2.0, 3.25), nm.CVector(1, 2, 0.5))
    base, unit = np.array(list(line.GetPt())), np.array(list(line.GetDir()))
    plane = nm.CPlane(nm.XYZ(4, -1, 2), nm.CVector(0.3, -0.2, 1))
    a, b, c, d = plane.GetPlnCoef()
    normal = np.array([a, b, c])
    x, y, z = pts[:, 0], pts[:, 1], pts[:, 2]

    def line_distance():  # |(p - base) × unit| / |unit|
        return np.linalg.norm(np.cross(pts - base, unit), axis=1) / np.linalg.norm(unit)

    def plane_distance():  # the distance of p to its projection (p itself when it is on)
        value = a * x + b * y + c * z + d
        t = np.where(np.abs(value) < tol, 0.0, -value / (a * a + b * b + c * c))
        return np.linalg.norm(pts - (pts + t[:, None] * normal), axis=1)

    def line_feet():  # base + ((p - base) · unit) unit
        return base + ((pts - base) @ unit)[:, None] * unit

    def plane_feet():  # p - (a·x + b·y + c·z + d) / |n|² n, p itself when it is on
        value = a * x + b * y + c * z + d
        t = np.where(np.abs(value) < tol, 0.0, -value / (a * a + b * b + c * c))
        return pts + t[:, None] * normal

    cases = [
        ("CLine.GetDistToPts", lambda: line.GetDistToPts(pts), line_distance, None),
        ("CLine.IsOnPts", lambda: line.IsOnPts(pts), lambda: line_distance() <= tol, None),
        ("CLine.GetPerpPts", lambda: line.GetPerpPts(pts), line_feet, None),
        ("CPlane.GetDistToPts", lambda: plane.GetDistToPts(pts), plane_distance,
         lambda: np.abs(pts @ normal + d)),
        ("CPlane.IsOnPts", lambda: plane.IsOnPts(pts),
         lambda: np.abs(a * x + b * y + c * z + d) < tol,
         lambda: np.abs(pts @ normal + d) < tol),
        ("CPlane.GetProjPts", lambda: plane.GetProjPts(pts), plane_feet, None),
    ]
    print(f"points: {args.points}, repetitions: {args.repeat}, numpy {np.__version__}")
    for name, ours, theirs, short in cases:
        assert np.allclose(ours(), theirs(), rtol=1e-9, atol=1e-9)
        t_ours = median_seconds(ours, args.repeat)
        t_theirs = median_seconds(theirs, args.repeat)
        line_text = (f"{name:22s} norvmath {t_ours * 1e3:7.3f} ms, numpy (same formula) "
                     f"{t_theirs * 1e3:7.3f} ms, ratio {t_ours / t_theirs:.3f}")
        if short is not None:
            t_short = median_seconds(short, args.repeat)
            line_text += f"; short numpy form {t_short * 1e3:7.3f} ms, ratio {t_ours / t_short:.3f}"
        print(line_text)


if __name__ == "__main__":
    main()
