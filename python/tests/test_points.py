"""XYZ, CVector, XY2D, XYZW and XYZTs."""
import copy
import math

import numpy as np
import pytest

import norvmath as nm
from conftest import PI


class TestXYZ:
    def test_coordinates_as_properties_subscripts_and_members(self):
        p = nm.XYZ(1, 2, 3)
        assert (p.x, p.y, p.z) == (p.m_X, p.m_Y, p.m_Z) == (1, 2, 3)
        assert (p[0], p[1], p[2], p[-1]) == (1, 2, 3, 3)
        x, y, z = p
        assert (x, y, z) == p.Get() == (1, 2, 3) and len(p) == 3
        with pytest.raises(IndexError):
            p[3]
        p.y = 7
        assert tuple(p) == (1, 7, 3)

    def test_algebra(self):
        a, b = nm.XYZ(1, 2, 3), nm.XYZ(0.5, -1, 4)
        assert tuple(a + b) == (1.5, 1, 7)
        assert tuple(a - b) == (0.5, 3, -1)
        assert tuple(a * 2) == tuple(2 * a) == (2, 4, 6)
        assert tuple(a / 4) == (0.25, 0.5, 0.75)

    def test_division_by_less_than_the_distance_tolerance_gives_the_infinite_point(self):
        inf = nm.CMT.GetInfinite()
        assert tuple(nm.XYZ(-1, 2, 3) / 5e-7) == (inf, inf, inf)
        assert tuple(nm.XYZ(1, 2, 3) / 1e-6) == pytest.approx((1e6, 2e6, 3e6))

    @pytest.mark.parametrize("dx, same", [(0.0, True), (9.99e-7, True), (1e-6, False),
                                          (-1e-6, False), (math.nan, False)])
    def test_same_point_is_strict_per_coordinate(self, dx, same):
        assert nm.XYZ(0, 0, 0).IsSame(nm.XYZ(dx, 0, 0)) is same

    def test_distances(self):
        assert nm.XYZ(0, 0, 0).GetDistToPt(nm.XYZ(3, 4, 0)) == 5
        pts = [nm.XYZ(5, 0, 0), nm.XYZ(1, 1, 0), nm.XYZ(-1, 1, 0)]
        assert nm.XYZ(0, 0, 0).GetDistToPts(pts) == (math.sqrt(2), 1)  # first on ties
        assert nm.XYZ(0, 0, 0).GetDistToPts(np.array([[0, 0, 2.0], [0, 3, 0]])) == (2, 0)
        with pytest.raises(nm.GeometryError):
            nm.XYZ().GetDistToPts([])

    def test_collinear_points(self):
        o = nm.XYZ(0, 0, 0)
        assert o.IfTriPtsColn(nm.XYZ(1, 1, 1), nm.XYZ(-2, -2, -2))
        assert o.IfTriPtsColn(nm.XYZ(0, 0, 0), nm.XYZ(4, 5, 6))  # two the same
        assert not o.IfTriPtsColn(nm.XYZ(1, 0, 0), nm.XYZ(0, 1, 0))

    def test_scale_rotate_and_the_plane_operations(self):
        p = nm.XYZ(3, 0, 0)
        p.Scale(2, nm.XYZ(1, 0, 0))
        assert tuple(p) == (5, 0, 0)
        q = nm.XYZ(1, 0, 5)
        q.Rotate(PI / 2, nm.CVector(0, 0, 1), nm.XYZ(0, 0, 0))  # counter-clockwise about +Z
        assert tuple(q) == pytest.approx((0, 1, 5), abs=1e-15)
        plane = nm.CPlane(nm.XYZ(0, 0, 2), nm.CVector(0, 0, 1))
        assert tuple(nm.XYZ(1, 2, 5).GetProjPt(plane)) == (1, 2, 2)
        assert tuple(nm.XYZ(1, 2, 5).GetMirrorPt(plane)) == (1, 2, -1)

    def test_moved_by_a_matrix_as_a_row_vector(self):
        m = nm.CMatrix()
        m.RotRndZ(PI / 2)
        m.Move(nm.XYZ(10, 0, 0))
        p = nm.XYZ(1, 0, 0)
        assert tuple(p * m) == tuple(p @ m) == pytest.approx((10, 1, 0), abs=1e-15)
        assert tuple(p) == (1, 0, 0)  # the operator returns a new point
        assert tuple(p.TransToMatPln(m)) == tuple(p * m)
        assert tuple(p.TransToWcPln(m)) == pytest.approx((0, 9, 0), abs=1e-14)
        p.Trans(m)
        assert tuple(p) == pytest.approx((10, 1, 0), abs=1e-15)


