// CMatrix: construction, algebra, application to single points and to NumPy arrays of them.

#include <cstdint>
#include <functional>
#include <string>

#include "Bindings.h"

namespace norvpy {

namespace {

using Array44 = double[4][4];

/// The 16 values of a (4, 4) array-like, row-major.
void ReadArray44(py::array_t<double, py::array::c_style | py::array::forcecast> const& a,
                 Array44& out) {
  // Nested lists and integer arrays have already been converted to doubles by forcecast, so only
  // the shape is left to test. A flat list of 16 values has one dimension and is refused here,
  // though Flat16 would take it.
  if (a.ndim() != 2 || a.shape(0) != 4 || a.shape(1) != 4) {
    throw py::value_error("a matrix array must have the shape (4, 4)");
  }
  // The unchecked view does no bounds checks on its elements; the shape test above is what keeps
  // r(i, j) inside the array.
  auto const r = a.unchecked<2>();
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) out[i][j] = r(i, j);
  }
}

/// The 16 values of a flat array-like of at least 16 values.
py::array_t<double, py::array::c_style | py::array::forcecast> Flat16(
    py::array_t<double, py::array::c_style | py::array::forcecast> const& a) {
  // Counts elements whatever the shape, so a (4, 4) array passes as well as a flat one. The
  // c_style conversion has made the values contiguous and row-major.
  if (a.size() < 16) throw py::value_error("a matrix needs 16 values");
  // Returns another reference to the same array, not a copy, so the data pointer a caller takes
  // stays good as long as either reference lives.
  return a;
}

py::array_t<double> ToArray(CMatrix const& m) {
  py::array_t<double> out({4, 4});
  // The new array is contiguous in C order, so its buffer can be viewed as four rows of four
  // doubles: element [1][2] is the flat element 1 * 4 + 2 = 6.
  m.Get2DArray(reinterpret_cast<double(*)[4]>(out.mutable_data()));
  return out;
}

template <Norv::ERR (CMatrix::*Export)(double*) const>
py::array_t<double> Export16(CMatrix const& m) {
  // A one-dimensional array of exactly 16 doubles, which the export method fills directly. The
  // method is a template argument, so each instantiation is a plain function that can be handed to
  // def.
  py::array_t<double> out(16);
  (m.*Export)(out.mutable_data());
  return out;
}

template <Norv::ERR (CMatrix::*Axis)(CVector&) const>
CVector AxisOf(CMatrix const& m) {
  // Filled in by the getter and returned by value, so changing the resulting vector in Python does
  // not change the matrix.
  CVector v;
  (m.*Axis)(v);
  return v;
}

// Writes four bracketed rows in the shape the array constructor takes, then the mirror members
// under that constructor's keyword names.
std::string MatrixRepr(CMatrix const& m) {
  Array44 a;
  m.Get2DArray(a);
  std::string s = "CMatrix([";
  for (int i = 0; i < 4; ++i) {
    s += i ? ", [" : "[";
    for (int j = 0; j < 4; ++j) s += (j ? ", " : "") + Num(a[i][j]);
    s += "]";
  }
  s += "]";
  // Both members are printed as soon as one differs from its default. Leaving them out means False
  // and 0.0, the same defaults the constructor uses.
  if (m.GetMirrorFlag() || m.GetMirrorAngle() != 0.0) {
    s += std::string(", mirror_flag=") + (m.GetMirrorFlag() ? "True" : "False") +
         ", mirror_angle=" + Num(m.GetMirrorAngle());
  }
  return s + ")";
}

/// Whether two byte ranges share a byte.
bool Overlap(void const* a, std::size_t aBytes, void const* b, std::size_t bBytes) {
  // The addresses are compared as integers because the order of pointers into unrelated arrays is
  // not specified by C++.
  auto const pa = reinterpret_cast<std::uintptr_t>(a);
  auto const pb = reinterpret_cast<std::uintptr_t>(b);
  // The ranges are half open, so ranges that merely touch do not overlap. With 72 bytes each,
  // starts at 0 and 72 give 72 < 72, false; starts at 0 and 24 give 24 < 72 and 0 < 96, true.
  return pa < pb + bBytes && pb < pa + aBytes;
}

}  // namespace

