#ifndef NORVMATH_CVECTOR_H
#define NORVMATH_CVECTOR_H

#include <cmath>

#include <norvmath/CMT.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>
#include <norvmath/XYZ.h>

class CFiler;
class CMatrix;
class CPlane;

/// A vector of three-dimensional space: three doubles, of any length.
///
/// |v| is √((x² + y²) + z²). "dist" is `CMT::GetTol().GetDist()` and "math" is
/// `CMT::GetTol().GetMath()`, both read at the moment of each test. The algebra is inline and
/// allocates nothing. Cross products are right-handed.
class NORVMATH_EXPORT CVector final {
public:
  /// The zero vector.
  CVector() : m_X(0.0), m_Y(0.0), m_Z(0.0) {}
  CVector(double x, double y, double z) : m_X(x), m_Y(y), m_Z(z) {}
  CVector(CVector const&) = default;
  /// The vector with the coordinates of `p`.
  CVector(XYZ const& p) : m_X(p.m_X), m_Y(p.m_Y), m_Z(p.m_Z) {}
  /// The vector from `from` to `to`: to − from.
  CVector(XYZ const& from, XYZ const& to)
      : m_X(to.m_X - from.m_X), m_Y(to.m_Y - from.m_Y), m_Z(to.m_Z - from.m_Z) {}
  /// Not virtual: a vector is never destroyed through a base pointer.
  ~CVector() = default;

  /// Copies the three components. `ERR_OK`.
  Norv::ERR operator=(CVector const& v) {
    m_X = v.m_X;
    m_Y = v.m_Y;
    m_Z = v.m_Z;
    return Norv::ERR_OK;
  }
  /// Sets the three components. `ERR_OK`.
  Norv::ERR Set(double x, double y, double z) {
    m_X = x;
    m_Y = y;
    m_Z = z;
    return Norv::ERR_OK;
  }
  /// The zero vector. `ERR_OK`.
  Norv::ERR Init() { return Set(0.0, 0.0, 0.0); }
  /// `p` receives the three components. `ERR_OK`.
  Norv::ERR GetPt(XYZ& p) const {
    p.m_X = m_X;
    p.m_Y = m_Y;
    p.m_Z = m_Z;
    return Norv::ERR_OK;
  }

  /// 0 → x, 1 → y; any other index (2 included) → z.
  double operator[](unsigned int i) const { return i == 0 ? m_X : (i == 1 ? m_Y : m_Z); }

  CVector operator+(CVector const& v) const {
    return CVector(m_X + v.m_X, m_Y + v.m_Y, m_Z + v.m_Z);
  }
  /// This vector minus `v`.
  CVector operator-(CVector const& v) const {
    return CVector(m_X - v.m_X, m_Y - v.m_Y, m_Z - v.m_Z);
  }
  CVector operator*(double s) const { return CVector(m_X * s, m_Y * s, m_Z * s); }

  /// `ERR_YES` when |v| > dist (strictly): a vector of length exactly dist is not legal.
  Norv::ERR IsLegal() const {
    return Length() > CMT::GetTol().GetDist() ? Norv::ERR_YES : Norv::ERR_OK;
  }
  /// `ERR_YES` when every component differs from that of `v` by less than dist (strictly).
  Norv::ERR IsSame(CVector const& v) const {
    double const dist = CMT::GetTol().GetDist();
    return (std::fabs(m_X - v.m_X) < dist && std::fabs(m_Y - v.m_Y) < dist &&
            std::fabs(m_Z - v.m_Z) < dist)
               ? Norv::ERR_YES
               : Norv::ERR_OK;
  }
  /// `IsSame` of unit copies of the two vectors. A copy too short to normalise is compared as
  /// it is, so two tiny vectors count as the same direction.
  Norv::ERR IsSameDir(CVector const& v) const {
    CVector a(*this);
    CVector b(v);
    a.Unit();
    b.Unit();
    return a.IsSame(b);
  }
  /// `ERR_YES` when |this × v| ≤ dist (not strict, not normalised: long vectors need a smaller
  /// angle). Opposite directions are parallel; a zero vector is parallel to every vector.
  Norv::ERR IsParl(CVector const& v) const {
    return Cross(v).Length() <= CMT::GetTol().GetDist() ? Norv::ERR_YES : Norv::ERR_OK;
  }
  /// `ERR_YES` when |this · v| ≤ 1000 × dist (not strict, not normalised). A zero vector is
  /// perpendicular to every vector.
  Norv::ERR IsPerp(CVector const& v) const {
    return std::fabs(Dot(v)) <= 1000.0 * CMT::GetTol().GetDist() ? Norv::ERR_YES : Norv::ERR_OK;
  }

  /// `len` = |v|. `ERR_OK`.
  Norv::ERR GetLength(double& len) const {
    len = Length();
    return Norv::ERR_OK;
  }
  /// Scales this vector to length `len` (a negative `len` reverses it): each component is
  /// divided by |v|, then multiplied by `len`. A vector with |v| ≤ math has no direction and
  /// becomes (0, 0, 0). `ERR_OK` in both cases.
  Norv::ERR SetLength(double const& len) {
    double const target = len;  // `len` may be one of our own components
    double const length = Length();
    if (length <= CMT::GetTol().GetMath()) return Init();
    m_X = m_X / length * target;
    m_Y = m_Y / length * target;
    m_Z = m_Z / length * target;
    return Norv::ERR_OK;
  }
  /// Normalises: each component divided by |v|. `ERR_FAIL` and no change when |v| ≤ math.
  Norv::ERR Unit() {
    double const length = Length();
    if (length <= CMT::GetTol().GetMath()) return Norv::ERR_FAIL;
    m_X /= length;
    m_Y /= length;
    m_Z /= length;
    return Norv::ERR_OK;
  }
  /// Negates every component (0 becomes −0). `ERR_OK`.
  Norv::ERR AntiDir() {
    m_X = -m_X;
    m_Y = -m_Y;
    m_Z = -m_Z;
    return Norv::ERR_OK;
  }

