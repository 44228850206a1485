"""Value semantics: exact equality, records that are refused, names the record keeps."""
import copy
import math
import struct

import numpy as np
import pytest

import norvmath as nm


def mirrored_matrix():
    m = nm.CMatrix()
    m.SetMirrorFlag(True)
    return m


# Pairs (a, b) of equal values and a copy of a changed in one stored value.
EQUAL = [
    (nm.XYZ(1, 2, 3), nm.XYZ(1, 2, 3), nm.XYZ(1, 2, 3 + 1e-12)),
    (nm.CVector(1, 2, 3), nm.CVector(1, 2, 3), nm.CVector(-1, 2, 3)),
    (nm.XY2D(1, 2), nm.XY2D(1, 2), nm.XY2D(1, 2.5)),
    (nm.XYZW(1, 2, 3, 4), nm.XYZW(1, 2, 3, 4), nm.XYZW(1, 2, 3, 5)),
    (nm.CMatrix(), nm.CMatrix(), mirrored_matrix()),
    (nm.CLine(nm.XYZ(), nm.CVector(0, 0, 1)), nm.CLine(nm.XYZ(), nm.CVector(0, 0, 2)),
     nm.CLine(nm.XYZ(), nm.CVector(0, 0, -1))),
    (nm.CPlane(), nm.CPlane(), nm.CPlane(nm.XYZ(1, 0, 0), nm.CVector(0, 0, 1))),
    (nm.CBox(nm.XYZ(), nm.XYZ(1, 1, 1)), nm.CBox(nm.XYZ(1, 1, 1), nm.XYZ()), nm.CBox()),
    (nm.CTol(), nm.CTol(), nm.CTol(dist=1e-5)),
    (nm.CMathGlobalParas(), nm.CMathGlobalParas(), nm.CMathGlobalParas.from_bytes(
        nm.CMathGlobalParas().to_bytes()[:-4] + struct.pack("<i", 7))),
    (nm.CCoord(), nm.CCoord(), nm.CCoord(nm.CMatrix(), nm.SYM_ZX)),
]


@pytest.mark.parametrize("a, b, other", EQUAL, ids=lambda v: type(v).__name__)
def test_equality_is_exact_and_the_objects_are_not_hashable(a, b, other):
    assert a == b and not a != b
    assert a != other and not a == other
    assert type(a).__hash__ is None
    with pytest.raises(TypeError):
        {a}
    assert a != "text" and not a == None  # noqa: E711


def test_equality_is_exact_where_IsSame_is_tolerant():
    p, q = nm.XYZ(1, 2, 3), nm.XYZ(1, 2, 3 + 1e-9)
    assert p.IsSame(q) and p != q
    nan = nm.XYZ(math.nan, 0, 0)
    assert nan != nan
    assert nm.XYZ(0.0, 0, 0) == nm.XYZ(-0.0, 0, 0)


def test_a_ray_never_equals_a_line_nor_a_point_a_vector():
    assert nm.CRay(nm.XYZ(), nm.CVector(0, 0, 1)) != nm.CLine(nm.XYZ(), nm.CVector(0, 0, 1))
    assert nm.XYZ(1, 2, 3) != nm.CVector(1, 2, 3)
    assert nm.XYZW(1, 2, 3, 0) != nm.XYZ(1, 2, 3)


def test_a_tolerance_record_that_is_not_legal_is_refused_and_changes_nothing():
    before = nm.CMT.to_bytes()
    for bad in (b"\xff" * 76, struct.pack("<7d", *[math.inf] * 7) + before[56:]):
        with pytest.raises(nm.PersistenceError):
            nm.CMT.load_bytes(bad)
        assert nm.CMT.to_bytes() == before
        with pytest.raises(nm.PersistenceError):
            nm.CTol.from_bytes(bad[:56])
    assert nm.CPlane().IsOn(nm.XYZ())
    with nm.tolerance(dist=1e-6):
        pass
    tol = nm.CTol()
    assert tol.IsLegal()
    with pytest.raises(nm.PersistenceError):
        tol.Load(nm.CStreamFiler(struct.pack("<7d", *[math.nan] * 7)))
    assert tol == nm.CTol()


