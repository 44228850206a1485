#ifndef NORVMATH_CPLANE_H
#define NORVMATH_CPLANE_H

#include <cmath>
#include <cstddef>
#include <cstring>
#include <iosfwd>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CTol.h>
#include <norvmath/CVector.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>
#include <norvmath/XYZ.h>

class CFiler;
class CPlane;
class CRay;
class XYZW;

/// Writes `CPlane(XYZ(x, y, z), CVector(x, y, z))`: point and normal, every value in its
/// shortest form that reads back to the same double.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, CPlane const& pl);

/// An infinite plane, kept twice and in step: a point `m_Pt` with a unit normal `m_Norm`, and
/// the coefficients of a·x + b·y + c·z + d = 0 with (a, b, c) = m_Norm and d = −(m_Norm · m_Pt).
///
/// The coefficients serve `IsOn`, `GetInsctPt` and the projections of points; the normal serves
/// the parallel and perpendicular tests, angles, `GetPerpLn`, `GetParlPln` and `GetInsctLn`.
/// "dist" below is `CMT::GetTol().GetDist()` and "math" `CMT::GetTol().GetMath()`, read at every
/// call.
///
/// Operations return `ERR_OK` unless stated; predicates answer `ERR_YES` or `ERR_OK`; on
/// `ERR_FAIL` the outputs are untouched unless stated. NaN never passes a guard.
///
/// A plane built from a degenerate normal (too short to normalise) keeps the normal as given
/// and has coefficients (0, 0, 0, 0); the setters refuse such a normal with `ERR_FAIL`.
class NORVMATH_EXPORT CPlane final {
public:
  /// The XY plane: point (0, 0, 0), normal (0, 0, 1), coefficients (0, 0, 1, 0).
  CPlane();
  /// The plane a·x + b·y + c·z + d = 0, the coefficients divided by L = |(a, b, c)|. The point
  /// is taken on the first axis whose normalised coefficient exceeds dist in magnitude:
  /// (−d/a, 0, 0), (0, −d/b, 0) or (0, 0, −d/c). L not above dist (NaN included): point and
  /// normal zero, coefficients (0, 0, 0, 0).
  CPlane(double a, double b, double c, double d);
  /// Point `pt`, normal `norm` normalised. A normal at or below math stays as given and the
  /// coefficients are (0, 0, 0, 0).
  CPlane(XYZ const& pt, CVector const& norm);
  /// The plane through three points, normal (p2 − p1) × (p3 − p1) normalised, so the points run
  /// counter-clockwise seen from the side the normal points to; point `p1`. Collinear points
  /// (`XYZ::IfTriPtsColn`) give the XY plane through the origin; a `p3` within dist of the line
  /// p1 p2 (`CLine(p1, p2).GetDistToPt(p3)` at or below dist) gives the horizontal plane
  /// through `p1`. Inline: a triangle that clearly spans a plane needs neither test.
  CPlane(XYZ const& p1, XYZ const& p2, XYZ const& p3);
  /// Copies all members.
  CPlane(CPlane const& pl) = default;
  ~CPlane() = default;
  /// The checked form of `CPlane(a, b, c, d)`: `out` becomes that plane.
  /// \retval ERR_FAIL where that constructor gives the zero plane (L not above dist, NaN
  /// included); `out` untouched.
  static Norv::ERR Make(double a, double b, double c, double d, CPlane& out);
  /// The checked form of `CPlane(pt, norm)`: `out` becomes that plane.
  /// \retval ERR_FAIL where that constructor keeps the normal as given (at or below math, NaN
  /// or infinite); `out` untouched.
  static Norv::ERR Make(XYZ const& pt, CVector const& norm, CPlane& out);
  /// The checked form of `CPlane(p1, p2, p3)`: `out` becomes that plane.
  /// \retval ERR_FAIL where that constructor falls back: collinear points (the XY plane), a
  /// `p3` within dist of the line p1 p2 (the horizontal plane) or a normal too short to
  /// normalise; `out` untouched.
  static Norv::ERR Make(XYZ const& p1, XYZ const& p2, XYZ const& p3, CPlane& out);

  /// Copies all six members; returns `ERR_OK`.
  Norv::ERR operator=(CPlane const& pl);
  /// Exact equality: point, normal and the four coefficients equal as doubles (NaN equals
  /// nothing). The tests within the tolerances are `IsParl`, `IsOn` and `GetDistTo`.
  bool operator==(CPlane const& pl) const;
  /// `!(*this == pl)`.
  bool operator!=(CPlane const& pl) const;

