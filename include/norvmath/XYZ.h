#ifndef NORVMATH_XYZ_H
#define NORVMATH_XYZ_H

#include <cmath>
#include <iosfwd>

#include <norvmath/CMT.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>

class CFiler;
class CMatrix;
class CPlane;
class CVector;
class XY2D;
class XYZW;

namespace norvmath_detail {

/// Whether a sum of squares is finite: from about 1.3e154 a square overflows, and the distance
/// is then taken out of line on components scaled by a power of two. NaN answers no.
inline bool IsSquareSumFinite(double sq) { return sq <= 0x1.fffffffffffffp1023; }

/// Whether x, y and z are all finite: x − x is 0 for a finite x and NaN otherwise.
inline bool AreFinite(double x, double y, double z) { return (x - x) + (y - y) + (z - z) == 0.0; }

}  // namespace norvmath_detail

/// A point of three-dimensional space: three doubles, no invariant.
///
/// Operations return `ERR_OK` unless stated; predicates answer `ERR_YES` or `ERR_OK`; on
/// `ERR_FAIL` the point and the outputs are untouched. "dist" is `CMT::GetTol().GetDist()`,
/// read at every call; no guard lets NaN through. The algebra is inline and allocates nothing.
/// The conversions to and from `CVector` are defined in `CVector.h`, which includes this header.
/// The destructor is virtual so that an `XYZW` can be destroyed through an `XYZ` pointer.
class NORVMATH_EXPORT XYZ {
public:
  /// The origin (0, 0, 0).
  XYZ();
  /// The point (x, y, z).
  XYZ(double x, double y, double z);
  /// Copies the three coordinates.
  XYZ(XYZ const&) = default;
  /// The point with the coordinates of `v` (defined in `CVector.h`).
  inline XYZ(CVector const& v);
  virtual ~XYZ() = default;

  /// Copies the three coordinates; returns `ERR_OK` (a result code, not a reference).
  Norv::ERR operator=(XYZ const& p);
  /// (p.x, p.y, 0).
  Norv::ERR operator=(XY2D const& p);
  /// Copies x, y and z; w is not taken (the same as assigning the `XYZ` part).
  Norv::ERR operator=(XYZW const& p);

  /// Stores the three coordinates.
  Norv::ERR Set(double x, double y, double z);
  /// (0, 0, 0).
  Norv::ERR Init();
  /// Writes the three coordinates through the pointers, which must be valid.
  Norv::ERR Get(double* x, double* y, double* z) const;
  /// `v` receives the three coordinates (defined in `CVector.h`).
  inline Norv::ERR GetVec(CVector& v) const;

  /// 0 → x, 1 → y, 2 → z; any other index → x.
  double operator[](unsigned int i) const;

  /// The coordinate-wise sum with `p`.
  XYZ operator+(XYZ const& p) const;
  /// This point minus `p`, component by component.
  XYZ operator-(XYZ const& p) const;
  /// Every coordinate times `s`.
  XYZ operator*(double s) const;
  /// Every coordinate divided by `d`. When |d| < dist (strictly), or `d` is NaN, the result is
  /// the point (+infinite, +infinite, +infinite) with `CMT::GetInfinite`, whatever the signs.
  XYZ operator/(double d) const;
  /// Every coordinate negated (0 becomes −0).
  XYZ operator-() const;
  /// `*this = *this + p`.
  XYZ& operator+=(XYZ const& p);
  /// `*this = *this - p`.
  XYZ& operator-=(XYZ const& p);
  /// `*this = *this * s`.
  XYZ& operator*=(double s);
  /// `*this = *this / d`, the infinite point included.
  XYZ& operator/=(double d);

  /// Exact equality: the three coordinates equal as doubles (0 equals −0, NaN equals nothing).
  /// `IsSame` is the test within the distance tolerance.
  bool operator==(XYZ const& p) const;
  /// `!(*this == p)`.
  bool operator!=(XYZ const& p) const;

