/*
 * Measures angles between vectors, in radians, and passes the components to and from a filer. The
 * axis angles go through GetAngTo with a unit axis, so they share its length check and clamping.
 * Save and Load use the same component order, which the stored form depends on.
 */
#include <norvmath/CVector.h>

#include <cmath>

#include <norvmath/CFiler.h>
#include <norvmath/CMT.h>

Norv::ERR CVector::GetAngTo(CVector const& v, double& ang) const {
  double const dist = CMT::GetTol().GetDist();
  double const l1 = Length();
  double const l2 = v.Length();
  // A vector shorter than the distance tolerance has no usable direction; the negative result
  // cannot be mistaken for an angle from 0 to π.
  if (l1 < dist || l2 < dist) {
    ang = -CMT::GetInfinite();
    return Norv::ERR_FAIL;
  }
  double const c = Dot(v) / (l2 * l1);
  // Rounding can push the quotient of parallel vectors just past 1, where acos would return NaN.
  if (c > 1.0)
    ang = 0.0;
  else if (c < -1.0)
    ang = CMT::GetPI();
  else
    ang = std::acos(c);
  return Norv::ERR_OK;
}

Norv::ERR CVector::GetAngToXAx(double& ang) const { return GetAngTo(CVector(1.0, 0.0, 0.0), ang); }

Norv::ERR CVector::GetAngToYAx(double& ang) const { return GetAngTo(CVector(0.0, 1.0, 0.0), ang); }

Norv::ERR CVector::GetAngToZAx(double& ang) const { return GetAngTo(CVector(0.0, 0.0, 1.0), ang); }

Norv::ERR CVector::Trans(CMatrix const&) { return Norv::ERR_OK; }

Norv::ERR CVector::TransToMatPln(CMatrix const&, CVector&) const { return Norv::ERR_OK; }

Norv::ERR CVector::TransToWcPln(CMatrix const&, CVector&) const { return Norv::ERR_OK; }

Norv::ERR CVector::Rotate(double, CVector const&) { return Norv::ERR_OK; }

Norv::ERR CVector::GetProjVec(CPlane const&, CVector&) const { return Norv::ERR_FAIL; }

Norv::ERR CVector::Mirror(CPlane const&, CVector&) const { return Norv::ERR_OK; }

Norv::ERR CVector::Save(CFiler* filer) const {
  filer->WriteDouble(m_X);
  filer->WriteDouble(m_Y);
  filer->WriteDouble(m_Z);
  return Norv::ERR_OK;
}

Norv::ERR CVector::Load(CFiler* filer) {
  filer->ReadDouble(&m_X);
  filer->ReadDouble(&m_Y);
  filer->ReadDouble(&m_Z);
  return Norv::ERR_OK;
}
