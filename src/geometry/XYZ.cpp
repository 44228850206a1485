#include <norvmath/XYZ.h>

#include <cmath>
#include <ostream>

#include <norvmath/CFiler.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CVector.h>
#include <norvmath/XY2D.h>
#include <norvmath/XYZW.h>

#include "../foundation/PrintDouble.h"
#include "Decisions.h"
#include "ScaledNorm.h"
#include "Turns.h"

Norv::ERR XYZ::operator=(XY2D const& p) { return Set(p.m_X, p.m_Y, 0.0); }

Norv::ERR XYZ::operator=(XYZW const& p) { return operator=(static_cast<XYZ const&>(p)); }

Norv::ERR XYZ::ScaledDist(double dx, double dy, double dz, double& dist) {
  double const length = norvmath_detail::ScaledNorm(dx, dy, dz);
  if (!std::isfinite(length)) return Norv::ERR_FAIL;
  dist = length;
  return Norv::ERR_OK;
}

Norv::ERR XYZ::GetDistToPts(XYZ const* pts, int n, double& dist, int& idx) const {
  if (n < 1) return Norv::ERR_FAIL;
  double best = CMT::GetInfinite();
  for (int i = 0; i < n; ++i) {
    double d = 0.0;
    if (GetDistToPt(pts[i], d) != Norv::ERR_OK) continue;
    if (best > d) {
      best = d;
      idx = i;
    }
  }
  dist = best;
  return Norv::ERR_OK;
}

Norv::ERR XYZ::IsSame(XYZ const& p) const {
  return norvmath_detail::CoordsBelow(m_X, m_Y, m_Z, p.m_X, p.m_Y, p.m_Z,
                                      norvmath_detail::DistTol())
             ? Norv::ERR_YES
             : Norv::ERR_OK;
}

Norv::ERR XYZ::IfTriPtsColn(XYZ const& p1, XYZ const& p2) const {
  if (IsSame(p1) == Norv::ERR_YES || IsSame(p2) == Norv::ERR_YES || p1.IsSame(p2) == Norv::ERR_YES)
    return Norv::ERR_YES;
  CVector u1(*this, p1);
  CVector u2(*this, p2);
  u1.Unit();
  u2.Unit();
  if (u1.IsSame(u2) == Norv::ERR_YES) return Norv::ERR_YES;  // p1 and p2 on one side of p0
  u1.AntiDir();
  if (u1.IsSame(u2) == Norv::ERR_YES) return Norv::ERR_YES;  // p0 between p1 and p2
  return Norv::ERR_OK;
}

Norv::ERR XYZ::Trans(CMatrix const& m) { return m.Trans(*this); }

Norv::ERR XYZ::TransToMatPln(CMatrix const& m, XYZ& out) const {
  out = *this;
  return m.Trans(out);
}

Norv::ERR XYZ::TransToWcPln(CMatrix const& m, XYZ& out) const {
  // A singular matrix is left as it is by Inverse and then applied unchanged.
  CMatrix inverse(m);
  inverse.Inverse();
  out = *this;
  inverse.Trans(out);
  return Norv::ERR_OK;
}

Norv::ERR XYZ::Rotate(double ang, CVector const& dir, XYZ const& pt) {
  // No turn can be reduced from a NaN or infinite angle; the matrix would be NaN.
  if (!std::isfinite(ang)) return Norv::ERR_FAIL;
  // Any angle is brought into one turn, whole turns removed exactly, and snapped at the quarter
  // turns (which take in the snaps of the reduced angle to 0 and 2π within the radian tolerance,
  // the degree window being the wider).
  CMatrix const rotation =
      norvmath_detail::TurnAboutLine(CLine(pt, dir), norvmath_detail::SnappedTurn(ang, true));
  XYZ turned(*this);
  rotation.Trans(turned);
  if (!norvmath_detail::AreFinite(turned.m_X, turned.m_Y, turned.m_Z)) return Norv::ERR_FAIL;
  *this = turned;
  return Norv::ERR_OK;
}

Norv::ERR XYZ::GetProjPt(CPlane const& pl, XYZ& out) const {
  if (pl.IsOn(*this) == Norv::ERR_YES) {
    out = *this;
    return Norv::ERR_OK;
  }
  double const normSq = pl.m_A * pl.m_A + pl.m_B * pl.m_B + pl.m_C * pl.m_C;
  if (!(normSq > CMT::GetTol().GetDist())) return Norv::ERR_FAIL;  // NaN included
  double const t = -pl.Eval(*this) / normSq;
  XYZ const foot(m_X + t * pl.m_A, m_Y + t * pl.m_B, m_Z + t * pl.m_C);
  if (!norvmath_detail::AreFinite(foot.m_X, foot.m_Y, foot.m_Z)) return Norv::ERR_FAIL;
  out = foot;
  return Norv::ERR_OK;
}

Norv::ERR XYZ::GetMirrorPt(CPlane const& pl, XYZ& out) const {
  XYZ foot;
  if (GetProjPt(pl, foot) != Norv::ERR_OK) return Norv::ERR_FAIL;
  XYZ const image(2.0 * foot.m_X - m_X, 2.0 * foot.m_Y - m_Y, 2.0 * foot.m_Z - m_Z);
  if (!norvmath_detail::AreFinite(image.m_X, image.m_Y, image.m_Z)) return Norv::ERR_FAIL;
  out = image;
  return Norv::ERR_OK;
}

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

std::ostream& operator<<(std::ostream& os, XYZ const& p) {
  double const coords[3] = {p.m_X, p.m_Y, p.m_Z};
  os << "XYZ(";
  norvmath_detail::PrintDoubles(os, coords, 3);
  return os << ')';
}
