"""Records to and from bytes through CStreamFiler."""
import math
import pickle
import struct

import pytest

import norvmath as nm
from conftest import PI


def ucs():
    c = nm.CCoord(nm.XYZ(1, 2, 3), nm.CVector(0, 1, 0), nm.CVector(0, 0, 1), nm.SYM_ZX)
    c.SetName("fixture")
    return c


def matrix():
    m = nm.CMatrix()
    m.RotRndZ(0.3)
    m.Move(nm.XYZ(1, -2, 3))
    return m


VALUES = [
    nm.XYZ(1, 2, 3), nm.CVector(-0.0, 1e-300, math.inf), nm.XY2D(1, 2), nm.XYZW(1, 2, 3, 4),
    nm.XYZTs(nm.XYZ(1, 2, 3), para_type=-7, values=[1, 2, 3, 4]), nm.CTol(dist=3e-4),
    nm.CMathGlobalParas(), matrix(), nm.CLine(nm.XYZ(1, 2, 3), nm.CVector(1, 1, 0)),
    nm.CRay(nm.XYZ(4, 5, 6), nm.CVector(0, 0, -1)), nm.CPlane(nm.XYZ(0, 0, 2), nm.CVector(1, 2, 2)),
    nm.CBox(nm.XYZ(0, 0, 0), nm.XYZ(1, 2, 3)), ucs(),
]
SIZES = [24, 24, 16, 32, 60, 56, 76, 128, 48, 48, 80, 48, 128 + 128 + 4 + 4 + 7]


@pytest.mark.parametrize("value, size", zip(VALUES, SIZES), ids=lambda v: type(v).__name__)
def test_round_trip_through_bytes(value, size):
    data = value.to_bytes()
    assert len(data) == size
    back = type(value).from_bytes(data)
    assert back.to_bytes() == data


def test_point_record_is_three_little_endian_doubles():
    assert nm.XYZ(1, 2, 3).to_bytes() == struct.pack("<3d", 1, 2, 3)
    assert nm.XYZTs().to_bytes()[24:28] == struct.pack("<i", 1009)


def test_records_in_sequence_through_one_filer():
    filer = nm.CStreamFiler()
    for value in VALUES:
        value.Save(filer)
    filer.WriteInt(42)
    reader = nm.CStreamFiler(filer.getvalue())
    for value in VALUES:
        fresh = type(value)()
        fresh.Load(reader)
        assert fresh.to_bytes() == value.to_bytes()
    assert reader.ReadInt() == 42 and reader.Good()


def test_a_ray_loads_into_a_line_and_back():
    ray = nm.CRay(nm.XYZ(4, 5, 6), nm.CVector(0, 0, -1))
    ln = nm.CLine.from_bytes(ray.to_bytes())
    assert tuple(ln.GetPt()) == (4, 5, 6) and tuple(ln.GetDir()) == (0, 0, -1)


def test_plane_coefficients_are_stored_not_recomputed():
    data = bytearray(nm.CPlane().to_bytes())
    data[-8:] = struct.pack("<d", 5.0)  # d no longer matches point and normal
    assert nm.CPlane.from_bytes(bytes(data)).GetPlnCoef().w == 5


@pytest.mark.parametrize("value", VALUES, ids=lambda v: type(v).__name__)
def test_short_record_raises_and_loads_nothing(value):
    data = value.to_bytes()
    with pytest.raises(nm.PersistenceError):
        type(value).from_bytes(data[:-1])
    with pytest.raises(nm.PersistenceError):
        type(value).from_bytes(data + b"\0")
    target = type(value)()
    before = target.to_bytes()
    with pytest.raises(nm.PersistenceError):
        target.Load(nm.CStreamFiler(data[:-1]))
    assert target.to_bytes() == before


def test_name_longer_than_the_filer_accepts_is_refused():
    reader = nm.CStreamFiler(ucs().to_bytes())
    reader.SetMaxTextLength(3)
    target = nm.CCoord()
    with pytest.raises(nm.PersistenceError):
        target.Load(reader)
    assert target.GetName() == "unnamed"


def test_process_wide_parameters_round_trip():
    data = nm.CMT.to_bytes()
    assert len(data) == 76
    paras = nm.CMathGlobalParas.from_bytes(data)
    assert paras.GetPI() == PI and paras.GetMaxInt() == 65530
    changed = bytearray(data)
    changed[64:72] = struct.pack("<d", 3.0)  # pi
    nm.CMT.load_bytes(bytes(changed))
    assert nm.CMT.GetPI() == 3.0
    with pytest.raises(nm.PersistenceError):
        nm.CMT.load_bytes(data[:-2])
    assert nm.CMT.GetPI() == 3.0  # a short record changes nothing
    nm.CMT.Load(nm.CStreamFiler(data))
    assert nm.CMT.GetPI() == PI


def test_filer_primitives():
    filer = nm.CStreamFiler()
    assert filer.WriteDouble(1.5) and filer.WriteLength(3) and filer.WriteStr(b"abc")
    reader = nm.CStreamFiler(filer.getvalue())
    assert reader.ReadDouble() == 1.5 and reader.ReadLength() == 3
    assert reader.ReadStr(3) == b"abc"
    with pytest.raises(nm.PersistenceError):
        reader.ReadInt()
    assert not reader.Good()


@pytest.mark.parametrize("value", VALUES, ids=lambda v: type(v).__name__)
def test_every_value_class_pickles_through_its_record(value):
    for protocol in (2, pickle.HIGHEST_PROTOCOL):
        back = pickle.loads(pickle.dumps(value, protocol))
        assert type(back) is type(value) and back.to_bytes() == value.to_bytes()


def test_pickling_keeps_the_mirror_members_the_record_leaves_out():
    m = nm.CMatrix()
    m.InitToPlnMirrorMat(nm.CPlane(nm.XYZ(1, 0, 0), nm.CVector(1, 1, 0)))
    back = pickle.loads(pickle.dumps(m))
    assert (back.GetMirrorFlag(), back.GetMirrorAngle()) == (True, m.GetMirrorAngle())
    assert back.to_bytes() == m.to_bytes()
    mirrored = ucs().Mirror(nm.CPlane(nm.XYZ(0, 0, 0), nm.CVector(1, 0, 0)))
    back = pickle.loads(pickle.dumps(mirrored))
    assert back.GetPosMat().GetMirrorFlag() and back.GetInvrsMat().GetMirrorFlag()
    assert back.to_bytes() == mirrored.to_bytes()


def test_a_pickled_state_that_is_not_a_record_raises():
    with pytest.raises(nm.PersistenceError):
        nm.XYZ.__new__(nm.XYZ).__setstate__((b"\x00" * 8,))
    with pytest.raises(nm.PersistenceError):
        nm.XYZ.__new__(nm.XYZ).__setstate__((nm.XYZ().to_bytes(), 1))
