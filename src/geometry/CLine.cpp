#include <norvmath/CLine.h>

#include <cmath>
#include <limits>
#include <ostream>

#include <norvmath/CFiler.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>

#include "Decisions.h"
#include "LineKernels.h"
#include "ScaledNorm.h"

using norvmath_detail::DistTol;

namespace {

/// The ray that `ln` is, or null (also without RTTI, where the answer is always null).
CRay const* AsRay(CLine const& ln) {
#if defined(__GXX_RTTI) || defined(_CPPRTTI)
  return dynamic_cast<CRay const*>(&ln);
#else
  (void)ln;
  return nullptr;
#endif
}

/// The local frame of a line: origin on the line, X along its direction, Z along a chosen
/// normal n, Y = n × direction, each axis normalised. This is the frame that the matrix
/// constructor from an origin, an X axis and a Z axis builds, including its fallback to the
/// world axes when an axis is too short to normalise.
struct LineFrame {
  LineFrame(XYZ const& origin, CVector const& dir, CVector const& normal)
      : o(origin), x(dir), y(normal.Cross(dir)), z(normal) {
    if (x.Unit() != Norv::ERR_OK || y.Unit() != Norv::ERR_OK || z.Unit() != Norv::ERR_OK) {
      o.Init();
      x.Set(1.0, 0.0, 0.0);
      y.Set(0.0, 1.0, 0.0);
      z.Set(0.0, 0.0, 1.0);
    }
  }

  /// World vector of frame components (u, v, w).
  CVector VectorToWorld(double u, double v, double w) const { return x * u + y * v + z * w; }

  XYZ o;
  CVector x;
  CVector y;
  CVector z;
};

/// Normal of the plane in which `GetAngLn` lays out its angle for a point on the line.
CVector OnLineNormal(CVector const& dir) {
  double const tol = DistTol();
  if (std::fabs(dir.m_X) <= tol) return CVector(1.0, 0.0, 0.0);
  if (std::fabs(dir.m_Y) <= tol) return CVector(0.0, 1.0, 0.0);
  if (std::fabs(dir.m_Z) <= tol) return CVector(0.0, 0.0, 1.0);
  // The horizontal projection of the direction, from its azimuth and its angle to +Z: the
  // normal is horizontal, so the angle is laid out in the vertical plane of the direction.
  double const azimuth = std::atan2(dir.m_Y, dir.m_X);
  double polar = 0.0;
  dir.GetAngTo(CVector(0.0, 0.0, 1.0), polar);
  CVector const horizontal(std::cos(azimuth) * std::sin(polar), std::sin(azimuth) * std::sin(polar),
                           0.0);
  return dir.Cross(horizontal);
}

/// The common perpendicular of two lines that are not parallel: its unit normal n̂ and the
/// signed distance z = (ln.m_Pt − line.m_Pt) · n̂ of the other line's point from the plane
/// through this line with that normal. `parallel` when |n| ≤ dist, as `IsParl` decides; NaN
/// goes on to a NaN z, which no guard lets through.
struct CommonPerp {
  CommonPerp(XYZ const& pt, CVector const& dir, XYZ const& otherPt, CVector const& otherDir)
      : normal(norvmath_detail::CommonNormal(dir, otherDir)), length(normal.Length()) {
    parallel = norvmath_detail::CrossAtMost(dir, otherDir, DistTol());
    if (parallel) return;
    normal = normal * (1.0 / length);
    z = CVector(pt, otherPt).Dot(normal);
  }

  CVector normal;
  double length;
  bool parallel = true;
  double z = 0.0;
};

}  // namespace

CLine::CLine(CRay const& ray) : m_Pt(ray.m_Pt), m_Dir(ray.m_Dir) {}

CLine::~CLine() {}

bool CLine::IsOnCarrier(XYZ const& p) const {
  return norvmath_detail::LineDistAtMost(m_Pt, m_Dir, p, DistTol());
}