  /// Always `ERR_YES`: any three doubles form a point, infinite ones included.
  Norv::ERR IsLegal() const;
  /// `ERR_YES` when |x − p.x|, |y − p.y| and |z − p.z| are each < dist (strictly): a difference
  /// equal to the tolerance makes the points different.
  Norv::ERR IsSame(XYZ const& p) const;
  /// `dist` = the Euclidean distance to `p`, the squares summed as (dx² + dy²) + dz² (of the
  /// differences scaled by a power of two where the squares would overflow, so a distance of
  /// 1e200 is as accurate as one of 1).
  /// \retval ERR_FAIL when the distance is not a finite double (beyond the largest double, or a
  /// coordinate NaN or infinite); `dist` untouched.
  Norv::ERR GetDistToPt(XYZ const& p, double& dist) const;
  /// The nearest of the `n` points `pts[0..n-1]`: `dist` its distance and `idx` its index, the
  /// first one on ties; a point whose distance `GetDistToPt` refuses is never the nearest. The
  /// search starts at +`CMT::GetInfinite`, so `idx` is written only when some distance is below it
  /// (otherwise `dist` is that infinite value). `pts` must hold at least `n` points. \retval
  /// ERR_FAIL when n < 1; neither output written.
  Norv::ERR GetDistToPts(XYZ const* pts, int n, double& dist, int& idx) const;
  /// Whether this point p0, `p1` and `p2` lie on one line: `ERR_YES` when two of them are the
  /// same point (`IsSame`), or when the unit vectors u1 = (p1 − p0)/|..| and u2 = (p2 − p0)/|..|
  /// are the same or opposite by `CVector::IsSame` (in effect an angular test of about dist
  /// radians).
  Norv::ERR IfTriPtsColn(XYZ const& p1, XYZ const& p2) const;
  /// Each coordinate c becomes (c − centre.c) × s + centre.c; any `s`.
  /// \retval ERR_FAIL when the scaled point is not finite (a coordinate beyond the largest
  /// double, or a NaN or infinite input); the point untouched.
  Norv::ERR Scale(double s, XYZ const& centre);

  /// This point becomes its image under `m` applied as a point: x·X + y·Y + z·Z + O with the
  /// axis rows X, Y, Z and the origin row O of `m`.
  Norv::ERR Trans(CMatrix const& m);
  /// `out` = the image of this point under `m` as a point (as `Trans`); `out` may be `*this`.
  Norv::ERR TransToMatPln(CMatrix const& m, XYZ& out) const;
  /// `out` = the image of this point under the inverse of `m` as a point: world to the frame of
  /// `m`. A matrix without an inverse is applied as it is, with `ERR_OK`.
  Norv::ERR TransToWcPln(CMatrix const& m, XYZ& out) const;
  /// Turns this point by `ang` radians about the axis through `pt` along `dir`, counter-
  /// clockwise seen from the end `dir` points to. Any finite angle: it is first reduced to
  /// [0, 2π] (whole turns removed exactly) and snapped to 0 or 2π when within the angle
  /// tolerance (strictly) of either, then turned under the angle rules of `CMatrix::RotRndZ`. A
  /// `dir` too short to normalise is passed on as it is.
  /// \retval ERR_FAIL when `ang` is NaN or infinite, and when the turned point is not finite (a
  /// coordinate beyond the largest double); the point untouched.
  Norv::ERR Rotate(double ang, CVector const& dir, XYZ const& pt);

  /// `out` = the orthogonal projection of this point onto `pl` (read through its coefficients
  /// a, b, c, d): this point itself when it lies on the plane (`CPlane::IsOn`), else
  /// p − ((a, b, c)·p + d) / (a² + b² + c²) × (a, b, c).
  /// \retval ERR_FAIL when the point is not on the plane and a² + b² + c² ≤ dist (degenerate
  /// coefficients) or NaN, and when the projection is not a finite point; `out` untouched. On
  /// the plane of zero coefficients every point lies.
  Norv::ERR GetProjPt(CPlane const& pl, XYZ& out) const;
  /// `out` = the mirror image of this point in `pl`: 2 × projection − this point.
  /// \retval ERR_FAIL when the projection fails or the image is not a finite point; `out`
  /// untouched.
  Norv::ERR GetMirrorPt(CPlane const& pl, XYZ& out) const;

  /// Record: m_X, m_Y, m_Z as three doubles.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads m_X, m_Y, m_Z straight into the members; a read that fills nothing keeps the member.
  virtual Norv::ERR Load(CFiler* filer);

  /// The coordinates x, y and z.
  double m_X;
  /// \copydoc m_X
  double m_Y;
  /// \copydoc m_X
  double m_Z;

private:
  /// `GetDistToPt` where the sum of the squares overflows: the length of (dx, dy, dz)
  /// scaled by a power of two; `ERR_FAIL` with `dist` untouched when it is not finite.
  static Norv::ERR ScaledDist(double dx, double dy, double dz, double& dist);
};

/// s × p, the same as p × s.
XYZ operator*(double s, XYZ const& p);

