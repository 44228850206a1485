#ifndef NORVMATH_CVECTOR_H
#define NORVMATH_CVECTOR_H

#include <cmath>
#include <iosfwd>

#include <norvmath/CMT.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>
#include <norvmath/XYZ.h>

class CFiler;
class CMatrix;
class CPlane;

/// A vector of three-dimensional space: three doubles, of any length.
///
/// Operations return `ERR_OK` unless stated; predicates answer `ERR_YES` or `ERR_OK`; on
/// `ERR_FAIL` the vector and the outputs are untouched. |v| is √((x² + y²) + z²). "dist" is
/// `CMT::GetTol().GetDist()` and "math" `CMT::GetTol().GetMath()`, both read at every call; no
/// guard lets NaN through. Cross products are right-handed. The algebra is inline and allocates
/// nothing.
class NORVMATH_EXPORT CVector final {
public:
  /// The zero vector.
  CVector();
  /// The vector (x, y, z).
  CVector(double x, double y, double z);
  /// Copies the three components.
  CVector(CVector const&) = default;
  /// The vector with the coordinates of `p`.
  CVector(XYZ const& p);
  /// The vector from `from` to `to`: to − from.
  CVector(XYZ const& from, XYZ const& to);
  ~CVector() = default;

  /// Copies the three components; returns `ERR_OK` (a result code, not a reference).
  Norv::ERR operator=(CVector const& v);
  /// Stores the three components.
  Norv::ERR Set(double x, double y, double z);
  /// The zero vector.
  Norv::ERR Init();
  /// `p` receives the three components.
  Norv::ERR GetPt(XYZ& p) const;

  /// 0 → x, 1 → y; any other index (2 included) → z.
  double operator[](unsigned int i) const;

  /// This vector plus `v`.
  CVector operator+(CVector const& v) const;
  /// This vector minus `v`.
  CVector operator-(CVector const& v) const;
  /// Every component times `s`.
  CVector operator*(double s) const;
  /// Every component negated (0 becomes −0), as `AntiDir`.
  CVector operator-() const;
  /// `*this = *this + v`.
  CVector& operator+=(CVector const& v);
  /// `*this = *this - v`.
  CVector& operator-=(CVector const& v);
  /// `*this = *this * s`.
  CVector& operator*=(double s);
  /// Every component divided by `d`, the plain IEEE division: no tolerance, so a zero `d`
  /// gives infinite or NaN components (`XYZ::operator/` is the point's, with its own rule).
  CVector& operator/=(double d);
  /// Every component divided by `d`, as `operator/=` (plain IEEE division).
  CVector operator/(double d) const;
  /// Exact equality: the three components equal as doubles (0 equals −0, NaN equals nothing).
  /// `IsSame` is the test within the distance tolerance.
  bool operator==(CVector const& v) const;
  /// `!(*this == v)`.
  bool operator!=(CVector const& v) const;

  /// `ERR_YES` when |v| > dist (strictly): a vector of length exactly dist is not legal.
  Norv::ERR IsLegal() const;
  /// `ERR_YES` when every component differs from that of `v` by less than dist (strictly).
  Norv::ERR IsSame(CVector const& v) const;
  /// `IsSame` of unit copies of the two vectors. A copy too short to normalise is compared as
  /// it is, so two tiny vectors count as the same direction.
  Norv::ERR IsSameDir(CVector const& v) const;
  /// `ERR_YES` when |this × v| ≤ dist (not strict, not normalised: long vectors need a smaller
  /// angle). Opposite directions are parallel; a zero vector is parallel to every vector.
  Norv::ERR IsParl(CVector const& v) const;
  /// `ERR_YES` when |this · v| ≤ 1000 × dist (not strict, not normalised). A zero vector is
  /// perpendicular to every vector.
  Norv::ERR IsPerp(CVector const& v) const;

  /// `len` = |v|.
  Norv::ERR GetLength(double& len) const;
  /// Scales this vector to length `len` (a negative `len` reverses it): each component is
  /// divided by |v|, then multiplied by `len`. A vector with |v| ≤ math has no direction and
  /// becomes (0, 0, 0), with `ERR_OK`. `len` may be one of the vector's own components.
  /// \retval ERR_FAIL when `len` or |v| is NaN or infinite; the vector untouched.
  Norv::ERR SetLength(double const& len);
  /// Normalises: each component divided by |v|.
  /// \retval ERR_FAIL when |v| ≤ math, or |v| is NaN or infinite; the vector untouched.
  Norv::ERR Unit();
  /// `out` = this vector normalised, exactly what `Unit` leaves; `out` may be `*this`.
  /// \retval ERR_FAIL where `Unit` fails; `out` untouched.
  Norv::ERR GetUnit(CVector& out) const;
  /// Negates every component (0 becomes −0).
  Norv::ERR AntiDir();

