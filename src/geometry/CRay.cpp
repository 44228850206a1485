#include <norvmath/CRay.h>

#include <cmath>
#include <limits>
#include <ostream>

#include <norvmath/CMT.h>

#include "Decisions.h"

using norvmath_detail::DistTol;

CRay::~CRay() {}

bool CRay::IsBehind(XYZ const& p) const {
  return norvmath_detail::IsBehindStart(m_Pt, m_Dir, p, DistTol());
}

Norv::ERR CRay::GetDistToPt(XYZ const& p, double& dist) const {
  // Within dist of the start, by the exact length of p − m_Pt.
  if (norvmath_detail::DistAtMost(m_Pt, p, DistTol())) {
    dist = 0.0;
    return Norv::ERR_OK;
  }
  if (IsBehind(p)) {
    m_Pt.GetDistToPt(p, dist);  // the nearest point of the ray is its start
    return Norv::ERR_FAIL;
  }
  double const d = CarrierDistToPt(p);
  if (!std::isfinite(d)) return Norv::ERR_FAIL;  // beyond the largest double: no distance
  dist = d;
  return Norv::ERR_OK;
}

Norv::ERR CRay::GetDistToLn(CLine const& ln, double& dist) const {
  if (IsParl(ln) == Norv::ERR_YES) {
    double const across = CarrierDistToPt(ln.m_Pt);        // measured across, even behind the start
    if (!(across - across == 0.0)) return Norv::ERR_FAIL;  // beyond the doubles, or NaN
    dist = across;
    return Norv::ERR_OK;
  }
  return CLine::GetDistToLn(ln, dist);
}

Norv::ERR CRay::GetPerpPt(XYZ const& p, XYZ& foot) const {
  if (norvmath_detail::RayDistAtMost(m_Pt, m_Dir, p, DistTol())) {
    foot = p;
    return Norv::ERR_YES;
  }
  if (IsBehind(p)) return Norv::ERR_FAIL;
  return SetFiniteFootAt(CarrierPerp(p).t, foot) ? Norv::ERR_OK : Norv::ERR_FAIL;
}

Norv::ERR CRay::IfOverlap(CLine const& ln) const {
  // `ln` is infinite: a parallel line through any point of the carrier line, ahead of the start
  // or behind it, runs along the ray.
  if (IsParl(ln) != Norv::ERR_YES) return Norv::ERR_OK;
  return IsOnCarrier(ln.m_Pt) ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CRay::IsSame(CRay const& ray) const {
  if (m_Dir.IsSameDir(ray.m_Dir) != Norv::ERR_YES) return Norv::ERR_OK;
  return m_Pt.IsSame(ray.m_Pt);
}

std::ostream& operator<<(std::ostream& os, CRay const& ray) {
  XYZ pt;
  CVector dir;
  ray.GetPt(pt);
  ray.GetDir(dir);
  return os << "CRay(" << pt << ", " << dir << ')';
}