class TestCVector:
    @pytest.mark.parametrize("v, legal", [((0, 0, 0), False), ((1e-6, 0, 0), False),
                                          ((2e-6, 0, 0), True), ((0, 3, 4), True)])
    def test_legal_only_above_the_distance_tolerance(self, v, legal):
        assert nm.CVector(*v).IsLegal() is legal

    def test_products_and_lengths(self):
        a, b = nm.CVector(1, 0, 0), nm.CVector(0, 1, 0)
        assert tuple(a.GetCrossProd(b)) == tuple(a.Cross(b)) == (0, 0, 1)
        assert nm.CVector(1, 2, 3).GetDotProd(nm.CVector(4, -5, 6)) == 12
        assert a.GetHybrdProd(b, nm.CVector(0, 0, 2)) == 2
        assert nm.CVector(0, 3, 4).GetLength() == 5
        v = nm.CVector(0, 3, 4)
        v.SetLength(10)
        assert tuple(v) == (0, 6, 8)
        v.SetLength(-5)
        assert tuple(v) == (0, -3, -4)

    def test_unit_of_a_zero_vector_raises_and_keeps_it(self):
        v = nm.CVector(1e-13, 0, 0)
        with pytest.raises(nm.GeometryError):
            v.Unit()
        assert tuple(v) == (1e-13, 0, 0)

    @pytest.mark.parametrize("a, b, angle", [((1, 0, 0), (0, 1, 0), PI / 2),
                                             ((1, 0, 0), (-2, 0, 0), PI),
                                             ((1, 1, 0), (1, 0, 0), PI / 4),
                                             ((3, 0, 0), (5, 0, 0), 0.0)])
    def test_angle_between_vectors(self, a, b, angle):
        assert nm.CVector(*a).GetAngTo(nm.CVector(*b)) == pytest.approx(angle, abs=1e-15)

    def test_angle_to_a_zero_vector_raises(self):
        with pytest.raises(nm.GeometryError) as raised:
            nm.CVector(1, 0, 0).GetAngTo(nm.CVector(0, 0, 0))
        assert raised.value.code == nm.ERR_FAIL
        assert nm.CVector(0, 0, 5).GetAngToZAx() == 0
        assert nm.CVector(0, 5, 0).GetAngToXAx() == pytest.approx(PI / 2)

    def test_relations(self):
        assert nm.CVector(1, 0, 0).IsParl(nm.CVector(-3, 0, 0))
        assert nm.CVector(0, 0, 0).IsParl(nm.CVector(1, 2, 3))
        assert nm.CVector(1, 0, 0).IsPerp(nm.CVector(0, 0, 7))
        assert nm.CVector(1, 0, 0).IsSameDir(nm.CVector(9, 0, 0))
        assert not nm.CVector(1, 0, 0).IsSameDir(nm.CVector(-9, 0, 0))

    def test_rotate_outside_one_turn_raises_and_keeps_the_vector(self):
        v = nm.CVector(1, 0, 0)
        with pytest.raises(nm.GeometryError):
            v.Rotate(-0.1, nm.CVector(0, 0, 1))
        assert tuple(v) == (1, 0, 0)
        v.Rotate(PI, nm.CVector(0, 0, 1))
        assert tuple(v) == pytest.approx((-1, 0, 0), abs=1e-15)

    def test_operators_and_conversions(self):
        v = nm.CVector(nm.XYZ(1, 2, 3), nm.XYZ(2, 4, 6))
        assert tuple(v) == (1, 2, 3)
        assert tuple(-v) == (-1, -2, -3) and tuple(v) == (1, 2, 3)
        assert tuple(v + v) == tuple(2.0 * v) == tuple(v * 2) == (2, 4, 6)
        m = nm.CMatrix(nm.XYZ(5, 5, 5))  # a translation does not move a vector
        assert tuple(v * m) == tuple(v @ m) == (1, 2, 3)
        # a point goes where a vector is asked for, and back, as in C++
        assert nm.CVector(1, 0, 0).IsSame(nm.XYZ(1, 0, 0))
        assert nm.XYZ(1, 0, 0).GetDistToPt(nm.CVector(4, 4, 0)) == 5

    def test_projection_and_mirror_in_a_plane(self):
        plane = nm.CPlane(nm.XYZ(0, 0, 7), nm.CVector(0, 0, 2))
        assert tuple(nm.CVector(1, 2, 3).GetProjVec(plane)) == (1, 2, 0)
        assert tuple(nm.CVector(1, 2, 3).Mirror(plane)) == pytest.approx((1, 2, -3))


