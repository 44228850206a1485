// The extension `norvmath._norvmath`: the classes of the library, their result codes as the
// exceptions of `norvmath._errors`, and NumPy arrays for batches of points.

#include <cmath>
#include <string>

#include "Bindings.h"

namespace norvpy {

// Builds the compiled extension when Python imports it and turns C++ failures into Python
// exceptions. The module body installs the exception translator, constructs Classes so that all
// the class names are registered, and then lets the Def functions fill those classes with methods.
// Because registration comes first, a method can take or return a class whose own methods are
// defined later. Num writes NaN and the infinities as float(...) expressions, because Python's own
// repr gives bare nan and inf, which are not valid names in an expression.
std::string Num(double value) {
  if (std::isnan(value)) return "float('nan')";
  if (std::isinf(value)) return value > 0 ? "float('inf')" : "-float('inf')";
  return py::repr(py::float_(value));
}

// C++ initialises members in the order the class declares them, whatever the order here. The
// others are built from m, so m has to be declared before them.
Classes::Classes(py::module_& module)
    : m(module),
      tol(m, "CTol", "A tolerance set derived from one model size."),
      paras(m, "CMathGlobalParas", "Global parameters: π, infinity, tolerances, maxima."),
      mt(m, "CMT", "The process-wide parameters that every tolerance test reads."),
      xyz(m, "XYZ", "A point of three-dimensional space."),
      vector(m, "CVector", "A vector of three-dimensional space."),
      xy2d(m, "XY2D", "A point of the plane."),
      xyzw(m, "XYZW", "A point with a homogeneous coordinate w."),
      xyzts(m, "XYZTs", "A point tagged with a parameter type and four values."),
      matrix(m, "CMatrix", "A 4×4 transformation in the row-vector convention."),
      line(m, "CLine", "An infinite straight line: a base point and a unit direction."),
      ray(m, "CRay", "A half-line from its start along its direction."),
      plane(m, "CPlane", "An infinite plane: point, unit normal and coefficients a, b, c, d."),
      box(m, "CBox", "An axis-aligned bounding box; a new box is empty."),
      coord(m, "CCoord", "A named user coordinate system."),
      filer(m, "CStreamFiler", "A filer over bytes: Save appends records, Load reads them.") {}

namespace {

/// The exception classes live in `norvmath._errors`; the extension raises their instances.
py::object ErrorsModule() { return py::module_::import("norvmath._errors"); }

// A translator reports by setting Python's error indicator, so this sets it and returns instead of
// throwing.
void Raise(py::object const& cls, std::string const& message) {
  py::object const instance = cls(message);
  PyErr_SetObject(cls.ptr(), instance.ptr());
}

}  // namespace

}  // namespace norvpy

PYBIND11_MODULE(_norvmath, m) {
  using namespace norvpy;
  m.doc() = "The compiled part of norvmath; import the package norvmath.";

  // The translator's signature takes the exception by value.
  py::register_exception_translator(
      [](std::exception_ptr p) {  // NOLINT(performance-unnecessary-value-param)
        try {
          // An exception of another type leaves the lambda through this rethrow, and pybind11 then
          // offers it to the next translator.
          if (p) std::rethrow_exception(p);
        } catch (GeometryFailure const& e) {
          Raise(ErrorsModule().attr("GeometryError"), e.what);
        } catch (PersistenceFailure const& e) {
          Raise(ErrorsModule().attr("PersistenceError"), e.what);
        }
      });

  Classes classes(m);
  DefFoundation(classes);
  DefPoints(classes);
  DefMatrix(classes);
  DefLines(classes);
  DefFrames(classes);
  DefPersistence(classes);
  DefExpression(m);
  ApplyDocstrings(m);
}
