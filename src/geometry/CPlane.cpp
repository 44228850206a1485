#include <norvmath/CPlane.h>

#include <cmath>
#include <limits>
#include <ostream>

#include <norvmath/CFiler.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CRay.h>
#include <norvmath/XYZW.h>

#include "LineKernels.h"

namespace {

double Tol() { return CMT::GetTol().GetDist(); }

}  // namespace

CPlane::CPlane(double a, double b, double c, double d)
    : m_A(0.0), m_B(0.0), m_C(0.0), m_D(0.0), m_Pt(), m_Norm() {
  InitByCoef(a, b, c, d);  // no normal (or NaN): a degenerate plane with zero coefficients
}

Norv::ERR CPlane::Make(double a, double b, double c, double d, CPlane& out) {
  CPlane plane;
  if (!plane.InitByCoef(a, b, c, d)) return Norv::ERR_FAIL;
  out = plane;
  return Norv::ERR_OK;
}

bool CPlane::InitByCoef(double a, double b, double c, double d) {
  double const tol = Tol();
  double const len = (CVector(a, b, c)).Length();
  if (!(len > tol)) return false;
  m_A = a / len;
  m_B = b / len;
  m_C = c / len;
  m_D = d / len;
  m_Norm.Set(a, b, c);
  m_Norm.Unit();
  // The point where the plane crosses the first coordinate axis it is not parallel to.
  if (std::fabs(m_A) > tol) {
    m_Pt.Set(-m_D / m_A, 0.0, 0.0);
  } else if (std::fabs(m_B) > tol) {
    m_Pt.Set(0.0, -m_D / m_B, 0.0);
  } else if (std::fabs(m_C) > tol) {
    m_Pt.Set(0.0, 0.0, -m_D / m_C);
  }
  return true;
}

CPlane::CPlane(XYZ const& pt, CVector const& norm)
    : m_A(0.0), m_B(0.0), m_C(0.0), m_D(0.0), m_Pt(pt), m_Norm(norm) {
  UpdateCoef();  // a degenerate normal keeps the zero coefficients
}

CPlane::Spread CPlane::SettleDoubtfulNormal(XYZ const& p1, XYZ const& p2, XYZ const& p3) {
  if (p1.IfTriPtsColn(p2, p3) == Norv::ERR_YES) {
    m_Pt.Init();
    m_Norm.Set(0.0, 0.0, 1.0);
    m_C = 1.0;
    return Spread::kCollinear;
  }
  double dist = std::numeric_limits<double>::infinity();  // a refused distance is far
  CLine(p1, p2).GetDistToPt(p3, dist);
  if (!(dist <= Tol())) return Spread::kPlane;
  m_Norm.Set(0.0, 0.0, 1.0);
  return Spread::kHorizontal;
}

Norv::ERR CPlane::GetPlnCoef(XYZW& coef) const {
  coef.m_X = m_A;
  coef.m_Y = m_B;
  coef.m_Z = m_C;
  coef.m_W = m_D;
  return Norv::ERR_OK;
}