class TestPlanarHomogeneousAndTagged:
    def test_xy2d_drops_z(self):
        p = nm.XY2D(nm.XYZ(1, 2, 3))
        assert tuple(p) == (1, 2) and tuple(nm.XY2D(4, 5, 6)) == (4, 5)
        with pytest.raises(IndexError):
            p[2]
        m = nm.CMatrix(nm.XYZ(1, 1, 9))
        p.Trans(m)
        assert tuple(p) == (2, 3)

    def test_xyzw_keeps_w_in_its_own_operations(self):
        p = nm.XYZW()
        assert tuple(p) == (0, 0, 0, 0)
        q = nm.XYZW(2, 4, 6, 2)
        assert tuple(q + q) == (4, 8, 12, 4) and q[3] == 2 and len(q) == 4
        q.TransFromHomogenTo3D()
        assert tuple(q) == (1, 2, 3, 2)
        q.TransToHomogen()
        assert tuple(q) == (2, 4, 6, 2)
        # the xyz part is compared by distance, w on its own
        assert nm.XYZW(0, 0, 0, 1).IsSame(nm.XYZW(7.5e-7, 7.5e-7, 0, 1)) is False
        assert nm.XYZW(0, 0, 0, 1).IsSame(nm.XYZW(6e-7, 0, 0, 1))
        assert isinstance(q, nm.XYZ)

    def test_tagged_point(self):
        t = nm.XYZTs()
        assert t.GetParaType() == nm.SYM_PARA_DEFAULT and tuple(t.GetPt()) == (0, 0, 0)
        t.SetParaType(5000)  # any 32-bit value is a valid tag
        t.SetParaVal(3, 2.5)
        assert t.GetParaType() == 5000 and t.GetParaVal(3) == 2.5
        for index in (-1, 4):
            with pytest.raises(nm.GeometryError):
                t.SetParaVal(index, 1)
            with pytest.raises(nm.GeometryError):
                t.GetParaVal(index)
        t.SetPt(nm.XYZ(1, 1, 1))
        assert t.IsSame(nm.XYZ(1, 1, 1 + 5e-7))
        t.Init()
        assert t.GetParaType() == 1009 and t.GetParaVal(3) == 0


@pytest.mark.parametrize("value", [
    nm.XYZ(1, -2.5, 1e-300), nm.XYZ(0.1, math.inf, -0.0), nm.CVector(1 / 3, 2, 3),
    nm.XY2D(7, -8), nm.XYZW(1, 2, 3, 0.125),
    nm.XYZTs(nm.XYZ(1, 2, 3), para_type=1002, values=[1, 2, 3, 0.5]),
])
def test_repr_reads_back_and_copies_are_independent(value):
    back = eval(repr(value), vars(nm))
    assert type(back) is type(value) and back.to_bytes() == value.to_bytes()
    twin = copy.copy(value)
    assert twin is not value and twin.to_bytes() == value.to_bytes()
