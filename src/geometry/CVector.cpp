#include <norvmath/CVector.h>

#include <cmath>
#include <ostream>

#include <norvmath/CFiler.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>

#include "../foundation/PrintDouble.h"
#include "Decisions.h"
#include "ScaledNorm.h"

namespace {

/// Whether a vector of length `len` has a direction to measure an angle from: at least `dist`
/// long (a length equal to it passes) and finite (NaN fails every comparison).
bool IsMeasurable(double len, double dist) { return len >= dist && std::isfinite(len); }

/// The angle between `a` and `b`, in [0, π], for `scale` = |a||b| ≠ 0. acos is well
/// conditioned only away from ±1: beyond a cosine of ±0.7 (within π/4 of 0 or π) the angle
/// comes from asin of the sine |a × b| / scale instead, folded about π/2. Either way the error
/// stays within a few ulps of π, and exactly parallel vectors have a zero cross product, hence
/// exactly 0 or π.
double AngleOf(CVector const& a, CVector const& b, double scale) {
  double const c = a.Dot(b) / scale;
  if (std::fabs(c) < 0.7) return std::acos(c);
  double const t = std::asin(a.Cross(b).Length() / scale);
  return c > 0.0 ? t : CMT::GetPI() - t;
}

}  // namespace

Norv::ERR CVector::IsSame(CVector const& v) const {
  return norvmath_detail::CoordsBelow(m_X, m_Y, m_Z, v.m_X, v.m_Y, v.m_Z,
                                      norvmath_detail::DistTol())
             ? Norv::ERR_YES
             : Norv::ERR_OK;
}

Norv::ERR CVector::IsSameDir(CVector const& v) const {
  CVector a(*this);
  CVector b(v);
  a.Unit();
  b.Unit();
  return a.IsSame(b);
}

Norv::ERR CVector::IsParl(CVector const& v) const {
  return norvmath_detail::CrossAtMost(*this, v, norvmath_detail::DistTol()) ? Norv::ERR_YES
                                                                            : Norv::ERR_OK;
}

Norv::ERR CVector::IsPerp(CVector const& v) const {
  double const limit = 1000.0 * norvmath_detail::DistTol();
  return norvmath_detail::DotAbsAtMost(*this, v, limit) ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CVector::GetAngTo(CVector const& v, double& ang) const {
  double const dist = CMT::GetTol().GetDist();
  double const l1 = Length();
  double const l2 = v.Length();
  if (!IsMeasurable(l1, dist) || !IsMeasurable(l2, dist)) {
    ang = -CMT::GetInfinite();
    return Norv::ERR_FAIL;
  }
  // When |a||b| is far from 1 the products could overflow or underflow: unit copies then.
  double const scale = l2 * l1;
  if (scale >= 1e-100 && scale <= 1e100) {
    ang = AngleOf(*this, v, scale);
  } else {
    CVector const a(m_X / l1, m_Y / l1, m_Z / l1);
    CVector const b(v.m_X / l2, v.m_Y / l2, v.m_Z / l2);
    ang = AngleOf(a, b, 1.0);
  }
  return Norv::ERR_OK;
}

Norv::ERR CVector::GetAngToXAx(double& ang) const { return GetAngTo(CVector(1.0, 0.0, 0.0), ang); }

Norv::ERR CVector::GetAngToYAx(double& ang) const { return GetAngTo(CVector(0.0, 1.0, 0.0), ang); }

Norv::ERR CVector::GetAngToZAx(double& ang) const { return GetAngTo(CVector(0.0, 0.0, 1.0), ang); }

namespace {

/// `v` scaled by 2^−e so that its largest component lies in [0.5, 1) (exact, short of
/// subnormal components); e is 0 for the zero vector. False for a NaN or infinite component.
bool ScaleToUnitRange(CVector const& v, CVector& scaled, int& e) {
  double const m = norvmath_detail::MaxAbs(v.m_X, v.m_Y, v.m_Z);
  if (!std::isfinite(m)) return false;
  e = m > 0.0 ? norvmath_detail::ExponentOf(m) : 0;
  scaled = CVector(std::ldexp(v.m_X, -e), std::ldexp(v.m_Y, -e), std::ldexp(v.m_Z, -e));
  return true;
}

}  // namespace

Norv::ERR CVector::ScaledHybrdProd(CVector const& a, CVector const& b, CVector const& c,
                                   double& d) {
  // The triple product is linear in each vector, so (2^−ea a × 2^−eb b) · 2^−ec c, of
  // components below 1 that cannot overflow, scaled back by 2^(ea + eb + ec) is the product.
  CVector sa, sb, sc;
  int ea = 0, eb = 0, ec = 0;
  if (!ScaleToUnitRange(a, sa, ea) || !ScaleToUnitRange(b, sb, eb) ||
      !ScaleToUnitRange(c, sc, ec)) {
    return Norv::ERR_FAIL;
  }
  double const product = std::ldexp(sa.Cross(sb).Dot(sc), ea + eb + ec);
  if (!std::isfinite(product)) return Norv::ERR_FAIL;
  d = product;
  return Norv::ERR_OK;
}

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
  CVector turned(*this);
  rotation.Trans(turned);
  if (!norvmath_detail::AreFinite(turned.m_X, turned.m_Y, turned.m_Z)) return Norv::ERR_FAIL;
  *this = turned;
  return Norv::ERR_OK;
}