  /// `d` = x·v.x + y·v.y + z·v.z, summed in that order.
  Norv::ERR GetDotProd(CVector const& v, double& d) const;
  /// `out` = this × v = (y·v.z − z·v.y, z·v.x − x·v.z, x·v.y − y·v.x); `out` may be either
  /// operand. No check: a component beyond the largest double is infinite (a finiteness test
  /// costs a tenth of its time or more); `GetHybrdProd` is the checked triple product.
  Norv::ERR GetCrossProd(CVector const& v, CVector& out) const;
  /// The scalar triple product `d` = (this × b) · c. Where the cross product or the sum
  /// overflows, the three vectors are first scaled by powers of two (exact), so a triple product
  /// that is a finite double comes out finite: (2^600, 0, 0), (0, 2^600, 0), (0, 0, 2^-600)
  /// give 2^600.
  /// \retval ERR_FAIL when the triple product is beyond the largest double, or a component is
  /// NaN or infinite; `d` untouched.
  Norv::ERR GetHybrdProd(CVector const& b, CVector const& c, double& d) const;
  /// The unsigned angle between the two vectors, in [0, π]: acos of the cosine
  /// (this · v) / (|v| × |this|) where that is well conditioned, asin of the sine
  /// |this × v| / (|v| × |this|) within π/4 of 0 or π. Within a few ulps at every angle, 0 for
  /// the same direction and π for opposite ones; it does not depend on the order of the vectors.
  /// \retval ERR_FAIL when either length is < dist (strictly; a length equal to dist is
  /// measured), NaN or infinite; `ang` is then −`CMT::GetInfinite`.
  Norv::ERR GetAngTo(CVector const& v, double& ang) const;
  /// `GetAngTo` the unit X, Y or Z axis, with its result and failure value.
  Norv::ERR GetAngToXAx(double& ang) const;
  /// \copydoc GetAngToXAx
  Norv::ERR GetAngToYAx(double& ang) const;
  /// \copydoc GetAngToXAx
  Norv::ERR GetAngToZAx(double& ang) const;
  /// The vector taken as a point and scaled about `centre`, as `XYZ::Scale`.
  /// \retval ERR_FAIL when the scaled vector is not finite; the vector untouched.
  Norv::ERR Scale(double s, XYZ const& centre);

  /// This vector becomes its image under `m` applied as a vector: x·X + y·Y + z·Z with the axis
  /// rows of `m`, no translation.
  Norv::ERR Trans(CMatrix const& m);
  /// `out` = the image of this vector under `m` as a vector; `out` may be `*this`.
  Norv::ERR TransToMatPln(CMatrix const& m, CVector& out) const;
  /// `out` = the image of this vector under the inverse of `m` as a vector. A matrix without an
  /// inverse is applied as it is, with `ERR_OK`.
  Norv::ERR TransToWcPln(CMatrix const& m, CVector& out) const;
  /// Turns this vector by `ang` radians about `axis` (normalised; a too-short axis is passed on
  /// as it is), counter-clockwise seen from the tip of `axis`. No reduction, no snapping.
  /// \retval ERR_FAIL when `ang` is outside [0, 2π] (both ends accepted) or NaN, and when the
  /// turned vector is not finite (a component beyond the largest double); unchanged.
  Norv::ERR Rotate(double ang, CVector const& axis);

  /// `out` = the orthogonal projection of this vector onto the plane `pl`, v − (v·N / N·N) N
  /// with N = (a, b, c) its coefficients: only the normal matters, not the position. When
  /// N·N ≤ dist (degenerate coefficients) it is the projected tip minus the projected origin
  /// (`XYZ::GetProjPt`): on the plane of zero coefficients, where every point lies, v itself.
  /// \retval ERR_FAIL when that projection of the tip or of the origin fails, N·N is NaN, or
  /// the projection is not a finite vector (v·N overflowing); `out` untouched.
  Norv::ERR GetProjVec(CPlane const& pl, CVector& out) const;
  /// `out` = the mirror image of this vector in `pl` (the mirror matrix of `pl` applied as a
  /// vector): only the plane's normal matters, not its position.
  /// \retval ERR_FAIL when the image is not a finite vector (a component beyond the largest
  /// double, or an input NaN or infinite); `out` untouched.
  Norv::ERR Mirror(CPlane const& pl, CVector& out) const;