// Checks everything before the first write, so a refused call leaves both arrays as they were. The
// callback runs without the GIL and must not touch Python objects.
py::object MapRows(py::object const& src, py::object const& out, char const* what,
                   std::function<void(double const*, double*, std::size_t)> const& apply) {
  py::object const& dst = out.is_none() ? src : out;
  // Also applies to the input itself when out is None, so a read-only array can be mapped only
  // into a separate out.
  double* const to = WritableRows(dst, what);
  double const* const from = ReadableRows(src, what);
  // The casts here and below rely on WritableRows and ReadableRows having accepted both objects as
  // two-dimensional arrays.
  std::size_t const count = static_cast<std::size_t>(src.cast<py::array>().shape(0));
  if (static_cast<std::size_t>(dst.cast<py::array>().shape(0)) != count) {
    throw py::value_error(std::string(what) + ": out must have as many rows as the input");
  }
  std::size_t const bytes = count * 3 * sizeof(double);
  // Equal pointers are the in-place case and are allowed. A shifted overlap is not: if out began
  // one row into the input, writing the first result would overwrite the second input row before
  // it was read. Arrays without rows have zero bytes and never overlap.
  if (from != to && Overlap(from, bytes, to, bytes)) {
    throw py::value_error(std::string(what) + ": out overlaps the input without being it");
  }
  {
    // The block ends before the return because copying a py::object changes its reference count,
    // which needs the GIL. The caller's references to src and out keep both buffers alive
    // meanwhile.
    py::gil_scoped_release release;
    apply(from, to, count);
  }
  // The very object that was passed in, not a new array, so calls can be chained.
  return dst;
}