namespace {

/// The projection onto a plane whose coefficients have no direction, by its definition: the
/// projections of the tip and of the origin (`XYZ::GetProjPt`), subtracted. On the plane of
/// zero coefficients every point lies, so the vector projects onto itself; where the points do
/// not lie on the plane, there is no projection.
Norv::ERR ProjOnDegenerate(CVector const& v, CPlane const& pl, CVector& out) {
  XYZ tip, origin;
  if (XYZ(v.m_X, v.m_Y, v.m_Z).GetProjPt(pl, tip) != Norv::ERR_OK ||
      XYZ().GetProjPt(pl, origin) != Norv::ERR_OK) {
    return Norv::ERR_FAIL;
  }
  out = CVector(origin, tip);
  return Norv::ERR_OK;
}

}  // namespace

Norv::ERR CVector::GetProjVec(CPlane const& pl, CVector& out) const {
  // The normal component taken off directly: the difference of the projections of the tip and
  // of the origin cancels for a plane far from the origin, and each of them snaps to its own
  // point when within the tolerance of the plane, which tilts the result out of the plane.
  CVector const normal(pl.m_A, pl.m_B, pl.m_C);
  double const normSq = normal.Dot(normal);
  if (!(normSq > CMT::GetTol().GetDist())) return ProjOnDegenerate(*this, pl, out);  // NaN included
  double const t = -Dot(normal) / normSq;
  CVector const proj(m_X + t * normal.m_X, m_Y + t * normal.m_Y, m_Z + t * normal.m_Z);
  if (!norvmath_detail::AreFinite(proj.m_X, proj.m_Y, proj.m_Z)) return Norv::ERR_FAIL;
  out = proj;
  return Norv::ERR_OK;
}

Norv::ERR CVector::Mirror(CPlane const& pl, CVector& out) const {
  CMatrix mirror;
  mirror.InitToPlnMirrorMat(pl);
  CVector image(*this);
  mirror.Trans(image);
  if (!norvmath_detail::AreFinite(image.m_X, image.m_Y, image.m_Z)) return Norv::ERR_FAIL;
  out = image;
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

std::ostream& operator<<(std::ostream& os, CVector const& v) {
  double const comps[3] = {v.m_X, v.m_Y, v.m_Z};
  os << "CVector(";
  norvmath_detail::PrintDoubles(os, comps, 3);
  return os << ')';
}