  /// Stores point and normal, then brings the coefficients in step.
  /// \retval ERR_FAIL for a normal at or below math: point and normal stay stored as given,
  /// the coefficients keep their values.
  Norv::ERR Set(XYZ const& pt, CVector const& norm);
  /// Stores the normal, then as `Set`.
  Norv::ERR SetNorm(CVector const& norm);
  /// Stores the point, then as `Set` (fails only when the stored normal is degenerate).
  Norv::ERR SetPt(XYZ const& pt);
  /// `pt` receives the stored point.
  Norv::ERR GetPt(XYZ& pt) const;
  /// `norm` receives the unit normal.
  Norv::ERR GetNorm(CVector& norm) const;
  /// (a, b, c, d) into the x, y, z and w of `coef`.
  Norv::ERR GetPlnCoef(XYZW& coef) const;
  /// Always `ERR_YES`: the plane is not examined.
  Norv::ERR IsLegal() const;

  /// `ERR_YES` when |a·x + b·y + c·z + d| < dist (strictly).
  Norv::ERR IsOn(XYZ const& p) const;
  /// `ERR_YES` when the base point and the base point + direction both lie on the plane.
  Norv::ERR IsOn(CLine const& ln) const;
  /// `ERR_YES` when |direction · m_Norm| < dist (strictly); a line in the plane is parallel.
  Norv::ERR IsParl(CLine const& ln) const;
  /// \overload
  Norv::ERR IsParl(CRay const& ray) const;
  /// `ERR_YES` when the normals are the same or opposite (`CVector::IsSame`).
  Norv::ERR IsParl(CPlane const& pl) const;
  /// `ERR_YES` when m_Norm is the same as the direction, as stored, or as its negation.
  Norv::ERR IsPerp(CLine const& ln) const;
  /// \overload
  Norv::ERR IsPerp(CRay const& ray) const;
  /// `ERR_YES` when |m_Norm · pl.m_Norm| < dist (strictly).
  Norv::ERR IsPerp(CPlane const& pl) const;

  /// dist = the distance from `p` to its projection onto the plane (never negative), as
  /// `XYZ::GetDistToPt` measures it (finite also where its squares would overflow).
  /// \retval ERR_FAIL when the coefficients are degenerate, and when the projection or the
  /// distance is not finite; `dist` untouched.
  Norv::ERR GetDistTo(XYZ const& p, double& dist) const;

  /// The array forms of `GetDistTo(XYZ)`, `XYZ::GetProjPt` onto this plane and `IsOn(XYZ)` on
  /// `count` points stored as interleaved x, y, z in `pts`: the answer for row i goes to row i
  /// of the output, bit for bit that of the one-point operation, with the tolerance read once
  /// for the whole array and the exact path of the on-plane decision taken only for the rows its
  /// filter leaves open. The outputs must not overlap `pts`, except that `feet` may be `pts`
  /// itself (in place).
  /// `dists` receives the distance, NaN where `GetDistTo` fails.
  /// \retval ERR_FAIL when `GetDistTo` fails for some row; the other rows are written all the
  /// same.
  Norv::ERR GetDistToPts(double const* pts, double* dists, std::size_t count) const;
  /// `feet` receives the projection of each row, NaN where `XYZ::GetProjPt` fails.
  /// \retval ERR_FAIL when the projection fails for some row; the other rows are written all the
  /// same.
  Norv::ERR GetProjPts(double const* pts, double* feet, std::size_t count) const;
  /// `on` receives `IsOn(row) == ERR_YES` for each row.
  void IsOnPts(double const* pts, bool* on, std::size_t count) const;
  /// dist = the distance of a line parallel to the plane (|ln.m_Dir · m_Norm| < dist): that of
  /// its base point.
  /// \retval ERR_FAIL for any other line, which meets the plane (NaN included); `dist` untouched.
  Norv::ERR GetDistTo(CLine const& ln, double& dist) const;
  /// dist = the distance of a parallel plane (`IsParl`): that of its point.
  /// \retval ERR_FAIL for planes that are not parallel; `dist` untouched.
  Norv::ERR GetDistTo(CPlane const& pl, double& dist) const;
  /// ang = the angle between the normals in [0, π] (opposite normals give π), as
  /// `CVector::GetAngTo` measures it (atan2 of the sine and the cosine); −`CMT::GetInfinite` for a
  /// normal shorter than dist. Always `ERR_OK`.
  Norv::ERR GetAngToPln(CPlane const& pl, double& ang) const;