namespace {

/// The batch operation `Apply` of a copy of `m` on the rows of `src` (`MapRows`).
template <void (CMatrix::*Apply)(double const*, double*, std::size_t) const>
py::object Batch(CMatrix const& m, py::object const& src, py::object const& out, char const* what) {
  CMatrix const frozen(m);  // another thread may change m while the GIL is released
  // Capturing frozen by reference is enough because MapRows calls the function before it returns
  // and does not keep it.
  return MapRows(src, out, what, [&frozen](double const* from, double* to, std::size_t count) {
    (frozen.*Apply)(from, to, count);
  });
}

void DefConstruction(py::class_<CMatrix>& cls) {
  cls.def(py::init<>(), "The identity.");
  cls.def(py::init<XYZ const&>(), py::arg("p"), "The pure translation by p.");
  cls.def(py::init([](py::array_t<double, py::array::c_style | py::array::forcecast> const& a,
                      bool mirrorFlag, double mirrorAngle) {
            Array44 values;
            ReadArray44(a, values);
            CMatrix m(values);
            // The mirror members are state of their own beside the 16 values, so they have to be
            // set separately after the array has been read.
            m.SetMirrorFlag(mirrorFlag);
            m.SetMirrorAngle(mirrorAngle);
            return m;
          }),
          py::arg("a"), py::kw_only(), py::arg("mirror_flag") = false,
          py::arg("mirror_angle") = 0.0,
          "A[i][j] = a[i][j] from a (4, 4) array-like, and the mirror members.");
  // With x = (1, 0, 0) and z = (0, 0, 1) the third axis is z × x = (0, 1, 0), which makes the
  // frame right-handed. A refused frame raises before the default matrix in m can reach Python.
  cls.def(py::init([](XYZ const& o, CVector const& x, CVector const& z) {
            CMatrix m;
            Check(CMatrix::Make(o, x, z, m), "CMatrix");
            return m;
          }),
          py::arg("o"), py::arg("x"), py::arg("z"),
          "The frame with origin o, X along x and Z along z, Y = z × x; raises GeometryError "
          "for a zero axis or parallel axes (WithFallback gives the identity).");
  cls.def_static(
      "WithFallback",
      [](XYZ const& o, CVector const& x, CVector const& z) { return CMatrix(o, x, z); },
      py::arg("o"), py::arg("x"), py::arg("z"),
      "The C++ constructor: a zero axis or parallel axes give the identity.");
  cls.def(py::init([](py::array_t<double, py::array::c_style | py::array::forcecast> const& a,
                      std::int32_t kind) {
            // The temporary array lives to the end of this expression, so its pointer is good
            // while the constructor runs and no longer. The kind arrives as a plain integer and is
            // cast to the enumeration.
            return CMatrix(Flat16(a).data(), static_cast<Math::SYM>(kind));
          }),
          py::arg("values"), py::arg("kind"),
          "The 16 row-major values for SYM_ARRAY or SYM_ARRAY_ALT, else the identity.");
  // Differs from the frame constructor above only in the third argument, an integer here and a
  // CVector there, and that is how pybind11 tells them apart.
  cls.def(py::init([](XYZ const& o, CVector const& d, std::int32_t plane) {
            return CMatrix(o, d, static_cast<Math::SYM>(plane));
          }),
          py::arg("o"), py::arg("d"), py::arg("plane"),
          "The frame at o whose coordinate plane `plane` has the normal d.");
}

void DefAccess(py::class_<CMatrix>& cls) {
  cls.def("Get2DArray", &ToArray, "The (4, 4) array view, a new array.");
  // Lets NumPy functions such as numpy.asarray take a matrix directly. The copy argument is
  // accepted because NumPy may pass it, but it has no name since it changes nothing.
  cls.def(
      "__array__",
      [](CMatrix const& m, py::object const& dtype, py::object const&) {
        py::array a = ToArray(m);  // always a new array, whatever copy asks
        // Without a dtype the double array is returned as it is; otherwise astype converts it to
        // the requested type.
        return dtype.is_none() ? a : py::array(a.attr("astype")(dtype));
      },
      py::arg("dtype") = py::none(), py::kw_only(), py::arg("copy") = py::none());
  // The four getters share one template, each instantiated with its own member function.
  cls.def("GetXAx", &AxisOf<&CMatrix::GetXAx>);
  cls.def("GetYAx", &AxisOf<&CMatrix::GetYAx>);
  cls.def("GetZAx", &AxisOf<&CMatrix::GetZAx>);
  cls.def("GetPAx", &AxisOf<&CMatrix::GetPAx>);
  cls.def("GetOri", [](CMatrix const& m) {
    XYZ p;
    Check(m.GetOri(p), "CMatrix.GetOri");
    return p;
  });
  cls.def(
      "SetOri", [](CMatrix& m, XYZ const& p) { Check(m.SetOri(p), "CMatrix.SetOri"); },
      py::arg("p"));
  cls.def(
      "SetPAx", [](CMatrix& m, CVector const& v) { Check(m.SetPAx(v), "CMatrix.SetPAx"); },
      py::arg("v"));
  cls.def(
      "SetTranslate",
      [](CMatrix& m, double dx, double dy, double dz) {
        Check(m.SetTranslate(dx, dy, dz), "CMatrix.SetTranslate");
      },
      py::arg("dx"), py::arg("dy"), py::arg("dz"));
  cls.def(
      "Move", [](CMatrix& m, XYZ const& d) { Check(m.Move(d), "CMatrix.Move"); }, py::arg("d"));
  cls.def("Init", [](CMatrix& m) { Check(m.Init(), "CMatrix.Init"); });
  cls.def("InitToXYPlnMat",
          [](CMatrix& m) { Check(m.InitToXYPlnMat(), "CMatrix.InitToXYPlnMat"); });
}

void DefAlgebra(py::class_<CMatrix>& cls) {
  // Shared by * and @, which therefore give the same product. With is_operator an operand of
  // another type yields NotImplemented, so Python can try the other operand or raise its usual
  // TypeError.
  auto product = [](CMatrix const& a, CMatrix const& b) { return a * b; };
  // The order matters: with A a translation by (1, 0, 0) and B a scaling by 2 about the origin, A
  // * B takes the origin to (1, 0, 0) and then (2, 0, 0), while B * A leaves it at (1, 0, 0).
  cls.def("__mul__", product, py::is_operator(), "The product self · b: self acts first.");
  cls.def("__matmul__", product, py::is_operator());
  cls.def("GetValue", &CMatrix::GetValue);
  cls.def(
      "Inverse", [](CMatrix& m) { Check(m.Inverse(), "CMatrix.Inverse"); },
      "In place; raises and leaves the matrix unchanged when it has no inverse.");
  cls.def(
      "GetInverse",
      [](CMatrix const& m) {
        // A separate result, so a failure drops it and self is never touched; Inverse above works
        // on the matrix itself.
        CMatrix out;
        Check(m.GetInverse(out), "CMatrix.GetInverse");
        return out;
      },
      "The inverse as a new matrix, self unchanged; raises when there is none.");
  cls.def("Transpose", [](CMatrix& m) { Check(m.Transpose(), "CMatrix.Transpose"); });
  cls.def("Unit", [](CMatrix& m) { Check(m.Unit(), "CMatrix.Unit"); });
  cls.def("IsUnit", [](CMatrix const& m) { return Answer(m.IsUnit(), "CMatrix.IsUnit"); });
  cls.def(
      "IsSame",
      [](CMatrix const& a, CMatrix const& b) { return Answer(a.IsSame(b), "CMatrix.IsSame"); },
      py::arg("m"));
  cls.def("IsLegal", [](CMatrix const& m) { return Answer(m.IsLegal(), "CMatrix.IsLegal"); });
}

void DefApplication(py::class_<CMatrix>& cls) {
  // The argument itself is moved and returned: the same Python object.
  cls.def(
      "Trans",
      [](CMatrix const& m, XYZ& p) -> XYZ& {
        // Writes into the C++ object that the Python argument wraps. pybind11 finds the existing
        // wrapper for that address on return, so no second object appears.
        Check(m.Trans(p), "CMatrix.Trans");
        return p;
      },
      py::arg("p"), py::return_value_policy::reference,
      "Moves the point p in place (with translation) and returns it.");
  cls.def(
      "Trans",
      [](CMatrix const& m, CVector& v) -> CVector& {
        // The argument's type decides about the translation: a matrix that moves by (1, 2, 3)
        // takes the XYZ (0, 0, 0) to (1, 2, 3) but leaves the CVector (0, 0, 1) as it is.
        Check(m.Trans(v), "CMatrix.Trans");
        return v;
      },
      py::arg("v"), py::return_value_policy::reference,
      "Moves the vector v in place (no translation) and returns it.");
  cls.def(
      "Trans",
      [](CMatrix const& m, double x, double y, double z) {
        // The coordinates come in by value, so unlike the two overloads above nothing of the
        // caller's changes and the image is a new tuple.
        double ox = 0.0, oy = 0.0, oz = 0.0;
        Check(m.Trans(x, y, z, ox, oy, oz), "CMatrix.Trans");
        return py::make_tuple(ox, oy, oz);
      },
      py::arg("x"), py::arg("y"), py::arg("z"), "The image (x', y', z') of the point (x, y, z).");
  cls.def(
      "TransPts",
      [](CMatrix const& m, py::object const& pts, py::object const& out) {
        // With out left at None the input rows are overwritten. Batch copies the matrix first and
        // MapRows does the checks, so this binding adds only the method and its label.
        return Batch<&CMatrix::TransPts>(m, pts, out, "CMatrix.TransPts");
      },
      py::arg("pts"), py::arg("out") = py::none(),
      "Maps the rows of an (N, 3) float64 C-contiguous array as points, in place (or into out), "
      "without a copy and with the GIL released; returns the array written.");
  cls.def(
      "TransVecs",
      [](CMatrix const& m, py::object const& vecs, py::object const& out) {
        return Batch<&CMatrix::TransVecs>(m, vecs, out, "CMatrix.TransVecs");
      },
      py::arg("vecs"), py::arg("out") = py::none(), "As TransPts, as vectors (no translation).");
}

// These methods work on the matrix they are called on and return None, including those whose names
// begin with Get.
void DefRotations(py::class_<CMatrix>& cls) {
  cls.def(
      "RotRndX", [](CMatrix& m, double t) { Check(m.RotRndX(t), "CMatrix.RotRndX"); },
      py::arg("t"));
  cls.def(
      "RotRndY", [](CMatrix& m, double t) { Check(m.RotRndY(t), "CMatrix.RotRndY"); },
      py::arg("t"));
  cls.def(
      "RotRndZ", [](CMatrix& m, double t) { Check(m.RotRndZ(t), "CMatrix.RotRndZ"); },
      py::arg("t"));
  cls.def(
      "Rotate",
      [](CMatrix& m, double tx, double ty, double tz) {
        Check(m.Rotate(tx, ty, tz), "CMatrix.Rotate");
      },
      py::arg("tx"), py::arg("ty"), py::arg("tz"));
  // Told apart from the three-angle version by its argument count and the CLine.
  cls.def(
      "Rotate",
      [](CMatrix& m, double t, CLine const& line) { Check(m.Rotate(t, line), "CMatrix.Rotate"); },
      py::arg("t"), py::arg("line"));
  // Despite its name it hands nothing back: the result is stored in the matrix itself, as with
  // GetScaleMat below.
  cls.def(
      "GetRotMat",
      [](CMatrix& m, XYZ const& p, double tx, double ty, double tz) {
        Check(m.GetRotMat(p, tx, ty, tz), "CMatrix.GetRotMat");
      },
      py::arg("p"), py::arg("tx"), py::arg("ty"), py::arg("tz"));
  // The Python names end in _vec because from is a Python keyword and could not be written as a
  // keyword argument.
  cls.def(
      "InitToVecRotMat",
      [](CMatrix& m, CVector const& from, CVector const& to) {
        Check(m.InitToVecRotMat(from, to), "CMatrix.InitToVecRotMat");
      },
      py::arg("from_vec"), py::arg("to_vec"));
  cls.def(
      "ChangeXAxTo",
      [](CMatrix& m, CVector const& v) { Check(m.ChangeXAxTo(v), "CMatrix.ChangeXAxTo"); },
      py::arg("v"));
  cls.def(
      "ChangeYAxTo",
      [](CMatrix& m, CVector const& v) { Check(m.ChangeYAxTo(v), "CMatrix.ChangeYAxTo"); },
      py::arg("v"));
  cls.def(
      "ChangeZAxTo",
      [](CMatrix& m, CVector const& v) { Check(m.ChangeZAxTo(v), "CMatrix.ChangeZAxTo"); },
      py::arg("v"));
  cls.def("InitToYZPlnMat",
          [](CMatrix& m) { Check(m.InitToYZPlnMat(), "CMatrix.InitToYZPlnMat"); });
  cls.def("InitToZXPlnMat",
          [](CMatrix& m) { Check(m.InitToZXPlnMat(), "CMatrix.InitToZXPlnMat"); });
  cls.def(
      "InitToPtMirrorMat",
      [](CMatrix& m, XYZ const& p) { Check(m.InitToPtMirrorMat(p), "CMatrix.InitToPtMirrorMat"); },
      py::arg("p"));
  cls.def(
      "InitToCoordPlnMirrorMat",
      [](CMatrix& m, int a, int b, int c) {
        Check(m.InitToCoordPlnMirrorMat(a, b, c), "CMatrix.InitToCoordPlnMirrorMat");
      },
      py::arg("a"), py::arg("b"), py::arg("c"));
  cls.def(
      "InitToScaleMat",
      [](CMatrix& m, XYZ const& p, double s) {
        Check(m.InitToScaleMat(p, s), "CMatrix.InitToScaleMat");
      },
      py::arg("p"), py::arg("s"));
  // The type of the second argument picks the overload: an XYZ here, a single number above.
  cls.def(
      "InitToScaleMat",
      [](CMatrix& m, XYZ const& p, XYZ const& f) {
        Check(m.InitToScaleMat(p, f), "CMatrix.InitToScaleMat");
      },
      py::arg("p"), py::arg("f"));
  cls.def(
      "GetScaleMat",
      [](CMatrix& m, XYZ const& f) { Check(m.GetScaleMat(f), "CMatrix.GetScaleMat"); },
      py::arg("f"));
  cls.def(
      "SetScale", [](CMatrix& m, double s) { Check(m.SetScale(s), "CMatrix.SetScale"); },
      py::arg("s"));
  cls.def(
      "SetScaleByPt",
      [](CMatrix& m, XYZ const& p, XYZ const& f) {
        Check(m.SetScaleByPt(p, f), "CMatrix.SetScaleByPt");
      },
      py::arg("p"), py::arg("f"));
  cls.def(
      "InitToPlnMirrorMat",
      [](CMatrix& m, CPlane const& pln) {
        Check(m.InitToPlnMirrorMat(pln), "CMatrix.InitToPlnMirrorMat");
      },
      py::arg("pln"));
  cls.def(
      "InitToTriPtsMat",
      [](CMatrix& m, XYZ const& p1, XYZ const& p2, XYZ const& p3) {
        Check(m.InitToTriPtsMat(p1, p2, p3), "CMatrix.InitToTriPtsMat");
      },
      py::arg("p1"), py::arg("p2"), py::arg("p3"));
}

void DefAnalysis(py::class_<CMatrix>& cls) {
  cls.def(
      "MatrixDecompose",
      [](CMatrix const& m) {
        // One call fills all three, and the tuple keeps the order of the out-parameters. If the
        // decomposition fails, Check raises and none of the parts is returned.
        CVector trans, scale;
        CMatrix rot;
        Check(m.MatrixDecompose(trans, scale, rot), "CMatrix.MatrixDecompose");
        return py::make_tuple(trans, scale, rot);
      },
      "(trans, scale, rot).");
  cls.def("GetRotZAng", [](CMatrix const& m) {
    double ang = 0.0;
    Check(m.GetRotZAng(&ang), "CMatrix.GetRotZAng");
    return ang;
  });
  cls.def("GetScale", &CMatrix::GetScale);
  cls.def("IsOnlyMove",
          [](CMatrix const& m) { return Answer(m.IsOnlyMove(), "CMatrix.IsOnlyMove"); });
  cls.def("GetMirrorFlag", &CMatrix::GetMirrorFlag);
  cls.def("SetMirrorFlag", &CMatrix::SetMirrorFlag, py::arg("flag"));
  cls.def("GetMirrorAngle", &CMatrix::GetMirrorAngle);
  cls.def("SetMirrorAngle", &CMatrix::SetMirrorAngle, py::arg("ang"));
  cls.def("GetGlMat", &Export16<&CMatrix::GetGlMat>, "16 values in OpenGL's element order.");
  cls.def("GetGiMat", [](CMatrix const& m) {
    py::array_t<double> out(16);
    m.GetGiMat(out.mutable_data());
    return out;
  });
  cls.def(
      "PutGiMat",
      [](CMatrix& m, py::array_t<double, py::array::c_style | py::array::forcecast> const& a) {
        // Accepts a flat sequence or a (4, 4) array, both read in row-major order; Flat16 refuses
        // fewer than 16 values before the pointer is taken.
        Check(m.PutGiMat(Flat16(a).data()), "CMatrix.PutGiMat");
      },
      py::arg("values"));
}

// Only builds the exception; the callers throw it. Keeping it in one place gives a wrong type and
// a wrong layout the same message.
py::type_error RowsError(char const* what) {
  return py::type_error(std::string(what) +
                        ": needs an (N, 3) float64 C-contiguous array, which it transforms "
                        "without a copy (numpy.ascontiguousarray(a, dtype=float) makes one)");
}

}  // namespace