def test_a_name_with_a_zero_byte_is_refused_with_value_error():
    ucs = nm.CCoord()
    ucs.SetName("kept")
    with pytest.raises(ValueError):
        ucs.SetName("a\x00b")
    assert ucs.GetName() == "kept"
    assert nm.CCoord.from_bytes(ucs.to_bytes()).GetName() == "kept"


# Sequences and arrays wherever a point or a vector is taken.

def test_points_and_vectors_from_sequences_and_arrays():
    for coords in ([1, 2, 3], (1.0, 2.0, 3.0), np.array([1.0, 2.0, 3.0]), np.arange(1, 4)):
        assert nm.XYZ(coords) == nm.XYZ(1, 2, 3)
        assert nm.CVector(coords) == nm.CVector(1, 2, 3)
    assert nm.XY2D((1, 2)) == nm.XY2D(1, 2) and nm.XYZW([1, 2, 3, 4]) == nm.XYZW(1, 2, 3, 4)
    assert nm.CLine((0, 0, 0), (1, 0, 0)) == nm.CLine(nm.XYZ(), nm.CVector(1, 0, 0))
    assert nm.XYZ(1, 2, 3).GetDistToPt(np.zeros(3)) == math.sqrt(14)
    assert nm.CPlane().IsOn([1, 1, 0]) and nm.CMatrix([5, 6, 7]).GetOri() == nm.XYZ(5, 6, 7)
    for bad, error in ((2, TypeError), ([1, 2], ValueError), ("abc", TypeError),
                       (np.zeros((3, 1)), ValueError), ([1, "x", 3], TypeError)):
        with pytest.raises(error):
            nm.XYZ(bad)
    with pytest.raises(TypeError):
        nm.CPlane().IsOn([1, 2])


def test_arithmetic_subscript_and_format_per_coordinate():
    v = nm.CVector(3, 0, 4)
    assert abs(v) == 5 and v / 2 == nm.CVector(1.5, 0, 2)
    assert v.GetUnit() == nm.CVector(0.6, 0, 0.8)
    with pytest.raises(nm.GeometryError):
        nm.CVector().GetUnit()
    assert nm.XY2D(1, 2) + nm.XY2D(3, 5) == nm.XY2D(4, 7) and nm.XY2D(1, 2) - nm.XY2D(3, 5) == nm.XY2D(-2, -3)
    assert nm.XY2D(4, 6) / 2 == nm.XY2D(2, 3) and 2 * nm.XY2D(1, 2) == nm.XY2D(2, 4)
    p = nm.XYZ(1, 2, 3)
    p[0], p[-1] = 5, 7
    assert p == nm.XYZ(5, 2, 7)
    w = nm.XYZW(1, 2, 3, 4)
    w[3] = 9
    assert w.w == 9
    with pytest.raises(IndexError):
        p[3] = 1
    assert format(nm.XYZ(1, 2.5, -3), ".2f") == "XYZ(1.00, 2.50, -3.00)"
    assert f"{nm.CVector(1, 2, 3):>4.0f}" == "CVector(   1,    2,    3)"
    assert format(p, "") == repr(p) and f"{nm.XY2D(1, 2):g}" == "XY2D(1, 2)"


# Checked constructors, and the documented fallbacks under an explicit name.

