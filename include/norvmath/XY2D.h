#ifndef NORVMATH_XY2D_H
#define NORVMATH_XY2D_H

#include <cmath>
#include <iosfwd>

#include <norvmath/CMT.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>

class CFiler;
class CMatrix;
class XYZ;

/// A point of the plane: two doubles. Built from three coordinates or from an `XYZ`, it keeps
/// x and y and drops z.
///
/// Operations return `ERR_OK` unless stated; predicates answer `ERR_YES` or `ERR_OK`. No
/// operation fails. "dist" is `CMT::GetTol().GetDist()`, read at every call.
class NORVMATH_EXPORT XY2D {
public:
  /// (0, 0).
  XY2D();
  /// The point (x, y).
  XY2D(double x, double y);
  /// (x, y); `z` is ignored.
  XY2D(double x, double y, double z);
  /// Copies both coordinates.
  XY2D(XY2D const&) = default;
  /// (p.x, p.y); the z of `p` is dropped.
  XY2D(XYZ const& p);
  virtual ~XY2D() = default;

  /// Copies x and y; returns `ERR_OK` (a result code, not a reference).
  Norv::ERR operator=(XY2D const& p);
  /// Copies x and y of `p`; its z is dropped.
  Norv::ERR operator=(XYZ const& p);

  /// 1 → y; any other index (0 included) → x.
  double operator[](unsigned int i) const;

  /// (x + p.x, y + p.y).
  XY2D operator+(XY2D const& p) const;
  /// (x − p.x, y − p.y).
  XY2D operator-(XY2D const& p) const;
  /// Both coordinates times `s`.
  XY2D operator*(double s) const;
  /// The point `*this /= d` leaves, the infinite point included.
  XY2D operator/(double d) const;
  /// Both coordinates negated (0 becomes −0).
  XY2D operator-() const;
  /// `*this = *this * s`.
  XY2D& operator*=(double s);
  /// Both coordinates divided by `d`, as `XYZ::operator/` divides the point (x, y, 0): when
  /// |d| < dist (strictly) or `d` is NaN, the point becomes (+infinite, +infinite) with
  /// `CMT::GetInfinite`.
  XY2D& operator/=(double d);

  /// Stores both coordinates.
  Norv::ERR Set(double x, double y);
  /// Sets x and y; `z` is ignored.
  Norv::ERR Set(double x, double y, double z);
  /// Writes x and y through the pointers, which must be valid.
  Norv::ERR Get(double* x, double* y) const;
  /// Writes x, y and 0 (the plane's z) through the pointers.
  Norv::ERR Get(double* x, double* y, double* z) const;
  /// (0, 0).
  Norv::ERR Init();
  /// Exact equality: both coordinates equal as doubles (0 equals −0, NaN equals nothing).
  /// `IsSame` is the test within the distance tolerance.
  bool operator==(XY2D const& p) const;
  /// `!(*this == p)`.
  bool operator!=(XY2D const& p) const;
  /// Always `ERR_YES`.
  Norv::ERR IsLegal() const;
  /// `ERR_YES` when x and y each differ from those of `p` by less than dist (strictly), as
  /// `XYZ::IsSame` of (x, y, 0) and (p.x, p.y, 0).
  Norv::ERR IsSame(XY2D const& p) const;
  /// Each coordinate c becomes (c − centre.c) × s + centre.c; any `s`.
  /// \retval ERR_FAIL when the scaled point is not finite (a coordinate beyond the largest
  /// double, or a NaN or infinite input); the point untouched.
  Norv::ERR Scale(double s, XY2D const& centre);
  /// Maps (x, y, 0) by `m` as a point (x·X + y·Y + O) and keeps the first two coordinates of
  /// the image; its z is dropped.
  Norv::ERR Trans(CMatrix const& m);

  /// Record: m_X, m_Y as two doubles.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads m_X, m_Y straight into the members; a read that fills nothing keeps the member.
  virtual Norv::ERR Load(CFiler* filer);

  /// The coordinates x and y.
  double m_X;
  /// \copydoc m_X
  double m_Y;
};

/// s × p, the same as p × s.
XY2D operator*(double s, XY2D const& p);

/// Writes `XY2D(x, y)`, each coordinate in its shortest form that reads back to the same double.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, XY2D const& p);

inline XY2D::XY2D() : m_X(0.0), m_Y(0.0) {}

inline XY2D::XY2D(double x, double y) : m_X(x), m_Y(y) {}

inline XY2D::XY2D(double x, double y, double /*z*/) : m_X(x), m_Y(y) {}

inline Norv::ERR XY2D::operator=(XY2D const& p) {
  m_X = p.m_X;
  m_Y = p.m_Y;
  return Norv::ERR_OK;
}

inline double XY2D::operator[](unsigned int i) const { return i == 1 ? m_Y : m_X; }

inline XY2D XY2D::operator+(XY2D const& p) const { return XY2D(m_X + p.m_X, m_Y + p.m_Y); }

inline XY2D XY2D::operator-(XY2D const& p) const { return XY2D(m_X - p.m_X, m_Y - p.m_Y); }

inline XY2D XY2D::operator*(double s) const { return XY2D(m_X * s, m_Y * s); }

inline XY2D XY2D::operator/(double d) const {
  XY2D quotient(*this);
  quotient /= d;
  return quotient;
}

inline XY2D XY2D::operator-() const { return XY2D(-m_X, -m_Y); }

inline XY2D& XY2D::operator*=(double s) {
  m_X *= s;
  m_Y *= s;
  return *this;
}

inline XY2D& XY2D::operator/=(double d) {
  if (!(std::fabs(d) >= CMT::GetTol().GetDist())) {
    m_X = CMT::GetInfinite();
    m_Y = CMT::GetInfinite();
    return *this;
  }
  m_X /= d;
  m_Y /= d;
  return *this;
}

inline XY2D operator*(double s, XY2D const& p) { return p * s; }

inline Norv::ERR XY2D::Set(double x, double y) {
  m_X = x;
  m_Y = y;
  return Norv::ERR_OK;
}

inline Norv::ERR XY2D::Set(double x, double y, double /*z*/) { return Set(x, y); }

inline Norv::ERR XY2D::Get(double* x, double* y) const {
  *x = m_X;
  *y = m_Y;
  return Norv::ERR_OK;
}

inline Norv::ERR XY2D::Get(double* x, double* y, double* z) const {
  *z = 0.0;
  return Get(x, y);
}

inline Norv::ERR XY2D::Init() { return Set(0.0, 0.0); }

inline bool XY2D::operator==(XY2D const& p) const {
  return Norv::IsSameDouble(m_X, p.m_X) && Norv::IsSameDouble(m_Y, p.m_Y);
}

inline bool XY2D::operator!=(XY2D const& p) const { return !(*this == p); }

inline Norv::ERR XY2D::IsLegal() const { return Norv::ERR_YES; }

inline Norv::ERR XY2D::Scale(double s, XY2D const& centre) {
  double const x = (m_X - centre.m_X) * s + centre.m_X;
  double const y = (m_Y - centre.m_Y) * s + centre.m_Y;
  if (!((x - x) + (y - y) == 0.0)) return Norv::ERR_FAIL;  // c − c is NaN for c not finite
  m_X = x;
  m_Y = y;
  return Norv::ERR_OK;
}

#endif
