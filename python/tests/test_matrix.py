"""CMatrix: construction, products, inversion, rotations, reflections and exports."""
import copy

import numpy as np
import pytest

import norvmath as nm
from conftest import PI

ROWS = np.array([[1, 2, 3, 4], [5, 6, 7, 8], [9, 10, 11, 12], [13, 14, 15, 16]], dtype=float)


def test_array_view_round_trip_and_members():
    m = nm.CMatrix(ROWS)
    assert np.array_equal(m.Get2DArray(), ROWS) and np.array_equal(np.asarray(m), ROWS)
    assert tuple(m.GetXAx()) == (1, 2, 3) and tuple(m.GetPAx()) == (4, 8, 12)
    assert tuple(m.GetOri()) == (13, 14, 15)
    assert np.array_equal(nm.CMatrix(ROWS.tolist()).Get2DArray(), ROWS)
    for kind in (nm.SYM_ARRAY, nm.SYM_ARRAY_ALT):
        assert np.array_equal(nm.CMatrix(ROWS.ravel(), kind).Get2DArray(), ROWS)
    assert nm.CMatrix(ROWS.ravel(), 1004).IsUnit()  # any other selector: the identity
    with pytest.raises(ValueError):
        nm.CMatrix(np.zeros((3, 4)))
    with pytest.raises(ValueError):
        nm.CMatrix(np.zeros(15), nm.SYM_ARRAY)


def test_exports():
    m = nm.CMatrix(ROWS)
    gl = m.GetGlMat()
    assert np.array_equal(gl[:15], ROWS.ravel()[:15]) and gl[15] == 1
    gi = m.GetGiMat()
    assert np.array_equal(gi, ROWS.T.ravel())
    back = nm.CMatrix()
    back.PutGiMat(gi)
    assert np.array_equal(back.Get2DArray(), ROWS)


def test_left_operand_of_a_product_acts_first():
    rot = nm.CMatrix()
    rot.RotRndZ(PI / 2)
    move = nm.CMatrix(nm.XYZ(1, 0, 0))
    p = nm.XYZ(1, 0, 0)
    assert tuple(p * (rot * move)) == pytest.approx((1, 1, 0), abs=1e-15)
    assert tuple(p * (move @ rot)) == pytest.approx((0, 2, 0), abs=1e-15)
    assert tuple((p * rot) * move) == tuple(p * (rot * move))


def test_product_of_translations_and_corner_scales():
    a, b = nm.CMatrix(nm.XYZ(1, 2, 3)), nm.CMatrix(nm.XYZ(10, 20, 30))
    assert tuple((a * b).GetOri()) == (11, 22, 33)
    s = nm.CMatrix(np.diag([1.0, 1, 1, 2]))
    assert (s * s).Get2DArray()[3, 3] == 4


def test_inverse_in_place_and_its_failure():
    m = nm.CMatrix()
    m.InitToScaleMat(nm.XYZ(1, 2, 3), 2)
    inv = copy.copy(m)
    inv.Inverse()
    assert (m * inv).IsUnit()
    assert np.array_equal(m.GetInverse().Get2DArray(), inv.Get2DArray())
    singular = nm.CMatrix(np.zeros((4, 4)))
    with pytest.raises(nm.GeometryError):
        singular.Inverse()
    with pytest.raises(nm.GeometryError):
        singular.GetInverse()
    assert np.array_equal(singular.Get2DArray(), np.zeros((4, 4)))  # unchanged
    assert nm.CMatrix(np.diag([2.0, 3, 4, 1])).GetValue() == 24


def test_transpose_swaps_translation_and_fourth_column():
    m = nm.CMatrix(ROWS)
    m.Transpose()
    assert np.array_equal(m.Get2DArray(), ROWS.T)


@pytest.mark.parametrize("method, angle", [("RotRndX", -0.5), ("RotRndX", 7.0),
                                           ("RotRndY", 2 * PI + 1e-3)])
def test_rotation_outside_one_turn_raises_and_keeps_the_matrix(method, angle):
    m = nm.CMatrix(nm.XYZ(1, 2, 3))
    with pytest.raises(nm.GeometryError):
        getattr(m, method)(angle)
    assert np.array_equal(m.Get2DArray(), nm.CMatrix(nm.XYZ(1, 2, 3)).Get2DArray())


@pytest.mark.parametrize("method, point", [("RotRndX", (0, 0, 1)), ("RotRndY", (1, 0, 0)),
                                           ("RotRndZ", (-1, 0, 0))])
def test_quarter_turns_are_counter_clockwise(method, point):
    m = nm.CMatrix()
    getattr(m, method)(PI / 2)
    start = {"RotRndX": (0, 1, 0), "RotRndY": (0, 0, 1), "RotRndZ": (0, 1, 0)}[method]
    assert tuple(nm.XYZ(*start) * m) == pytest.approx(point, abs=1e-15)