double* WritableRows(py::object const& obj, char const* what) {
  // Called for its checks alone. It throws for a wrong type, shape or layout, so the cast below
  // meets a valid array.
  ReadableRows(obj, what);
  auto const a = obj.cast<py::array>();
  if (!a.writeable()) throw py::value_error(std::string(what) + ": the array is read-only");
  // Removing const is justified only by the writeable test just above.
  return static_cast<double*>(const_cast<void*>(a.data()));
}

double const* ReadableRows(py::object const& obj, char const* what) {
  constexpr int kAligned = py::detail::npy_api::NPY_ARRAY_ALIGNED_;
  // Tests the type without converting. A list, an integer array or a float32 array is refused,
  // because converting it would create a temporary and results written there would never reach the
  // caller's array.
  if (!py::isinstance<py::array_t<double>>(obj)) throw RowsError(what);
  auto const a = obj.cast<py::array>();
  // The callers walk the buffer as 3 * N consecutive doubles, so gaps are not allowed: a slice
  // such as a[::2] or a transposed view is normally refused. Unaligned data is refused too, since
  // it is read through a double pointer. An array of shape (0, 3) passes.
  if (a.ndim() != 2 || a.shape(1) != 3 || !(a.flags() & py::array::c_style) ||
      !(a.flags() & kAligned)) {
    throw RowsError(what);
  }
  // The pointer is borrowed from the array, so it is valid only while the caller holds obj.
  return static_cast<double const*>(a.data());
}

