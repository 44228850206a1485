"""CTol, CMathGlobalParas, CMT and the tolerance context manager."""
import math

import pytest

import norvmath as nm
from conftest import PI


def test_values_at_load():
    tol = nm.CMT.GetTol()
    assert tol.GetDist() == 1e-6
    assert tol.GetMath() == pytest.approx(1e-12, rel=1e-15)
    assert tol.GetAngDeg() == pytest.approx(5.729577951308232e-09, rel=1e-12)
    assert tol.GetArea() == 0.0001
    assert tol.GetLink() == pytest.approx(2e-4, rel=1e-15)
    assert nm.CMT.GetMaxInt() == 65530
    assert nm.CMT.GetMaxLen() == 10000
    assert nm.CMT.GetInfinite() == 1e20
    assert nm.CMT.GetPI() == PI


@pytest.mark.parametrize("length", [0.0, -5.0, math.nan, math.inf])
def test_refused_model_size_raises_and_changes_nothing(length):
    before = nm.CMT.to_bytes()
    with pytest.raises(nm.GeometryError) as raised:
        nm.CMT.SetMaxLen(length)
    assert raised.value.code == nm.ERR_FAIL
    assert nm.CMT.to_bytes() == before and nm.CMT.GetMaxLen() == 10000


def test_model_size_derives_the_set():
    nm.CMT.SetMaxLen(1000)
    tol = nm.CMT.GetTol()
    assert tol.GetDist() == pytest.approx(1e-7, rel=1e-15)
    assert tol.GetLink() == pytest.approx(2e-5, rel=1e-15)
    assert nm.CMT.GetMaxLen() == 1000


def test_distance_derives_the_rest_of_a_set():
    tol = nm.CTol()
    tol.SetDist(0.001)
    assert (tol.GetPara(), tol.GetMath(), tol.GetLink(), tol.GetArea()) == pytest.approx(
        (1e-7, 1e-9, 0.2, 0.0001), rel=1e-15)
    tol.SetMaxLen(10000)
    assert tol.GetDist() == 1e-6
    with pytest.raises(nm.GeometryError):
        tol.SetDist(0)


def test_tolerance_set_repr_reads_back():
    for tol in (nm.CTol(), nm.CTol(max_len=250.0, dist=3e-5)):
        back = eval(repr(tol), vars(nm))
        assert back.to_bytes() == tol.to_bytes()


def test_global_parameters_setters():
    paras = nm.CMathGlobalParas()
    paras.SetInfinite(0)
    assert paras.GetInfinite() == 0
    with pytest.raises(nm.GeometryError):
        paras.SetInfinite(-1)
    assert paras.GetInfinite() == 0
    other = nm.CMathGlobalParas()
    other.SetMaxLen(50)
    paras.CopyFrom(other)
    assert paras.GetMaxLen() == 10000  # CopyFrom leaves the model size


@pytest.mark.parametrize("c, expected", [(1 + 1e-7, 0.0), (-(1 + 1e-7), PI), (0.0, PI / 2),
                                         (1.0, 0.0), (-1.0, PI)])
def test_arc_cosine_is_clamped(c, expected):
    assert nm.CMT.GetArcCos(c) == expected


def test_determinant_changes_sign_with_rows():
    assert nm.CMT.GetDeterm(1, 0, 0, 0, 1, 0, 0, 0, 1) == 1
    assert nm.CMT.GetDeterm(0, 1, 0, 1, 0, 0, 0, 0, 1) == -1
    assert nm.CMT.GetDeterm(2, 0, 0, 0, 3, 0, 0, 0, 4) == 24


@pytest.mark.parametrize("angle, expected", [(-PI / 2, 3 * PI / 2), (5 * PI, PI), (2 * PI, 0.0),
                                             (-2 * PI, 2 * PI), (0.0, 0.0)])
def test_angle_reduced_to_one_turn(angle, expected):
    assert nm.CMT.GetAngIn2Pi(angle) == pytest.approx(expected, abs=1e-14)


def test_angle_reduction_of_non_finite_input_is_nan():
    assert math.isnan(nm.CMT.GetAngIn2Pi(math.inf))
    assert math.isnan(nm.CMT.GetAngIn2Pi(math.nan))


class TestToleranceContext:
    def test_sets_and_restores_every_value(self):
        before = nm.CMT.to_bytes()
        with nm.tolerance(dist=1e-4) as tol:
            assert tol.GetDist() == nm.CMT.GetTol().GetDist() == 1e-4
            assert nm.CMT.GetTol().GetLink() == pytest.approx(0.02, rel=1e-15)
            # a decision taken inside reads the new tolerance
            assert nm.XYZ(0, 0, 0).IsSame(nm.XYZ(5e-5, 0, 0))
        assert nm.CMT.to_bytes() == before
        assert not nm.XYZ(0, 0, 0).IsSame(nm.XYZ(5e-5, 0, 0))

    def test_restores_after_an_exception_and_nests(self):
        before = nm.CMT.to_bytes()
        with pytest.raises(RuntimeError):
            with nm.tolerance(max_len=100.0):
                assert nm.CMT.GetMaxLen() == 100 and nm.CMT.GetTol().GetDist() == 1e-8
                with nm.tolerance(dist=1e-3):
                    assert nm.CMT.GetTol().GetPara() == pytest.approx(1e-5, rel=1e-15)
                assert nm.CMT.GetTol().GetDist() == 1e-8
                raise RuntimeError
        assert nm.CMT.to_bytes() == before and nm.CMT.GetMaxLen() == 10000

    @pytest.mark.parametrize("kwargs", [{"dist": 0.0}, {"dist": -1.0}, {"max_len": 0.0},
                                        {"max_len": 10.0, "dist": -1.0}])
    def test_refused_value_changes_nothing(self, kwargs):
        before = nm.CMT.to_bytes()
        with pytest.raises(nm.GeometryError):
            with nm.tolerance(**kwargs):
                pass
        assert nm.CMT.to_bytes() == before and nm.CMT.GetMaxLen() == 10000

    def test_installs_a_whole_set(self):
        wanted = nm.CTol(dist=2e-5)
        with nm.tolerance(tol=wanted):
            assert nm.CMT.GetTol().to_bytes() == wanted.to_bytes()