  /// `d` = x·v.x + y·v.y + z·v.z, summed in that order. `ERR_OK`.
  Norv::ERR GetDotProd(CVector const& v, double& d) const {
    d = Dot(v);
    return Norv::ERR_OK;
  }
  /// `out` = this × v = (y·v.z − z·v.y, z·v.x − x·v.z, x·v.y − y·v.x); `out` may be either
  /// operand. `ERR_OK`.
  Norv::ERR GetCrossProd(CVector const& v, CVector& out) const {
    out = Cross(v);
    return Norv::ERR_OK;
  }
  /// The scalar triple product `d` = (this × b) · c. `ERR_OK`.
  Norv::ERR GetHybrdProd(CVector const& b, CVector const& c, double& d) const {
    d = Cross(b).Dot(c);
    return Norv::ERR_OK;
  }
  /// The unsigned angle between the two vectors, in [0, π]: acos((this · v) / (|v| × |this|)),
  /// a cosine beyond ±1 through rounding clamped to 0 or π. When either length is < dist
  /// (strictly; a length equal to dist is measured), `ang` = −`CMT::GetInfinite` and the result
  /// is `ERR_FAIL`; else `ERR_OK`.
  Norv::ERR GetAngTo(CVector const& v, double& ang) const;
  /// `GetAngTo` the unit X, Y or Z axis, with its result and failure value.
  Norv::ERR GetAngToXAx(double& ang) const;
  Norv::ERR GetAngToYAx(double& ang) const;
  Norv::ERR GetAngToZAx(double& ang) const;
  /// The vector taken as a point and scaled about `centre`, as `XYZ::Scale`. `ERR_OK`.
  Norv::ERR Scale(double s, XYZ const& centre) {
    m_X = (m_X - centre.m_X) * s + centre.m_X;
    m_Y = (m_Y - centre.m_Y) * s + centre.m_Y;
    m_Z = (m_Z - centre.m_Z) * s + centre.m_Z;
    return Norv::ERR_OK;
  }

  /// This vector becomes its image under `m` applied as a vector: x·X + y·Y + z·Z with the axis
  /// rows of `m`, no translation. `ERR_OK`.
  Norv::ERR Trans(CMatrix const& m);
  /// `out` = the image of this vector under `m` as a vector; `out` may be `*this`. `ERR_OK`.
  Norv::ERR TransToMatPln(CMatrix const& m, CVector& out) const;
  /// `out` = the image of this vector under the inverse of `m` as a vector. A matrix without
  /// an inverse is applied as it is. `ERR_OK` in both cases.
  Norv::ERR TransToWcPln(CMatrix const& m, CVector& out) const;
  /// Turns this vector by `ang` radians about `axis` (normalised; a too-short axis is passed on
  /// as it is), counter-clockwise seen from the tip of `axis`. `ang` must lie in [0, 2π] (both
  /// ends accepted, no reduction, no snapping): outside it, or NaN, `ERR_FAIL` and no change;
  /// else `ERR_OK`.
  Norv::ERR Rotate(double ang, CVector const& axis);

  /// `out` = the projection of this vector onto `pl`: the projection of its tip (x, y, z) minus
  /// that of the origin, which for the unit normal n is v − (v · n) n. `ERR_FAIL` with `out`
  /// unchanged when the plane's coefficients are degenerate. `ERR_OK` otherwise.
  Norv::ERR GetProjVec(CPlane const& pl, CVector& out) const;
  /// `out` = the mirror image of this vector in `pl` (the mirror matrix of `pl` applied as a
  /// vector): only the plane's normal matters, not its position. `ERR_OK`.
  Norv::ERR Mirror(CPlane const& pl, CVector& out) const;

  /// Record: m_X, m_Y, m_Z as three doubles. `ERR_OK`.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads m_X, m_Y, m_Z straight into the members. `ERR_OK`.
  virtual Norv::ERR Load(CFiler* filer);

  /// this · v = x·v.x + y·v.y + z·v.z, summed in that order (the value `GetDotProd` writes).
  double Dot(CVector const& v) const { return m_X * v.m_X + m_Y * v.m_Y + m_Z * v.m_Z; }
  /// this × v, right-handed (the value `GetCrossProd` writes).
  CVector Cross(CVector const& v) const {
    return CVector(m_Y * v.m_Z - m_Z * v.m_Y, m_Z * v.m_X - m_X * v.m_Z, m_X * v.m_Y - m_Y * v.m_X);
  }
  /// |v| = √((x² + y²) + z²) (the value `GetLength` writes).
  double Length() const { return std::sqrt(m_X * m_X + m_Y * m_Y + m_Z * m_Z); }

  double m_X;
  double m_Y;
  double m_Z;
};

// The point's conversions from and to a vector need both classes complete.
inline XYZ::XYZ(CVector const& v) : m_X(v.m_X), m_Y(v.m_Y), m_Z(v.m_Z) {}

inline Norv::ERR XYZ::GetVec(CVector& v) const {
  v.m_X = m_X;
  v.m_Y = m_Y;
  v.m_Z = m_Z;
  return Norv::ERR_OK;
}

#endif
