#include <norvmath/CRay.h>

#include <cmath>
#include <limits>
#include <ostream>

#include <norvmath/CMT.h>

namespace {

/// |v|² in the order of `CVector::Length`, (x² + y²) + z².
double LengthSq(CVector const& v) { return v.m_X * v.m_X + v.m_Y * v.m_Y + v.m_Z * v.m_Z; }

/// Exactly `std::sqrt(sq) > tol` and `std::sqrt(sq) >= tol`: a square above 4·tol·tol has a root
/// of at least √2·tol (the argument of `CLine::IsRootAtMost`), so only the rest takes the root.
/// NaN answers no.
bool IsRootAbove(double sq, double tol) { return sq > 4.0 * (tol * tol) || std::sqrt(sq) > tol; }
bool IsRootAtLeast(double sq, double tol) { return sq > 4.0 * (tol * tol) || std::sqrt(sq) >= tol; }

}  // namespace

CRay::~CRay() {}

bool CRay::IsBehind(XYZ const& p) const {
  // The angle to p − m_Pt exceeds π/2 exactly when the dot product is negative; a direction
  // shorter than dist has no angle and counts as in front.
  return IsRootAtLeast(LengthSq(m_Dir), CMT::GetTol().GetDist()) &&
         CVector(m_Pt, p).Dot(m_Dir) < 0.0;
}

Norv::ERR CRay::GetDistToPt(XYZ const& p, double& dist) const {
  // Within dist of the start: the length of p − m_Pt is not above dist (`CVector::IsLegal`).
  if (!IsRootAbove(LengthSq(CVector(m_Pt, p)), CMT::GetTol().GetDist())) {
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
    dist = CarrierDistToPt(ln.m_Pt);  // measured across, even behind the start
    return Norv::ERR_OK;
  }
  return CLine::GetDistToLn(ln, dist);
}

Norv::ERR CRay::GetPerpPt(XYZ const& p, XYZ& foot) const {
  double dist = std::numeric_limits<double>::infinity();  // a refused distance is far
  GetDistToPt(p, dist);
  if (dist <= CMT::GetTol().GetDist()) {
    foot = p;
    return Norv::ERR_YES;
  }
  if (IsBehind(p)) return Norv::ERR_FAIL;
  return SetFiniteFootAt(CarrierPerp(p).t, foot) ? Norv::ERR_OK : Norv::ERR_FAIL;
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

std::ostream& operator<<(std::ostream& os, CRay const& ray) {
  XYZ pt;
  CVector dir;
  ray.GetPt(pt);
  ray.GetDir(dir);
  return os << "CRay(" << pt << ", " << dir << ')';
}
