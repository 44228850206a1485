/*
 * Represents an axis-aligned box by its maximum and minimum corners and answers containment,
 * separation, transformation and distance queries on it. The constructor and Mirror sort
 * coordinates into the two corners, while the coordinate setters and Load store what they get, so
 * IsLegal tells whether the corners are still in order. Yes-or-no queries answer ERR_YES or
 * ERR_OK, and the containment and separation tests work in XY.
 */
#include <norvmath/CBox.h>

#include <algorithm>
#include <limits>
#include <ostream>

#include <norvmath/CFiler.h>
#include <norvmath/CLine.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CVector.h>

#include "../geometry/Decisions.h"

namespace {

/// The box spanned by two points: component-wise maximum into hi, minimum into lo.
void SpanCorners(XYZ const& p, XYZ const& q, XYZ& hi, XYZ& lo) {
  // hi is written before lo is computed from the same inputs, so neither output may be the same
  // object as p or q.
  hi.Set(std::max(p.m_X, q.m_X), std::max(p.m_Y, q.m_Y), std::max(p.m_Z, q.m_Z));
  lo.Set(std::min(p.m_X, q.m_X), std::min(p.m_Y, q.m_Y), std::min(p.m_Z, q.m_Z));
}

/// [tMin, tMax]: the parameters along `axis` (a line through the world origin with unit direction
/// `unit`) of the feet of the perpendiculars from the eight corners of the box from lo to hi.
void ProjectCorners(CLine const& axis, CVector const& unit, XYZ const& hi, XYZ const& lo,
                    double& tMin, double& tMax) {
  XYZ const corners[8] = {XYZ(lo.m_X, lo.m_Y, hi.m_Z), XYZ(hi.m_X, lo.m_Y, hi.m_Z),
                          XYZ(hi.m_X, hi.m_Y, hi.m_Z), XYZ(lo.m_X, hi.m_Y, hi.m_Z),
                          XYZ(lo.m_X, lo.m_Y, lo.m_Z), XYZ(hi.m_X, lo.m_Y, lo.m_Z),
                          XYZ(hi.m_X, hi.m_Y, lo.m_Z), XYZ(lo.m_X, hi.m_Y, lo.m_Z)};
  // Starts as an empty range, from +infinity down to -infinity, so the first projected corner sets
  // both ends. If no corner has a foot it stays that way, and GetMinDistByDir then finds a gap
  // that is not finite and fails.
  tMin = std::numeric_limits<double>::infinity();
  tMax = -tMin;
  for (XYZ const& corner : corners) {
    XYZ foot;
    if (axis.GetPerpPt(corner, foot) != Norv::ERR_OK) continue;  // no finite foot: no parameter
    double t = 0.0;
    // The axis passes through the world origin and unit has length 1, so the dot product of the
    // foot with it is the parameter itself.
    CVector(foot).GetDotProd(unit, t);
    tMin = std::min(tMin, t);
    tMax = std::max(tMax, t);
  }
}

}  // namespace

CBox::CBox(XYZ const& p, XYZ const& q) { SpanCorners(p, q, m_MaxPos, m_MinPos); }

Norv::ERR CBox::IsLegal() const {
  // Equal coordinates are not inverted, so a flat box or a single point is legal.
  bool const inverted =
      m_MinPos.m_X > m_MaxPos.m_X || m_MinPos.m_Y > m_MaxPos.m_Y || m_MinPos.m_Z > m_MaxPos.m_Z;
  return inverted ? Norv::ERR_OK : Norv::ERR_YES;
}

Norv::ERR CBox::GetMaxPosCoord(double* x, double* y, double* z) const {
  *x = m_MaxPos.m_X;
  *y = m_MaxPos.m_Y;
  *z = m_MaxPos.m_Z;
  return Norv::ERR_OK;
}

Norv::ERR CBox::GetMinPosCoord(double* x, double* y, double* z) const {
  *x = m_MinPos.m_X;
  *y = m_MinPos.m_Y;
  *z = m_MinPos.m_Z;
  return Norv::ERR_OK;
}

Norv::ERR CBox::SetMaxPosCoord(double x, double y, double z) {
  m_MaxPos.Set(x, y, z);
  return Norv::ERR_OK;
}

Norv::ERR CBox::SetMinPosCoord(double x, double y, double z) {
  m_MinPos.Set(x, y, z);
  return Norv::ERR_OK;
}

bool CBox::IfApartXYExact(CBox const& a, CBox const& b, double t) {
  using norvmath_detail::DiffAbove;
  // Each test pairs the minimum of one box with the maximum of the other, so both orders are
  // covered on X and on Y. One that holds is enough, and Z is not looked at.
  return DiffAbove(a.m_MinPos.m_X, b.m_MaxPos.m_X, t) ||
         DiffAbove(a.m_MinPos.m_Y, b.m_MaxPos.m_Y, t) ||
         DiffAbove(b.m_MinPos.m_X, a.m_MaxPos.m_X, t) ||
         DiffAbove(b.m_MinPos.m_Y, a.m_MaxPos.m_Y, t);
}

Norv::ERR CBox::IsSame(CBox const& b) const {
  bool const same =
      m_MaxPos.IsSame(b.m_MaxPos) == Norv::ERR_YES && m_MinPos.IsSame(b.m_MinPos) == Norv::ERR_YES;
  return same ? Norv::ERR_YES : Norv::ERR_OK;
}

