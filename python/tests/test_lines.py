"""CLine, CRay and CPlane."""
import math

import pytest

import norvmath as nm
from conftest import PI

Z_AXIS = nm.CLine()


def line(p, d):
    return nm.CLine(nm.XYZ(*p), nm.CVector(*d))


class TestLine:
    def test_direction_is_normalised_and_a_short_one_kept(self):
        ln = line((1, 2, 3), (0, 0, 5))
        assert tuple(ln.GetDir()) == (0, 0, 1) and tuple(ln.GetPt()) == (1, 2, 3)
        with pytest.raises(nm.GeometryError):
            ln.SetDir(nm.CVector(0, 0, 0))
        assert tuple(ln.GetDir()) == (0, 0, 0) and not ln.IsLegal()  # stored, as in C++
        assert tuple(nm.CLine(nm.XYZ(0, 0, 0), nm.XYZ(0, 3, 4)).GetDir()) == (0, 0.6, 0.8)

    @pytest.mark.parametrize("p, dist", [((3, 4, 7), 5.0), ((0, 0, -9), 0.0), ((1e6, 0, 1), 1e6)])
    def test_distance_and_foot(self, p, dist):
        assert Z_AXIS.GetDistToPt(nm.XYZ(*p)) == dist
        assert tuple(Z_AXIS.GetPerpPt(nm.XYZ(*p))) == (0, 0, p[2])

    def test_distance_between_lines(self):
        assert Z_AXIS.GetDistToLn(line((0, 5, 3), (1, 0, 0))) == 5  # skew
        assert Z_AXIS.GetDistToLn(line((3, 4, 0), (0, 0, -1))) == 5  # parallel

    def test_intersection_and_its_failures(self):
        assert tuple(Z_AXIS.GetIntPt(line((2, 0, 4), (-1, 0, 0)))) == (0, 0, 4)
        for other in (line((0, 5, 3), (1, 0, 0)), line((1, 0, 0), (0, 0, 1))):
            with pytest.raises(nm.GeometryError):
                Z_AXIS.GetIntPt(other)

    def test_relations(self):
        x_axis = line((0, 0, 0), (1, 0, 0))
        assert Z_AXIS.IsPerp(x_axis) and Z_AXIS.IsCopln(x_axis)
        with pytest.raises(nm.GeometryError):  # skew lines: no answer
            Z_AXIS.IsPerp(line((0, 5, 3), (1, 0, 0)))
        assert Z_AXIS.IsParl(line((4, 4, 4), (0, 0, -2)))
        assert Z_AXIS.IsSame(line((0, 0, 9), (0, 0, -1)))
        assert Z_AXIS.IsOn(nm.XYZ(0, 9e-7, 100)) and not Z_AXIS.IsOn(nm.XYZ(0, 2e-6, 0))
        assert Z_AXIS.GetAngTo(line((0, 0, 0), (0, 0, -1))) == pytest.approx(PI)

    @pytest.mark.parametrize("base, p, expected", [
        ((0, 0, 1), (0, 0, 5), (0, -1, 0)),  # on the Z axis
        ((1, 0, 0), (3, 0, 0), (0, 0, -1)),  # on the X axis
        ((0, 1, 0), (0, 2, 0), (0, 0, 1)),   # on the Y axis
        ((0, 0, 1), (2, 0, 7), (1, 0, 0)),   # off the line: towards the point
    ])
    def test_perpendicular_line(self, base, p, expected):
        ln = line((0, 0, 0), base)
        perp = ln.GetPerpLn(nm.XYZ(*p))
        assert tuple(perp.GetDir()) == pytest.approx(expected, abs=1e-15)

    def test_projection_mirror_rotation(self):
        pl = nm.CPlane(nm.XYZ(0, 0, 1), nm.CVector(0, 0, 1))
        proj = line((0, 0, 5), (1, 0, 1)).GetProjLn(pl)
        assert tuple(proj.GetPt()) == (0, 0, 1)
        assert tuple(proj.GetDir()) == pytest.approx((math.sqrt(0.5), 0, 0))  # not normalised
        with pytest.raises(nm.GeometryError):
            Z_AXIS.GetProjLn(pl)
        mirrored = line((0, 0, 5), (0, 1, 1)).Mirror(pl)
        assert tuple(mirrored.GetPt()) == pytest.approx((0, 0, -3))
        ln = line((1, 0, 0), (0, 0, 1))
        ln.Rotate(PI / 2, nm.CVector(0, 0, 1), nm.XYZ(0, 0, 0))
        assert tuple(ln.GetPt()) == pytest.approx((0, 1, 0), abs=1e-15)
        with pytest.raises(nm.GeometryError):
            ln.Rotate(7.0, nm.CVector(0, 0, 1), nm.XYZ())