def test_constructors_raise_where_the_cpp_constructor_falls_back():
    collinear = (nm.XYZ(0, 0, 10), nm.XYZ(10, 0, 10), nm.XYZ(20, 0, 10))
    with pytest.raises(nm.GeometryError):
        nm.CPlane(*collinear)
    assert nm.CPlane.WithFallback(*collinear) == nm.CPlane()
    with pytest.raises(nm.GeometryError):
        nm.CPlane(nm.XYZ(), nm.CVector(0, 0, 0))
    with pytest.raises(nm.GeometryError):
        nm.CPlane(0, 0, 0, 1)
    assert tuple(nm.CPlane.WithFallback(0, 0, 0, 1).GetPlnCoef()) == (0, 0, 0, 0)
    assert not nm.CPlane.WithFallback(nm.XYZ(), nm.CVector(0, 0, 0)).IsOn(nm.XYZ(1, 1, 1)) is None
    with pytest.raises(nm.GeometryError):
        nm.CCoord(nm.XYZ(5, 5, 5), nm.CVector(1, 0, 0), nm.CVector(2, 0, 0), nm.SYM_XY)
    assert nm.CCoord.WithFallback(nm.XYZ(5, 5, 5), nm.CVector(1, 0, 0), nm.CVector(2, 0, 0),
                                  nm.SYM_XY).GetOrigin() == nm.XYZ()
    with pytest.raises(nm.GeometryError):
        nm.CCoord(nm.CMatrix(np.full((4, 4), math.nan)), nm.SYM_XY)
    assert nm.CCoord.WithFallback(nm.CMatrix(np.full((4, 4), math.nan))).GetPosMat().IsUnit()
    for cls in (nm.CLine, nm.CRay):
        with pytest.raises(nm.GeometryError):
            cls(nm.XYZ(), nm.CVector(0, 0, 0))
        with pytest.raises(nm.GeometryError):
            cls(nm.XYZ(1, 1, 1), nm.XYZ(1, 1, 1))
        kept = cls.WithFallback(nm.XYZ(), nm.CVector(0, 0, 0))
        assert type(kept) is cls and kept.GetDir() == nm.CVector(0, 0, 0)
    assert nm.CRay(nm.XYZ(), nm.XYZ(0, 0, 2)) == nm.CRay(nm.XYZ(), nm.CVector(0, 0, 1))


def test_user_frame_of_three_points():
    p1 = nm.XYZ(1e6, -2e6, 3e6)
    ucs = nm.CCoord.MakeByTriPts(p1, p1 + nm.XYZ(3, 4, 0), p1 + nm.XYZ(0, 0, 5))
    assert ucs.GetOrigin() == p1
    local = ucs.WCSToUCS(p1 + nm.XYZ(0, 0, 5))
    assert tuple(local) == pytest.approx((0, 5, 0), abs=1e-9)
    with pytest.raises(nm.GeometryError):
        nm.CCoord.MakeByTriPts(nm.XYZ(), nm.XYZ(1, 0, 0), nm.XYZ(2, 0, 0))


def test_box_of_a_moved_box_holds_the_turned_corner():
    m = nm.CMatrix()
    m.RotRndZ(math.pi / 4)
    box = nm.CBox(nm.XYZ(0, 0, 0), nm.XYZ(1, 1, 1))
    corner = nm.XYZ(0, 1, 0) * m
    assert box.GetTransBox(m).IfPtIn(corner)
    moved = copy.copy(box)
    moved.Trans(m)
    assert not moved.IfPtIn(corner)


# The batch forms against the one-point operations they repeat.

def cloud(n=257, seed=3):
    pts = np.random.default_rng(seed).uniform(-10, 10, size=(n, 3))
    pts[:4] = [[0, 0, 2], [1, 2, 2 + 1e-6], [3, 0, 2 + 5e-7], [math.nan, 0, 0]]  # on, at, inside dist
    return pts


LINES = [nm.CLine(nm.XYZ(0, 0, 2), nm.CVector(1, 0, 0)), nm.CRay(nm.XYZ(1, 0, 2), nm.CVector(1, 1, 0)),
         nm.CLine(nm.XYZ(1e6, 3, -2), nm.CVector(2, -1, 5))]