Norv::ERR CLine::IsOn(XYZ const& p) const {
  bool on = false;
  if (IsPlainLine()) {
    on = IsOnCarrier(p);
  } else {
    // A ray, or a subclass whose distance is that of the line or of the ray it derives from,
    // takes the exact decision of that distance; any other distance decides as it is rounded.
    double const far = std::numeric_limits<double>::infinity();  // a refused distance is far
    double dist = far;
    GetDistToPt(p, dist);
    double own = far;
    CRay const* const ray = AsRay(*this);
    if (ray != nullptr) {
      ray->CRay::GetDistToPt(p, own);
    } else {
      CLine::GetDistToPt(p, own);
    }
    if (own == dist) {
      on = ray != nullptr ? norvmath_detail::RayDistAtMost(m_Pt, m_Dir, p, DistTol())
                          : IsOnCarrier(p);
    } else {
      on = dist <= DistTol();
    }
  }
  return on ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CLine::Trans(CMatrix const& m) {
  if (!SetFiniteImage(m, *this)) return Norv::ERR_FAIL;
  return m_Dir.Length() > DistTol() ? Norv::ERR_OK : Norv::ERR_FAIL;
}

bool CLine::SetFiniteImage(CMatrix const& m, CLine& image) const {
  XYZ pt(m_Pt);
  CVector dir(m_Dir);
  m.Trans(pt.m_X, pt.m_Y, pt.m_Z);
  m.Trans(dir);
  if (!norvmath_detail::AreFinite(pt.m_X, pt.m_Y, pt.m_Z) ||
      !norvmath_detail::AreFinite(dir.m_X, dir.m_Y, dir.m_Z)) {
    return false;
  }
  image.m_Pt = pt;
  image.m_Dir = dir;
  return true;
}

Norv::ERR CLine::DecidedPerpPt(XYZ const& p, double t, XYZ& foot) const {
  if (IsPlainLine() ? IsOnCarrier(p) : IsOn(p) == Norv::ERR_YES) {
    foot.m_X = p.m_X;
    foot.m_Y = p.m_Y;
    foot.m_Z = p.m_Z;
    return Norv::ERR_OK;
  }
  return SetFiniteFootAt(t, foot) ? Norv::ERR_OK : Norv::ERR_FAIL;
}

bool CLine::SetFiniteFootAt(double t, XYZ& foot) const {
  double const x = m_Pt.m_X + t * m_Dir.m_X;
  double const y = m_Pt.m_Y + t * m_Dir.m_Y;
  double const z = m_Pt.m_Z + t * m_Dir.m_Z;
  if (!norvmath_detail::AreFinite(x, y, z)) return false;
  foot.m_X = x;
  foot.m_Y = y;
  foot.m_Z = z;
  return true;
}

double CLine::ScaledCarrierDist(XYZ const& p) const {
  // Halves of finite coordinates are exact and their difference finite; d scaled by a power of
  // two to a largest component in [0.5, 1): every product of the moment is below half the
  // largest double, so the moment is finite, and it is measured by its own scaled norm (a
  // point far along the line and close to it has a moment far shorter than v).
  double const vx = 0.5 * p.m_X - 0.5 * m_Pt.m_X;
  double const vy = 0.5 * p.m_Y - 0.5 * m_Pt.m_Y;
  double const vz = 0.5 * p.m_Z - 0.5 * m_Pt.m_Z;
  double const dMax = norvmath_detail::MaxAbs(m_Dir.m_X, m_Dir.m_Y, m_Dir.m_Z);
  // A direction whose square vanishes counts as of length 0, as in `CarrierDistSq`.
  double const dd = m_Dir.m_X * m_Dir.m_X + m_Dir.m_Y * m_Dir.m_Y + m_Dir.m_Z * m_Dir.m_Z;
  if (!std::isfinite(dMax) || !(dd > 0.0)) return 2.0 * norvmath_detail::ScaledNorm(vx, vy, vz);
  int const e = norvmath_detail::ExponentOf(dMax);
  double const dx = std::ldexp(m_Dir.m_X, -e);
  double const dy = std::ldexp(m_Dir.m_Y, -e);
  double const dz = std::ldexp(m_Dir.m_Z, -e);
  double const moment =
      norvmath_detail::ScaledNorm(vy * dz - vz * dy, vz * dx - vx * dz, vx * dy - vy * dx);
  return 2.0 * (moment / norvmath_detail::ScaledNorm(dx, dy, dz));
}

Norv::ERR CLine::ScaledDistToPt(XYZ const& p, double& dist) const {
  double const d = ScaledCarrierDist(p);
  if (!std::isfinite(d)) return Norv::ERR_FAIL;
  dist = d;
  return Norv::ERR_OK;
}

Norv::ERR CLine::GetDistToLn(CLine const& ln, double& dist) const {
  CommonPerp const perp(m_Pt, m_Dir, ln.m_Pt, ln.m_Dir);
  if (perp.parallel) return GetDistToPt(ln.m_Pt, dist);
  if (!(perp.z - perp.z == 0.0)) return Norv::ERR_FAIL;  // beyond the doubles, or NaN
  dist = std::fabs(perp.z);
  return Norv::ERR_OK;
}

Norv::ERR CLine::GetIntPt(CLine const& ln, XYZ& pt) const {
  CommonPerp const perp(m_Pt, m_Dir, ln.m_Pt, ln.m_Dir);
  if (perp.parallel ||
      !norvmath_detail::SkewDistAtMost(m_Pt, m_Dir, ln.m_Pt, ln.m_Dir, DistTol())) {
    return Norv::ERR_FAIL;
  }
  // The point m_Pt + s·m_Dir nearest to the other line: s = ((w × e) · n) / (n · n) with
  // w = ln.m_Pt − m_Pt, e = ln.m_Dir and n = m_Dir × e. For nearly parallel lines w × e
  // cancels as the common normal does, so it is taken accurately too.
  CVector const moment = norvmath_detail::AccurateMoment(m_Pt, ln.m_Pt, ln.m_Dir);
  return SetFiniteFootAt(moment.Dot(perp.normal) / perp.length, pt) ? Norv::ERR_OK : Norv::ERR_FAIL;
}

Norv::ERR CLine::GetAngTo(CLine const& ln, double& ang) const {
  return m_Dir.GetAngTo(ln.m_Dir, ang);
}

Norv::ERR CLine::IsParl(CLine const& ln) const {
  return norvmath_detail::CrossAtMost(m_Dir, ln.m_Dir, DistTol()) ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CLine::IsPerp(CLine const& ln) const {
  if (IsCopln(ln) != Norv::ERR_YES) return Norv::ERR_FAIL;
  return norvmath_detail::DotAbsAtMost(m_Dir, ln.m_Dir, 1000.0 * DistTol()) ? Norv::ERR_YES
                                                                            : Norv::ERR_OK;
}

Norv::ERR CLine::IsCopln(CLine const& ln) const {
  if (IsParl(ln) == Norv::ERR_YES) return Norv::ERR_YES;  // parallel lines always share a plane
  return norvmath_detail::SkewDistAtMost(m_Pt, m_Dir, ln.m_Pt, ln.m_Dir, DistTol()) ? Norv::ERR_YES
                                                                                    : Norv::ERR_OK;
}

Norv::ERR CLine::IsSame(CLine const& ln) const {
  if (IsParl(ln) != Norv::ERR_YES) return Norv::ERR_OK;
  if (m_Pt.IsSame(ln.m_Pt) == Norv::ERR_YES) return Norv::ERR_YES;
  // The other base point must lie along this direction, ahead or behind.
  if (m_Dir.IsSameDir(CVector(m_Pt, ln.m_Pt)) == Norv::ERR_YES) return Norv::ERR_YES;
  if (m_Dir.IsSameDir(CVector(ln.m_Pt, m_Pt)) == Norv::ERR_YES) return Norv::ERR_YES;
  return Norv::ERR_OK;
}

Norv::ERR CLine::GetPerpLn(XYZ const& p, CLine& out) const {
  return GetAngLn(p, CMT::GetPI() * 0.5, out);
}

Norv::ERR CLine::GetParlLn(XYZ const& p, CLine& out) const {
  out = CLine(p, m_Dir);
  return Norv::ERR_OK;
}

Norv::ERR CLine::GetAngLn(XYZ const& p, double ang, CLine& out) const {
  double const tol = DistTol();
  // Off the line, the angle is laid out in the plane through the line and p. A point of a
  // ray's carrier line behind its start is at a distance from the ray but spans no plane with
  // it, so it takes the on-the-line choice; for a plain line both distances are the same.
  // The normal m_Dir × (p − m_Pt) = (m_Pt − p) × m_Dir keeps its direction also for a point
  // far along the line and close to it.
  CVector normal = norvmath_detail::AccurateMoment(p, m_Pt, m_Dir);
  if (IsOn(p) == Norv::ERR_YES || (!IsPlainLine() && IsOnCarrier(p))) normal = OnLineNormal(m_Dir);
  LineFrame const frame(m_Pt, m_Dir, normal);
  double c = std::cos(ang);
  double s = std::sin(ang);
  if (std::fabs(c) < tol) c = 0.0;  // so that a right angle gives exactly the frame's Y axis
  if (std::fabs(s) < tol) s = 0.0;
  out = CLine(p, frame.VectorToWorld(c, s, 0.0));
  return Norv::ERR_OK;
}

Norv::ERR CLine::GetProjLn(CPlane const& pl, CLine& out) const {
  if (pl.IsPerp(*this) == Norv::ERR_YES) return Norv::ERR_FAIL;  // projects to a point
  XYZ pt;
  CVector dir;
  if (m_Pt.GetProjPt(pl, pt) != Norv::ERR_OK || m_Dir.GetProjVec(pl, dir) != Norv::ERR_OK) {
    return Norv::ERR_FAIL;
  }
  out.m_Pt = pt;
  out.m_Dir = dir;
  return Norv::ERR_OK;
}

Norv::ERR CLine::GetProjIntPt(CLine const& ln, CPlane const& pl, XYZ& pt) const {
  CLine first;
  CLine second;
  if (GetProjLn(pl, first) != Norv::ERR_OK || ln.GetProjLn(pl, second) != Norv::ERR_OK) {
    return Norv::ERR_FAIL;
  }
  return first.GetIntPt(second, pt);
}

Norv::ERR CLine::Rotate(double ang, CVector const& axisDir, XYZ const& axisPt) {
  if (!(ang >= 0.0 && ang <= 2.0 * CMT::GetPI())) return Norv::ERR_FAIL;  // NaN included
  CMatrix rotation;
  rotation.Rotate(ang, CLine(axisPt, axisDir));
  return Trans(rotation);
}

Norv::ERR CLine::Mirror(CPlane const& pl, CLine& out) const {
  CMatrix reflection;
  reflection.InitToPlnMirrorMat(pl);
  return SetFiniteImage(reflection, out) ? Norv::ERR_OK : Norv::ERR_FAIL;
}

Norv::ERR CLine::Save(CFiler* filer) const {
  m_Pt.Save(filer);
  m_Dir.Save(filer);
  return Norv::ERR_OK;
}

Norv::ERR CLine::Load(CFiler* filer) {
  m_Pt.Load(filer);
  m_Dir.Load(filer);
  return Norv::ERR_OK;
}

std::ostream& operator<<(std::ostream& os, CLine const& ln) {
  XYZ pt;
  CVector dir;
  ln.GetPt(pt);
  ln.GetDir(dir);
  return os << "CLine(" << pt << ", " << dir << ')';
}