  /// out = the normal line through `p`: base point `p`, direction m_Norm normalised.
  Norv::ERR GetPerpLn(XYZ const& p, CLine& out) const;
  /// out = the parallel plane through `p` with this normal.
  Norv::ERR GetParlPln(XYZ const& p, CPlane& out) const;
  /// out = the parallel plane at signed distance `dist`, through m_Pt + dist·unit(m_Norm): a
  /// positive distance moves to the side the normal points to.
  /// \retval ERR_FAIL when that point is not finite (beyond the largest double, or `dist` or
  /// the plane NaN or infinite); `out` untouched.
  Norv::ERR GetParlPln(double dist, CPlane& out) const;
  /// out = the plane perpendicular to this one that contains `ln`'s base point and the normal
  /// line through it: normal m_Norm × ln.m_Dir, normalised. When that cross product is not
  /// longer than dist (a line along the normal), the normal is the unit perpendicular that
  /// `CLine::GetPerpLn` yields at that point on the normal line of this plane.
  Norv::ERR GetPerpPln(CLine const& ln, CPlane& out) const;
  /// pt = the point where `ln` meets the plane: with den = (a, b, c) · ln.m_Dir,
  /// pt = ln.m_Pt − ((a, b, c) · ln.m_Pt + d) / den × ln.m_Dir.
  /// \retval ERR_FAIL when |den| < dist (strictly), a line parallel to the plane or in it, or
  /// NaN; and when the point is not finite (with a tolerance as small as 1e-300 a den above it
  /// can still make the quotient overflow); `pt` untouched.
  Norv::ERR GetInsctPt(CLine const& ln, XYZ& pt) const;
  /// out = the line where the planes meet: direction m_Norm × pl.m_Norm (computed so that it
  /// keeps its accuracy for nearly parallel planes) normalised, base point the point of that
  /// line nearest to m_Pt.
  /// \retval ERR_FAIL for parallel or coincident planes (`IsParl`), and for planes so nearly
  /// parallel that the base point cannot be found; `out` untouched.
  Norv::ERR GetInsctLn(CPlane const& pl, CLine& out) const;

  /// Record: the `XYZ` record of m_Pt, the `CVector` record of m_Norm, then a, b, c, d as four
  /// doubles.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads the record of `Save`; the coefficients are taken as stored, not recomputed.
  virtual Norv::ERR Load(CFiler* filer);

private:
  /// Whether the triangle p1 p2 p3 certainly spans a plane by both tests of the three-point
  /// constructor, so that neither needs to run: `side1` = p2 − p1, `side2` = p3 − p1 and
  /// `normal` their plain cross product. A no only sends the triangle to the tests.
  static bool IsClearlyAPlane(CVector const& side1, CVector const& side2, CVector const& normal);
  /// Whether the angle at p1 is wide enough (its sine squared at least 1/256) for the plain
  /// cross product `normal` to place p2 and p3 within 12 ε of their distance from p1 of the
  /// plane.
  static bool IsWide(CVector const& side1, CVector const& side2, CVector const& normal);
  /// (x² + y²) + z², summed as a vector's length is.
  static double SquaredLength(double x, double y, double z);
  /// What the three-point constructor makes of a triangle.
  enum class Spread { kPlane, kHorizontal, kCollinear };
  /// The body of the coefficient constructor on a plane whose point is the origin; false (and
  /// nothing changed) when L is not above dist.
  bool InitByCoef(double a, double b, double c, double d);
  /// The three-point constructor for a triangle that is not clearly a wide plane, with m_Pt =
  /// p1 set: the normal becomes the accurate cross product of the sides; unless `spans`,
  /// collinear points make this the XY plane (`kCollinear`) and p3 within dist of
  /// `CLine(p1, p2)` makes the normal (0, 0, 1) (`kHorizontal`); otherwise `kPlane`. The
  /// coefficients are still to be derived unless `kCollinear`.
  Spread SettleDoubtfulNormal(XYZ const& p1, XYZ const& p2, XYZ const& p3, bool spans);
  /// The body of the three-point constructor on a plane with zero coefficients; true when the
  /// plane spans the three points without a fallback.
  bool InitByTriPts(XYZ const& p1, XYZ const& p2, XYZ const& p3);
  /// a·x + b·y + c·z + d at `p`.
  double Eval(XYZ const& p) const;
  /// Whether a line along `dir` crosses the plane: |(a, b, c) · dir| ≥ dist, exactly.
  bool IsCrossing(CVector const& dir) const;
  /// `GetInsctPt` where its filter did not show a certain crossing and a finite point: the
  /// exact decision of `IsCrossing`, then the point and its finiteness as there.
  Norv::ERR GetInsctPtNearParallel(CLine const& ln, XYZ& pt) const;
  /// Normalises m_Norm and derives the coefficients from it and m_Pt.
  /// \retval ERR_FAIL when the normal is at or below math; nothing else changed.
  Norv::ERR UpdateCoef();

