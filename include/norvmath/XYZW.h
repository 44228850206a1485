#ifndef NORVMATH_XYZW_H
#define NORVMATH_XYZW_H

#include <cmath>

#include <norvmath/CMT.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>
#include <norvmath/XYZ.h>

class CFiler;

/// A point with a fourth, homogeneous coordinate w; also the carrier of the four coefficients
/// (a, b, c, d) of a plane equation. The operations inherited from `XYZ` see only x, y and z;
/// the subscript, `IsSame`, `Init`, + and − here take w into account. A new point has w = 0.
class NORVMATH_EXPORT XYZW : public XYZ {
public:
  /// (0, 0, 0, 0): w is 0, not 1.
  XYZW() : XYZ(), m_W(0.0) {}
  XYZW(double x, double y, double z, double w) : XYZ(x, y, z), m_W(w) {}
  XYZW(XYZW const&) = default;
  ~XYZW() override {}

  /// Copies the four coordinates. `ERR_OK`.
  Norv::ERR operator=(XYZW const& p) {
    XYZ::operator=(static_cast<XYZ const&>(p));
    m_W = p.m_W;
    return Norv::ERR_OK;
  }

  /// Component-wise sum of all four coordinates.
  XYZW operator+(XYZW const& p) const {
    return XYZW(m_X + p.m_X, m_Y + p.m_Y, m_Z + p.m_Z, m_W + p.m_W);
  }
  /// Component-wise difference, this minus `p`, w included.
  XYZW operator-(XYZW const& p) const {
    return XYZW(m_X - p.m_X, m_Y - p.m_Y, m_Z - p.m_Z, m_W - p.m_W);
  }
  /// 0 → x, 1 → y, 2 → z, 3 → w; any other index → x.
  double operator[](unsigned int i) const { return i == 3 ? m_W : XYZ::operator[](i); }

  /// (0, 0, 0, 0). `ERR_OK`.
  Norv::ERR Init() {
    m_W = 0.0;
    return XYZ::Init();
  }
  /// `ERR_YES` when the Euclidean distance between the (x, y, z) parts is < dist and |w − p.w|
  /// < dist (both strictly), with dist = `CMT::GetTol().GetDist()`. Unlike `XYZ::IsSame` the
  /// first three coordinates are compared by their distance, not one by one.
  Norv::ERR IsSame(XYZW const& p) const {
    double const dist = CMT::GetTol().GetDist();
    double gap = 0.0;
    GetDistToPt(p, gap);
    return (gap < dist && std::fabs(m_W - p.m_W) < dist) ? Norv::ERR_YES : Norv::ERR_OK;
  }

  /// Cartesian point with weight w to homogeneous coordinates (x·w, y·w, z·w, w). `ERR_OK`.
  Norv::ERR TransToHomogen() {
    m_X *= m_W;
    m_Y *= m_W;
    m_Z *= m_W;
    return Norv::ERR_OK;
  }
  /// Homogeneous to Cartesian: when |w| > dist (strictly), x, y and z are multiplied by 1 / w
  /// (w stays); otherwise nothing changes. `ERR_OK` in both cases.
  Norv::ERR TransFromHomogenTo3D() {
    if (std::fabs(m_W) > CMT::GetTol().GetDist()) {
      double const r = 1.0 / m_W;
      m_X *= r;
      m_Y *= r;
      m_Z *= r;
    }
    return Norv::ERR_OK;
  }

  /// Record: m_X, m_Y, m_Z, m_W as four doubles. `ERR_OK`.
  Norv::ERR Save(CFiler* filer) const override;
  /// Reads the four coordinates straight into the members. `ERR_OK`.
  Norv::ERR Load(CFiler* filer) override;

  double m_W;
};

#endif
