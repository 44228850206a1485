#include <norvmath/CVector.h>

#include <cmath>

#include <norvmath/CFiler.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>

Norv::ERR CVector::GetAngTo(CVector const& v, double& ang) const {
  double const dist = CMT::GetTol().GetDist();
  double const l1 = Length();
  double const l2 = v.Length();
  if (l1 < dist || l2 < dist) {
    ang = -CMT::GetInfinite();
    return Norv::ERR_FAIL;
  }
  double const c = Dot(v) / (l2 * l1);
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

Norv::ERR CVector::Trans(CMatrix const& m) { return m.Trans(*this); }

Norv::ERR CVector::TransToMatPln(CMatrix const& m, CVector& out) const {
  out = *this;
  return m.Trans(out);
}

Norv::ERR CVector::TransToWcPln(CMatrix const& m, CVector& out) const {
  // A singular matrix is left as it is by Inverse and then applied unchanged.
  CMatrix inverse(m);
  inverse.Inverse();
  out = *this;
  inverse.Trans(out);
  return Norv::ERR_OK;
}

Norv::ERR CVector::Rotate(double ang, CVector const& axis) {
  // Written so that a NaN angle, which lies in no range, is refused too.
  if (!(ang >= 0.0 && ang <= 2.0 * CMT::GetPI())) return Norv::ERR_FAIL;
  CLine const line(XYZ(), axis);
  CMatrix rotation;
  rotation.Rotate(ang, line);
  return rotation.Trans(*this);
}

Norv::ERR CVector::GetProjVec(CPlane const& pl, CVector& out) const {
  // The projection of a vector is that of its tip seen from the projection of the origin.
  XYZ tip;
  XYZ base;
  if (XYZ(*this).GetProjPt(pl, tip) != Norv::ERR_OK || XYZ().GetProjPt(pl, base) != Norv::ERR_OK)
    return Norv::ERR_FAIL;
  out = CVector(base, tip);
  return Norv::ERR_OK;
}

Norv::ERR CVector::Mirror(CPlane const& pl, CVector& out) const {
  CMatrix mirror;
  mirror.InitToPlnMirrorMat(pl);
  out = *this;
  mirror.Trans(out);
  return Norv::ERR_OK;
}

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