Norv::ERR CPlane::IsOn(CLine const& ln) const {
  bool const on = IsOn(ln.m_Pt) == Norv::ERR_YES && IsOn(ln.m_Pt + XYZ(ln.m_Dir)) == Norv::ERR_YES;
  return on ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CPlane::IsParl(CLine const& ln) const {
  return std::fabs(ln.m_Dir.Dot(m_Norm)) < Tol() ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CPlane::IsParl(CRay const& ray) const { return IsParl(static_cast<CLine const&>(ray)); }

Norv::ERR CPlane::IsParl(CPlane const& pl) const {
  bool const parl =
      m_Norm.IsSame(pl.m_Norm) == Norv::ERR_YES || m_Norm.IsSame(pl.m_Norm * -1.0) == Norv::ERR_YES;
  return parl ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CPlane::IsPerp(CLine const& ln) const {
  bool const perp =
      m_Norm.IsSame(ln.m_Dir) == Norv::ERR_YES || m_Norm.IsSame(ln.m_Dir * -1.0) == Norv::ERR_YES;
  return perp ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CPlane::IsPerp(CRay const& ray) const { return IsPerp(static_cast<CLine const&>(ray)); }

Norv::ERR CPlane::GetDistTo(XYZ const& p, double& dist) const {
  XYZ proj;
  if (p.GetProjPt(*this, proj) != Norv::ERR_OK) return Norv::ERR_FAIL;
  return p.GetDistToPt(proj, dist);
}

Norv::ERR CPlane::GetDistTo(CLine const& ln, double& dist) const {
  if (!(std::fabs(ln.m_Dir.Dot(m_Norm)) < Tol())) return Norv::ERR_FAIL;  // it meets the plane
  return GetDistTo(ln.m_Pt, dist);
}

Norv::ERR CPlane::GetDistTo(CPlane const& pl, double& dist) const {
  if (IsParl(pl) != Norv::ERR_YES) return Norv::ERR_FAIL;
  return GetDistTo(pl.m_Pt, dist);
}

Norv::ERR CPlane::GetAngToPln(CPlane const& pl, double& ang) const {
  m_Norm.GetAngTo(pl.m_Norm, ang);
  return Norv::ERR_OK;
}

Norv::ERR CPlane::GetPerpLn(XYZ const& p, CLine& out) const {
  out = CLine(p, m_Norm);
  return Norv::ERR_OK;
}

Norv::ERR CPlane::GetParlPln(XYZ const& p, CPlane& out) const {
  XYZ const pt(p);  // `p` may be `out`'s own point
  out.SetNorm(m_Norm);
  out.SetPt(pt);
  return Norv::ERR_OK;
}

Norv::ERR CPlane::GetParlPln(double dist, CPlane& out) const {
  CVector unit(m_Norm);
  unit.Unit();
  out = CPlane(m_Pt + XYZ(unit * dist), m_Norm);
  return Norv::ERR_OK;
}

Norv::ERR CPlane::GetPerpPln(CLine const& ln, CPlane& out) const {
  // m_Norm × ln.m_Dir, accurate also for a line nearly along the normal.
  CVector normal = norvmath_detail::CommonNormal(m_Norm, ln.m_Dir);
  if (normal.Length() <= Tol()) {
    // The line runs along this plane's normal: take the perpendicular that the normal line
    // through its point yields there.
    CLine perp;
    CLine(ln.m_Pt, m_Norm).GetPerpLn(ln.m_Pt, perp);
    perp.GetDir(normal);
  }
  out = CPlane(ln.m_Pt, normal);
  return Norv::ERR_OK;
}

Norv::ERR CPlane::GetInsctLn(CPlane const& pl, CLine& out) const {
  if (IsParl(pl) == Norv::ERR_YES) return Norv::ERR_FAIL;
  CVector const along = norvmath_detail::CommonNormal(m_Norm, pl.m_Norm);
  // From this plane's point straight across the intersection line, inside this plane.
  CLine const across(m_Pt, m_Norm.Cross(along));
  XYZ base;
  if (pl.GetInsctPt(across, base) != Norv::ERR_OK) return Norv::ERR_FAIL;
  out = CLine(base, along);
  return Norv::ERR_OK;
}

Norv::ERR CPlane::Save(CFiler* filer) const {
  m_Pt.Save(filer);
  m_Norm.Save(filer);
  filer->WriteDouble(m_A);
  filer->WriteDouble(m_B);
  filer->WriteDouble(m_C);
  filer->WriteDouble(m_D);
  return Norv::ERR_OK;
}

Norv::ERR CPlane::Load(CFiler* filer) {
  m_Pt.Load(filer);
  m_Norm.Load(filer);
  filer->ReadDouble(&m_A);
  filer->ReadDouble(&m_B);
  filer->ReadDouble(&m_C);
  filer->ReadDouble(&m_D);
  return Norv::ERR_OK;
}

std::ostream& operator<<(std::ostream& os, CPlane const& pl) {
  XYZ pt;
  CVector norm;
  pl.GetPt(pt);
  pl.GetNorm(norm);
  return os << "CPlane(" << pt << ", " << norm << ')';
}