class TestRay:
    def test_distance_behind_the_start_is_to_the_start(self):
        ray = nm.CRay(nm.XYZ(0, 0, 0), nm.CVector(0, 0, 1))
        assert ray.GetDistToPt(nm.XYZ(3, 0, 5)) == 3
        assert ray.GetDistToPt(nm.XYZ(3, 0, -4)) == 5
        assert nm.CLine(ray).GetDistToPt(nm.XYZ(3, 0, -4)) == 3  # the carrier line

    def test_foot_on_the_ray_and_behind_it(self):
        ray = nm.CRay(nm.XYZ(0, 0, 0), nm.CVector(0, 0, 1))
        assert tuple(ray.GetPerpPt(nm.XYZ(2, 0, 3))) == (0, 0, 3)
        assert tuple(ray.GetPerpPt(nm.XYZ(0, 0, 3))) == (0, 0, 3)  # ERR_YES: on the ray
        with pytest.raises(nm.GeometryError):
            ray.GetPerpPt(nm.XYZ(2, 0, -3))
        assert ray.IsOn(nm.XYZ(0, 0, 2)) and not ray.IsOn(nm.XYZ(0, 0, -2))  # virtual distance

    def test_overlap_and_sameness(self):
        ray = nm.CRay(nm.XYZ(0, 0, 0), nm.CVector(0, 0, 1))
        assert ray.IfOverlap(line((0, 0, -5), (0, 0, 1)))
        assert not ray.IsSame(nm.CRay(nm.XYZ(0, 0, 1), nm.CVector(0, 0, 1)))
        flipped = nm.CRay(ray)
        flipped.AntiDir()
        assert tuple(flipped.GetDir()) == (0, 0, -1) and not ray.IsSame(flipped)
        assert isinstance(ray, nm.CLine)