  double m_A;      ///< Coefficient a (the normal's x).
  double m_B;      ///< Coefficient b.
  double m_C;      ///< Coefficient c.
  double m_D;      ///< Constant d = −(m_Norm · m_Pt).
  XYZ m_Pt;        ///< A point of the plane.
  CVector m_Norm;  ///< Unit normal.

  // The projections of points and vectors onto a plane read its coefficients.
  friend class XYZ;
  friend class CVector;
};

inline CPlane::CPlane() : m_A(0.0), m_B(0.0), m_C(1.0), m_D(0.0), m_Pt(), m_Norm(0.0, 0.0, 1.0) {}

inline CPlane::CPlane(XYZ const& p1, XYZ const& p2, XYZ const& p3)
    : m_A(0.0), m_B(0.0), m_C(0.0), m_D(0.0), m_Pt(p1), m_Norm() {
  InitByTriPts(p1, p2, p3);
}

inline bool CPlane::InitByTriPts(XYZ const& p1, XYZ const& p2, XYZ const& p3) {
  CVector const side1(p1, p2);
  CVector const side2(p1, p3);
  side1.GetCrossProd(side2, m_Norm);
  Spread spread = Spread::kPlane;
  bool const spans = IsClearlyAPlane(side1, side2, m_Norm);
  if (!(spans && IsWide(side1, side2, m_Norm))) {
    spread = SettleDoubtfulNormal(p1, p2, p3, spans);
    if (spread == Spread::kCollinear) return false;  // the XY plane
  }
  // A degenerate normal keeps the zero coefficients.
  return UpdateCoef() == Norv::ERR_OK && spread == Spread::kPlane;
}

inline Norv::ERR CPlane::Make(XYZ const& p1, XYZ const& p2, XYZ const& p3, CPlane& out) {
  CPlane plane(0.0, 0.0, 0.0, 0.0);
  plane.m_Pt = p1;
  if (!plane.InitByTriPts(p1, p2, p3)) return Norv::ERR_FAIL;
  out = plane;
  return Norv::ERR_OK;
}

inline Norv::ERR CPlane::Make(XYZ const& pt, CVector const& norm, CPlane& out) {
  CPlane plane(0.0, 0.0, 0.0, 0.0);
  if (plane.Set(pt, norm) != Norv::ERR_OK) return Norv::ERR_FAIL;
  out = plane;
  return Norv::ERR_OK;
}

inline Norv::ERR CPlane::operator=(CPlane const& pl) {
  m_A = pl.m_A;
  m_B = pl.m_B;
  m_C = pl.m_C;
  m_D = pl.m_D;
  m_Pt = pl.m_Pt;
  m_Norm = pl.m_Norm;
  return Norv::ERR_OK;
}

inline bool CPlane::operator==(CPlane const& pl) const {
  return Norv::IsSameDouble(m_A, pl.m_A) && Norv::IsSameDouble(m_B, pl.m_B) &&
         Norv::IsSameDouble(m_C, pl.m_C) && Norv::IsSameDouble(m_D, pl.m_D) && m_Pt == pl.m_Pt &&
         m_Norm == pl.m_Norm;
}

inline bool CPlane::operator!=(CPlane const& pl) const { return !(*this == pl); }

inline Norv::ERR CPlane::Set(XYZ const& pt, CVector const& norm) {
  m_Pt = pt;
  m_Norm = norm;
  return UpdateCoef();
}

inline Norv::ERR CPlane::SetNorm(CVector const& norm) {
  m_Norm = norm;
  return UpdateCoef();
}

inline Norv::ERR CPlane::SetPt(XYZ const& pt) {
  m_Pt = pt;
  return UpdateCoef();
}

inline Norv::ERR CPlane::GetPt(XYZ& pt) const { return pt = m_Pt; }

inline Norv::ERR CPlane::GetNorm(CVector& norm) const { return norm = m_Norm; }

inline Norv::ERR CPlane::IsLegal() const { return Norv::ERR_YES; }