// For corners (0, 0, 0) and (10, 10, 10), the point (5, 5, 99) is in, because Z takes no part in
// the range test, and (10.001, 5, 5) is out.
Norv::ERR CBox::IfPtIn(XYZ const& p) const {
  // At or past the minimum side: a plain XY range test, no tolerance on the maximum side.
  if (p.m_X >= m_MinPos.m_X && p.m_Y >= m_MinPos.m_Y) {
    return p.m_X <= m_MaxPos.m_X && p.m_Y <= m_MaxPos.m_Y ? Norv::ERR_YES : Norv::ERR_OK;
  }
  // Before the minimum side: only a point on one of the two stored corners counts.
  if (p.IsSame(m_MaxPos) == Norv::ERR_YES || p.IsSame(m_MinPos) == Norv::ERR_YES) {
    return Norv::ERR_YES;
  }
  return Norv::ERR_OK;
}

Norv::ERR CBox::IsIn(CBox const& b) const {
  // Two corners are enough for the range test: if both ends of an interval lie in b's interval, so
  // does everything between them.
  bool const inside = b.IfPtIn(m_MaxPos) == Norv::ERR_YES && b.IfPtIn(m_MinPos) == Norv::ERR_YES;
  return inside ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CBox::Scale(double s, XYZ const& c) {
  // Both corners or neither: each is scaled on a copy, kept only when both are finite.
  XYZ hi(m_MaxPos);
  XYZ lo(m_MinPos);
  if (hi.Scale(s, c) != Norv::ERR_OK || lo.Scale(s, c) != Norv::ERR_OK) return Norv::ERR_FAIL;
  m_MaxPos = hi;
  m_MinPos = lo;
  return Norv::ERR_OK;
}

Norv::ERR CBox::Trans(CMatrix const& m) {
  m.Trans(m_MaxPos.m_X, m_MaxPos.m_Y, m_MaxPos.m_Z);
  m.Trans(m_MinPos.m_X, m_MinPos.m_Y, m_MinPos.m_Z);
  return Norv::ERR_OK;
}

// All eight corners are needed once the matrix rotates. The unit square turned by 45 degrees about
// its corner at the origin runs from -0.707 to 0.707 in X, while its two stored corners both land
// on X = 0.
Norv::ERR CBox::GetTransBox(CMatrix const& m, CBox& out) const {
  CBox moved;
  if (IsLegal() == Norv::ERR_YES) {
    XYZ const* const corner[2] = {&m_MinPos, &m_MaxPos};
    for (int k = 0; k < 8; ++k) {
      // The bits of k pick the minimum (0) or maximum (1) for X, Y and Z: k = 5, binary 101, takes
      // maximum X, minimum Y and maximum Z.
      XYZ p(corner[k & 1]->m_X, corner[(k >> 1) & 1]->m_Y, corner[(k >> 2) & 1]->m_Z);
      m.Trans(p);
      moved.Union(p);
    }
  }
  // The result is written only after the loop has finished reading the corners, so out may be this
  // box. An illegal box gives a default-constructed one.
  out = moved;
  return Norv::ERR_OK;
}

Norv::ERR CBox::Mirror(CPlane const& pln, CBox& out) const {
  CMatrix reflection;
  reflection.InitToPlnMirrorMat(pln);
  // The mirroring works on copies: out may be this box, and it stays untouched if an image is not
  // finite.
  XYZ lo = m_MinPos;
  XYZ hi = m_MaxPos;
  reflection.Trans(lo.m_X, lo.m_Y, lo.m_Z);
  reflection.Trans(hi.m_X, hi.m_Y, hi.m_Z);
  if (!norvmath_detail::AreFinite(lo.m_X, lo.m_Y, lo.m_Z) ||
      !norvmath_detail::AreFinite(hi.m_X, hi.m_Y, hi.m_Z)) {
    return Norv::ERR_FAIL;
  }
  // Mirroring can swap the ends of an axis: in the plane X = 0, the range 1 to 3 becomes -1 to -3,
  // and the sorting makes -1 the maximum again.
  SpanCorners(lo, hi, out.m_MaxPos, out.m_MinPos);
  return Norv::ERR_OK;
}

Norv::ERR CBox::GetMinDistByDir(CBox const& b, CVector const& dir, double& dist) const {
  CVector unit = dir * 100.0;
  // Here dist is not written although the code is ERR_OK, so a caller should give it a starting
  // value.
  if (unit.Unit() != Norv::ERR_OK) return Norv::ERR_OK;
  CLine const axis(XYZ(0.0, 0.0, 0.0), unit);
  double aMin = 0.0, aMax = 0.0, bMin = 0.0, bMax = 0.0;
  ProjectCorners(axis, unit, m_MaxPos, m_MinPos, aMin, aMax);
  ProjectCorners(axis, unit, b.m_MaxPos, b.m_MinPos, bMin, bMax);
  // At most one difference is positive when the ranges are ordered: [0, 2] and [5, 7] give max(5 -
  // 2, 0 - 7) = 3. Overlapping ranges give a negative gap, reported below as 0.
  double const gap = std::max(bMin - aMax, aMin - bMax);
  if (!(gap - gap == 0.0)) return Norv::ERR_FAIL;  // beyond the doubles, or NaN
  dist = gap > 0.0 ? gap : 0.0;
  return Norv::ERR_OK;
}

Norv::ERR CBox::Save(CFiler* filer) const {
  m_MaxPos.Save(filer);
  m_MinPos.Save(filer);
  return Norv::ERR_OK;
}

Norv::ERR CBox::Load(CFiler* filer) {
  // The maximum corner comes first, as in Save; the corners are neither sorted nor checked.
  m_MaxPos.Load(filer);
  m_MinPos.Load(filer);
  return Norv::ERR_OK;
}

std::ostream& operator<<(std::ostream& os, CBox const& b) {
  XYZ hi, lo;
  b.GetMaxPos(hi);
  b.GetMinPos(lo);
  return os << "CBox(" << hi << ", " << lo << ')';
}
