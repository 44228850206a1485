// Lines, rays and planes.

#include <limits>
#include <string>

#include "Bindings.h"

namespace norvpy {

namespace {

// Also serves rays, since a CRay binds to CLine const&; the label in an error then still reads
// CLine.GetPt.
XYZ PtOf(CLine const& ln) {
  XYZ p;
  Check(ln.GetPt(p), "CLine.GetPt");
  return p;
}

CVector DirOf(CLine const& ln) {
  CVector d;
  Check(ln.GetDir(d), "CLine.GetDir");
  return d;
}

// Goes through Python's own repr of the bound XYZ, so a line prints its point exactly as the point
// prints itself. It creates Python objects and therefore has to run with the GIL held.
std::string PtRepr(XYZ const& p) { return py::repr(py::cast(p)).cast<std::string>(); }

std::string VecRepr(CVector const& v) { return py::repr(py::cast(v)).cast<std::string>(); }

/// A query with one out-parameter as a function that returns it and raises for `ERR_FAIL`.
template <class Out, class Self, class... Args>
struct Query {
  using Fn = Norv::ERR (Self::*)(Args..., Out&) const;
  // Out, Self and Args are spelled out at the call site, which fixes Fn and so picks one member
  // out of an overload set. The returned lambda shows pybind11 only the inputs. For GetAngLn that
  // is (p, ang), and the trailing CLine& becomes the return value.
  static auto Into(Fn query, char const* what) {
    return [query, what](Self const& self, Args... args) {
      // Out has to be default constructible. When Check raises, this half-filled value is dropped
      // and Python gets only the exception.
      Out out;
      Check((self.*query)(args..., out), what);
      return out;
    };
  }
};

/// The checked constructors of a line or a ray (`CLine::Make`), which raise where the C++
/// constructors keep a direction too short to normalise, and those constructors themselves as
/// the static `WithFallback`.
template <class L, class Cls>
void DefLineConstruction(Cls& cls, char const* what) {
  // Make belongs to CLine and fills its result by reference, so the same call builds a CLine or,
  // through its base part, a CRay. Check runs before the return, so no Python object comes into
  // being for a refused direction.
  cls.def(py::init([what](XYZ const& pt, CVector const& dir) {
            L ln;
            Check(CLine::Make(pt, dir, ln), what);
            return ln;
          }),
          py::arg("pt"), py::arg("dir"),
          "Base point pt, direction dir normalised; raises GeometryError for a direction too "
          "short to normalise (WithFallback keeps it).");
  // For p1 = (1, 0, 0) and p2 = (1, 0, 5) the difference is (0, 0, 5), giving the base point (1,
  // 0, 0) and the direction (0, 0, 1). Swapping the points moves the base and reverses the
  // direction.
  cls.def(py::init([what](XYZ const& p1, XYZ const& p2) {
            L ln;
            Check(CLine::Make(p1, p2, ln), what);
            return ln;
          }),
          py::arg("p1"), py::arg("p2"),
          "Base point p1, direction p2 - p1 normalised; raises GeometryError for points too "
          "close to give a direction (WithFallback keeps the difference).");
  // Both static versions share one name; pybind11 chooses by whether the second argument is a
  // CVector or an XYZ. Nothing is reported to the caller here, so one who needs to know about a
  // degenerate direction uses the constructor.
  cls.def_static(
      "WithFallback", [](XYZ const& pt, CVector const& dir) { return L(pt, dir); }, py::arg("pt"),
      py::arg("dir"), "The C++ constructor: a direction too short to normalise is kept as given.");
  cls.def_static(
      "WithFallback", [](XYZ const& p1, XYZ const& p2) { return L(p1, p2); }, py::arg("p1"),
      py::arg("p2"), "The C++ constructor: points too close keep their difference as direction.");
}

/// The batch queries of a line or a ray on the rows of an (N, 3) array (the library's array
/// forms), on a copy of its own dynamic type so that the virtual distance and foot are its own.
template <class L, class Cls>
void DefLineRows(Cls& cls) {
  cls.def(
      "GetDistToPts",
      [](L const& ln, py::object const& pts) {
        // The copy is taken while the GIL is still held, because another thread may change ln once
        // it is released. Its type must be L: copying a ray into a CLine would slice it. For a ray
        // from the origin along Z and the point (0, 0, -3), the line's distance is 0 but the ray's
        // is 3.
        L const frozen(ln);
        // A value in every row, as GetDistToPt gives one: NaN where it refuses the distance.
        return BatchRows<double>(pts, "GetDistToPts", false,
                                 [&frozen](double const* src, double* dst, std::size_t count) {
                                   // The callback returns true for a failed batch. With the false
                                   // passed above, such a batch still yields its array, NaN rows
                                   // included, whereas GetPerpPts passes true and raises.
                                   return frozen.GetDistToPts(src, dst, count) == Norv::ERR_FAIL;
                                 });
      },
      py::arg("pts"),
      "GetDistToPt of every row of an (N, 3) float64 C-contiguous array, read in place with the "
      "GIL released: an (N,) array, NaN where the distance is refused.");
  cls.def(
      "GetPerpPts",
      [](L const& ln, py::object const& pts) {
        L const frozen(ln);
        // The second template argument goes with results of three doubles per row, a foot for each
        // point, instead of one value per row.
        return BatchRows<double, true>(
            pts, "GetPerpPts", true, [&frozen](double const* src, double* dst, std::size_t count) {
              return frozen.GetPerpPts(src, dst, count) == Norv::ERR_FAIL;
            });
      },
      py::arg("pts"), "GetPerpPt of every row: an (N, 3) array; raises where GetPerpPt does.");
  cls.def(
      "IsOnPts",
      [](L const& ln, py::object const& pts) {
        L const frozen(ln);
        return BatchRows<bool>(pts, "IsOnPts", false,
                               [&frozen](double const* src, bool* dst, std::size_t count) {
                                 // There is no failure to pass on here, so the callback reports
                                 // success in every case and each row simply holds its own answer.
                                 frozen.IsOnPts(src, dst, count);
                                 return false;
                               });
      },
      py::arg("pts"), "IsOn of every row: an (N,) boolean array.");
}

// Order matters among overloads that accept the same object, since pybind11 takes the first that
// fits. Methods that change the line work in place and return None; those made with Query leave it
// alone and return a new object.
void DefLine(Classes& c) {
  auto& cls = c.line;
  cls.def(py::init<>(), "The Z axis.");
  DefLineConstruction<CLine>(cls, "CLine");
  // Registered ahead of the CLine copy constructor because a ray would fit that one as well.
  cls.def(py::init<CRay const&>(), py::arg("ray"), "The carrier line of a ray.");
  cls.def(py::init<CLine const&>(), py::arg("ln"));
  cls.def(
      "SetPt", [](CLine& ln, XYZ const& p) { Check(ln.SetPt(p), "CLine.SetPt"); }, py::arg("pt"));
  cls.def("GetPt", &PtOf);
  cls.def("GetDir", &DirOf);
  cls.def(
      "SetDir", [](CLine& ln, CVector const& d) { Check(ln.SetDir(d), "CLine.SetDir"); },
      py::arg("dir"),
      "Stores dir, normalised; raises when it is too short to normalise (it stays stored).");
  cls.def("Init", [](CLine& ln) { Check(ln.Init(), "CLine.Init"); });
  // Answer receives the raw result together with the label and can raise instead of returning a
  // bool, as IsPerp below does for lines that are not coplanar.
  cls.def("IsLegal", [](CLine const& ln) { return Answer(ln.IsLegal(), "CLine.IsLegal"); });
  cls.def(
      "Trans", [](CLine& ln, CMatrix const& m) { Check(ln.Trans(m), "CLine.Trans"); }, py::arg("m"),
      "Moves the line; raises when the moved direction is degenerate (it stays).");
  // The distances are values in every case: a ray's ERR_FAIL reports that the nearest point is
  // its start, whose distance is returned; a distance that is not a finite double (NaN input,
  // beyond the largest double) is refused and left as NaN.
  cls.def(
      "GetDistToPt",
      [](CLine const& ln, XYZ const& p) {
        // The starting value is what the caller sees when the distance is refused, because d is
        // then left untouched. Starting from 0.0, as GetAngTo does, would make a refused distance
        // look like a point on the line.
        double d = std::numeric_limits<double>::quiet_NaN();
        ln.GetDistToPt(p, d);
        return d;
      },
      py::arg("p"));
  cls.def(
      "GetDistToLn",
      [](CLine const& ln, CLine const& other) {
        // NaN again marks a refused distance, and the status is dropped for the same reason as in
        // GetDistToPt.
        double d = std::numeric_limits<double>::quiet_NaN();
        ln.GetDistToLn(other, d);
        return d;
      },
      py::arg("ln"));
  // A call through a pointer to a virtual member still dispatches on the object, so a CRay
  // reaching this binding would use its own foot.
  cls.def("GetPerpPt", Query<XYZ, CLine, XYZ const&>::Into(&CLine::GetPerpPt, "CLine.GetPerpPt"),
          py::arg("p"));
  cls.def("GetIntPt", Query<XYZ, CLine, CLine const&>::Into(&CLine::GetIntPt, "CLine.GetIntPt"),
          py::arg("ln"));
  cls.def(
      "GetAngTo",
      [](CLine const& ln, CLine const& other) {
        // The zero is never returned for a failure, since Check raises first; that is why no NaN
        // is needed here.
        double ang = 0.0;
        Check(ln.GetAngTo(other, ang), "CLine.GetAngTo");
        return ang;
      },
      py::arg("ln"));
  cls.def(
      "IsParl", [](CLine const& a, CLine const& b) { return Answer(a.IsParl(b), "CLine.IsParl"); },
      py::arg("ln"));
  cls.def(
      "IsPerp", [](CLine const& a, CLine const& b) { return Answer(a.IsPerp(b), "CLine.IsPerp"); },
      py::arg("ln"), "Raises for lines that are not coplanar.");
  cls.def(
      "IsCopln",
      [](CLine const& a, CLine const& b) { return Answer(a.IsCopln(b), "CLine.IsCopln"); },
      py::arg("ln"));
  cls.def(
      "IsOn", [](CLine const& ln, XYZ const& p) { return Answer(ln.IsOn(p), "CLine.IsOn"); },
      py::arg("p"));
  cls.def(
      "IsSame", [](CLine const& a, CLine const& b) { return Answer(a.IsSame(b), "CLine.IsSame"); },
      py::arg("ln"));
  cls.def("GetPerpLn", Query<CLine, CLine, XYZ const&>::Into(&CLine::GetPerpLn, "CLine.GetPerpLn"),
          py::arg("p"));
  cls.def("GetParlLn", Query<CLine, CLine, XYZ const&>::Into(&CLine::GetParlLn, "CLine.GetParlLn"),
          py::arg("p"));
  // The types after Self follow the C++ parameter order, and the py::arg names have to follow the
  // same order, or keyword calls would hand the values to the wrong parameters.
  cls.def("GetAngLn",
          Query<CLine, CLine, XYZ const&, double>::Into(&CLine::GetAngLn, "CLine.GetAngLn"),
          py::arg("p"), py::arg("ang"));
  cls.def("GetProjLn",
          Query<CLine, CLine, CPlane const&>::Into(&CLine::GetProjLn, "CLine.GetProjLn"),
          py::arg("pl"));
  cls.def("GetProjIntPt",
          Query<XYZ, CLine, CLine const&, CPlane const&>::Into(&CLine::GetProjIntPt,
                                                               "CLine.GetProjIntPt"),
          py::arg("ln"), py::arg("pl"));
  // Changes the line itself and returns None, unlike Mirror below. Positional callers pass the
  // angle first, then the axis direction, then a point on the axis.
  cls.def(
      "Rotate",
      [](CLine& ln, double ang, CVector const& axisDir, XYZ const& axisPt) {
        Check(ln.Rotate(ang, axisDir, axisPt), "CLine.Rotate");
      },
      py::arg("ang"), py::arg("axis_dir"), py::arg("axis_pt"));
  // The C++ method is const with an out-parameter, so the mirrored line comes back as a new object
  // and self keeps its place.
  cls.def("Mirror", Query<CLine, CLine, CPlane const&>::Into(&CLine::Mirror, "CLine.Mirror"),
          py::arg("pl"));
  // Prints point and direction in the order the checked constructor takes them. A failing getter
  // raises out of repr instead of printing a partial line.
  cls.def("__repr__", [](CLine const& ln) {
    return "CLine(" + PtRepr(PtOf(ln)) + ", " + VecRepr(DirOf(ln)) + ")";
  });
  // Instantiated for the line here and again for the ray in DefRay, so that each class copies its
  // own type before the GIL is released.
  DefLineRows<CLine>(cls);
  DefCopy<CLine>(cls);
  DefRecord<CLine>(cls, "CLine");
}

// Adds only what a ray does differently from a line or what must be built for its own type; SetPt,
// GetDir, GetDistToPt and the like come from CLine. A name defined here hides the CLine overloads
// of that name, because pybind11 does not chain overloads across a base class.
void DefRay(Classes& c) {
  auto& cls = c.ray;
  cls.def(py::init<>(), "Start (0, 0, 0), direction (0, 0, 1).");
  DefLineConstruction<CRay>(cls, "CRay");
  cls.def(py::init<CRay const&>(), py::arg("ray"));
  cls.def("AntiDir", [](CRay& r) { Check(r.AntiDir(), "CRay.AntiDir"); });
  // For a ray from the origin along Z, the point (2, 0, 5) has its foot at (0, 0, 5). The point
  // (2, 0, -5) would have it at (0, 0, -5), behind the start, and raises, while GetDistToPt still
  // answers with the distance to the start.
  cls.def("GetPerpPt", Query<XYZ, CRay, XYZ const&>::Into(&CRay::GetPerpPt, "CRay.GetPerpPt"),
          py::arg("p"), "The foot on the ray; raises when it would lie behind the start.");
  cls.def(
      "IfOverlap",
      [](CRay const& r, CLine const& ln) { return Answer(r.IfOverlap(ln), "CRay.IfOverlap"); },
      py::arg("ln"));
  // Hides the CLine version, so a ray is compared with another ray and a plain CLine is not
  // accepted as the argument.
  cls.def(
      "IsSame", [](CRay const& a, CRay const& b) { return Answer(a.IsSame(b), "CRay.IsSame"); },
      py::arg("ray"));
  cls.def("__repr__",
          [](CRay const& r) { return "CRay(" + PtRepr(PtOf(r)) + ", " + VecRepr(DirOf(r)) + ")"; });
  // Hides the versions inherited from CLine, which would copy the ray as a line and lose its
  // start.
  DefLineRows<CRay>(cls);
  DefCopy<CRay>(cls);
  DefRecord<CRay>(cls, "CRay");
}

/// A distance-valued query of a plane, raising for `ERR_FAIL`.
template <class Arg>
auto DistanceTo() {
  // Arg selects the GetDistTo overload for a point, a line or a plane. Unlike the distances of a
  // line, a failure here has no usable value, so it raises and the initial zero never gets out.
  return [](CPlane const& pl, Arg const& to) {
    double d = 0.0;
    Check(pl.GetDistTo(to, d), "CPlane.GetDistTo");
    return d;
  };
}

void DefPlane(Classes& c) {
  auto& cls = c.plane;
  cls.def(py::init<>(), "The XY plane.");
  // The parameter cc is the Python argument c, a name already taken by the Classes parameter. With
  // a = 0, b = 0, c = 2 and d = -6 the equation 2z - 6 = 0 gives the plane z = 3.
  cls.def(py::init([](double a, double b, double cc, double d) {
            CPlane pl;
            Check(CPlane::Make(a, b, cc, d, pl), "CPlane");
            return pl;
          }),
          py::arg("a"), py::arg("b"), py::arg("c"), py::arg("d"),
          "The plane a·x + b·y + c·z + d = 0; raises GeometryError when |(a, b, c)| is not above "
          "the distance tolerance (WithFallback gives the zero plane).");
  cls.def_static(
      "WithFallback", [](double a, double b, double cc, double d) { return CPlane(a, b, cc, d); },
      py::arg("a"), py::arg("b"), py::arg("c"), py::arg("d"),
      "The C++ constructor: no normal gives point and normal zero, coefficients zero.");
  cls.def(py::init([](XYZ const& pt, CVector const& norm) {
            CPlane pl;
            Check(CPlane::Make(pt, norm, pl), "CPlane");
            return pl;
          }),
          py::arg("pt"), py::arg("norm"),
          "Point pt, normal norm normalised; raises GeometryError for a normal too short to "
          "normalise (WithFallback keeps it, with zero coefficients).");
  // The order of the points sets the side the normal faces. (0, 0, 0), (1, 0, 0), (0, 1, 0) give
  // (1, 0, 0) × (0, 1, 0) = (0, 0, 1); exchanging the last two gives (0, 0, -1).
  cls.def(py::init([](XYZ const& p1, XYZ const& p2, XYZ const& p3) {
            CPlane pl;
            Check(CPlane::Make(p1, p2, p3, pl), "CPlane");
            return pl;
          }),
          py::arg("p1"), py::arg("p2"), py::arg("p3"),
          "The plane through three points, normal (p2 - p1) × (p3 - p1); raises GeometryError "
          "where the C++ constructor falls back (collinear points, p3 within dist of the line "
          "p1 p2, no normal): WithFallback builds those.");
  cls.def_static(
      "WithFallback", [](XYZ const& pt, CVector const& norm) { return CPlane(pt, norm); },
      py::arg("pt"), py::arg("norm"),
      "The C++ constructor: a normal too short to normalise is kept, the coefficients zero.");
  // The fallback plane looks like any other, so the result does not tell a caller that the points
  // were collinear.
  cls.def_static(
      "WithFallback",
      [](XYZ const& p1, XYZ const& p2, XYZ const& p3) { return CPlane(p1, p2, p3); }, py::arg("p1"),
      py::arg("p2"), py::arg("p3"),
      "The C++ constructor: collinear points give the XY plane, p3 within dist of the line "
      "p1 p2 the horizontal plane through p1.");
  cls.def(
      "Set",
      [](CPlane& pl, XYZ const& pt, CVector const& n) { Check(pl.Set(pt, n), "CPlane.Set"); },
      py::arg("pt"), py::arg("norm"));
  cls.def(
      "SetNorm", [](CPlane& pl, CVector const& n) { Check(pl.SetNorm(n), "CPlane.SetNorm"); },
      py::arg("norm"));
  cls.def(
      "SetPt", [](CPlane& pl, XYZ const& p) { Check(pl.SetPt(p), "CPlane.SetPt"); }, py::arg("pt"));
  cls.def("GetPt", [](CPlane const& pl) {
    XYZ p;
    Check(pl.GetPt(p), "CPlane.GetPt");
    return p;
  });
  cls.def("GetNorm", [](CPlane const& pl) {
    CVector n;
    Check(pl.GetNorm(n), "CPlane.GetNorm");
    return n;
  });
  cls.def("GetPlnCoef", [](CPlane const& pl) {
    XYZW coef;
    Check(pl.GetPlnCoef(coef), "CPlane.GetPlnCoef");
    return coef;
  });
  cls.def("IsLegal", [](CPlane const& pl) { return Answer(pl.IsLegal(), "CPlane.IsLegal"); });
  cls.def(
      "IsOn", [](CPlane const& pl, XYZ const& p) { return Answer(pl.IsOn(p), "CPlane.IsOn"); },
      py::arg("p"));
  // A ray has no overload of its own here and is taken as its carrier line, which gives the same
  // answer: a ray lies in a plane exactly when its line does.
  cls.def(
      "IsOn", [](CPlane const& pl, CLine const& ln) { return Answer(pl.IsOn(ln), "CPlane.IsOn"); },
      py::arg("ln"));
  // A ray is a line: its overloads come first so that a ray takes them.
  cls.def(
      "IsParl",
      [](CPlane const& pl, CRay const& r) { return Answer(pl.IsParl(r), "CPlane.IsParl"); },
      py::arg("ray"));
  // Has to stay after the ray overload. pybind11 tries overloads in registration order and a CRay
  // already fits CLine const&, so in the reverse order the ray version would never be reached.
  cls.def(
      "IsParl",
      [](CPlane const& pl, CLine const& ln) { return Answer(pl.IsParl(ln), "CPlane.IsParl"); },
      py::arg("ln"));
  cls.def(
      "IsParl",
      [](CPlane const& a, CPlane const& b) { return Answer(a.IsParl(b), "CPlane.IsParl"); },
      py::arg("pl"));
  cls.def(
      "IsPerp",
      [](CPlane const& pl, CRay const& r) { return Answer(pl.IsPerp(r), "CPlane.IsPerp"); },
      py::arg("ray"));
  // The same order as for IsParl: ray first, then line.
  cls.def(
      "IsPerp",
      [](CPlane const& pl, CLine const& ln) { return Answer(pl.IsPerp(ln), "CPlane.IsPerp"); },
      py::arg("ln"));
  cls.def(
      "IsPerp",
      [](CPlane const& a, CPlane const& b) { return Answer(a.IsPerp(b), "CPlane.IsPerp"); },
      py::arg("pl"));
  cls.def("GetDistTo", DistanceTo<XYZ>(), py::arg("p"));
  cls.def("GetDistTo", DistanceTo<CLine>(), py::arg("ln"),
          "The distance of a parallel line; raises for a line that meets the plane.");
  cls.def("GetDistTo", DistanceTo<CPlane>(), py::arg("pl"),
          "The distance of a parallel plane; raises for planes that meet.");
  cls.def(
      "GetAngToPln",
      [](CPlane const& a, CPlane const& b) {
        double ang = 0.0;
        // The case of a short normal passes this Check, so its negative value arrives as an
        // ordinary result that the caller has to test for.
        Check(a.GetAngToPln(b, ang), "CPlane.GetAngToPln");
        return ang;
      },
      py::arg("pl"), "In [0, π]; -CMT.GetInfinite() for a normal shorter than dist.");
  cls.def("GetPerpLn",
          Query<CLine, CPlane, XYZ const&>::Into(&CPlane::GetPerpLn, "CPlane.GetPerpLn"),
          py::arg("p"));
  cls.def("GetParlPln",
          Query<CPlane, CPlane, XYZ const&>::Into(&CPlane::GetParlPln, "CPlane.GetParlPln"),
          py::arg("p"));
  // GetParlPln is overloaded in C++ too; the double given to Query picks the version by distance,
  // where XYZ const& above picks the one through a point.
  cls.def("GetParlPln",
          Query<CPlane, CPlane, double>::Into(&CPlane::GetParlPln, "CPlane.GetParlPln"),
          py::arg("dist"));
  cls.def("GetPerpPln",
          Query<CPlane, CPlane, CLine const&>::Into(&CPlane::GetPerpPln, "CPlane.GetPerpPln"),
          py::arg("ln"));
  // For the XY plane and a line through (1, 2, 5) along Z the result is (1, 2, 0).
  cls.def("GetInsctPt",
          Query<XYZ, CPlane, CLine const&>::Into(&CPlane::GetInsctPt, "CPlane.GetInsctPt"),
          py::arg("ln"), "The point where ln meets the plane; raises for a parallel line.");
  cls.def("GetInsctLn",
          Query<CLine, CPlane, CPlane const&>::Into(&CPlane::GetInsctLn, "CPlane.GetInsctLn"),
          py::arg("pl"));
  // Shows point and normal only, in the order of the point and normal constructor; the
  // coefficients are not printed.
  cls.def("__repr__", [](CPlane const& pl) {
    XYZ p;
    CVector n;
    Check(pl.GetPt(p), "CPlane.GetPt");
    Check(pl.GetNorm(n), "CPlane.GetNorm");
    return "CPlane(" + PtRepr(p) + ", " + VecRepr(n) + ")";
  });
  cls.def(
      "GetDistToPts",
      [](CPlane const& pl, py::object const& pts) {
        CPlane const frozen(pl);  // another thread may change `pl` while the GIL is released
        // True here, unlike the line's GetDistToPts: a failed batch raises and no array with NaN
        // rows is returned.
        return BatchRows<double>(pts, "CPlane.GetDistToPts", true,
                                 [&frozen](double const* src, double* dst, std::size_t count) {
                                   return frozen.GetDistToPts(src, dst, count) == Norv::ERR_FAIL;
                                 });
      },
      py::arg("pts"),
      "GetDistTo of every row of an (N, 3) float64 C-contiguous array, read in place with the "
      "GIL released: an (N,) array; raises where GetDistTo does (degenerate coefficients).");
  cls.def(
      "GetProjPts",
      [](CPlane const& pl, py::object const& pts) {
        CPlane const frozen(pl);  // another thread may change `pl` while the GIL is released
        // Three doubles come back per row, the foot of that row's point, and a failed batch
        // raises.
        return BatchRows<double, true>(
            pts, "CPlane.GetProjPts", true,
            [&frozen](double const* src, double* dst, std::size_t count) {
              return frozen.GetProjPts(src, dst, count) == Norv::ERR_FAIL;
            });
      },
      py::arg("pts"), "XYZ.GetProjPt of every row onto the plane (the feet): an (N, 3) array.");
  cls.def(
      "IsOnPts",
      [](CPlane const& pl, py::object const& pts) {
        CPlane const frozen(pl);  // another thread may change `pl` while the GIL is released
        return BatchRows<bool>(pts, "CPlane.IsOnPts", false,
                               [&frozen](double const* src, bool* dst, std::size_t count) {
                                 frozen.IsOnPts(src, dst, count);
                                 return false;
                               });
      },
      py::arg("pts"), "IsOn of every row: an (N,) boolean array.");
  DefCopy<CPlane>(cls);
  DefRecord<CPlane>(cls, "CPlane");
}

}  // namespace

// Only adds methods to classes that c already holds. DefLine names CRay and CPlane in its
// signatures before DefRay and DefPlane have run, which works because those classes exist by then,
// even if still without methods.
void DefLines(Classes& c) {
  DefLine(c);
  DefRay(c);
  DefPlane(c);
}

}  // namespace norvpy
