#ifndef NORVMATH_XYZ_H
#define NORVMATH_XYZ_H

#include <cmath>

#include <norvmath/CMT.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>

class CFiler;
class CMatrix;
class CPlane;
class CVector;
class XY2D;
class XYZW;

/// A point of three-dimensional space: three doubles, no invariant.
///
/// Every tolerance test reads the process-wide set `CMT::GetTol()` at the moment of the call;
/// "dist" below is `CMT::GetTol().GetDist()`. The algebra is inline and allocates nothing.
/// The conversions to and from `CVector` are defined in `CVector.h`, which includes this header.
class NORVMATH_EXPORT XYZ {
public:
  /// The origin (0, 0, 0).
  XYZ() : m_X(0.0), m_Y(0.0), m_Z(0.0) {}
  XYZ(double x, double y, double z) : m_X(x), m_Y(y), m_Z(z) {}
  XYZ(XYZ const&) = default;
  /// The point with the coordinates of `v` (defined in `CVector.h`).
  inline XYZ(CVector const& v);
  /// Virtual so that an `XYZW` can be destroyed through an `XYZ` pointer.
  virtual ~XYZ() {}

  /// Copies the three coordinates. `ERR_OK`.
  Norv::ERR operator=(XYZ const& p) {
    m_X = p.m_X;
    m_Y = p.m_Y;
    m_Z = p.m_Z;
    return Norv::ERR_OK;
  }
  /// (p.x, p.y, 0). `ERR_OK`.
  Norv::ERR operator=(XY2D const& p);
  /// Copies x, y and z; w is not taken (the same as assigning the `XYZ` part). `ERR_OK`.
  Norv::ERR operator=(XYZW const& p);

  /// Sets the three coordinates. `ERR_OK`.
  Norv::ERR Set(double x, double y, double z) {
    m_X = x;
    m_Y = y;
    m_Z = z;
    return Norv::ERR_OK;
  }
  /// (0, 0, 0). `ERR_OK`.
  Norv::ERR Init() { return Set(0.0, 0.0, 0.0); }
  /// Writes the three coordinates through the pointers, which must be valid. `ERR_OK`.
  Norv::ERR Get(double* x, double* y, double* z) const {
    *x = m_X;
    *y = m_Y;
    *z = m_Z;
    return Norv::ERR_OK;
  }
  /// `v` receives the three coordinates (defined in `CVector.h`). `ERR_OK`.
  inline Norv::ERR GetVec(CVector& v) const;

  /// 0 → x, 1 → y, 2 → z; any other index → x.
  double operator[](unsigned int i) const { return i == 1 ? m_Y : (i == 2 ? m_Z : m_X); }

  XYZ operator+(XYZ const& p) const { return XYZ(m_X + p.m_X, m_Y + p.m_Y, m_Z + p.m_Z); }
  /// This point minus `p`, component by component.
  XYZ operator-(XYZ const& p) const { return XYZ(m_X - p.m_X, m_Y - p.m_Y, m_Z - p.m_Z); }
  XYZ operator*(double s) const { return XYZ(m_X * s, m_Y * s, m_Z * s); }
  /// Every coordinate divided by `d`. When |d| < dist (strictly) the result is the point
  /// (+infinite, +infinite, +infinite) with `CMT::GetInfinite`, whatever the signs.
  XYZ operator/(double d) const {
    if (std::fabs(d) < CMT::GetTol().GetDist()) {
      double const inf = CMT::GetInfinite();
      return XYZ(inf, inf, inf);
    }
    return XYZ(m_X / d, m_Y / d, m_Z / d);
  }