@pytest.mark.parametrize("ln", LINES, ids=lambda v: type(v).__name__)
def test_line_rows_are_the_one_point_queries(ln):
    pts = cloud()
    before = pts.copy()
    dist, on = ln.GetDistToPts(pts), ln.IsOnPts(pts)
    assert dist.shape == (len(pts),) and on.dtype == np.bool_
    for i, row in enumerate(pts):
        p = nm.XYZ(*row)
        assert (dist[i] == ln.GetDistToPt(p)) or (math.isnan(dist[i]) and math.isnan(ln.GetDistToPt(p)))
        assert on[i] == ln.IsOn(p)
    finite = pts[~np.isnan(pts).any(axis=1)]
    if isinstance(ln, nm.CRay):
        finite = finite[[ln.IsOn(nm.XYZ(*r)) or (np.dot(r - list(ln.GetPt()), list(ln.GetDir())) >= 0) for r in finite]]
    feet = ln.GetPerpPts(finite)
    assert all(nm.XYZ(*feet[i]) == ln.GetPerpPt(nm.XYZ(*r)) for i, r in enumerate(finite))
    assert np.array_equal(pts, before, equal_nan=True)


def test_plane_rows_are_the_one_point_queries():
    pl = nm.CPlane(nm.XYZ(0, 0, 2), nm.CVector(0.2, -0.1, 1))
    pts = np.delete(cloud(), 3, axis=0)  # without the NaN row
    dist, on, feet = pl.GetDistToPts(pts), pl.IsOnPts(pts), pl.GetProjPts(pts)
    for i, row in enumerate(pts):
        p = nm.XYZ(*row)
        assert dist[i] == pl.GetDistTo(p) and on[i] == pl.IsOn(p)
        assert nm.XYZ(*feet[i]) == p.GetProjPt(pl)
    # A row the one-point query refuses makes the batch raise.
    nan = nm.XYZ(math.nan, 0, 0)
    with pytest.raises(nm.GeometryError):
        pl.GetDistTo(nan)
    with pytest.raises(nm.GeometryError):
        pl.GetDistToPts(cloud())
    assert not pl.IsOnPts(cloud())[3]


def test_frame_rows_are_the_one_point_conversions():
    ucs = nm.CCoord.MakeByTriPts(nm.XYZ(1, 2, 3), nm.XYZ(4, 6, 3), nm.XYZ(0, 5, 9))
    pts = cloud()[4:]
    local = ucs.WCSToUCSPts(pts.copy())
    world = ucs.UCSToWCSPts(pts.copy())
    vecs = ucs.WCSToUCSVecs(pts.copy())
    for i, row in enumerate(pts):
        assert nm.XYZ(*local[i]) == ucs.WCSToUCS(nm.XYZ(*row))
        assert nm.XYZ(*world[i]) == ucs.UCSToWCS(nm.XYZ(*row))
        assert nm.CVector(*vecs[i]) == ucs.WCSToUCS(nm.CVector(*row))
    out = np.empty_like(pts)
    assert ucs.UCSToWCSVecs(pts, out) is out


def test_rows_are_read_in_place_or_refused():
    ln = LINES[0]
    for bad in (np.zeros((5, 3), dtype=np.float32), np.zeros((3, 5)).T, np.zeros((5, 2)), [[0, 0, 0]]):
        with pytest.raises(TypeError):
            ln.GetDistToPts(bad)
    view = np.zeros((6, 3))[::2]  # rows that are not contiguous
    with pytest.raises(TypeError):
        nm.CPlane().IsOnPts(view)
    assert ln.GetDistToPts(np.zeros((0, 3))).shape == (0,)


def test_nearest_row_across_blocks_keeps_the_first_of_ties():
    pts = np.full((10000, 3), 50.0)
    pts[5000] = pts[9000] = [1, 0, 0]  # in different blocks of the search, at the same distance
    assert nm.XYZ().GetDistToPts(pts) == (1.0, 5000)
    assert nm.XYZ().GetDistToPts([nm.XYZ(3, 0, 0), (1, 0, 0), (1, 0, 0)]) == (1.0, 1)
    assert nm.XYZ().GetDistToPts(np.full((3, 3), 1e30))[1] is None
    assert nm.XYZ().GetDistToPts(pts.astype(np.float32)[::-1]) == (1.0, 999)  # converted once
    with pytest.raises(nm.GeometryError):
        nm.XYZ().GetDistToPts(np.zeros((0, 3)))
