// Points and vectors: XYZ, CVector, XY2D, XYZW and XYZTs.

#include <array>
#include <climits>
#include <string>
#include <vector>

#include "Bindings.h"

namespace norvpy {

namespace {

/// Position `i` of a sequence of `n` coordinates, negative positions counting from the end.
/// The C++ subscripts map any other index to a coordinate; Python's sequence protocol needs
/// the end of the sequence to raise, so that iteration and unpacking stop.
unsigned int Index(py::ssize_t i, py::ssize_t n) {
  // With n = 3, -1 becomes 2 and is accepted, while -4 becomes -1 and 3 stays 3, and both raise.
  // The cast to unsigned is reached only with 0 to n - 1.
  if (i < 0) i += n;
  if (i < 0 || i >= n) throw py::index_error("coordinate index out of range");
  return static_cast<unsigned int>(i);
}

// Gives the numbers without brackets, so that each repr can put its own class name before them and
// further fields after them.
std::string Xyz(double x, double y, double z) { return Num(x) + ", " + Num(y) + ", " + Num(z); }

/// The `n` coordinates of a sequence of numbers (a tuple, a list, a one-dimensional NumPy array).
template <std::size_t n>
std::array<double, n> Coordinates(py::sequence const& s, char const* what) {
  // Text also passes as a Python sequence. Without this test b"abc" would become the coordinates
  // 97, 98 and 99, since the items of a bytes object are integers.
  if (py::isinstance<py::str>(s) || py::isinstance<py::bytes>(s)) {
    throw py::type_error(std::string(what) + ": needs numbers, not text");
  }
  // The length of an array is only its first dimension, so a (3, 1) array would pass the length
  // test below. An array of no dimensions has no length at all and is also stopped here.
  if (py::isinstance<py::array>(s) && s.cast<py::array>().ndim() != 1) {
    throw py::value_error(std::string(what) + ": needs a one-dimensional array");
  }
  if (py::len(s) != n) {
    throw py::value_error(std::string(what) + ": needs " + std::to_string(n) + " coordinates");
  }
  std::array<double, n> c{};
  // Only a failed conversion to double is reworded, so that the message names the class. A Python
  // error raised while fetching the item is not a cast_error and passes through unchanged.
  for (std::size_t i = 0; i < n; ++i) {
    try {
      c[i] = s[i].cast<double>();
    } catch (py::cast_error const&) {
      throw py::type_error(std::string(what) + ": every coordinate must be a number");
    }
  }
  return c;
}

/// `format(p, format_spec)`: the repr with every coordinate formatted by format_spec; an empty
/// one is the repr.
std::string Formatted(py::object const& self, char const* name, py::str const& format_spec) {
  // Both format(p) and a plain f"{p}" arrive here with an empty format_spec.
  if (py::len(format_spec) == 0) return py::repr(self);
  // Python's own format does the work on each value, so any format_spec valid for a float is
  // accepted and a bad one raises Python's usual error. XYZ(1, 2, 3) with ".1f" gives "XYZ(1.0,
  // 2.0, 3.0)".
  py::object const format = py::module_::import("builtins").attr("format");
  std::string text = std::string(name) + "(";
  py::ssize_t i = 0;
  // The coordinates come from iterating the Python object, so a class that uses this must also
  // define __iter__.
  for (py::handle value : self) {
    text += (i++ ? ", " : "") + format(value, format_spec).cast<std::string>();
  }
  return text + ")";
}

/// Construction from a sequence, `p[i] = x`, and `format(p, format_spec)` for a class of `n`
/// coordinates, and Python's implicit conversion of a sequence wherever the class is expected.
template <class T, std::size_t n, class Cls>
void DefCoordinates(Cls& cls, char const* name, double T::*const (&members)[n]) {
  // The lambdas hold a reference to the members array and the bare name pointer for as long as the
  // module lives. Both must therefore have static storage: pass a namespace-scope array and a
  // string literal, never locals.
  cls.def(py::init([name, &members](py::sequence const& s) {
            std::array<double, n> const c = Coordinates<n>(s, name);
            T value;
            // The subscript binds tighter than .*, so members[i] picks the field first and the
            // result is then applied to value.
            for (std::size_t i = 0; i < n; ++i) value.*members[i] = c[i];
            return value;
          }),
          py::arg("coords"), "From a sequence of coordinates: a tuple, a list or a NumPy array.");
  // Index runs before the write, so an index out of range raises and leaves the object unchanged.
  // With n = 3, p[-1] = 5 sets the third member.
  cls.def(
      "__setitem__",
      [&members](T& self, py::ssize_t i, double value) {
        self.*members[Index(i, static_cast<py::ssize_t>(n))] = value;
      },
      py::arg("i"), py::arg("value"), "Sets coordinate i (negative i counts from the end).");
  cls.def(
      "__format__",
      [name](py::object const& self, py::str const& format_spec) {
        return Formatted(self, name, format_spec);
      },
      py::arg("format_spec"), "The repr with every coordinate formatted by format_spec.");
  // The conversion calls the Python class with the sequence, so it relies on the constructor
  // defined above. If that constructor raises, pybind11 drops the error and treats the argument as
  // not matching, so a tuple of the wrong length passed to a method ends as a TypeError about the
  // arguments, not as the ValueError from Coordinates.
  py::implicitly_convertible<py::sequence, T>();
}

// The position in each table is the Python index of the coordinate, so the order must agree with
// __getitem__ and __iter__ of the class. DefCoordinates takes n from the length of the table.
double XYZ::*const kXyzMembers[3] = {&XYZ::m_X, &XYZ::m_Y, &XYZ::m_Z};
double CVector::*const kVectorMembers[3] = {&CVector::m_X, &CVector::m_Y, &CVector::m_Z};
double XY2D::*const kXy2dMembers[2] = {&XY2D::m_X, &XY2D::m_Y};
double XYZW::*const kXyzwMembers[4] = {&XYZW::m_X, &XYZW::m_Y, &XYZW::m_Z, &XYZW::m_W};

/// The nearest of `count` points, point i given by `at(i)`, searched with the GIL released.
/// `XYZ::GetDistToPts` searches blocks of the points in turn, so that no copy of them all is
/// made and any count fits; a later block takes over only with a distance strictly below the
/// best so far, so ties keep the first point, as one search over all of them does. Returns
/// (distance, index), the index None when no distance is below the infinite value.
template <class At>
py::tuple NearestOf(XYZ const& self, std::size_t count, At const& at) {
  constexpr std::size_t kBlock = 4096;
  double best = 0.0;
  int idx = -1;
  // With no points the loop below does not run, so the library is asked once with a count of 0 and
  // its result code goes through Check.
  if (count == 0) Check(self.GetDistToPts(nullptr, 0, best, idx), "XYZ.GetDistToPts");
  XYZ const frozen(self);  // another thread may change self while the GIL is released
  std::size_t bestIdx = 0;
  bool found = false;
  {
    // Until this scope closes no Python object may be touched, so `at` must read plain C++ memory
    // that the caller keeps alive. The tuple is built after the scope, when the GIL is held again.
    py::gil_scoped_release release;
    std::vector<XYZ> block;
    // One buffer serves all the blocks: clear keeps its capacity, so nothing is reallocated in the
    // loop. A small search reserves only the count it needs.
    block.reserve(count < kBlock ? count : kBlock);
    for (std::size_t start = 0; start < count; start += kBlock) {
      // The last block takes what is left: 10000 points are searched as 4096, 4096 and 1808.
      // Writing the test as count - start avoids an overflow that start + kBlock could have.
      std::size_t const n = count - start < kBlock ? count - start : kBlock;
      block.clear();
      for (std::size_t i = 0; i < n; ++i) block.push_back(at(start + i));
      double dist = 0.0;
      int blockIdx = -1;
      frozen.GetDistToPts(block.data(), static_cast<int>(n), dist, blockIdx);  // n >= 1
      // The first block is taken without comparison, because best holds no measured distance
      // before it.
      if (start == 0 || dist < best) {
        best = dist;
        // Once an index has been found it stays found. If the first block yields none, best still
        // takes its distance, and a later block with a smaller one supplies the index.
        found = found || blockIdx >= 0;
        // The library counts within the block, so its start is added: index 5 of the second block
        // is point 4096 + 5 = 4101.
        if (blockIdx >= 0) bestIdx = start + static_cast<std::size_t>(blockIdx);
      }
    }
  }
  return py::make_tuple(best, found ? py::object(py::int_(bestIdx)) : py::object(py::none()));
}

// Capturing pts by reference is enough, since the search finishes before this function returns and
// the caller's vector outlives it.
py::tuple Nearest(XYZ const& self, std::vector<XYZ> const& pts) {
  return NearestOf(self, pts.size(), [&pts](std::size_t i) { return pts[i]; });
}

/// The nearest row of an (N, 3) array: read in place when it is float64 and C-contiguous (NumPy
/// hands back the array itself), converted once otherwise.
py::tuple NearestRow(XYZ const& self, py::object const& pts) {
  // If the conversion fails, ensure clears the Python error and returns an empty handle, which the
  // test below turns into a ValueError. The local `a` owns a reference, so the buffer stays alive
  // while the GIL is released.
  auto const a = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(pts);
  // The order matters: an empty handle has no dimensions to ask for, and shape(1) exists only for
  // two or more. A (0, 3) array passes and reaches the case of no points in NearestOf.
  if (!a || a.ndim() != 2 || a.shape(1) != 3) {
    throw py::value_error("XYZ.GetDistToPts: points must be an (N, 3) array");
  }
  double const* const rows = a.data();
  // Rows lie one after another in C order, three doubles each, so row 2 is read from positions 6,
  // 7 and 8. The lambda holds only the raw pointer and needs no Python call.
  return NearestOf(self, static_cast<std::size_t>(a.shape(0)), [rows](std::size_t i) {
    return XYZ(rows[3 * i], rows[3 * i + 1], rows[3 * i + 2]);
  });
}

void DefXYZ(Classes& c) {
  auto& cls = c.xyz;
  cls.def(py::init<>());
  cls.def(py::init<double, double, double>(), py::arg("x"), py::arg("y"), py::arg("z"));
  // Stands before the sequence constructor because pybind11 tries overloads in the order they were
  // defined, so a CVector is taken directly here.
  cls.def(py::init<CVector const&>(), py::arg("v"));
  DefCoordinates<XYZ>(cls, "XYZ", kXyzMembers);
  cls.def_readwrite("x", &XYZ::m_X);
  cls.def_readwrite("y", &XYZ::m_Y);
  cls.def_readwrite("z", &XYZ::m_Z);
  // A second name for the same field as x: a value written through either is read through both.
  cls.def_readwrite("m_X", &XYZ::m_X);
  cls.def_readwrite("m_Y", &XYZ::m_Y);
  cls.def_readwrite("m_Z", &XYZ::m_Z);
  cls.def(
      "Set", [](XYZ& p, double x, double y, double z) { Check(p.Set(x, y, z), "XYZ.Set"); },
      py::arg("x"), py::arg("y"), py::arg("z"));
  cls.def("Init", [](XYZ& p) { Check(p.Init(), "XYZ.Init"); });
  cls.def("Get", [](XYZ const& p) { return py::make_tuple(p.m_X, p.m_Y, p.m_Z); });
  cls.def("GetVec", [](XYZ const& p) {
    CVector v;
    Check(p.GetVec(v), "XYZ.GetVec");
    return v;
  });
  cls.def("__getitem__", [](XYZ const& p, py::ssize_t i) { return p[Index(i, 3)]; });
  cls.def("__len__", [](XYZ const&) { return 3; });
  // Iteration runs over a tuple made at the start, so changing the point inside the loop does not
  // alter the values still to come.
  cls.def("__iter__", [](XYZ const& p) { return py::iter(py::make_tuple(p.m_X, p.m_Y, p.m_Z)); });
  // is_operator makes a call with an unsuitable operand return NotImplemented instead of raising,
  // so that Python can try the other operand's reflected method.
  cls.def(
      "__add__", [](XYZ const& a, XYZ const& b) { return a + b; }, py::is_operator());
  cls.def(
      "__sub__", [](XYZ const& a, XYZ const& b) { return a - b; }, py::is_operator());
  // One of two overloads of `*`: a number lands here and a CMatrix in the one defined further
  // down.
  cls.def(
      "__mul__", [](XYZ const& a, double s) { return a * s; }, py::is_operator());
  // Needed for 2.0 * p, where Python asks the float first, gets NotImplemented and then calls this
  // method of the point.
  cls.def(
      "__rmul__", [](XYZ const& a, double s) { return a * s; }, py::is_operator());
  cls.def(
      "__truediv__", [](XYZ const& a, double d) { return a / d; }, py::is_operator());
  // A point moved by a matrix, written as the row-vector product p · M.
  auto moved = [](XYZ const& p, CMatrix const& m) {
    // Trans changes its argument, so a copy is moved and the operand of the expression stays as it
    // was. The Trans method below moves the point itself.
    XYZ q(p);
    Check(m.Trans(q), "CMatrix.Trans");
    return q;
  };
  cls.def("__mul__", moved, py::is_operator());
  cls.def("__matmul__", moved, py::is_operator());
  cls.def("IsLegal", [](XYZ const& p) { return Answer(p.IsLegal(), "XYZ.IsLegal"); });
  cls.def(
      "IsSame", [](XYZ const& a, XYZ const& b) { return Answer(a.IsSame(b), "XYZ.IsSame"); },
      py::arg("p"));
  // The C++ call returns a result code and writes its answer to a reference. Check looks at the
  // code before d is returned, so on a failure the caller gets an exception and not the starting
  // 0.0. The bindings below that fill a local use the same pattern.
  cls.def(
      "GetDistToPt",
      [](XYZ const& a, XYZ const& b) {
        double d = 0.0;
        Check(a.GetDistToPt(b, d), "XYZ.GetDistToPt");
        return d;
      },
      py::arg("p"));
  cls.def(
      "GetDistToPts",
      [](XYZ const& p, py::object const& pts) {
        // An array is read in place; any other sequence is taken point by point.
        if (py::isinstance<py::array>(pts)) return NearestRow(p, pts);
        // The cast copies the whole sequence and converts each item, so [(0, 0, 0), (1, 2, 3)]
        // works through the implicit conversion from sequences.
        return Nearest(p, pts.cast<std::vector<XYZ>>());
      },
      py::arg("pts"),
      "(distance, index) of the nearest point of a sequence of points, or of the rows of an "
      "(N, 3) float64 C-contiguous array read in place; the index is None when no distance is "
      "below the infinite value. Raises for no points.");
  cls.def(
      "IfTriPtsColn",
      [](XYZ const& p0, XYZ const& p1, XYZ const& p2) {
        return Answer(p0.IfTriPtsColn(p1, p2), "XYZ.IfTriPtsColn");
      },
      py::arg("p1"), py::arg("p2"));
  // Changes the point in place and returns None, as Trans and Rotate do. The methods that fill a
  // local `out` leave the point alone and return a new one.
  cls.def(
      "Scale", [](XYZ& p, double s, XYZ const& centre) { Check(p.Scale(s, centre), "XYZ.Scale"); },
      py::arg("s"), py::arg("centre"));
  cls.def(
      "Trans", [](XYZ& p, CMatrix const& m) { Check(p.Trans(m), "XYZ.Trans"); }, py::arg("m"));
  cls.def(
      "TransToMatPln",
      [](XYZ const& p, CMatrix const& m) {
        XYZ out;
        Check(p.TransToMatPln(m, out), "XYZ.TransToMatPln");
        return out;
      },
      py::arg("m"));
  cls.def(
      "TransToWcPln",
      [](XYZ const& p, CMatrix const& m) {
        XYZ out;
        Check(p.TransToWcPln(m, out), "XYZ.TransToWcPln");
        return out;
      },
      py::arg("m"));
  cls.def(
      "Rotate",
      [](XYZ& p, double ang, CVector const& dir, XYZ const& pt) {
        Check(p.Rotate(ang, dir, pt), "XYZ.Rotate");
      },
      py::arg("ang"), py::arg("dir"), py::arg("pt"));
  cls.def(
      "GetProjPt",
      [](XYZ const& p, CPlane const& pl) {
        XYZ out;
        Check(p.GetProjPt(pl, out), "XYZ.GetProjPt");
        return out;
      },
      py::arg("pl"));
  cls.def(
      "GetMirrorPt",
      [](XYZ const& p, CPlane const& pl) {
        XYZ out;
        Check(p.GetMirrorPt(pl, out), "XYZ.GetMirrorPt");
        return out;
      },
      py::arg("pl"));
  // Num keeps this text a valid Python expression even for special values, as in XYZ(1.0,
  // float('nan'), 2.0).
  cls.def("__repr__", [](XYZ const& p) { return "XYZ(" + Xyz(p.m_X, p.m_Y, p.m_Z) + ")"; });
  DefCopy<XYZ>(cls);
  DefRecord<XYZ>(cls, "XYZ");
}

// The axis method is a template argument, so each use is a plain function with the signature
// pybind11 needs. The three share one label, so the text passed to Check does not say which axis
// was asked for.
template <Norv::ERR (CVector::*Axis)(double&) const>
double AngleToAxis(CVector const& v) {
  double ang = 0.0;
  Check((v.*Axis)(ang), "CVector.GetAngTo axis");
  return ang;
}

void DefVector(Classes& c) {
  auto& cls = c.vector;
  cls.def(py::init<>());
  cls.def(py::init<double, double, double>(), py::arg("x"), py::arg("y"), py::arg("z"));
  cls.def(py::init<XYZ const&>(), py::arg("p"));
  // The order of the arguments sets the direction: swapping from_pt and to_pt reverses the vector.
  cls.def(py::init<XYZ const&, XYZ const&>(), py::arg("from_pt"), py::arg("to_pt"),
          "The vector from from_pt to to_pt.");
  DefCoordinates<CVector>(cls, "CVector", kVectorMembers);
  cls.def_readwrite("x", &CVector::m_X);
  cls.def_readwrite("y", &CVector::m_Y);
  cls.def_readwrite("z", &CVector::m_Z);
  cls.def_readwrite("m_X", &CVector::m_X);
  cls.def_readwrite("m_Y", &CVector::m_Y);
  cls.def_readwrite("m_Z", &CVector::m_Z);
  cls.def(
      "Set", [](CVector& v, double x, double y, double z) { Check(v.Set(x, y, z), "CVector.Set"); },
      py::arg("x"), py::arg("y"), py::arg("z"));
  cls.def("Init", [](CVector& v) { Check(v.Init(), "CVector.Init"); });
  cls.def("GetPt", [](CVector const& v) {
    XYZ p;
    Check(v.GetPt(p), "CVector.GetPt");
    return p;
  });
  cls.def("__getitem__", [](CVector const& v, py::ssize_t i) { return v[Index(i, 3)]; });
  cls.def("__len__", [](CVector const&) { return 3; });
  cls.def("__iter__",
          [](CVector const& v) { return py::iter(py::make_tuple(v.m_X, v.m_Y, v.m_Z)); });
  cls.def(
      "__add__", [](CVector const& a, CVector const& b) { return a + b; }, py::is_operator());
  cls.def(
      "__sub__", [](CVector const& a, CVector const& b) { return a - b; }, py::is_operator());
  cls.def(
      "__mul__", [](CVector const& a, double s) { return a * s; }, py::is_operator());
  cls.def(
      "__rmul__", [](CVector const& a, double s) { return a * s; }, py::is_operator());
  cls.def(
      "__truediv__", [](CVector const& a, double d) { return a / d; }, py::is_operator(),
      "Every component divided by d (IEEE division: no tolerance).");
  cls.def(
      "__abs__", [](CVector const& v) { return v.Length(); }, "The length |v|.");
  // Leaves v alone and returns the result, whereas Unit below normalises the vector in place.
  cls.def(
      "GetUnit",
      [](CVector const& v) {
        CVector out;
        Check(v.GetUnit(out), "CVector.GetUnit");
        return out;
      },
      "A normalised copy; raises where Unit fails (too short, NaN or infinite).");
  // AntiDir reverses in place, so it is applied to a copy: -v must not change v.
  cls.def(
      "__neg__",
      [](CVector const& a) {
        CVector r(a);
        Check(r.AntiDir(), "CVector.AntiDir");
        return r;
      },
      py::is_operator());
  // A vector moved by a matrix (axis rows only), written as the row-vector product v · M.
  auto moved = [](CVector const& v, CMatrix const& m) {
    // Works on a copy, as for points, so v * M leaves v unchanged, while v.Trans(M) changes it.
    CVector w(v);
    Check(m.Trans(w), "CMatrix.Trans");
    return w;
  };
  cls.def("__mul__", moved, py::is_operator());
  cls.def("__matmul__", moved, py::is_operator());
  cls.def("IsLegal", [](CVector const& v) { return Answer(v.IsLegal(), "CVector.IsLegal"); });
  cls.def(
      "IsSame",
      [](CVector const& a, CVector const& b) { return Answer(a.IsSame(b), "CVector.IsSame"); },
      py::arg("v"));
  cls.def(
      "IsSameDir",
      [](CVector const& a, CVector const& b) {
        return Answer(a.IsSameDir(b), "CVector.IsSameDir");
      },
      py::arg("v"));
  cls.def(
      "IsParl",
      [](CVector const& a, CVector const& b) { return Answer(a.IsParl(b), "CVector.IsParl"); },
      py::arg("v"));
  cls.def(
      "IsPerp",
      [](CVector const& a, CVector const& b) { return Answer(a.IsPerp(b), "CVector.IsPerp"); },
      py::arg("v"));
  // Bound to the same C++ function as Length further down, just as GetDotProd matches Dot and
  // GetCrossProd matches Cross. These return their value directly, so there is no result code to
  // check.
  cls.def("GetLength", &CVector::Length);
  cls.def(
      "SetLength", [](CVector& v, double len) { Check(v.SetLength(len), "CVector.SetLength"); },
      py::arg("len"));
  cls.def("Unit", [](CVector& v) { Check(v.Unit(), "CVector.Unit"); });
  cls.def("AntiDir", [](CVector& v) { Check(v.AntiDir(), "CVector.AntiDir"); });
  cls.def("GetDotProd", &CVector::Dot, py::arg("v"));
  cls.def("GetCrossProd", &CVector::Cross, py::arg("v"));
  // The object itself is the first of the three vectors, and Python names the other two b and c.
  cls.def(
      "GetHybrdProd",
      [](CVector const& a, CVector const& b, CVector const& third) {
        double d = 0.0;
        Check(a.GetHybrdProd(b, third, d), "CVector.GetHybrdProd");
        return d;
      },
      py::arg("b"), py::arg("c"));
  cls.def(
      "GetAngTo",
      [](CVector const& a, CVector const& b) {
        double ang = 0.0;
        Check(a.GetAngTo(b, ang), "CVector.GetAngTo");
        return ang;
      },
      py::arg("v"));
  cls.def("GetAngToXAx", &AngleToAxis<&CVector::GetAngToXAx>);
  cls.def("GetAngToYAx", &AngleToAxis<&CVector::GetAngToYAx>);
  cls.def("GetAngToZAx", &AngleToAxis<&CVector::GetAngToZAx>);
  cls.def(
      "Scale",
      [](CVector& v, double s, XYZ const& centre) { Check(v.Scale(s, centre), "CVector.Scale"); },
      py::arg("s"), py::arg("centre"));
  cls.def(
      "Trans", [](CVector& v, CMatrix const& m) { Check(v.Trans(m), "CVector.Trans"); },
      py::arg("m"));
  cls.def(
      "TransToMatPln",
      [](CVector const& v, CMatrix const& m) {
        CVector out;
        Check(v.TransToMatPln(m, out), "CVector.TransToMatPln");
        return out;
      },
      py::arg("m"));
  cls.def(
      "TransToWcPln",
      [](CVector const& v, CMatrix const& m) {
        CVector out;
        Check(v.TransToWcPln(m, out), "CVector.TransToWcPln");
        return out;
      },
      py::arg("m"));
  // Takes an axis direction but no point, unlike the Rotate of XYZ, and turns the vector in place.
  cls.def(
      "Rotate",
      [](CVector& v, double ang, CVector const& axis) {
        Check(v.Rotate(ang, axis), "CVector.Rotate");
      },
      py::arg("ang"), py::arg("axis"));
  cls.def(
      "GetProjVec",
      [](CVector const& v, CPlane const& pl) {
        CVector out;
        Check(v.GetProjVec(pl, out), "CVector.GetProjVec");
        return out;
      },
      py::arg("pl"));
  // Returns a new vector and keeps v, although its name reads like Scale, Trans and Rotate, which
  // change the vector itself.
  cls.def(
      "Mirror",
      [](CVector const& v, CPlane const& pl) {
        CVector out;
        Check(v.Mirror(pl, out), "CVector.Mirror");
        return out;
      },
      py::arg("pl"));
  cls.def("Dot", &CVector::Dot, py::arg("v"));
  cls.def("Cross", &CVector::Cross, py::arg("v"));
  cls.def("Length", &CVector::Length);
  cls.def("__repr__", [](CVector const& v) { return "CVector(" + Xyz(v.m_X, v.m_Y, v.m_Z) + ")"; });
  DefCopy<CVector>(cls);
  DefRecord<CVector>(cls, "CVector");
  // The C++ classes convert into each other implicitly.
  py::implicitly_convertible<XYZ, CVector>();
  // Both directions rely on the one-argument constructors defined above, since pybind11 converts
  // by calling the target class. A CVector can therefore be passed where a method expects an XYZ,
  // and the other way round.
  py::implicitly_convertible<CVector, XYZ>();
}

void DefXY2D(Classes& c) {
  auto& cls = c.xy2d;
  cls.def(py::init<>());
  cls.def(py::init<double, double>(), py::arg("x"), py::arg("y"));
  cls.def(py::init<double, double, double>(), py::arg("x"), py::arg("y"), py::arg("z"),
          "(x, y); z is ignored.");
  cls.def(py::init<XYZ const&>(), py::arg("p"), "(p.x, p.y); the z of p is dropped.");
  DefCoordinates<XY2D>(cls, "XY2D", kXy2dMembers);
  cls.def_readwrite("x", &XY2D::m_X);
  cls.def_readwrite("y", &XY2D::m_Y);
  cls.def_readwrite("m_X", &XY2D::m_X);
  cls.def_readwrite("m_Y", &XY2D::m_Y);
  cls.def("__getitem__", [](XY2D const& p, py::ssize_t i) { return p[Index(i, 2)]; });
  cls.def("__len__", [](XY2D const&) { return 2; });
  cls.def("__iter__", [](XY2D const& p) { return py::iter(py::make_tuple(p.m_X, p.m_Y)); });
  cls.def(
      "__add__", [](XY2D const& a, XY2D const& b) { return a + b; }, py::is_operator(),
      "The coordinates added.");
  cls.def(
      "__sub__", [](XY2D const& a, XY2D const& b) { return a - b; }, py::is_operator(),
      "The coordinates subtracted.");
  cls.def(
      "__mul__", [](XY2D const& a, double s) { return a * s; }, py::is_operator(),
      "Both coordinates times s.");
  cls.def(
      "__rmul__", [](XY2D const& a, double s) { return a * s; }, py::is_operator(),
      "Both coordinates times s.");
  cls.def(
      "__truediv__", [](XY2D const& a, double d) { return a / d; }, py::is_operator(),
      "As XYZ's division: the infinite point for |d| below the distance tolerance.");
  cls.def(
      "Set", [](XY2D& p, double x, double y) { Check(p.Set(x, y), "XY2D.Set"); }, py::arg("x"),
      py::arg("y"));
  // The overloads of Set differ in the number of arguments, so a call with two or three
  // coordinates matches just one of them.
  cls.def(
      "Set", [](XY2D& p, double x, double y, double z) { Check(p.Set(x, y, z), "XY2D.Set"); },
      py::arg("x"), py::arg("y"), py::arg("z"));
  cls.def("Get", [](XY2D const& p) { return py::make_tuple(p.m_X, p.m_Y); });
  cls.def("Init", [](XY2D& p) { Check(p.Init(), "XY2D.Init"); });
  cls.def("IsLegal", [](XY2D const& p) { return Answer(p.IsLegal(), "XY2D.IsLegal"); });
  cls.def(
      "IsSame", [](XY2D const& a, XY2D const& b) { return Answer(a.IsSame(b), "XY2D.IsSame"); },
      py::arg("p"));
  cls.def(
      "Scale",
      [](XY2D& p, double s, XY2D const& centre) { Check(p.Scale(s, centre), "XY2D.Scale"); },
      py::arg("s"), py::arg("centre"));
  cls.def(
      "Trans", [](XY2D& p, CMatrix const& m) { Check(p.Trans(m), "XY2D.Trans"); }, py::arg("m"));
  // Puts the two numbers together directly, because Xyz needs three.
  cls.def("__repr__", [](XY2D const& p) { return "XY2D(" + Num(p.m_X) + ", " + Num(p.m_Y) + ")"; });
  DefCopy<XY2D>(cls);
  DefRecord<XY2D>(cls, "XY2D");
}

void DefXYZW(Classes& c) {
  auto& cls = c.xyzw;
  cls.def(py::init<>(), "(0, 0, 0, 0): w is 0, not 1.");
  cls.def(py::init<double, double, double, double>(), py::arg("x"), py::arg("y"), py::arg("z"),
          py::arg("w"));
  DefCoordinates<XYZW>(cls, "XYZW", kXyzwMembers);
  cls.def_readwrite("w", &XYZW::m_W);
  cls.def_readwrite("m_W", &XYZW::m_W);
  cls.def("__getitem__", [](XYZW const& p, py::ssize_t i) { return p[Index(i, 4)]; });
  cls.def("__len__", [](XYZW const&) { return 4; });
  cls.def("__iter__",
          [](XYZW const& p) { return py::iter(py::make_tuple(p.m_X, p.m_Y, p.m_Z, p.m_W)); });
  cls.def(
      "__add__", [](XYZW const& a, XYZW const& b) { return a + b; }, py::is_operator());
  cls.def(
      "__sub__", [](XYZW const& a, XYZW const& b) { return a - b; }, py::is_operator());
  cls.def("Init", [](XYZW& p) { Check(p.Init(), "XYZW.Init"); });
  cls.def(
      "IsSame", [](XYZW const& a, XYZW const& b) { return Answer(a.IsSame(b), "XYZW.IsSame"); },
      py::arg("p"));
  cls.def("TransToHomogen", [](XYZW& p) { Check(p.TransToHomogen(), "XYZW.TransToHomogen"); });
  cls.def("TransFromHomogenTo3D",
          [](XYZW& p) { Check(p.TransFromHomogenTo3D(), "XYZW.TransFromHomogenTo3D"); });
  // The shared helper writes the first three numbers and w follows, which matches the argument
  // order of the four-number constructor.
  cls.def("__repr__", [](XYZW const& p) {
    return "XYZW(" + Xyz(p.m_X, p.m_Y, p.m_Z) + ", " + Num(p.m_W) + ")";
  });
  DefCopy<XYZW>(cls);
  DefRecord<XYZW>(cls, "XYZW");
}

void DefXYZTs(Classes& c) {
  auto& cls = c.xyzts;
  cls.def(py::init([](XYZ const& pt, std::int32_t type, std::vector<double> const& values) {
            // Must come before the loop, which reads values[0] to values[3] without a bounds check
            // of its own.
            if (values.size() != 4) throw py::value_error("XYZTs: four parameter values");
            XYZTs t;
            Check(t.SetPt(pt), "XYZTs.SetPt");
            // Python passes the type as a plain integer. The cast accepts any value, so it is the
            // result code of SetParaType that decides whether Check raises.
            Check(t.SetParaType(static_cast<Math::SYM>(type)), "XYZTs.SetParaType");
            for (int i = 0; i < 4; ++i) t.SetParaVal(i, values[i]);
            return t;
          }),
          py::arg("pt") = XYZ(), py::arg("para_type") = std::int32_t(Math::SYM_PARA_DEFAULT),
          py::arg("values") = std::vector<double>{0.0, 0.0, 0.0, 0.0});
  cls.def(
      "CopyFrom", [](XYZTs& t, XYZTs const& o) { Check(t.CopyFrom(o), "XYZTs.CopyFrom"); },
      py::arg("other"));
  cls.def(
      "SetParaType",
      [](XYZTs& t, std::int32_t type) {
        Check(t.SetParaType(static_cast<Math::SYM>(type)), "XYZTs.SetParaType");
      },
      py::arg("type"));
  // Returned as an integer, the same form the constructor and SetParaType take, so the value can
  // be handed straight back to them.
  cls.def("GetParaType", [](XYZTs const& t) { return static_cast<std::int32_t>(t.GetParaType()); });
  cls.def(
      "SetPt", [](XYZTs& t, XYZ const& p) { Check(t.SetPt(p), "XYZTs.SetPt"); }, py::arg("p"));
  cls.def("GetPt", [](XYZTs const& t) {
    XYZ p;
    Check(t.GetPt(p), "XYZTs.GetPt");
    return p;
  });
  // The index goes to the library as it is, without Index, so negative values do not count from
  // the end here: -1 raises.
  cls.def(
      "SetParaVal",
      [](XYZTs& t, int index, double value) {
        Check(t.SetParaVal(index, value), "XYZTs.SetParaVal");
      },
      py::arg("index"), py::arg("value"), "Raises for an index other than 0 to 3.");
  cls.def(
      "GetParaVal",
      [](XYZTs const& t, int index) {
        double value = 0.0;
        Check(t.GetParaVal(index, value), "XYZTs.GetParaVal");
        return value;
      },
      py::arg("index"), "Raises for an index other than 0 to 3.");
  cls.def("Init", [](XYZTs& t) { Check(t.Init(), "XYZTs.Init"); });
  cls.def("IsLegal", [](XYZTs const& t) { return Answer(t.IsLegal(), "XYZTs.IsLegal"); });
  // Compares with a point, not with another XYZTs, so the parameter type and values of a second
  // object cannot enter the test. A tuple of three numbers is accepted through the implicit
  // conversion to XYZ.
  cls.def(
      "IsSame", [](XYZTs const& t, XYZ const& p) { return Answer(t.IsSame(p), "XYZTs.IsSame"); },
      py::arg("p"));
  // Written with the constructor's own keywords, so that the text can be evaluated to build an
  // equal object. The point and the values are read through the getters, and a failure there
  // raises from repr.
  cls.def("__repr__", [](XYZTs const& t) {
    XYZ p;
    Check(t.GetPt(p), "XYZTs.GetPt");
    std::string values;
    for (int i = 0; i < 4; ++i) {
      double v = 0.0;
      Check(t.GetParaVal(i, v), "XYZTs.GetParaVal");
      // The separator goes before every value but the first, so the four values are joined by
      // three commas.
      values += (i ? ", " : "") + Num(v);
    }
    return "XYZTs(XYZ(" + Xyz(p.m_X, p.m_Y, p.m_Z) +
           "), para_type=" + std::to_string(static_cast<std::int32_t>(t.GetParaType())) +
           ", values=[" + values + "])";
  });
  DefCopy<XYZTs>(cls);
  DefRecord<XYZTs>(cls, "XYZTs");
}

}  // namespace

// DefXYZ has to run before DefXYZTs. The default pt of the XYZTs constructor is turned into a
// Python object when that constructor is defined, and pybind11 writes its repr into the signature,
// so the repr of XYZ should exist by then.
void DefPoints(Classes& c) {
  DefXYZ(c);
  DefVector(c);
  DefXY2D(c);
  DefXYZW(c);
  DefXYZTs(c);
}

}  // namespace norvpy
