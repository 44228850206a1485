/*
 * Answers distance and collinearity questions about a point, converts from other point types, and
 * passes the coordinates to and from a filer in a fixed order.
 */
#include <norvmath/XYZ.h>

#include <norvmath/CFiler.h>
#include <norvmath/CMT.h>
#include <norvmath/CVector.h>
#include <norvmath/XY2D.h>
#include <norvmath/XYZW.h>

Norv::ERR XYZ::operator=(XY2D const& p) { return Set(p.m_X, p.m_Y, 0.0); }

// The cast selects the overload for the base type; without it this operator would call itself
// forever.
Norv::ERR XYZ::operator=(XYZW const& p) { return operator=(static_cast<XYZ const&>(p)); }

Norv::ERR XYZ::GetDistToPts(XYZ const* pts, int n, double& dist, int& idx) const {
  if (n < 1) return Norv::ERR_FAIL;
  double best = CMT::GetInfinite();
  for (int i = 0; i < n; ++i) {
    double d = 0.0;
    GetDistToPt(pts[i], d);
    // The strict comparison keeps the first of equal distances: 5, 2, 2 gives index 1.
    if (best > d) {
      best = d;
      idx = i;
    }
  }
  dist = best;
  return Norv::ERR_OK;
}

Norv::ERR XYZ::IfTriPtsColn(XYZ const& p1, XYZ const& p2) const {
  // Coinciding points count as collinear, and leaving here keeps zero-length vectors away from
  // Unit.
  if (IsSame(p1) == Norv::ERR_YES || IsSame(p2) == Norv::ERR_YES ||
      p1.IsSame(p2) == Norv::ERR_YES)
    return Norv::ERR_YES;
  CVector u1(*this, p1);
  CVector u2(*this, p2);
  u1.Unit();
  u2.Unit();
  if (u1.IsSame(u2) == Norv::ERR_YES) return Norv::ERR_YES;  // p1 and p2 on one side of p0
  // From (0,0,0) to (2,0,0) and (-3,0,0) the unit vectors are opposite, so they match only after
  // one is reversed.
  u1.AntiDir();
  if (u1.IsSame(u2) == Norv::ERR_YES) return Norv::ERR_YES;  // p0 between p1 and p2
  // ERR_OK is the answer "not collinear", so callers must compare with ERR_YES.
  return Norv::ERR_OK;
}

Norv::ERR XYZ::Trans(CMatrix const&) { return Norv::ERR_OK; }

Norv::ERR XYZ::TransToMatPln(CMatrix const&, XYZ&) const { return Norv::ERR_OK; }

Norv::ERR XYZ::TransToWcPln(CMatrix const&, XYZ&) const { return Norv::ERR_OK; }

Norv::ERR XYZ::Rotate(double, CVector const&, XYZ const&) { return Norv::ERR_OK; }

Norv::ERR XYZ::GetProjPt(CPlane const&, XYZ&) const { return Norv::ERR_FAIL; }

Norv::ERR XYZ::GetMirrorPt(CPlane const&, XYZ&) const { return Norv::ERR_FAIL; }

Norv::ERR XYZ::Save(CFiler* filer) const {
  filer->WriteDouble(m_X);
  filer->WriteDouble(m_Y);
  filer->WriteDouble(m_Z);
  return Norv::ERR_OK;
}

Norv::ERR XYZ::Load(CFiler* filer) {
  filer->ReadDouble(&m_X);
  filer->ReadDouble(&m_Y);
  filer->ReadDouble(&m_Z);
  return Norv::ERR_OK;
}