def test_rotation_about_a_line():
    m = nm.CMatrix()
    m.Rotate(PI, nm.CLine(nm.XYZ(1, 0, 0), nm.CVector(0, 0, 1)))
    assert tuple(nm.XYZ(0, 0, 5) * m) == pytest.approx((2, 0, 5), abs=1e-15)


def test_vector_rotation_and_failure():
    m = nm.CMatrix()
    m.InitToVecRotMat(nm.CVector(1, 0, 0), nm.CVector(0, 0, 3))
    assert tuple(nm.CVector(2, 0, 0) * m) == pytest.approx((0, 0, 2), abs=1e-15)
    with pytest.raises(nm.GeometryError):
        m.InitToVecRotMat(nm.CVector(0, 0, 0), nm.CVector(1, 0, 0))


def test_reflections_and_scalings():
    m = nm.CMatrix()
    m.InitToPtMirrorMat(nm.XYZ(1, 1, 1))
    assert tuple(nm.XYZ(0, 0, 0) * m) == (2, 2, 2) and m.GetMirrorFlag()
    m.InitToCoordPlnMirrorMat(-1, 1, 1)
    assert tuple(nm.XYZ(1, 2, 3) * m) == (1, 2, -3)
    with pytest.raises(nm.GeometryError):
        m.InitToCoordPlnMirrorMat(1, -1, 1)
    with pytest.raises(nm.GeometryError):
        m.InitToScaleMat(nm.XYZ(), 0.0)
    m.InitToScaleMat(nm.XYZ(1, 1, 1), nm.XYZ(2, 3, 4))
    assert tuple(nm.XYZ(2, 2, 2) * m) == (3, 4, 5)
    m.InitToPlnMirrorMat(nm.CPlane(nm.XYZ(0, 0, 1), nm.CVector(0, 0, 1)))
    assert tuple(nm.XYZ(3, 4, 3) * m) == pytest.approx((3, 4, -1), abs=1e-15)


def test_frame_from_three_points_maps_world_to_local():
    m = nm.CMatrix()
    m.InitToTriPtsMat(nm.XYZ(1, 1, 0), nm.XYZ(3, 1, 0), nm.XYZ(1, 5, 0))
    assert tuple(nm.XYZ(3, 1, 0) * m) == pytest.approx((2, 0, 0), abs=1e-15)
    assert tuple(nm.XYZ(1, 5, 0) * m) == pytest.approx((0, 4, 0), abs=1e-15)
    with pytest.raises(nm.GeometryError):
        m.InitToTriPtsMat(nm.XYZ(1, 1, 0), nm.XYZ(1, 1, 0), nm.XYZ(1, 5, 0))


def test_frame_constructors():
    m = nm.CMatrix(nm.XYZ(1, 2, 3), nm.CVector(2, 0, 0), nm.CVector(0, 0, 5))
    assert tuple(m.GetYAx()) == (0, 1, 0) and tuple(m.GetOri()) == (1, 2, 3)
    with pytest.raises(nm.GeometryError):  # parallel axes
        nm.CMatrix(nm.XYZ(1, 2, 3), nm.CVector(1, 0, 0), nm.CVector(2, 0, 0))
    assert nm.CMatrix.WithFallback(nm.XYZ(1, 2, 3), nm.CVector(1, 0, 0), nm.CVector(2, 0, 0)).IsUnit()
    n = nm.CMatrix(nm.XYZ(), nm.CVector(0, 0, 1), nm.SYM_XY)
    assert tuple(n.GetZAx()) == (0, 0, 1)


def test_decomposition_and_analysis():
    m = nm.CMatrix()
    m.RotRndZ(PI / 2)
    m.SetScale(3)
    m.Move(nm.XYZ(1, 2, 3))
    trans, scale, rot = m.MatrixDecompose()
    assert tuple(scale) == pytest.approx((3, 3, 3)) and tuple(trans) == (1, 2, 3)
    assert rot.GetRotZAng() == pytest.approx(3 * PI / 2)
    assert m.GetRotZAng() == pytest.approx(PI / 2)
    assert not m.IsOnlyMove() and nm.CMatrix(nm.XYZ(4, 5, 6)).IsOnlyMove()


def test_single_point_application_forms():
    m = nm.CMatrix(nm.XYZ(1, 2, 3))
    p = nm.XYZ(1, 1, 1)
    assert m.Trans(p) is p and tuple(p) == (2, 3, 4)
    v = nm.CVector(1, 1, 1)
    assert m.Trans(v) is v and tuple(v) == (1, 1, 1)
    assert m.Trans(0, 0, 0) == (1, 2, 3)


def test_repr_reads_back_with_the_mirror_members():
    m = nm.CMatrix(ROWS / 7)
    m.SetMirrorFlag(True)
    m.SetMirrorAngle(0.25)
    back = eval(repr(m), vars(nm))
    assert np.array_equal(back.Get2DArray(), m.Get2DArray())
    assert back.GetMirrorFlag() and back.GetMirrorAngle() == 0.25
