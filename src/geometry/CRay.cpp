#include <norvmath/CRay.h>

#include <norvmath/CMT.h>

namespace {

/// Whether `p` lies behind the start of the ray at `start` along `dir`: the angle between the
/// direction and the way to `p` exceeds a right angle. A direction too short to measure an
/// angle gives −infinite, which counts as in front.
bool IsBehind(XYZ const& start, CVector const& dir, XYZ const& p) {
  double ang = 0.0;
  dir.GetAngTo(CVector(start, p), ang);
  return ang > CMT::GetPI() * 0.5;
}

}  // namespace

CRay::~CRay() {}

Norv::ERR CRay::GetDistToPt(XYZ const& p, double& dist) const {
  if (CVector(m_Pt, p).IsLegal() != Norv::ERR_YES) {
    dist = 0.0;
    return Norv::ERR_OK;
  }
  if (IsBehind(m_Pt, m_Dir, p)) {
    m_Pt.GetDistToPt(p, dist);  // the nearest point of the ray is its start
    return Norv::ERR_FAIL;
  }
  dist = CarrierDistToPt(p);
  return Norv::ERR_OK;
}

Norv::ERR CRay::GetDistToLn(CLine const& ln, double& dist) const {
  if (IsParl(ln) == Norv::ERR_YES) {
    dist = CarrierDistToPt(ln.m_Pt);  // measured across, even behind the start
    return Norv::ERR_OK;
  }
  return CLine::GetDistToLn(ln, dist);
}

Norv::ERR CRay::GetPerpPt(XYZ const& p, XYZ& foot) const {
  double dist = 0.0;
  GetDistToPt(p, dist);
  if (dist <= CMT::GetTol().GetDist()) {
    foot = p;
    return Norv::ERR_YES;
  }
  if (IsBehind(m_Pt, m_Dir, p)) return Norv::ERR_FAIL;
  SetCarrierFoot(p, foot);
  return Norv::ERR_OK;
}

Norv::ERR CRay::IfOverlap(CLine const& ln) const {
  if (IsParl(ln) != Norv::ERR_YES) return Norv::ERR_OK;
  CVector const toPt(m_Pt, ln.m_Pt);
  if (toPt.IsLegal() != Norv::ERR_YES) return Norv::ERR_YES;
  // `ln` is infinite: any parallel line through a point of the carrier line overlaps the ray.
  if (m_Dir.IsSameDir(toPt) == Norv::ERR_YES) return Norv::ERR_YES;
  if (m_Dir.IsSameDir(CVector(ln.m_Pt, m_Pt)) == Norv::ERR_YES) return Norv::ERR_YES;
  return Norv::ERR_OK;
}

Norv::ERR CRay::IsSame(CRay const& ray) const {
  if (m_Dir.IsSameDir(ray.m_Dir) != Norv::ERR_YES) return Norv::ERR_OK;
  return m_Pt.IsSame(ray.m_Pt);
}