/// Writes `XYZ(x, y, z)`, every coordinate in its shortest form that reads back to the same
/// double.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, XYZ const& p);

inline XYZ::XYZ() : m_X(0.0), m_Y(0.0), m_Z(0.0) {}

inline XYZ::XYZ(double x, double y, double z) : m_X(x), m_Y(y), m_Z(z) {}

inline Norv::ERR XYZ::operator=(XYZ const& p) {
  m_X = p.m_X;
  m_Y = p.m_Y;
  m_Z = p.m_Z;
  return Norv::ERR_OK;
}

inline Norv::ERR XYZ::Set(double x, double y, double z) {
  m_X = x;
  m_Y = y;
  m_Z = z;
  return Norv::ERR_OK;
}

inline Norv::ERR XYZ::Init() { return Set(0.0, 0.0, 0.0); }

inline Norv::ERR XYZ::Get(double* x, double* y, double* z) const {
  *x = m_X;
  *y = m_Y;
  *z = m_Z;
  return Norv::ERR_OK;
}

inline double XYZ::operator[](unsigned int i) const { return i == 1 ? m_Y : (i == 2 ? m_Z : m_X); }

inline XYZ XYZ::operator+(XYZ const& p) const { return XYZ(m_X + p.m_X, m_Y + p.m_Y, m_Z + p.m_Z); }

inline XYZ XYZ::operator-(XYZ const& p) const { return XYZ(m_X - p.m_X, m_Y - p.m_Y, m_Z - p.m_Z); }

inline XYZ XYZ::operator*(double s) const { return XYZ(m_X * s, m_Y * s, m_Z * s); }

inline XYZ XYZ::operator/(double d) const {
  if (!(std::fabs(d) >= CMT::GetTol().GetDist())) {
    double const inf = CMT::GetInfinite();
    return XYZ(inf, inf, inf);
  }
  return XYZ(m_X / d, m_Y / d, m_Z / d);
}

inline XYZ XYZ::operator-() const { return XYZ(-m_X, -m_Y, -m_Z); }

inline XYZ& XYZ::operator+=(XYZ const& p) {
  m_X += p.m_X;
  m_Y += p.m_Y;
  m_Z += p.m_Z;
  return *this;
}

inline XYZ& XYZ::operator-=(XYZ const& p) {
  m_X -= p.m_X;
  m_Y -= p.m_Y;
  m_Z -= p.m_Z;
  return *this;
}

inline XYZ& XYZ::operator*=(double s) {
  m_X *= s;
  m_Y *= s;
  m_Z *= s;
  return *this;
}

inline XYZ& XYZ::operator/=(double d) {
  XYZ const quotient = *this / d;
  m_X = quotient.m_X;
  m_Y = quotient.m_Y;
  m_Z = quotient.m_Z;
  return *this;
}

inline XYZ operator*(double s, XYZ const& p) { return p * s; }

inline bool XYZ::operator==(XYZ const& p) const {
  return Norv::IsSameDouble(m_X, p.m_X) && Norv::IsSameDouble(m_Y, p.m_Y) &&
         Norv::IsSameDouble(m_Z, p.m_Z);
}

inline bool XYZ::operator!=(XYZ const& p) const { return !(*this == p); }

inline Norv::ERR XYZ::IsLegal() const { return Norv::ERR_YES; }

inline Norv::ERR XYZ::GetDistToPt(XYZ const& p, double& dist) const {
  double const dx = m_X - p.m_X;
  double const dy = m_Y - p.m_Y;
  double const dz = m_Z - p.m_Z;
  double const sq = dx * dx + dy * dy + dz * dz;
  if (!norvmath_detail::IsSquareSumFinite(sq)) return ScaledDist(dx, dy, dz, dist);
  dist = std::sqrt(sq);
  return Norv::ERR_OK;
}

inline Norv::ERR XYZ::Scale(double s, XYZ const& centre) {
  double const x = (m_X - centre.m_X) * s + centre.m_X;
  double const y = (m_Y - centre.m_Y) * s + centre.m_Y;
  double const z = (m_Z - centre.m_Z) * s + centre.m_Z;
  if (!norvmath_detail::AreFinite(x, y, z)) return Norv::ERR_FAIL;
  m_X = x;
  m_Y = y;
  m_Z = z;
  return Norv::ERR_OK;
}

// The conversions between points and vectors are inline and defined with CVector; including it
// here lets a file that includes only this header use them.
#include <norvmath/CVector.h>

#endif