void DefMatrix(Classes& c) {
  auto& cls = c.matrix;
  DefConstruction(cls);
  DefAccess(cls);
  DefAlgebra(cls);
  DefApplication(cls);
  DefRotations(cls);
  DefAnalysis(cls);
  cls.def("__repr__", &MatrixRepr);
  DefCopy<CMatrix>(cls);
  // CMatrix passes false here, where the line, ray and plane leave the default, and defines its
  // own pickling below.
  DefRecord<CMatrix>(cls, "CMatrix", false);
  // The record leaves the mirror members out; the pickled state carries them beside it.
  cls.def(py::pickle(
      [](CMatrix const& m) {
        // The order of this tuple is the stored format: the restoring function reads the record at
        // 0, the flag at 1 and the angle at 2, so both sides have to change together.
        return py::make_tuple(py::bytes(RecordOf(m)), m.GetMirrorFlag(), m.GetMirrorAngle());
      },
      [](py::tuple const& state) {
        // Has to come before the state is indexed, as it checks for the three entries.
        CheckPickleState(state, 3, "CMatrix");
        CMatrix seed;
        // The mirror members go onto the seed before FromRecord receives it, since the record
        // itself has no place for them.
        seed.SetMirrorFlag(state[1].cast<bool>());
        seed.SetMirrorAngle(state[2].cast<double>());
        // Casting bytes to std::string copies them unchanged, without any text decoding, so binary
        // data survives.
        return FromRecord<CMatrix>(state[0].cast<std::string>(), "CMatrix", seed);
      }));
}

}  // namespace norvpy
