#include <norvmath/CPlane.h>

#include <cmath>
#include <limits>
#include <ostream>

#include <norvmath/CFiler.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CRay.h>
#include <norvmath/XYZW.h>

#include "Decisions.h"
#include "LineKernels.h"

using norvmath_detail::DistTol;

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
  double const tol = DistTol();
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

// The bounds of `IsClearlyAPlane` (u = 2⁻⁵³; each side within a relative u of the true
// difference, the plain normal within 4u·|side1|·|side2| of the true cross product of the sides).
// Every bound leaves a margin far above the rounding of either test, so a yes is their answer.
// Squares below 1e-100, overflows and NaN answer no.
// - Both squared sides exceed 4·dist², 4·math² and 1e-100: p1 coincides (`IsSame`) with neither
//   p2 nor p3, as some component exceeds dist, and both sides normalise.
// - The unit sides are not the same or opposite within dist per component, which would bound the
//   sine of the angle at p1 by √3·dist + 8u: here sin² > 4·dist² + 1e-26.
// - The distance of p3 from the line exceeds dist: here |side1 × side2|² / side1² > 4·dist² +
//   1e-26·side2², so the true distance exceeds 1.41·dist + 6·10⁻¹⁴·|side2|. This also keeps p2
//   and p3 apart: coinciding, they would put p3 within 1.74·dist plus a few ulps of the line.
// `IsWide`: each component of the plain cross product is fl(fl(p) − fl(q)) for the exact
// products p and q of the sides' components, within u·(|p| + |q|) + u·|n_i| (plus u²) of its
// exact value; with Σ(|p| + |q|)² ≤ 2·|side1|²·|side2|² the error δ has |δ| ≤ u·(√2·|side1|·
// |side2| + |n|). It tilts the plane so that p3 lies |side2 · δ| / |n| ≤ u·|side2|·(√2 / sin θ
// + 1) off it (p2 alike): for sin² θ ≥ 1/256 within 23.7u < 12 ε·|side2|. Narrower angles take
// the accurate cross product, within a few ulps of each component.
CPlane::Spread CPlane::SettleDoubtfulNormal(XYZ const& p1, XYZ const& p2, XYZ const& p3,
                                            bool spans) {
  m_Norm = norvmath_detail::AccurateCross(CVector(p1, p2), CVector(p1, p3));
  if (spans) return Spread::kPlane;
  if (p1.IfTriPtsColn(p2, p3) == Norv::ERR_YES) {
    m_Pt.Init();
    m_Norm.Set(0.0, 0.0, 1.0);
    m_C = 1.0;
    return Spread::kCollinear;
  }
  CLine const line(p1, p2);
  if (line.IsOn(p3) != Norv::ERR_YES) return Spread::kPlane;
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

Norv::ERR CPlane::IsOn(XYZ const& p) const {
  return norvmath_detail::PlaneValueBelow(m_A, m_B, m_C, m_D, p, DistTol()) ? Norv::ERR_YES
                                                                            : Norv::ERR_OK;
}

bool CPlane::IsCrossing(CVector const& dir) const {
  CVector const coef(m_A, m_B, m_C);
  if (std::isnan(coef.Dot(dir))) return false;
  return !norvmath_detail::DotAbsAtMost(coef, dir, DistTol(), true);
}

// The straight path of `GetInsctPt` (u = 2⁻⁵³): with pᵢ the rounded products aᵢ·dᵢ of the
// coefficients and the direction and M the rounded sum of the |pᵢ| (M ≥ |den| by monotonic
// rounding), den = fl(fl(p₁ + p₂) + p₃) is within 3.02u·M + 3·2⁻¹⁰⁷⁵ of the exact (a, b, c) · dir.
// The path is taken when fl(|den| − T) > 2⁻¹⁰⁰⁰ for T = fl(fl(2⁻⁴⁹·M) + dist), so |den| > T +
// 2⁻¹⁰⁰⁰. For dist ≤ 0 every line crosses. For dist > 0, T ≥ (16u·M + dist)(1 − 2u) − 2⁻¹⁰⁷⁵
// and M ≥ |den| > T ≥ dist·(1 − 2u), so the exact |den| exceeds T + 2⁻¹⁰⁰⁰ − 3.02u·M −
// 3·2⁻¹⁰⁷⁵ ≥ dist + (12.9u·M − 2u·dist) + (2⁻¹⁰⁰⁰ − 4·2⁻¹⁰⁷⁵) > dist: the crossing is certain,
// as `IsCrossing` would decide. A NaN or infinite den or M fails the test. What the path leaves
// comes here, where the documented decision and point are taken as they stand.
Norv::ERR CPlane::GetInsctPtNearParallel(CLine const& ln, XYZ& pt) const {
  XYZ const& base = ln.m_Pt;
  CVector const& dir = ln.m_Dir;
  double const px = m_A * dir.m_X;
  double const py = m_B * dir.m_Y;
  double const pz = m_C * dir.m_Z;
  double const den = px + py + pz;
  double const margin = 0x1p-50 * ((std::fabs(px) + std::fabs(py)) + std::fabs(pz)) + 0x1p-1000;
  if (!(std::fabs(den) - margin > DistTol()) && !IsCrossing(dir)) {
    return Norv::ERR_FAIL;  // parallel, NaN
  }
  // The parameter of the crossing is −Eval(base) / den; subtracting Eval(base) / den times
  // the direction gives the same doubles with one negation less.
  double const s = Eval(base) / den;
  double const x = base.m_X - s * dir.m_X;  // `pt` may be the line's own point
  double const y = base.m_Y - s * dir.m_Y;
  double const z = base.m_Z - s * dir.m_Z;
  // A tiny tolerance lets a tiny den through, and the quotient may overflow: no point then.
  if (!norvmath_detail::AreFinite(x, y, z)) return Norv::ERR_FAIL;
  pt.m_X = x;
  pt.m_Y = y;
  pt.m_Z = z;
  return Norv::ERR_OK;
}

Norv::ERR CPlane::IsOn(CLine const& ln) const {
  // Two distinct points on the plane put the whole line on it.
  bool const on = IsOn(ln.m_Pt) == Norv::ERR_YES && IsOn(ln.m_Pt + XYZ(ln.m_Dir)) == Norv::ERR_YES;
  return on ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CPlane::IsParl(CLine const& ln) const {
  return norvmath_detail::DotAbsAtMost(ln.m_Dir, m_Norm, DistTol(), true) ? Norv::ERR_YES
                                                                          : Norv::ERR_OK;
}

// The cast selects the CLine overload; without it this function would call itself forever.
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

Norv::ERR CPlane::IsPerp(CPlane const& pl) const {
  return norvmath_detail::DotAbsAtMost(m_Norm, pl.m_Norm, DistTol(), true) ? Norv::ERR_YES
                                                                           : Norv::ERR_OK;
}

Norv::ERR CPlane::GetDistTo(XYZ const& p, double& dist) const {
  XYZ proj;
  if (p.GetProjPt(*this, proj) != Norv::ERR_OK) return Norv::ERR_FAIL;
  return p.GetDistToPt(proj, dist);
}

Norv::ERR CPlane::GetDistTo(CLine const& ln, double& dist) const {
  if (IsParl(ln) != Norv::ERR_YES) return Norv::ERR_FAIL;  // it meets the plane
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
  XYZ const pt = m_Pt + XYZ(unit * dist);
  if (!norvmath_detail::AreFinite(pt.m_X, pt.m_Y, pt.m_Z)) return Norv::ERR_FAIL;
  out = CPlane(pt, m_Norm);
  return Norv::ERR_OK;
}

Norv::ERR CPlane::GetPerpPln(CLine const& ln, CPlane& out) const {
  // m_Norm × ln.m_Dir, accurate also for a line nearly along the normal.
  CVector normal = norvmath_detail::CommonNormal(m_Norm, ln.m_Dir);
  if (norvmath_detail::CrossAtMost(m_Norm, ln.m_Dir, DistTol())) {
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
  // The hit lies in both planes, hence on their common line. For z = 0 through the origin and x =
  // 2 with normal (1, 0, 0), along is (0, 1, 0), across runs along -X, and base is (2, 0, 0).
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

// Must read in exactly the order Save writes. The coefficients are restored as stored, not
// recomputed from the normal.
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
