"""norvmath's batch operations over chunked point clouds with ``dask.array``.

A point cloud is a ``dask.array`` of shape (N, 3) and dtype float64, chunked along its rows only
(one chunk across the three columns). Each helper returns a lazy ``dask.array`` (or, for the
bounding box, a ``dask.delayed`` box) whose every element is bit for bit what one call of the
same norvmath operation over the whole array in one process gives: every row is computed on
its own, so a chunk boundary changes nothing, and the box is reduced over the chunks in their
order.

The objects a task needs (a matrix, a frame, a line, a plane) travel by value: they pickle
through their records, so a worker process rebuilds them exactly. The tolerance set is
process-wide, and a result such as ``is_on`` depends on it: each helper records the caller's
process-wide parameters (``CMT.to_bytes()``) when it is called, and every task runs under them
in the process that runs it (``Parameters``), then puts back what was in force there. Tasks
built under different sets take turns within one process.

The kernels release the GIL while they read the rows, so the threaded scheduler and threaded
workers use every core.
"""

import contextlib
import threading

import dask
import dask.array as da
import numpy as np

from ._norvmath import CBox, CMT, CPlane

__all__ = [
    "Parameters", "trans_pts", "trans_vecs", "wcs_to_ucs", "ucs_to_wcs", "dist_to_line",
    "dist_to_plane", "feet", "is_on", "bounding_box",
]


class Parameters:
    """The process-wide parameters of the process that made it (``CMT.to_bytes()``), to be put
    in force in the process that runs a task.

    ``with params.applied():`` runs a block under them: the first of the blocks that overlap in
    time loads them (``CMT.load_bytes``, skipped where they are in force already) and the last
    puts back what was in force before, so a threaded scheduler in the caller's own process
    leaves its parameters as they were. A block under other parameters waits until those
    blocks have ended, so no task ever reads a set that another task is changing.
    """

    _changed = threading.Condition()
    _active = None  # the record in force for the blocks now running, or None
    _running = 0
    _before = None  # the record those blocks replaced

    def __init__(self, record=None):
        self.record = CMT.to_bytes() if record is None else bytes(record)

    def __reduce__(self):
        return (Parameters, (self.record,))

    @contextlib.contextmanager
    def applied(self):
        cls = Parameters
        with cls._changed:
            cls._changed.wait_for(lambda: cls._active in (None, self.record))
            if cls._running == 0:
                cls._before = CMT.to_bytes()
                if cls._before != self.record:
                    CMT.load_bytes(self.record)
                cls._active = self.record
            cls._running += 1
        try:
            yield
        finally:
            with cls._changed:
                cls._running -= 1
                if cls._running == 0:
                    if cls._before != self.record:
                        CMT.load_bytes(cls._before)
                    cls._active = cls._before = None
                    cls._changed.notify_all()


def _rows(points):
    """The cloud as a dask array of (n, 3) float64 chunks, each chunk whole across the columns."""
    points = da.asarray(points)
    if points.ndim != 2 or points.shape[1] != 3:
        raise ValueError("a point cloud is an (N, 3) array")
    if points.dtype != np.float64:
        raise TypeError("a point cloud holds float64 coordinates")
    if points.numblocks[1] != 1:
        points = points.rechunk({1: 3})
    return points


def _contiguous(block):
    # A block handed to a task may be a strided view, or a buffer unpickled at an odd address;
    # the kernels read aligned C-contiguous rows in place, which this gives without a copy when
    # the block already is one.
    return np.require(block, dtype=np.float64, requirements=["C_CONTIGUOUS", "ALIGNED"])


class _RowKernel:
    """A task body: ``method`` of ``obj`` applied to the rows of one block, under ``params``."""

    def __init__(self, obj, method, params, into):
        self.obj, self.method, self.params, self.into = obj, method, params, into

    def __call__(self, block):
        rows = _contiguous(block)
        with self.params.applied():
            if self.into:  # a mapping of the rows, which must not write into the caller's block
                out = np.empty_like(rows)
                getattr(self.obj, self.method)(rows, out=out)
                return out
            return getattr(self.obj, self.method)(rows)


def _map_rows(points, obj, method, *, into, dtype=np.float64, per_row=False):
    points = _rows(points)
    kernel = _RowKernel(obj, method, Parameters(), into)
    if per_row:  # one value a row: the column axis goes
        return points.map_blocks(kernel, dtype=dtype, drop_axis=1)
    return points.map_blocks(kernel, dtype=dtype)


def trans_pts(points, m):
    """Every row moved as a point by the matrix ``m`` (``m.TransPts``): row · M with the
    translation row."""
    return _map_rows(points, m, "TransPts", into=True)


def trans_vecs(points, m):
    """Every row moved as a vector by ``m`` (``m.TransVecs``): without the translation row."""
    return _map_rows(points, m, "TransVecs", into=True)


def wcs_to_ucs(points, ucs):
    """Every row, a point in world coordinates, in the coordinates of the frame ``ucs``
    (``ucs.WCSToUCSPts``)."""
    return _map_rows(points, ucs, "WCSToUCSPts", into=True)


def ucs_to_wcs(points, ucs):
    """Every row, a point in the coordinates of ``ucs``, in world coordinates
    (``ucs.UCSToWCSPts``)."""
    return _map_rows(points, ucs, "UCSToWCSPts", into=True)


def dist_to_line(points, line):
    """The distance of every row to the line (or ray) ``line`` (``line.GetDistToPts``): an (N,)
    array."""
    return _map_rows(points, line, "GetDistToPts", into=False, per_row=True)


def dist_to_plane(points, plane):
    """The distance of every row to the plane ``plane`` (``plane.GetDistToPts``): an (N,)
    array."""
    return _map_rows(points, plane, "GetDistToPts", into=False, per_row=True)


def feet(points, target):
    """The foot of the perpendicular from every row on the line or ray ``target``
    (``GetPerpPts``), or its projection onto the plane ``target`` (``GetProjPts``)."""
    method = "GetProjPts" if isinstance(target, CPlane) else "GetPerpPts"
    return _map_rows(points, target, method, into=False)


def is_on(points, target):
    """Whether every row is on the line, ray or plane ``target`` (``IsOnPts``), under the
    tolerance set in force where ``is_on`` was called: an (N,) boolean array."""
    return _map_rows(points, target, "IsOnPts", into=False, dtype=bool, per_row=True)


def _block_box(block):
    return CBox.FromPts(_contiguous(block))


def _union(first, second):
    # The union keeps a corner coordinate unless the other box's is strictly beyond it, so
    # taking the boxes of consecutive chunks left to right gives the box of one pass over the
    # rows, bit for bit (signed zeros and NaN included).
    box = CBox.FromCorners(first.GetMaxPos(), first.GetMinPos())
    box.Union(second)
    return box


def bounding_box(points):
    """The box of every row (``CBox.FromPts`` of the whole cloud) as a ``dask.delayed`` CBox:
    a box per chunk, then the union of neighbours, pairwise, in the chunks' order."""
    points = _rows(points)
    boxes = [dask.delayed(_block_box, pure=True)(block) for block in points.to_delayed().ravel()]
    if not boxes:
        return dask.delayed(CBox)()
    union = dask.delayed(_union, pure=True)
    while len(boxes) > 1:
        pairs = [union(boxes[i], boxes[i + 1]) for i in range(0, len(boxes) - 1, 2)]
        if len(boxes) % 2:
            pairs.append(boxes[-1])
        boxes = pairs
    return boxes[0]
