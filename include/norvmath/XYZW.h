#ifndef NORVMATH_XYZW_H
#define NORVMATH_XYZW_H

#include <cmath>
#include <iosfwd>
#include <limits>

#include <norvmath/CMT.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>
#include <norvmath/XYZ.h>

class CFiler;

/// A point with a fourth, homogeneous coordinate w; also the carrier of the four coefficients
/// (a, b, c, d) of a plane equation. A new point has w = 0.
///
/// Operations return `ERR_OK` unless stated; predicates answer `ERR_YES` or `ERR_OK`. No
/// operation fails. "dist" is `CMT::GetTol().GetDist()`, read at every call. The operations
/// inherited from `XYZ` see only x, y and z: among them `*`, `/`, `*=`, `/=` and s × p, which
/// scale the point and keep w. The subscript, `IsSame`, `Init` and the additive operators (+, −,
/// +=, −=, unary −) here take w into account.
class NORVMATH_EXPORT XYZW : public XYZ {
public:
  /// (0, 0, 0, 0): w is 0, not 1.
  XYZW();
  /// The point (x, y, z) with weight w.
  XYZW(double x, double y, double z, double w);
  /// Copies the four coordinates.
  XYZW(XYZW const&) = default;
  ~XYZW() override = default;

  /// Copies the four coordinates; returns `ERR_OK` (a result code, not a reference).
  Norv::ERR operator=(XYZW const& p);

  /// Component-wise sum of all four coordinates.
  XYZW operator+(XYZW const& p) const;
  /// Component-wise difference, this minus `p`, w included.
  XYZW operator-(XYZW const& p) const;
  /// All four coordinates negated (0 becomes −0): the same point, or the same plane, in the
  /// homogeneous sense.
  XYZW operator-() const;
  /// `*this = *this + p`, w included.
  XYZW& operator+=(XYZW const& p);
  /// `*this = *this - p`, w included.
  XYZW& operator-=(XYZW const& p);
  /// 0 → x, 1 → y, 2 → z, 3 → w; any other index → x.
  double operator[](unsigned int i) const;

  /// (0, 0, 0, 0).
  Norv::ERR Init();
  /// `ERR_YES` when the Euclidean distance between the (x, y, z) parts is < dist and |w − p.w|
  /// < dist (both strictly). Unlike `XYZ::IsSame` the first three coordinates are compared by
  /// their distance, not one by one.
  Norv::ERR IsSame(XYZW const& p) const;

  /// Exact equality of the four coordinates as doubles (NaN equals nothing); it hides the
  /// point's, so that w is never left out.
  bool operator==(XYZW const& p) const;
  /// `!(*this == p)`.
  bool operator!=(XYZW const& p) const;

  /// Cartesian point with weight w to homogeneous coordinates (x·w, y·w, z·w, w).
  /// \retval ERR_FAIL when a product is not finite (beyond the largest double, or a NaN or
  /// infinite input); the point untouched.
  Norv::ERR TransToHomogen();
  /// Homogeneous to Cartesian: when |w| > dist (strictly), x, y and z are multiplied by 1 / w
  /// (w stays); otherwise (NaN included) nothing changes, with `ERR_OK`.
  /// \retval ERR_FAIL when |w| > dist and a product is not finite; the point untouched.
  Norv::ERR TransFromHomogenTo3D();

  /// Record: m_X, m_Y, m_Z, m_W as four doubles.
  Norv::ERR Save(CFiler* filer) const override;
  /// Reads the four coordinates straight into the members.
  Norv::ERR Load(CFiler* filer) override;

  /// The fourth coordinate w.
  double m_W;

private:
  /// x, y and z multiplied by r when the three products are finite; `ERR_FAIL`, untouched, else.
  Norv::ERR ScaleIfFinite(double r);
};

/// Writes `XYZW(x, y, z, w)`, every coordinate in its shortest form that reads back to the same
/// double.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, XYZW const& p);

inline XYZW::XYZW() : XYZ(), m_W(0.0) {}

inline XYZW::XYZW(double x, double y, double z, double w) : XYZ(x, y, z), m_W(w) {}

inline Norv::ERR XYZW::operator=(XYZW const& p) {
  XYZ::operator=(static_cast<XYZ const&>(p));
  m_W = p.m_W;
  return Norv::ERR_OK;
}

inline XYZW XYZW::operator+(XYZW const& p) const {
  return XYZW(m_X + p.m_X, m_Y + p.m_Y, m_Z + p.m_Z, m_W + p.m_W);
}

inline XYZW XYZW::operator-(XYZW const& p) const {
  return XYZW(m_X - p.m_X, m_Y - p.m_Y, m_Z - p.m_Z, m_W - p.m_W);
}

inline XYZW XYZW::operator-() const { return XYZW(-m_X, -m_Y, -m_Z, -m_W); }

inline XYZW& XYZW::operator+=(XYZW const& p) {
  XYZ::operator+=(p);
  m_W += p.m_W;
  return *this;
}

inline XYZW& XYZW::operator-=(XYZW const& p) {
  XYZ::operator-=(p);
  m_W -= p.m_W;
  return *this;
}

inline double XYZW::operator[](unsigned int i) const { return i == 3 ? m_W : XYZ::operator[](i); }

inline Norv::ERR XYZW::Init() {
  m_W = 0.0;
  return XYZ::Init();
}

inline bool XYZW::operator==(XYZW const& p) const {
  return XYZ::operator==(p) && Norv::IsSameDouble(m_W, p.m_W);
}

inline bool XYZW::operator!=(XYZW const& p) const { return !(*this == p); }

inline Norv::ERR XYZW::IsSame(XYZW const& p) const {
  double const dist = CMT::GetTol().GetDist();
  double gap = std::numeric_limits<double>::infinity();  // a refused distance is far
  GetDistToPt(p, gap);
  return (gap < dist && std::fabs(m_W - p.m_W) < dist) ? Norv::ERR_YES : Norv::ERR_OK;
}

inline Norv::ERR XYZW::TransToHomogen() { return ScaleIfFinite(m_W); }

inline Norv::ERR XYZW::TransFromHomogenTo3D() {
  if (std::fabs(m_W) > CMT::GetTol().GetDist()) {
    return ScaleIfFinite(1.0 / m_W);
  }
  return Norv::ERR_OK;
}

inline Norv::ERR XYZW::ScaleIfFinite(double r) {
  double const x = m_X * r;
  double const y = m_Y * r;
  double const z = m_Z * r;
  if (!norvmath_detail::AreFinite(x, y, z)) return Norv::ERR_FAIL;
  m_X = x;
  m_Y = y;
  m_Z = z;
  return Norv::ERR_OK;
}

#endif
