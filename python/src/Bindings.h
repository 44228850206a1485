#ifndef NORVMATH_PYTHON_BINDINGS_H
#define NORVMATH_PYTHON_BINDINGS_H

// Shared declarations of the Python module: the registered classes, the translation of result
// codes into exceptions, and the helpers every group of classes uses (repr, copy, persistence).

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <norvmath/NorvMath.h>

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace norvpy {

namespace py = pybind11;

/// A geometric operation returned `ERR_FAIL`; becomes `norvmath.GeometryError`.
struct GeometryFailure {
  std::string what;
};

/// A record could not be written or read whole; becomes `norvmath.PersistenceError`.
struct PersistenceFailure {
  std::string what;
};

/// `ERR_FAIL` raises; any other code passes.
inline void Check(Norv::ERR code, char const* what) {
  if (code == Norv::ERR_FAIL) throw GeometryFailure{std::string(what) + " failed (ERR_FAIL)"};
}

/// A predicate's answer: `ERR_YES` is true, `ERR_OK` false, `ERR_FAIL` raises.
inline bool Answer(Norv::ERR code, char const* what) {
  Check(code, what);
  return code == Norv::ERR_YES;
}

/// A double as Python writes it, so that the text reads back to the same double; infinities and
/// NaN as expressions that evaluate to them.
std::string Num(double value);

/// A filer over an in-memory byte stream: what `Save` writes is appended, `Load` reads from the
/// front. It is `norvmath.CStreamFiler` in Python.
class PyFiler {
public:
  explicit PyFiler(std::string const& data)
      : m_Stream(data, std::ios::in | std::ios::out | std::ios::binary | std::ios::app),
        m_Filer(m_Stream) {}
  PyFiler(PyFiler const&) = delete;
  PyFiler& operator=(PyFiler const&) = delete;

  CStreamFiler& Filer() { return m_Filer; }
  /// Every byte the stream holds, read or not.
  std::string Bytes() const { return m_Stream.str(); }
  /// Whether the reads have consumed every byte.
  bool AtEnd() { return m_Stream.rdbuf()->in_avail() <= 0; }

private:
  std::stringstream m_Stream;
  CStreamFiler m_Filer;
};

/// The classes of the module, registered before any operation is defined, so that every
/// signature and default value can name them.
struct Classes {
  explicit Classes(py::module_& module);

  py::module_ m;
  py::class_<CTol> tol;
  py::class_<CMathGlobalParas> paras;
  py::class_<CMT> mt;
  py::class_<XYZ> xyz;
  py::class_<CVector> vector;
  py::class_<XY2D> xy2d;
  py::class_<XYZW, XYZ> xyzw;
  py::class_<XYZTs> xyzts;
  py::class_<CMatrix> matrix;
  py::class_<CLine> line;
  py::class_<CRay, CLine> ray;
  py::class_<CPlane> plane;
  py::class_<CBox> box;
  py::class_<CCoord> coord;
  py::class_<PyFiler> filer;
};

void DefFoundation(Classes& c);
void DefPoints(Classes& c);
void DefMatrix(Classes& c);
void DefLines(Classes& c);
void DefFrames(Classes& c);
void DefPersistence(Classes& c);
void DefExpression(py::module_& m);
/// Appends the doc comments of the headers to the docstrings; called after every Def.
void ApplyDocstrings(py::module_& m);

/// `==` and `!=` from the exact C++ comparison, for two objects of the very same class (any other
/// operand gives NotImplemented, so a ray never equals a line), and no hash: the objects are
/// mutable.
template <class T, class Cls>
void DefEquality(Cls& cls) {
  auto compare = [](py::object const& self, py::object const& other, bool equal) -> py::object {
    if (!py::type::of(other).is(py::type::of(self))) {
      return py::reinterpret_borrow<py::object>(Py_NotImplemented);
    }
    return py::bool_((self.cast<T const&>() == other.cast<T const&>()) == equal);
  };
  cls.def(
      "__eq__",
      [compare](py::object const& self, py::object const& other) {
        return compare(self, other, true);
      },
      py::is_operator(), py::arg("other"),
      "Exact equality of every stored value (NaN equals nothing); IsSame is the tolerant test.");
  cls.def(
      "__ne__",
      [compare](py::object const& self, py::object const& other) {
        return compare(self, other, false);
      },
      py::is_operator(), py::arg("other"), "The negation of ==.");
  cls.attr("__hash__") = py::none();
}

/// `__copy__` and `__deepcopy__` for a value class (a copy of every member), and its exact
/// comparisons (`DefEquality`).
template <class T, class Cls>
void DefCopy(Cls& cls) {
  DefEquality<T>(cls);
  cls.def("__copy__", [](T const& self) { return T(self); });
  cls.def(
      "__deepcopy__", [](T const& self, py::dict const&) { return T(self); }, py::arg("memo"));
}

/// Fails unless the filer took or gave every value of the record.
inline void CheckFiler(PyFiler& filer, char const* what) {
  if (!filer.Filer().Good()) {
    throw PersistenceFailure{std::string(what) + ": the stream ended or failed inside the record"};
  }
}

/// Fails when a whole record was read but `Load` refused its values.
inline void CheckLoaded(Norv::ERR code, char const* what) {
  if (code == Norv::ERR_FAIL) {
    throw PersistenceFailure{std::string(what) + ": the record holds values that are not legal"};
  }
}

/// The record of `self` as bytes.
template <class T>
std::string RecordOf(T const& self) {
  PyFiler filer{std::string()};
  self.Save(&filer.Filer());
  return filer.Bytes();
}

/// `seed` with the record `data` loaded into it (a record that leaves members out keeps those
/// of the seed); a short record, or bytes left after it, raise.
template <class T>
T FromRecord(std::string const& data, char const* name, T seed = T()) {
  PyFiler filer{data};
  T loaded(seed);
  Norv::ERR const code = loaded.Load(&filer.Filer());
  CheckFiler(filer, name);
  CheckLoaded(code, name);
  if (!filer.AtEnd()) {
    throw PersistenceFailure{std::string(name) + ": bytes are left after the record"};
  }
  return loaded;
}

/// The state of a pickled object must be a tuple of the length its class writes.
inline void CheckPickleState(py::tuple const& state, std::size_t size, char const* name) {
  if (state.size() != size) {
    throw PersistenceFailure{std::string(name) + ": not a pickled state of this class"};
  }
}

/// `Save(filer)`, `Load(filer)`, `to_bytes()` and the static `from_bytes(data)` of a persistent
/// class. `Load` reads into a copy and keeps it only when the whole record was read, so a short
/// or failed stream leaves the object as it was. With `pickle`, the object pickles as its record
/// (a class whose record leaves members out defines its own pickling instead).
template <class T, class Cls>
void DefRecord(Cls& cls, char const* name, bool pickle = true) {
  cls.def(
      "Save",
      [name](T const& self, PyFiler& filer) {
        self.Save(&filer.Filer());
        CheckFiler(filer, name);
      },
      py::arg("filer"));
  cls.def(
      "Load",
      [name](T& self, PyFiler& filer) {
        T loaded(self);
        Norv::ERR const code = loaded.Load(&filer.Filer());
        CheckFiler(filer, name);
        CheckLoaded(code, name);
        self = loaded;
      },
      py::arg("filer"));
  cls.def("to_bytes", [](T const& self) { return py::bytes(RecordOf(self)); });
  cls.def_static(
      "from_bytes",
      [name](py::bytes const& data) { return FromRecord<T>(std::string(data), name); },
      py::arg("data"));
  if (!pickle) return;
  cls.def(py::pickle([](T const& self) { return py::make_tuple(py::bytes(RecordOf(self))); },
                     [name](py::tuple const& state) {
                       CheckPickleState(state, 1, name);
                       return FromRecord<T>(state[0].cast<std::string>(), name);
                     }));
}

/// The rows of an (N, 3) float64 array, C-contiguous and aligned, that the batch operations
/// write: their address and N. Anything else raises, as a copy would not be the caller's array.
double* WritableRows(py::object const& a, char const* what);
/// The same for an array the batch operation only reads.
double const* ReadableRows(py::object const& a, char const* what);
/// The number of rows N of an array that `ReadableRows` accepted, in `std::size_t`.
inline std::size_t RowCount(py::object const& a) {
  return static_cast<std::size_t>(a.cast<py::array>().shape(0));
}

/// The library's array form `batch(pts, out, count)` on the rows of an (N, 3) float64
/// C-contiguous array, read in place with the GIL released, into a new array of the N results:
/// (N,) of R, or (N, 3) doubles with `kPoints`. `batch` returns whether some row failed, which
/// raises GeometryError when `raise` (the query on one point raises for that row).
template <class R, bool kPoints = false, class Batch>
py::array BatchRows(py::object const& pts, char const* what, bool raise, Batch const& batch) {
  double const* const src = ReadableRows(pts, what);
  std::size_t const count = RowCount(pts);
  std::vector<py::ssize_t> shape = {static_cast<py::ssize_t>(count)};
  if (kPoints) shape.push_back(3);
  py::array_t<R> out(shape);
  R* const dst = out.mutable_data();
  bool failed = false;
  {
    py::gil_scoped_release release;
    failed = batch(src, dst, count);
  }
  if (raise && failed) throw GeometryFailure{std::string(what) + " failed (ERR_FAIL) for some row"};
  return std::move(out);
}

/// `apply(from, to, count)` on the rows of the (N, 3) float64 C-contiguous array `src`, into the
/// writable array `out` of as many rows (or into `src` itself when `out` is None; other overlaps
/// raise), with the GIL released; returns the array written.
py::object MapRows(py::object const& src, py::object const& out, char const* what,
                   std::function<void(double const*, double*, std::size_t)> const& apply);

}  // namespace norvpy

#endif
