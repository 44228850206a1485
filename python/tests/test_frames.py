"""CCoord and CBox."""
import copy

import numpy as np
import pytest

import norvmath as nm
from conftest import PI


class TestCoord:
    def test_new_system_is_the_world(self):
        ucs = nm.CCoord()
        assert ucs.GetName() == "unnamed" and ucs.GetPlnStatus() == nm.SYM_XY
        assert ucs.GetPosMat().IsUnit() and ucs.GetInvrsMat().IsUnit()

    def test_conversions_both_ways(self):
        ucs = nm.CCoord()
        ucs.Move(nm.XYZ(1, 1, 1))
        assert tuple(ucs.WCSToUCS(nm.XYZ(0, 0, 2))) == (-1, -1, 1)
        assert tuple(ucs.UCSToWCS(nm.XYZ(-1, -1, 1))) == (0, 0, 2)
        assert tuple(ucs.WCSToUCS(nm.CVector(0, 0, 2))) == (0, 0, 2)  # vectors do not move

    def test_frame_from_origin_and_axes(self):
        ucs = nm.CCoord(nm.XYZ(1, 2, 3), nm.CVector(0, 2, 0), nm.CVector(0, 0, 1), nm.SYM_YZ)
        assert tuple(ucs.GetXAxis()) == (0, 1, 0) and tuple(ucs.GetYAxis()) == (-1, 0, 0)
        assert ucs.GetPlnStatus() == nm.SYM_YZ and ucs.GetName() == ""
        assert tuple(ucs.UCSToWCS(nm.XYZ(1, 0, 0))) == (1, 3, 3)
        assert tuple(ucs.GetCurCoordPlnNorm()) == (0, 1, 0)  # X of this system
        assert nm.CCoord(nm.CMatrix(), 1004).GetPlnStatus() == nm.SYM_XY

    def test_rotation_and_refused_rotation(self):
        ucs = nm.CCoord()
        ucs.RotRndZ(PI / 2)
        assert tuple(ucs.GetXAxis()) == pytest.approx((0, 1, 0), abs=1e-15)
        before = ucs.to_bytes()
        with pytest.raises(nm.GeometryError):
            ucs.RotRndX(-1.0)  # refused by the matrix
        assert ucs.to_bytes() == before

    def test_mirror_keeps_the_plane_and_name_of_out(self):
        ucs = nm.CCoord()
        ucs.Move(nm.XYZ(0, 0, 5))
        out = nm.CCoord()
        out.SetName("mirror")
        result = ucs.Mirror(nm.CPlane(), out)
        assert tuple(result.GetOrigin()) == pytest.approx((0, 0, -5))
        assert result.GetName() == "mirror" and out.GetOrigin().z == 0
        assert result.GetPosMat().GetMirrorFlag()

    def test_names_are_text_and_odd_bytes_survive(self):
        ucs = nm.CCoord()
        ucs.SetName("Werkstück")
        assert ucs.GetName() == "Werkstück"
        back = nm.CCoord.from_bytes(ucs.to_bytes())
        assert back.GetName() == "Werkstück"
        odd = "\udcff\udcfe"  # bytes 0xff 0xfe, not UTF-8
        ucs.SetName(odd)
        assert nm.CCoord.from_bytes(ucs.to_bytes()).GetName() == odd

    def test_plane_status_is_stored_unchecked(self):
        ucs = nm.CCoord()
        assert ucs.SetPlnStatus(5000) == nm.SYM_XY and ucs.GetPlnStatus() == 5000


class TestBox:
    def test_empty_box_and_its_first_point(self):
        box = nm.CBox()
        inf = nm.CMT.GetInfinite()
        assert not box.IsLegal() and box.GetMaxPosCoord() == (-inf, -inf, -inf)
        box.Union(nm.XYZ(1, 2, 3))
        assert box.IsLegal() and tuple(box.GetMaxPos()) == tuple(box.GetMinPos()) == (1, 2, 3)

    def test_two_points_in_any_order(self):
        box = nm.CBox(nm.XYZ(4, 0, 1), nm.XYZ(1, 5, -1))
        assert tuple(box.GetMaxPos()) == (4, 5, 1) and tuple(box.GetMinPos()) == (1, 0, -1)

    def test_box_of_an_array_of_points(self):
        pts = np.array([[1, 2, 3], [-1, 5, 0], [0, 0, 9]], dtype=float)
        box = nm.CBox.FromPts(pts)
        assert tuple(box.GetMinPos()) == (-1, 0, 0) and tuple(box.GetMaxPos()) == (1, 5, 9)
        grown = nm.CBox()
        grown.Union(pts.tolist())  # any (N, 3) array-like
        assert grown.IsSame(box)
        grown.Union(np.empty((0, 3)))
        assert grown.IsSame(box)
        with pytest.raises(ValueError):
            nm.CBox.FromPts(np.zeros((3, 2)))

    @pytest.mark.parametrize("p, inside", [((0.5, 0.5, 99), True), ((1, 1, 0), True),
                                           ((1.5, 0.5, 0), False), ((-1e-7, 0, 0), True),
                                           ((-1e-7, 0, 5), False)])
    def test_point_test_in_xy(self, p, inside):
        box = nm.CBox(nm.XYZ(0, 0, 0), nm.XYZ(1, 1, 1))
        assert box.IfPtIn(nm.XYZ(*p)) is inside

    @pytest.mark.parametrize("gap, overlap", [(0.0, True), (0.001, True), (0.0011, False)])
    def test_overlap_allows_a_small_gap(self, gap, overlap):
        a = nm.CBox(nm.XYZ(0, 0, 0), nm.XYZ(1, 1, 1))
        b = nm.CBox(nm.XYZ(1 + gap, 0, 50), nm.XYZ(2, 1, 60))  # z takes no part
        assert a.IfIntWith(b) is overlap

    def test_containment_scaling_and_moving(self):
        inner = nm.CBox(nm.XYZ(0.2, 0.2, 0), nm.XYZ(0.8, 0.8, 0))
        outer = nm.CBox(nm.XYZ(0, 0, 0), nm.XYZ(1, 1, 1))
        assert inner.IsIn(outer) and not outer.IsIn(inner)
        box = copy.copy(outer)
        box.Scale(2, nm.XYZ(0, 0, 0))
        assert tuple(box.GetMaxPos()) == (2, 2, 2)
        box.Trans(nm.CMatrix(nm.XYZ(1, 0, 0)))
        assert tuple(box.GetMinPos()) == (1, 0, 0)
        mirrored = outer.Mirror(nm.CPlane())
        assert mirrored.IsLegal() and tuple(mirrored.GetMinPos()) == (0, 0, -1)

    def test_gap_along_a_direction(self):
        a = nm.CBox(nm.XYZ(0, 0, 0), nm.XYZ(1, 1, 1))
        b = nm.CBox(nm.XYZ(4, 0, 0), nm.XYZ(5, 1, 1))
        assert a.GetMinDistByDir(b, nm.CVector(2, 0, 0)) == 3
        assert a.GetMinDistByDir(b, nm.CVector(0, 1, 0)) == 0
        with pytest.raises(nm.GeometryError):
            a.GetMinDistByDir(b, nm.CVector(0, 0, 0))

    @pytest.mark.parametrize("box", [nm.CBox(), nm.CBox(nm.XYZ(0, 0, 0), nm.XYZ(1, 2, 3)),
                                     nm.CBox.FromCorners(nm.XYZ(0, 0, 0), nm.XYZ(1, 1, 1))])
    def test_repr_reads_back(self, box):
        assert eval(repr(box), vars(nm)).to_bytes() == box.to_bytes()
