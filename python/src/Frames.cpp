// User coordinate systems and bounding boxes.

#include <cstdint>
#include <string>

#include "Bindings.h"

namespace norvpy {

namespace {

// Python passes and receives plane statuses as plain integers. This is a cast alone, without a
// test of the range, so the number reaches the CCoord call as it was given.
Math::SYM Sym(std::int32_t s) { return static_cast<Math::SYM>(s); }

/// A name as Python text; bytes that are not UTF-8 (a name loaded from a record) come through
/// as surrogate escapes, and `SetName` turns them back into the same bytes.
py::str NameText(std::string const& name) {
  // For example, the lone byte 0xFF becomes the code point U+DCFF, and NameBytes makes it 0xFF
  // again. A strict decode would raise for such a name.
  PyObject* text =
      PyUnicode_DecodeUTF8(name.data(), static_cast<py::ssize_t>(name.size()), "surrogateescape");
  // A null result means that Python has already set its error indicator; error_already_set takes
  // that error over and carries it through the C++ frames.
  if (!text) throw py::error_already_set();
  // The decoder returns a new reference, which the py::str takes over. Borrowing it here would add
  // a second count and leak the text.
  return py::reinterpret_steal<py::str>(text);
}

// The inverse of NameText. Surrogates outside U+DC80 to U+DCFF stand for no byte, so text holding
// U+D800, for example, raises UnicodeEncodeError.
std::string NameBytes(py::str const& text) {
  PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (!bytes) throw py::error_already_set();
  // The conversion to std::string goes by the length of the bytes object, so an embedded zero byte
  // is kept. SetName needs this to find it.
  return py::reinterpret_steal<py::bytes>(bytes);
}

std::string Repr(py::object const& o) { return py::repr(o).cast<std::string>(); }

// Turns a getter that fills an output argument into a function that returns the value. As the
// getter is a template argument, every instance is an ordinary function whose address can be given
// to def, without a lambda for each axis.
template <Norv::ERR (CCoord::*Get)(CVector&) const>
CVector AxisOf(CCoord const& c) {
  CVector v;
  (c.*Get)(v);
  return v;
}

// The same adapter as AxisOf, for the getters that fill a matrix.
template <Norv::ERR (CCoord::*Get)(CMatrix&) const>
CMatrix MatrixOf(CCoord const& c) {
  CMatrix m;
  (c.*Get)(m);
  return m;
}

/// The one-point conversion `Convert` of a copy of the system on every row (`MapRows`).
template <class T, Norv::ERR (CCoord::*Convert)(T const&, T&) const>
py::object ConvertRows(CCoord const& cs, py::object const& src, py::object const& out,
                       char const* what) {
  CCoord const frozen(cs);  // another thread may change cs while the GIL is released
  // The callback runs without the GIL, so it may touch only C++ data: the frozen copy and the two
  // raw buffers. Coordinates lie row after row, so row 2 is read from and written to elements 6, 7
  // and 8.
  return MapRows(src, out, what, [&frozen](double const* from, double* to, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      T converted;
      (frozen.*Convert)(T(from[3 * i], from[3 * i + 1], from[3 * i + 2]), converted);
      // All three inputs were read into a T before the first write. This is what makes the
      // conversion work in place, when from and to are the same buffer: writing X cannot disturb
      // the Y and Z of the same row.
      to[3 * i] = converted.m_X;
      to[3 * i + 1] = converted.m_Y;
      to[3 * i + 2] = converted.m_Z;
    }
  });
}

void DefCoord(Classes& c) {
  auto& cls = c.coord;
  cls.def(py::init<>(), "The world frame, plane SYM_XY, name \"unnamed\".");
  // Make reports a refusal as a code, which a C++ constructor cannot return. Check turns the code
  // into an exception while cs is still local, so Python never sees the rejected system. The plane
  // argument defaults to an integer, so the signature needs no Python type for the enum.
  cls.def(py::init([](CMatrix const& m, std::int32_t s) {
            CCoord cs;
            Check(CCoord::Make(m, Sym(s), cs), "CCoord");
            return cs;
          }),
          py::arg("m"), py::arg("s") = std::int32_t(Math::SYM_XY),
          "Frame m, normalised; raises GeometryError where the C++ constructor falls back (an "
          "axis that cannot be normalised, NaN or infinite values, a frame without inverse): "
          "WithFallback builds those.");
  // For x = (1, 0, 0) and z = (0, 0, 1) the product z × x gives Y = (0, 1, 0), the world axes
  // moved to o. The order of the factors matters: x × z would point Y the other way.
  cls.def(py::init([](XYZ const& o, CVector const& x, CVector const& z, std::int32_t s) {
            CCoord cs;
            Check(CCoord::Make(o, x, z, Sym(s), cs), "CCoord");
            return cs;
          }),
          py::arg("o"), py::arg("x"), py::arg("z"), py::arg("s") = std::int32_t(Math::SYM_XY),
          "Origin o, X along x, Z along z, Y = z × x; raises GeometryError for a zero axis or "
          "parallel axes (WithFallback gives the world frame).");
  // Calls the constructor directly, so there is no code to check and a result comes back for a
  // refused frame too. Both overloads share the name, and the types of the arguments select one.
  cls.def_static(
      "WithFallback", [](CMatrix const& m, std::int32_t s) { return CCoord(m, Sym(s)); },
      py::arg("m"), py::arg("s") = std::int32_t(Math::SYM_XY),
      "The C++ constructor: a frame that cannot be normalised becomes the identity.");
  cls.def_static(
      "WithFallback",
      [](XYZ const& o, CVector const& x, CVector const& z, std::int32_t s) {
        return CCoord(o, x, z, Sym(s));
      },
      py::arg("o"), py::arg("x"), py::arg("z"), py::arg("s") = std::int32_t(Math::SYM_XY),
      "The C++ constructor: a zero axis or parallel axes give the world frame.");
  // With p1 = (0, 0, 0), p2 = (1, 0, 0) and p3 = (0, 1, 0) the axes are those of the world. Moving
  // p3 to (0, -1, 0) turns Y to (0, -1, 0) and Z to (0, 0, -1), so the order and side of the
  // points decide which way the plane faces.
  cls.def_static(
      "MakeByTriPts",
      [](XYZ const& p1, XYZ const& p2, XYZ const& p3) {
        CCoord cs;
        Check(CCoord::MakeByTriPts(p1, p2, p3, cs), "CCoord.MakeByTriPts");
        return cs;
      },
      py::arg("p1"), py::arg("p2"), py::arg("p3"),
      "The user frame of three points: origin p1, X towards p2, p3 on the positive-Y side; "
      "raises GeometryError where CPlane(p1, p2, p3) does.");
  // The methods from here to RotRndZ change the system in place and give Python None, so calls
  // cannot be chained. Their result codes go through Check under the Python-visible name, which
  // tells the caller which operation was refused.
  cls.def(
      "SetMatrix", [](CCoord& cs, CMatrix const& m) { Check(cs.SetMatrix(m), "CCoord.SetMatrix"); },
      py::arg("m"));
  cls.def("Init", [](CCoord& cs) { Check(cs.Init(), "CCoord.Init"); });
  cls.def(
      "SetOrigin", [](CCoord& cs, XYZ const& p) { Check(cs.SetOrigin(p), "CCoord.SetOrigin"); },
      py::arg("p"));
  cls.def(
      "SetPAxis", [](CCoord& cs, CVector const& v) { Check(cs.SetPAxis(v), "CCoord.SetPAxis"); },
      py::arg("v"));
  cls.def(
      "ChangeXAxTo",
      [](CCoord& cs, CVector const& v) { Check(cs.ChangeXAxTo(v), "CCoord.ChangeXAxTo"); },
      py::arg("v"));
  cls.def(
      "ChangeYAxTo",
      [](CCoord& cs, CVector const& v) { Check(cs.ChangeYAxTo(v), "CCoord.ChangeYAxTo"); },
      py::arg("v"));
  cls.def(
      "ChangeZAxTo",
      [](CCoord& cs, CVector const& v) { Check(cs.ChangeZAxTo(v), "CCoord.ChangeZAxTo"); },
      py::arg("v"));
  cls.def(
      "Move", [](CCoord& cs, XYZ const& d) { Check(cs.Move(d), "CCoord.Move"); }, py::arg("d"));
  cls.def(
      "Trans", [](CCoord& cs, CMatrix const& t) { Check(cs.Trans(t), "CCoord.Trans"); },
      py::arg("t"));
  cls.def(
      "Rotate",
      [](CCoord& cs, double angle, CVector const& axis, XYZ const& pt) {
        Check(cs.Rotate(angle, axis, pt), "CCoord.Rotate");
      },
      py::arg("angle"), py::arg("axis"), py::arg("pt"));
  cls.def(
      "RotRndX", [](CCoord& cs, double a) { Check(cs.RotRndX(a), "CCoord.RotRndX"); },
      py::arg("a"));
  cls.def(
      "RotRndY", [](CCoord& cs, double a) { Check(cs.RotRndY(a), "CCoord.RotRndY"); },
      py::arg("a"));
  cls.def(
      "RotRndZ", [](CCoord& cs, double a) { Check(cs.RotRndZ(a), "CCoord.RotRndZ"); },
      py::arg("a"));
  // The argument out is a pointer because pybind11 passes None as a null pointer; a reference
  // parameter would reject None.
  cls.def(
      "Mirror",
      [](CCoord const& cs, CPlane const& pln, CCoord* out) {
        // The copy is taken before the reflection, because Mirror writes the frame into an
        // existing system and leaves its plane and name alone. Passing *out directly would change
        // the caller's object.
        CCoord result = out ? *out : CCoord();
        Check(cs.Mirror(pln, result), "CCoord.Mirror");
        return result;
      },
      py::arg("pln"), py::arg("out") = nullptr,
      "A system whose frame is this one reflected in pln; its plane and name are those of out "
      "(a new system when out is None), and out itself is not changed.");
  cls.def("GetXAxis", &AxisOf<&CCoord::GetXAxis>);
  cls.def("GetYAxis", &AxisOf<&CCoord::GetYAxis>);
  cls.def("GetZAxis", &AxisOf<&CCoord::GetZAxis>);
  cls.def("GetPAxis", &AxisOf<&CCoord::GetPAxis>);
  cls.def("GetOrigin", [](CCoord const& cs) {
    XYZ p;
    Check(cs.GetOrigin(p), "CCoord.GetOrigin");
    return p;
  });
  cls.def("GetPosMat", &MatrixOf<&CCoord::GetPosMat>, "UCS to WCS.");
  cls.def("GetInvrsMat", &MatrixOf<&CCoord::GetInvrsMat>, "WCS to UCS.");
  cls.def("GetPlnStatus",
          [](CCoord const& cs) { return static_cast<std::int32_t>(cs.GetPlnStatus()); });
  // The status crosses the boundary as an integer both ways. Returning the old one lets a caller
  // switch planes for a while and then restore it with a second call.
  cls.def(
      "SetPlnStatus",
      [](CCoord& cs, std::int32_t s) { return static_cast<std::int32_t>(cs.SetPlnStatus(Sym(s))); },
      py::arg("s"), "Stores s and returns the previous status.");
  cls.def("GetCurCoordPlnNorm", &AxisOf<&CCoord::GetCurCoordPlnNorm>);
  cls.def("GetXYPlnMat", &MatrixOf<&CCoord::GetXYPlnMat>);
  cls.def("GetYZPlnMat", &MatrixOf<&CCoord::GetYZPlnMat>);
  cls.def("GetZXPlnMat", &MatrixOf<&CCoord::GetZXPlnMat>);
  // Points and vectors share one Python name. pybind11 first tries the overloads without implicit
  // conversions, so an XYZ or a CVector argument finds its own version whatever the order of
  // definition.
  cls.def(
      "UCSToWCS",
      [](CCoord const& cs, XYZ const& p) {
        XYZ q;
        Check(cs.UCSToWCS(p, q), "CCoord.UCSToWCS");
        return q;
      },
      py::arg("p"));
  cls.def(
      "UCSToWCS",
      [](CCoord const& cs, CVector const& v) {
        CVector w;
        Check(cs.UCSToWCS(v, w), "CCoord.UCSToWCS");
        return w;
      },
      py::arg("v"));
  cls.def(
      "WCSToUCS",
      [](CCoord const& cs, XYZ const& p) {
        XYZ q;
        Check(cs.WCSToUCS(p, q), "CCoord.WCSToUCS");
        return q;
      },
      py::arg("p"));
  cls.def(
      "WCSToUCS",
      [](CCoord const& cs, CVector const& v) {
        CVector w;
        Check(cs.WCSToUCS(v, w), "CCoord.WCSToUCS");
        return w;
      },
      py::arg("v"));
  // The type XYZ given to ConvertRows also selects which of the overloaded UCSToWCS methods is
  // meant, since the member pointer must match that type. UCSToWCSVecs selects the other one with
  // CVector.
  cls.def(
      "UCSToWCSPts",
      [](CCoord const& cs, py::object const& pts, py::object const& out) {
        return ConvertRows<XYZ, &CCoord::UCSToWCS>(cs, pts, out, "CCoord.UCSToWCSPts");
      },
      py::arg("pts"), py::arg("out") = py::none(),
      "UCSToWCS of every row of an (N, 3) float64 C-contiguous array, in place (or into out), "
      "without a copy and with the GIL released; returns the array written.");
  cls.def(
      "WCSToUCSPts",
      [](CCoord const& cs, py::object const& pts, py::object const& out) {
        CCoord const frozen(cs);  // another thread may change cs while the GIL is released
        return MapRows(pts, out, "CCoord.WCSToUCSPts",
                       [&frozen](double const* from, double* to, std::size_t count) {
                         // This direction has a CCoord method for whole blocks of rows, so it gets
                         // the buffers and the count directly instead of going through
                         // ConvertRows.
                         frozen.WCSToUCSPts(from, to, count);
                       });
      },
      py::arg("pts"), py::arg("out") = py::none(), "As UCSToWCSPts, world to UCS.");
  cls.def(
      "UCSToWCSVecs",
      [](CCoord const& cs, py::object const& vecs, py::object const& out) {
        return ConvertRows<CVector, &CCoord::UCSToWCS>(cs, vecs, out, "CCoord.UCSToWCSVecs");
      },
      py::arg("vecs"), py::arg("out") = py::none(), "As UCSToWCSPts, for vectors.");
  cls.def(
      "WCSToUCSVecs",
      [](CCoord const& cs, py::object const& vecs, py::object const& out) {
        return ConvertRows<CVector, &CCoord::WCSToUCS>(cs, vecs, out, "CCoord.WCSToUCSVecs");
      },
      py::arg("vecs"), py::arg("out") = py::none(), "As WCSToUCSPts, for vectors.");
  cls.def(
      "IsSame",
      [](CCoord const& a, CCoord const& b) { return Answer(a.IsSame(b), "CCoord.IsSame"); },
      py::arg("c"));
  cls.def(
      "GetPtAftTrans",
      [](CCoord const& cs, XYZ const& p, CMatrix const& t) {
        XYZ q;
        Check(cs.GetPtAftTrans(p, t, q), "CCoord.GetPtAftTrans");
        return q;
      },
      py::arg("p"), py::arg("t"));
  // The name goes through NameText because pybind11's own conversion of std::string decodes strict
  // UTF-8 and would raise for a name holding other bytes.
  cls.def("GetName", [](CCoord const& cs) {
    std::string name;
    Check(cs.GetName(name), "CCoord.GetName");
    return NameText(name);
  });
  cls.def(
      "SetName",
      [](CCoord& cs, py::str const& name) {
        std::string const bytes = NameBytes(name);
        // The search runs on the encoded bytes and over their full length: "a\0b" gives three
        // bytes and is refused at index 1. UTF-8 uses a zero byte for U+0000 alone, so no other
        // character is caught.
        if (bytes.find('\0') != std::string::npos) {
          throw py::value_error(
              "CCoord.SetName: a name cannot hold a zero byte (its record ends "
              "at the first one)");
        }
        Check(cs.SetName(bytes), "CCoord.SetName");
      },
      py::arg("name"), "Raises ValueError for a name holding a zero byte.");
  cls.def("IsLegal", [](CCoord const& cs) { return Answer(cs.IsLegal(), "CCoord.IsLegal"); });
  cls.def("__repr__", [](CCoord const& cs) {
    CMatrix m;
    Check(cs.GetPosMat(m), "CCoord.GetPosMat");
    std::string name;
    Check(cs.GetName(name), "CCoord.GetName");
    // Taking Python's repr of the name adds the quotes and writes surrogates as escapes, so a name
    // with undecodable bytes can still be printed.
    return "<CCoord name=" + Repr(NameText(name)) +
           " plane=" + std::to_string(static_cast<std::int32_t>(cs.GetPlnStatus())) + " " +
           Repr(py::cast(m)) + ">";
  });
  DefCopy<CCoord>(cls);
  DefRecord<CCoord>(cls, "CCoord", false);
  // The record leaves the mirror members of the matrices out (the inverse's are always the
  // position matrix's); the pickled state carries them, and a load keeps those of its seed.
  cls.def(py::pickle(
      [](CCoord const& cs) {
        CMatrix m;
        cs.GetPosMat(m);
        // The order here is the order in which the loader below indexes the tuple. Changing it, or
        // the number of entries, makes existing pickles unreadable or misread.
        return py::make_tuple(py::bytes(RecordOf(cs)), m.GetMirrorFlag(), m.GetMirrorAngle());
      },
      [](py::tuple const& state) {
        // The state is checked against the expected three entries before any of them is indexed.
        CheckPickleState(state, 3, "CCoord");
        // This matrix carries only the mirror flag and angle to the seed system. The frame comes
        // from the record loaded over that seed, so the two members must be set before the seed is
        // built.
        CMatrix mirror;
        mirror.SetMirrorFlag(state[1].cast<bool>());
        mirror.SetMirrorAngle(state[2].cast<double>());
        return FromRecord<CCoord>(state[0].cast<std::string>(), "CCoord",
                                  CCoord(mirror, Math::SYM_XY));
      }));
}

/// The box grown by the rows of an (N, 3) array-like, with the GIL released; a (3,) array is one
/// point.
void UnionRows(CBox& box,
               py::array_t<double, py::array::c_style | py::array::forcecast> const& pts) {
  // A flat array is taken as a point only when it has exactly three elements; a flat array of six
  // is refused below instead of being read as two points.
  if (pts.ndim() == 1 && pts.shape(0) == 3) {
    box.Union(XYZ(pts.at(0), pts.at(1), pts.at(2)));
    return;
  }
  // An array of shape (0, 3) passes and leaves the box as it was, while an empty list becomes
  // shape (0,) and raises.
  if (pts.ndim() != 2 || pts.shape(1) != 3) throw py::value_error("points must be (N, 3)");
  // The c_style flag of the parameter guarantees contiguous rows, copying the input if necessary,
  // so element 3 * i + k is coordinate k of row i. The array stays alive through pts for the whole
  // loop.
  double const* p = pts.data();
  std::size_t const n = static_cast<std::size_t>(pts.shape(0));
  CBox grown(box);  // another thread may use box while the GIL is released
  {
    // Inside this block only the raw pointer and the local box are used, since no Python object
    // may be touched without the GIL.
    py::gil_scoped_release release;
    for (std::size_t i = 0; i < n; ++i) grown.Union(XYZ(p[3 * i], p[3 * i + 1], p[3 * i + 2]));
  }
  // The closing brace above has taken the GIL back, so the shared box is written under it, in one
  // assignment after the last row.
  box = grown;
}

XYZ MaxOf(CBox const& b) {
  XYZ p;
  Check(b.GetMaxPos(p), "CBox.GetMaxPos");
  return p;
}

XYZ MinOf(CBox const& b) {
  XYZ p;
  Check(b.GetMinPos(p), "CBox.GetMinPos");
  return p;
}

std::string BoxRepr(CBox const& b) {
  XYZ const hi = MaxOf(b), lo = MinOf(b);
  // The empty box is recognised by its inverted corners, maximum at -inf and minimum at +inf. Here
  // inf is the process-wide infinite value read at the time of the call, which CMT.Load can
  // change.
  double const inf = CMT::GetInfinite();
  if (hi.m_X == -inf && hi.m_Y == -inf && hi.m_Z == -inf && lo.m_X == inf && lo.m_Y == inf &&
      lo.m_Z == inf) {
    return "CBox()";
  }
  // A box whose corners are ordered on every axis is the box the two points span.
  if (lo.m_X <= hi.m_X && lo.m_Y <= hi.m_Y && lo.m_Z <= hi.m_Z) {
    return "CBox(" + Repr(py::cast(lo)) + ", " + Repr(py::cast(hi)) + ")";
  }
  // Corners out of order on some axis would be sorted by the two-point constructor, so they need
  // FromCorners, which takes the maximum first. For a maximum of (0, 5, 5) and a minimum of (1, 0,
  // 0), X is out of order and this form is printed. A NaN coordinate also ends here, as its
  // comparisons are false.
  return "CBox.FromCorners(" + Repr(py::cast(hi)) + ", " + Repr(py::cast(lo)) + ")";
}

void DefBox(Classes& c) {
  auto& cls = c.box;
  cls.def(py::init<>(), "The empty box.");
  cls.def(py::init<XYZ const&, XYZ const&>(), py::arg("p"), py::arg("q"),
          "The box spanned by two points, in any order.");
  // Both corners of the new box are replaced without being compared with each other. Inverted
  // boxes can thus be rebuilt, which the last form of BoxRepr depends on.
  cls.def_static(
      "FromCorners",
      [](XYZ const& maxPos, XYZ const& minPos) {
        CBox b;
        Check(b.SetMaxPos(maxPos), "CBox.SetMaxPos");
        Check(b.SetMinPos(minPos), "CBox.SetMinPos");
        return b;
      },
      py::arg("max_pos"), py::arg("min_pos"), "The box with these corners, stored unchecked.");
  cls.def_static(
      "FromPts",
      [](py::array_t<double, py::array::c_style | py::array::forcecast> const& pts) {
        // Starting from the empty box, an array without rows gives the empty box back, and a
        // single point gives a box with both corners at that point.
        CBox b;
        UnionRows(b, pts);
        return b;
      },
      py::arg("pts"), "The empty box grown by the rows of an (N, 3) array-like of points.");
  cls.def("Init", [](CBox& b) { Check(b.Init(), "CBox.Init"); });
  cls.def("IsLegal", [](CBox const& b) { return Answer(b.IsLegal(), "CBox.IsLegal"); });
  cls.def("GetMaxPos", &MaxOf);
  cls.def("GetMinPos", &MinOf);
  cls.def(
      "SetMaxPos", [](CBox& b, XYZ const& p) { Check(b.SetMaxPos(p), "CBox.SetMaxPos"); },
      py::arg("p"));
  cls.def(
      "SetMinPos", [](CBox& b, XYZ const& p) { Check(b.SetMinPos(p), "CBox.SetMinPos"); },
      py::arg("p"));
  // The C++ method fills three separate doubles through pointers; Python gets them as one tuple of
  // floats in the order x, y, z.
  cls.def("GetMaxPosCoord", [](CBox const& b) {
    double x = 0.0, y = 0.0, z = 0.0;
    Check(b.GetMaxPosCoord(&x, &y, &z), "CBox.GetMaxPosCoord");
    return py::make_tuple(x, y, z);
  });
  cls.def("GetMinPosCoord", [](CBox const& b) {
    double x = 0.0, y = 0.0, z = 0.0;
    Check(b.GetMinPosCoord(&x, &y, &z), "CBox.GetMinPosCoord");
    return py::make_tuple(x, y, z);
  });
  cls.def(
      "SetMaxPosCoord",
      [](CBox& b, double x, double y, double z) {
        Check(b.SetMaxPosCoord(x, y, z), "CBox.SetMaxPosCoord");
      },
      py::arg("x"), py::arg("y"), py::arg("z"));
  cls.def(
      "SetMinPosCoord",
      [](CBox& b, double x, double y, double z) {
        Check(b.SetMinPosCoord(x, y, z), "CBox.SetMinPosCoord");
      },
      py::arg("x"), py::arg("y"), py::arg("z"));
  cls.def(
      "Union", [](CBox& b, XYZ const& p) { Check(b.Union(p), "CBox.Union"); }, py::arg("p"));
  cls.def(
      "Union", [](CBox& b, CBox const& other) { Check(b.Union(other), "CBox.Union"); },
      py::arg("b"));
  // Defined after the XYZ and CBox overloads because pybind11 tries overloads in order, and
  // forcecast lets this one accept whatever NumPy can turn into doubles.
  cls.def("Union", &UnionRows, py::arg("pts"),
          "Grows the box by the rows of an (N, 3) array-like of points.");
  cls.def(
      "IsSame", [](CBox const& a, CBox const& b) { return Answer(a.IsSame(b), "CBox.IsSame"); },
      py::arg("b"));
  cls.def(
      "IfPtIn", [](CBox const& b, XYZ const& p) { return Answer(b.IfPtIn(p), "CBox.IfPtIn"); },
      py::arg("p"));
  cls.def(
      "IsIn", [](CBox const& a, CBox const& b) { return Answer(a.IsIn(b), "CBox.IsIn"); },
      py::arg("b"));
  cls.def(
      "IfIntWith",
      [](CBox const& a, CBox const& b) { return Answer(a.IfIntWith(b), "CBox.IfIntWith"); },
      py::arg("b"));
  // The number of arguments separates this overload from the one above: two boxes can only reach
  // this one.
  cls.def(
      "IfIntWith",
      [](CBox const& a, CBox const& b1, CBox const& b2) {
        return Answer(a.IfIntWith(b1, b2), "CBox.IfIntWith");
      },
      py::arg("b1"), py::arg("b2"));
  cls.def(
      "Scale",
      [](CBox& b, double s, XYZ const& centre) { Check(b.Scale(s, centre), "CBox.Scale"); },
      py::arg("s"), py::arg("c"));
  cls.def(
      "Trans", [](CBox& b, CMatrix const& m) { Check(b.Trans(m), "CBox.Trans"); }, py::arg("m"),
      "Moves the two stored corners (not the box of the moved box: see GetTransBox).");
  // The difference from Trans shows in a quarter turn about Z of the box from (0, 0, 0) to (2, 1,
  // 1). The stored corners go to (0, 0, 0) and (-1, 2, 1), which are out of order on X. The eight
  // moved corners give the box from (-1, 0, 0) to (0, 2, 1).
  cls.def(
      "GetTransBox",
      [](CBox const& b, CMatrix const& m) {
        CBox out;
        Check(b.GetTransBox(m, out), "CBox.GetTransBox");
        return out;
      },
      py::arg("m"),
      "The smallest box holding the eight corners moved by m: it holds the moved box.");
  cls.def(
      "Mirror",
      [](CBox const& b, CPlane const& pln) {
        CBox out;
        Check(b.Mirror(pln, out), "CBox.Mirror");
        return out;
      },
      py::arg("pln"));
  cls.def(
      "GetMinDistByDir",
      [](CBox const& a, CBox const& b, CVector const& dir) {
        // The C++ operation leaves its output unwritten for a direction too short to normalise;
        // here that has no value to return.
        if (CVector(dir).Unit() != Norv::ERR_OK) {
          // The test normalises a temporary copy, so neither the caller's vector nor the dir
          // passed on below is rescaled. A direction of (0, 0, 0) raises here, and the zero that
          // initialises dist is not returned as if it were a distance.
          throw GeometryFailure{"CBox.GetMinDistByDir failed: the direction has no length"};
        }
        double dist = 0.0;
        Check(a.GetMinDistByDir(b, dir, dist), "CBox.GetMinDistByDir");
        return dist;
      },
      py::arg("b"), py::arg("dir"));
  cls.def("__repr__", &BoxRepr);
  DefCopy<CBox>(cls);
  DefRecord<CBox>(cls, "CBox");
}

}  // namespace

void DefFrames(Classes& c) {
  DefCoord(c);
  DefBox(c);
}

}  // namespace norvpy