  /// Always `ERR_YES`: any three doubles form a point, infinite ones included.
  Norv::ERR IsLegal() const { return Norv::ERR_YES; }
  /// `ERR_YES` when |x − p.x|, |y − p.y| and |z − p.z| are each < dist (strictly): a difference
  /// equal to the tolerance makes the points different. Else `ERR_OK`.
  Norv::ERR IsSame(XYZ const& p) const {
    double const dist = CMT::GetTol().GetDist();
    return (std::fabs(m_X - p.m_X) < dist && std::fabs(m_Y - p.m_Y) < dist &&
            std::fabs(m_Z - p.m_Z) < dist)
               ? Norv::ERR_YES
               : Norv::ERR_OK;
  }
  /// `dist` = the Euclidean distance to `p`, the squares summed as (dx² + dy²) + dz². `ERR_OK`.
  Norv::ERR GetDistToPt(XYZ const& p, double& dist) const {
    double const dx = m_X - p.m_X;
    double const dy = m_Y - p.m_Y;
    double const dz = m_Z - p.m_Z;
    dist = std::sqrt(dx * dx + dy * dy + dz * dz);
    return Norv::ERR_OK;
  }
  /// The nearest of the `n` points `pts[0..n-1]`: `dist` its distance and `idx` its index, the
  /// first one on ties. The search starts at +`CMT::GetInfinite`, so `idx` is written only when
  /// some distance is below it (otherwise `dist` is that infinite value). `n` < 1: `ERR_FAIL`
  /// and neither output is written. `pts` must hold at least `n` points.
  Norv::ERR GetDistToPts(XYZ const* pts, int n, double& dist, int& idx) const;
  /// Whether this point p0, `p1` and `p2` lie on one line: `ERR_YES` when two of them are the
  /// same point (`IsSame`), or when the unit vectors u1 = (p1 − p0)/|..| and u2 = (p2 − p0)/|..|
  /// are the same or opposite by `CVector::IsSame` (in effect an angular test of about dist
  /// radians). Else `ERR_OK`.
  Norv::ERR IfTriPtsColn(XYZ const& p1, XYZ const& p2) const;
  /// Each coordinate c becomes (c − centre.c) × s + centre.c; any `s`. `ERR_OK`.
  Norv::ERR Scale(double s, XYZ const& centre) {
    m_X = (m_X - centre.m_X) * s + centre.m_X;
    m_Y = (m_Y - centre.m_Y) * s + centre.m_Y;
    m_Z = (m_Z - centre.m_Z) * s + centre.m_Z;
    return Norv::ERR_OK;
  }

  /// This point becomes its image under `m` applied as a point: x·X + y·Y + z·Z + O with the
  /// axis rows X, Y, Z and the origin row O of `m`. `ERR_OK`.
  Norv::ERR Trans(CMatrix const& m);
  /// `out` = the image of this point under `m` as a point (as `Trans`); `out` may be `*this`.
  /// `ERR_OK`.
  Norv::ERR TransToMatPln(CMatrix const& m, XYZ& out) const;
  /// `out` = the image of this point under the inverse of `m` as a point: world to the frame of
  /// `m`. A matrix without an inverse is applied as it is. `ERR_OK` in both cases.
  Norv::ERR TransToWcPln(CMatrix const& m, XYZ& out) const;
  /// Turns this point by `ang` radians about the axis through `pt` along `dir`, counter-
  /// clockwise seen from the end `dir` points to. Any angle: it is first reduced to [0, 2π]
  /// and snapped to 0 or 2π when within the angle tolerance (strictly) of either. A `dir` too
  /// short to normalise is passed on as it is. `ERR_OK`.
  Norv::ERR Rotate(double ang, CVector const& dir, XYZ const& pt);

  /// `out` = the orthogonal projection of this point onto `pl` (read through its coefficients
  /// a, b, c, d): this point itself when it lies on the plane, else p − ((a, b, c)·p + d) /
  /// (a² + b² + c²) × (a, b, c). `ERR_FAIL` with `out` unchanged when a² + b² + c² is at or
  /// below dist (a degenerate plane). `ERR_OK` otherwise.
  Norv::ERR GetProjPt(CPlane const& pl, XYZ& out) const;
  /// `out` = the mirror image of this point in `pl`: 2 × projection − this point. `ERR_FAIL`
  /// with `out` unchanged when the projection fails (a degenerate plane). `ERR_OK` otherwise.
  Norv::ERR GetMirrorPt(CPlane const& pl, XYZ& out) const;

  /// Record: m_X, m_Y, m_Z as three doubles. `ERR_OK`.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads m_X, m_Y, m_Z straight into the members; a read that fills nothing leaves the
  /// member as it was. `ERR_OK`.
  virtual Norv::ERR Load(CFiler* filer);

  double m_X;
  double m_Y;
  double m_Z;
};

// The conversions between points and vectors are inline and defined with CVector; including it
// here lets a file that includes only this header use them.
#include <norvmath/CVector.h>

#endif