  /// Record: m_X, m_Y, m_Z as three doubles.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads m_X, m_Y, m_Z straight into the members; a read that fills nothing keeps the member.
  virtual Norv::ERR Load(CFiler* filer);

  /// this · v = x·v.x + y·v.y + z·v.z, summed in that order (the value `GetDotProd` writes).
  double Dot(CVector const& v) const;
  /// this × v, right-handed (the value `GetCrossProd` writes).
  CVector Cross(CVector const& v) const;
  /// |v| = √((x² + y²) + z²) (the value `GetLength` writes).
  double Length() const;

  /// The components x, y and z.
  double m_X;
  /// \copydoc m_X
  double m_Y;
  /// \copydoc m_X
  double m_Z;

private:
  /// `GetHybrdProd` where the plain product overflows: a, b and c scaled by powers of two, the
  /// product scaled back; `ERR_FAIL` with `d` untouched when it is not finite.
  static Norv::ERR ScaledHybrdProd(CVector const& a, CVector const& b, CVector const& c, double& d);
};

/// s × v, the same as v × s.
CVector operator*(double s, CVector const& v);

/// Writes `CVector(x, y, z)`, every component in its shortest form that reads back to the same
/// double.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, CVector const& v);

inline CVector::CVector() : m_X(0.0), m_Y(0.0), m_Z(0.0) {}

inline CVector::CVector(double x, double y, double z) : m_X(x), m_Y(y), m_Z(z) {}

inline CVector::CVector(XYZ const& p) : m_X(p.m_X), m_Y(p.m_Y), m_Z(p.m_Z) {}

inline CVector::CVector(XYZ const& from, XYZ const& to)
    : m_X(to.m_X - from.m_X), m_Y(to.m_Y - from.m_Y), m_Z(to.m_Z - from.m_Z) {}

inline Norv::ERR CVector::operator=(CVector const& v) {
  m_X = v.m_X;
  m_Y = v.m_Y;
  m_Z = v.m_Z;
  return Norv::ERR_OK;
}

inline Norv::ERR CVector::Set(double x, double y, double z) {
  m_X = x;
  m_Y = y;
  m_Z = z;
  return Norv::ERR_OK;
}

inline Norv::ERR CVector::Init() { return Set(0.0, 0.0, 0.0); }

inline Norv::ERR CVector::GetPt(XYZ& p) const {
  p.m_X = m_X;
  p.m_Y = m_Y;
  p.m_Z = m_Z;
  return Norv::ERR_OK;
}

inline double CVector::operator[](unsigned int i) const {
  return i == 0 ? m_X : (i == 1 ? m_Y : m_Z);
}

inline CVector CVector::operator+(CVector const& v) const {
  return CVector(m_X + v.m_X, m_Y + v.m_Y, m_Z + v.m_Z);
}

inline CVector CVector::operator-(CVector const& v) const {
  return CVector(m_X - v.m_X, m_Y - v.m_Y, m_Z - v.m_Z);
}

inline CVector CVector::operator*(double s) const { return CVector(m_X * s, m_Y * s, m_Z * s); }

inline CVector CVector::operator-() const { return CVector(-m_X, -m_Y, -m_Z); }

inline CVector& CVector::operator+=(CVector const& v) {
  m_X += v.m_X;
  m_Y += v.m_Y;
  m_Z += v.m_Z;
  return *this;
}

inline CVector& CVector::operator-=(CVector const& v) {
  m_X -= v.m_X;
  m_Y -= v.m_Y;
  m_Z -= v.m_Z;
  return *this;
}

inline CVector& CVector::operator*=(double s) {
  m_X *= s;
  m_Y *= s;
  m_Z *= s;
  return *this;
}

inline CVector& CVector::operator/=(double d) {
  m_X /= d;
  m_Y /= d;
  m_Z /= d;
  return *this;
}

inline CVector CVector::operator/(double d) const { return CVector(m_X / d, m_Y / d, m_Z / d); }

