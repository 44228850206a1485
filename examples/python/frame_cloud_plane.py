#!/usr/bin/env python3
"""A frame from three points, a point cloud moved into it, lines cut by a plane, and a picture.

    PYTHONPATH=build/default/python python3 examples/python/frame_cloud_plane.py picture.png
"""
import sys

import matplotlib

matplotlib.use("Agg")  # draw into a file, no display needed
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402

import norvmath as nm  # noqa: E402


def main(path):
    # A work plane picked by three points: origin, a point on its X axis, a point of its XY plane.
    p1, p2, p3 = nm.XYZ(2, 1, 0), nm.XYZ(6, 3, 1), nm.XYZ(1, 4, 2)
    to_local = nm.CMatrix()
    to_local.InitToTriPtsMat(p1, p2, p3)  # world → frame
    to_world = nm.CMatrix(to_local.Get2DArray())
    to_world.Inverse()  # frame → world
    ucs = nm.CCoord(to_world, nm.SYM_XY)
    ucs.SetName("work plane")

    # A cloud of points laid out on a grid in the frame, moved to world coordinates in place.
    u, v = np.meshgrid(np.linspace(0, 4, 21), np.linspace(0, 3, 16))
    cloud = np.column_stack([u.ravel(), v.ravel(), 0.3 * np.sin(u.ravel() + v.ravel())])
    to_world.TransPts(cloud)

    # Vertical lines through a few points of the cloud, cut by the frame's own XY plane.
    plane = nm.CPlane(ucs.GetOrigin(), ucs.GetZAxis())
    hits = []
    for x, y, z in cloud[::37]:
        line = nm.CLine(nm.XYZ(x, y, z), nm.CVector(0, 0, 1))
        try:
            hits.append(tuple(plane.GetInsctPt(line)))
        except nm.GeometryError:  # a line parallel to the plane has no point
            pass
    hits = np.array(hits)

    # The cloud keeps its frame coordinates, and every crossing lies on the plane.
    back = np.array([tuple(ucs.WCSToUCS(nm.XYZ(*row))) for row in cloud])
    assert np.allclose(back[:, :2], np.column_stack([u.ravel(), v.ravel()]), atol=1e-12)
    assert all(plane.IsOn(nm.XYZ(*hit)) for hit in hits)

    box = nm.CBox.FromPts(cloud)
    print(f"{ucs.GetName()}: origin {tuple(ucs.GetOrigin())}, normal "
          f"{tuple(round(c, 6) for c in ucs.GetZAxis())}")
    print(f"{len(cloud)} points moved, box {tuple(box.GetMinPos())} .. {tuple(box.GetMaxPos())}")
    print(f"{len(hits)} lines meet the plane")

    fig = plt.figure(figsize=(7, 6))
    ax = fig.add_subplot(projection="3d")
    ax.scatter(*cloud.T, s=4, c=cloud[:, 2], cmap="viridis", label="point cloud")
    ax.scatter(*hits.T, s=30, c="crimson", marker="x", label="line ∩ plane")
    for (x, y, z), hit in zip(cloud[::37], hits):
        ax.plot([x, hit[0]], [y, hit[1]], [z, hit[2]], c="crimson", lw=0.6)
    o = np.array(tuple(ucs.GetOrigin()))
    for axis, colour in ((ucs.GetXAxis(), "r"), (ucs.GetYAxis(), "g"), (ucs.GetZAxis(), "b")):
        ax.quiver(*o, *tuple(axis), color=colour, length=1.5)
    ax.scatter(*np.array([tuple(p) for p in (p1, p2, p3)]).T, s=40, c="k", label="p1, p2, p3")
    ax.set_xlabel("x")
    ax.set_ylabel("y")
    ax.set_zlabel("z")
    ax.legend(loc="upper left")
    ax.set_title("A frame from three points, a moved cloud, lines cut by a plane")
    fig.savefig(path, dpi=110)
    print(f"picture written to {path}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "frame_cloud_plane.png")