inline Norv::ERR CPlane::GetInsctPt(CLine const& ln, XYZ& pt) const {
  XYZ const& base = ln.m_Pt;
  CVector const& dir = ln.m_Dir;
#if defined(__GNUC__)
  // x and y (adjacent members) as one pair of the compiler's vector type: each lane the same
  // IEEE operation as the scalar form below, so the same bits in fewer instructions.
  typedef double Pair __attribute__((vector_size(16), aligned(8)));
  typedef long long Bits __attribute__((vector_size(16), aligned(8)));
  Pair ab, dxy, bxy;
  std::memcpy(&ab, &m_A, sizeof ab);
  std::memcpy(&dxy, &dir.m_X, sizeof dxy);
  std::memcpy(&bxy, &base.m_X, sizeof bxy);
  Pair const pxy = ab * dxy;
  Pair const qxy = ab * bxy;
  double const pz = m_C * dir.m_Z;
  double const den = (pxy[0] + pxy[1]) + pz;
  Pair const axy =
      reinterpret_cast<Pair>(reinterpret_cast<Bits>(pxy) & (Bits{} + 0x7fffffffffffffffLL));
  double const sum = (axy[0] + axy[1]) + std::fabs(pz);
  double const s = (((qxy[0] + qxy[1]) + m_C * base.m_Z) + m_D) / den;
  Pair const xy = bxy - s * dxy;
  double const z = base.m_Z - s * dir.m_Z;
  double const x = xy[0], y = xy[1];
#else
  double const px = m_A * dir.m_X;
  double const py = m_B * dir.m_Y;
  double const pz = m_C * dir.m_Z;
  double const den = px + py + pz;
  double const sum = (std::fabs(px) + std::fabs(py)) + std::fabs(pz);
  double const s = Eval(base) / den;
  double const x = base.m_X - s * dir.m_X;  // `pt` may be the line's own point
  double const y = base.m_Y - s * dir.m_Y;
  double const z = base.m_Z - s * dir.m_Z;
#endif
  // The straight path needs a certain crossing, |den| beyond dist by the margin proven beside
  // `GetInsctPtNearParallel`, and a finite point: 0·((x + y) + z) is 0 then and NaN for a point
  // that is not finite (or whose sum overflows), so one comparison holds both. Every other line
  // (near parallel, NaN, a point beyond the doubles) takes the documented decision out of line.
  double const clear = std::fabs(den) - (0x1p-49 * sum + CMT::GetTol().GetDist());
  if (!(clear + 0.0 * ((x + y) + z) > 0x1p-1000)) return GetInsctPtNearParallel(ln, pt);
  pt.m_X = x;
  pt.m_Y = y;
  pt.m_Z = z;
  return Norv::ERR_OK;
}

inline bool CPlane::IsClearlyAPlane(CVector const& side1, CVector const& side2,
                                    CVector const& normal) {
  // The bounds and their proof are beside `SettleDoubtfulNormal`.
  CTol const& tol = CMT::GetTol();
  double const distSq4 = 4.0 * (tol.GetDist() * tol.GetDist());
  double const mathSq4 = 4.0 * (tol.GetMath() * tol.GetMath());
  double const side1Sq = SquaredLength(side1.m_X, side1.m_Y, side1.m_Z);
  double const side2Sq = SquaredLength(side2.m_X, side2.m_Y, side2.m_Z);
  double const normalSq = SquaredLength(normal.m_X, normal.m_Y, normal.m_Z);
  double floor = distSq4 > mathSq4 ? distSq4 : mathSq4;
  if (floor < 1e-100) floor = 1e-100;
  double const angleBound = side1Sq * side2Sq * (distSq4 + 1e-26);
  double const lineBound = side1Sq * (distSq4 + 1e-26 * side2Sq);
  // A NaN side makes the normal NaN, so the last comparison refuses it.
  return (side1Sq < side2Sq ? side1Sq : side2Sq) > floor &&
         normalSq > (angleBound > lineBound ? angleBound : lineBound);
}

inline bool CPlane::IsWide(CVector const& side1, CVector const& side2, CVector const& normal) {
  return 256.0 * SquaredLength(normal.m_X, normal.m_Y, normal.m_Z) >=
         SquaredLength(side1.m_X, side1.m_Y, side1.m_Z) *
             SquaredLength(side2.m_X, side2.m_Y, side2.m_Z);
}

inline double CPlane::SquaredLength(double x, double y, double z) { return x * x + y * y + z * z; }

inline double CPlane::Eval(XYZ const& p) const {
  return m_A * p.m_X + m_B * p.m_Y + m_C * p.m_Z + m_D;
}

inline Norv::ERR CPlane::UpdateCoef() {
  if (m_Norm.Unit() != Norv::ERR_OK) return Norv::ERR_FAIL;
  m_A = m_Norm.m_X;
  m_B = m_Norm.m_Y;
  m_C = m_Norm.m_Z;
  m_D = -(m_Norm.m_X * m_Pt.m_X + m_Norm.m_Y * m_Pt.m_Y + m_Norm.m_Z * m_Pt.m_Z);
  return Norv::ERR_OK;
}

#endif
