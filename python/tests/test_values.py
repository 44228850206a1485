"""Value semantics: exact equality, records that are refused, names the record keeps."""
import math
import struct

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