inline bool CVector::operator==(CVector const& v) const {
  return Norv::IsSameDouble(m_X, v.m_X) && Norv::IsSameDouble(m_Y, v.m_Y) &&
         Norv::IsSameDouble(m_Z, v.m_Z);
}

inline bool CVector::operator!=(CVector const& v) const { return !(*this == v); }

inline CVector operator*(double s, CVector const& v) { return v * s; }

inline Norv::ERR CVector::IsLegal() const {
  return Length() > CMT::GetTol().GetDist() ? Norv::ERR_YES : Norv::ERR_OK;
}

inline Norv::ERR CVector::GetLength(double& len) const {
  len = Length();
  return Norv::ERR_OK;
}

inline Norv::ERR CVector::SetLength(double const& len) {
  double const target = len;  // read before a component it may alias changes
  double const length = Length();
  if (!std::isfinite(target) || !std::isfinite(length)) return Norv::ERR_FAIL;
  if (length <= CMT::GetTol().GetMath()) return Init();
  m_X = m_X / length * target;
  m_Y = m_Y / length * target;
  m_Z = m_Z / length * target;
  return Norv::ERR_OK;
}

inline Norv::ERR CVector::Unit() {
  double const length = Length();
  if (!(length > CMT::GetTol().GetMath() && std::isfinite(length))) return Norv::ERR_FAIL;
  m_X /= length;
  m_Y /= length;
  m_Z /= length;
  return Norv::ERR_OK;
}

inline Norv::ERR CVector::GetUnit(CVector& out) const {
  CVector unit(*this);
  if (unit.Unit() != Norv::ERR_OK) return Norv::ERR_FAIL;
  out = unit;
  return Norv::ERR_OK;
}

inline Norv::ERR CVector::AntiDir() {
  m_X = -m_X;
  m_Y = -m_Y;
  m_Z = -m_Z;
  return Norv::ERR_OK;
}

inline Norv::ERR CVector::GetDotProd(CVector const& v, double& d) const {
  d = Dot(v);
  return Norv::ERR_OK;
}

inline Norv::ERR CVector::GetCrossProd(CVector const& v, CVector& out) const {
  out = Cross(v);
  return Norv::ERR_OK;
}

inline Norv::ERR CVector::GetHybrdProd(CVector const& b, CVector const& c, double& d) const {
  // An overflow anywhere in the plain product leaves it infinite or NaN (∞ · 0, ∞ − ∞).
  double const plain = Cross(b).Dot(c);
  if (!(plain - plain == 0.0)) return ScaledHybrdProd(*this, b, c, d);
  d = plain;
  return Norv::ERR_OK;
}

inline Norv::ERR CVector::Scale(double s, XYZ const& centre) {
  XYZ p(*this);
  Norv::ERR const code = p.Scale(s, centre);
  if (code == Norv::ERR_OK) p.GetVec(*this);
  return code;
}

inline double CVector::Dot(CVector const& v) const {
#if defined(__GNUC__)
  // y·v.y and z·v.z as one two-lane product of the compiler's vector type (each lane the same
  // IEEE product, one packed multiply where the target has one), then the sum in the
  // documented order: the same bits as the scalar form, in fewer instructions.
  typedef double Pair __attribute__((vector_size(16)));
  Pair const yz = Pair{m_Y, m_Z} * Pair{v.m_Y, v.m_Z};
  return (m_X * v.m_X + yz[0]) + yz[1];
#else
  return m_X * v.m_X + m_Y * v.m_Y + m_Z * v.m_Z;
#endif
}

inline CVector CVector::Cross(CVector const& v) const {
  return CVector(m_Y * v.m_Z - m_Z * v.m_Y, m_Z * v.m_X - m_X * v.m_Z, m_X * v.m_Y - m_Y * v.m_X);
}

inline double CVector::Length() const { return std::sqrt(m_X * m_X + m_Y * m_Y + m_Z * m_Z); }

// The point's conversions from and to a vector need both classes complete.
inline XYZ::XYZ(CVector const& v) : m_X(v.m_X), m_Y(v.m_Y), m_Z(v.m_Z) {}

inline Norv::ERR XYZ::GetVec(CVector& v) const {
  v.m_X = m_X;
  v.m_Y = m_Y;
  v.m_Z = m_Z;
  return Norv::ERR_OK;
}

#endif