class TestPlane:
    def test_typical_request(self):
        hit = nm.CPlane(nm.XYZ(0, 0, 2), nm.CVector(0, 0, 1)).GetInsctPt(
            line((0, 0, 10), (0, 0, -1)))
        assert tuple(hit) == (0, 0, 2)

    def test_parallel_line_raises(self):
        with pytest.raises(nm.GeometryError) as raised:
            nm.CPlane().GetInsctPt(line((0, 0, 10), (1, 0, 0)))
        assert raised.value.code == nm.ERR_FAIL

    @pytest.mark.parametrize("args, coef", [
        ((0, 0, 2, -4), (0, 0, 1, -2)),
        ((3, 0, 4, 0), (0.6, 0, 0.8, 0)),
        ((0, 0, 0, 1), (0, 0, 0, 0)),  # degenerate: only the fallback builds it
    ])
    def test_coefficients_are_normalised(self, args, coef):
        assert tuple(nm.CPlane.WithFallback(*args).GetPlnCoef()) == pytest.approx(coef)

    def test_three_points(self):
        pl = nm.CPlane(nm.XYZ(0, 0, 1), nm.XYZ(1, 0, 1), nm.XYZ(0, 1, 1))
        assert tuple(pl.GetNorm()) == (0, 0, 1) and tuple(pl.GetPlnCoef()) == (0, 0, 1, -1)
        with pytest.raises(nm.GeometryError):
            nm.CPlane(nm.XYZ(0, 0, 1), nm.XYZ(1, 1, 1), nm.XYZ(2, 2, 1))
        collinear = nm.CPlane.WithFallback(nm.XYZ(0, 0, 1), nm.XYZ(1, 1, 1), nm.XYZ(2, 2, 1))
        assert tuple(collinear.GetPlnCoef()) == (0, 0, 1, 0)  # the XY plane

    def test_distances_and_angles(self):
        pl = nm.CPlane(nm.XYZ(0, 0, 2), nm.CVector(0, 0, 1))
        assert pl.GetDistTo(nm.XYZ(5, 5, -1)) == 3
        assert pl.GetDistTo(line((0, 0, 7), (1, 0, 0))) == 5
        with pytest.raises(nm.GeometryError):
            pl.GetDistTo(line((0, 0, 7), (0, 1, 1)))
        assert pl.GetDistTo(nm.CPlane(nm.XYZ(0, 0, -2), nm.CVector(0, 0, -1))) == 4
        with pytest.raises(nm.GeometryError):
            pl.GetDistTo(nm.CPlane(nm.XYZ(), nm.CVector(1, 0, 0)))
        assert pl.GetAngToPln(nm.CPlane(nm.XYZ(), nm.CVector(0, 1, 0))) == pytest.approx(PI / 2)

    def test_relations_take_rays_as_lines(self):
        pl = nm.CPlane()
        ray = nm.CRay(nm.XYZ(0, 0, 5), nm.CVector(1, 0, 0))
        assert pl.IsParl(ray) and pl.IsParl(line((0, 0, 1), (0, 1, 0)))
        assert pl.IsPerp(Z_AXIS) and pl.IsPerp(nm.CPlane(nm.XYZ(), nm.CVector(1, 0, 0)))
        assert pl.IsOn(nm.XYZ(3, 4, 5e-7)) and pl.IsOn(line((1, 1, 0), (1, 1, 0)))

    def test_constructions(self):
        pl = nm.CPlane(nm.XYZ(0, 0, 2), nm.CVector(0, 0, 1))
        assert tuple(pl.GetParlPln(3.0).GetPt()) == (0, 0, 5)
        assert tuple(pl.GetParlPln(nm.XYZ(1, 1, 1)).GetPlnCoef()) == (0, 0, 1, -1)
        assert tuple(pl.GetPerpLn(nm.XYZ(1, 1, 1)).GetDir()) == (0, 0, 1)
        assert tuple(pl.GetPerpPln(line((0, 0, 0), (1, 0, 0))).GetNorm()) == (0, 1, 0)
        cut = pl.GetInsctLn(nm.CPlane(nm.XYZ(), nm.CVector(1, 0, 0)))
        assert tuple(cut.GetDir()) == (0, 1, 0) and tuple(cut.GetPt()) == (0, 0, 2)
        with pytest.raises(nm.GeometryError):
            pl.GetInsctLn(nm.CPlane())

    def test_setters_refuse_a_degenerate_normal(self):
        pl = nm.CPlane()
        with pytest.raises(nm.GeometryError):
            pl.SetNorm(nm.CVector(0, 0, 0))
        assert tuple(pl.GetPlnCoef()) == (0, 0, 1, 0)  # the coefficients keep their values


@pytest.mark.parametrize("value", [line((1, 2, 3), (0, 0.6, 0.8)),
                                   nm.CRay(nm.XYZ(1, 2, 3), nm.CVector(0, 0, -1)),
                                   nm.CPlane(nm.XYZ(1, 2, 3), nm.CVector(0, 0.6, 0.8))])
def test_repr_reads_back(value):
    back = eval(repr(value), vars(nm))
    assert type(back) is type(value) and back.to_bytes() == value.to_bytes()
