#ifndef NORVMATH_XY2D_H
#define NORVMATH_XY2D_H

#include <cmath>

#include <norvmath/CMT.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>

class CFiler;
class CMatrix;
class XYZ;

/// A point of the plane: two doubles. Built from three coordinates or from an `XYZ`, it keeps
/// x and y and drops z. "dist" is `CMT::GetTol().GetDist()`, read at each test.
class NORVMATH_EXPORT XY2D {
public:
  /// (0, 0).
  XY2D() : m_X(0.0), m_Y(0.0) {}
  XY2D(double x, double y) : m_X(x), m_Y(y) {}
  /// (x, y); `z` is ignored.
  XY2D(double x, double y, double /*z*/) : m_X(x), m_Y(y) {}
  XY2D(XY2D const&) = default;
  /// (p.x, p.y); the z of `p` is dropped.
  XY2D(XYZ const& p);
  virtual ~XY2D() {}

  /// Copies x and y. `ERR_OK`.
  Norv::ERR operator=(XY2D const& p) {
    m_X = p.m_X;
    m_Y = p.m_Y;
    return Norv::ERR_OK;
  }
  /// Copies x and y of `p`; its z is dropped. `ERR_OK`.
  Norv::ERR operator=(XYZ const& p);

  /// 1 → y; any other index (0 included) → x.
  double operator[](unsigned int i) const { return i == 1 ? m_Y : m_X; }

  /// Sets x and y. `ERR_OK`.
  Norv::ERR Set(double x, double y) {
    m_X = x;
    m_Y = y;
    return Norv::ERR_OK;
  }
  /// Sets x and y; `z` is ignored. `ERR_OK`.
  Norv::ERR Set(double x, double y, double /*z*/) { return Set(x, y); }
  /// Writes x and y through the pointers, which must be valid. `ERR_OK`.
  Norv::ERR Get(double* x, double* y) const {
    *x = m_X;
    *y = m_Y;
    return Norv::ERR_OK;
  }
  /// Writes x, y and 0 (the plane's z) through the pointers. `ERR_OK`.
  Norv::ERR Get(double* x, double* y, double* z) const {
    *z = 0.0;
    return Get(x, y);
  }
  /// (0, 0). `ERR_OK`.
  Norv::ERR Init() { return Set(0.0, 0.0); }
  /// Always `ERR_YES`.
  Norv::ERR IsLegal() const { return Norv::ERR_YES; }
  /// `ERR_YES` when x and y each differ from those of `p` by less than dist (strictly), as
  /// `XYZ::IsSame` of (x, y, 0) and (p.x, p.y, 0). Else `ERR_OK`.
  Norv::ERR IsSame(XY2D const& p) const {
    double const dist = CMT::GetTol().GetDist();
    return (std::fabs(m_X - p.m_X) < dist && std::fabs(m_Y - p.m_Y) < dist) ? Norv::ERR_YES
                                                                            : Norv::ERR_OK;
  }
  /// Each coordinate c becomes (c − centre.c) × s + centre.c; any `s`. `ERR_OK`.
  Norv::ERR Scale(double s, XY2D const& centre) {
    m_X = (m_X - centre.m_X) * s + centre.m_X;
    m_Y = (m_Y - centre.m_Y) * s + centre.m_Y;
    return Norv::ERR_OK;
  }
  /// Maps (x, y, 0) by `m` as a point (x·X + y·Y + O) and keeps the first two coordinates of
  /// the image; its z is dropped. `ERR_OK`.
  Norv::ERR Trans(CMatrix const& m);

  /// Record: m_X, m_Y as two doubles. `ERR_OK`.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads m_X, m_Y straight into the members. `ERR_OK`.
  virtual Norv::ERR Load(CFiler* filer);

  double m_X;
  double m_Y;
};

#endif
