"""Batches of points and vectors in NumPy arrays."""
import sys

import numpy as np
import pytest

import norvmath as nm


def frame():
    m = nm.CMatrix(nm.XYZ(1.5, -2.0, 3.25), nm.CVector(1, 2, 0.5), nm.CVector(-2, 1, 0))
    m.SetScale(1.75)
    return m


@pytest.fixture
def cloud():
    rng = np.random.default_rng(20261225)
    return rng.uniform(-1e4, 1e4, size=(100_000, 3))


@pytest.mark.parametrize("batch, single", [("TransPts", nm.XYZ), ("TransVecs", nm.CVector)])
def test_batch_matches_per_point_calls_exactly(cloud, batch, single):
    m = frame()
    expected = np.array([tuple(m.Trans(single(*row))) for row in cloud[:2000]])
    original = cloud.copy()
    result = getattr(m, batch)(cloud)
    assert result is cloud  # in place, the caller's own array
    assert np.array_equal(cloud[:2000], expected)
    # every row, against the same formula in the same order of evaluation
    a = m.Get2DArray()
    x, y, z = original[:, 0:1], original[:, 1:2], original[:, 2:3]
    sums = x * a[0, :3] + y * a[1, :3] + z * a[2, :3]
    if batch == "TransPts":
        sums = sums + a[3, :3]
    assert np.array_equal(cloud, sums)


def test_batch_into_another_array_keeps_the_input(cloud):
    m = frame()
    src = cloud.copy()
    src.flags.writeable = False
    out = np.empty_like(cloud)
    assert m.TransPts(src, out=out) is out
    assert np.array_equal(src, cloud)
    assert np.array_equal(out, m.TransPts(cloud.copy()))


@pytest.mark.parametrize("bad", [
    np.zeros((4, 3), dtype=np.float32),
    np.zeros((4, 3), dtype=np.int64),
    np.zeros((3, 4)),
    np.zeros(12),
    np.zeros((4, 3), order="F"),
    np.zeros((8, 3))[::2],
    np.zeros((4, 3), dtype=">f8"),
    [[0.0, 0.0, 0.0]],
])
def test_batch_refuses_what_it_could_only_transform_in_a_copy(bad):
    with pytest.raises(TypeError):
        frame().TransPts(bad)


def test_batch_refuses_read_only_and_overlapping_arrays():
    a = np.zeros((4, 3))
    a.flags.writeable = False
    with pytest.raises(ValueError):
        frame().TransPts(a)
    b = np.zeros((5, 3))
    with pytest.raises(ValueError):
        frame().TransPts(b[:4], out=b[1:])
    with pytest.raises(ValueError):
        frame().TransPts(b, out=np.zeros((4, 3)))


def test_empty_batch():
    a = np.empty((0, 3))
    assert frame().TransPts(a) is a


def test_batch_functions_hold_no_extra_references(cloud):
    m = frame()
    out = np.empty_like(cloud)
    before = sys.getrefcount(cloud), sys.getrefcount(out), sys.getrefcount(m)
    for _ in range(10):
        m.TransPts(cloud)
        m.TransVecs(cloud)
        m.TransPts(cloud, out=out)
        nm.CBox.FromPts(cloud)
        nm.CBox().Union(cloud)
    assert (sys.getrefcount(cloud), sys.getrefcount(out), sys.getrefcount(m)) == before


def test_matrices_to_and_from_arrays():
    m = frame()
    a = m.Get2DArray()
    assert a.shape == (4, 4) and a.dtype == np.float64
    a[0, 0] = 99  # a copy: the matrix keeps its value
    assert m.Get2DArray()[0, 0] != 99
    assert nm.CMatrix(np.asarray(m)).IsSame(m)
    assert np.asarray(m, dtype=np.float32).dtype == np.float32


def test_box_of_points_matches_numpy(cloud):
    box = nm.CBox.FromPts(cloud)
    assert tuple(box.GetMinPos()) == tuple(cloud.min(axis=0))
    assert tuple(box.GetMaxPos()) == tuple(cloud.max(axis=0))
