// The geometric invariants on finite, moderate inputs: they hold within the tolerances and a few
// ulps of the size of the inputs. The foot of a perpendicular lies on its line, a point built on a
// line, ray or plane is on it, an intersection point lies on both objects.

#include <cmath>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>
#include <norvmath/XYZW.h>

#include "GeometryInvariants.h"

void InvariantSteps(FuzzInput& in) {
  double const tol = CMT::GetTol().GetDist();
  CLine ln;
  if (!ModerateLine(in, ln)) return;
  XYZ b;
  CVector d;
  ln.GetPt(b);
  ln.GetDir(d);
  switch (in.Range(0, 4)) {
    case 0: {  // the foot of the perpendicular lies on the line
      XYZ const p = Pt(in);
      if (!Moderate(p)) return;
      XYZ foot;
      ln.GetPerpPt(p, foot);
      bool const itself = foot.m_X == p.m_X && foot.m_Y == p.m_Y && foot.m_Z == p.m_Z;
      double const size = Size(b) + Size(p);
      // A point on the line is its own foot: an exact rule, no allowance.
      if (ln.IsOn(p) == Norv::ERR_YES) FUZZ_CHECK(itself, "a point on the line is its own foot");
      // Off the line the foot b + t·d rounds to the point only when the distance is below the
      // rounding of coordinates of size `size`.
      if (itself && ln.IsOn(p) != Norv::ERR_YES)
        CheckWithin(DistTo(ln, p), Rounding(size), "a foot off the line is not the point");
      // The foot is the point exactly when the point is on the line, one exact decision taking
      // both, wherever the tolerance clears the rounding of the coordinates.
      if (Rounding(size) + Rounding(tol) < tol) {
        FUZZ_CHECK(itself == (ln.IsOn(p) == Norv::ERR_YES),
                   "the foot is the point exactly when the point is on the line");
      }
      // The foot is b + t·d rounded (a few ulps of the size off the line); the point itself was
      // let through by the decision, so it is within the tolerance as rounded.
      CheckWithin(DistTo(ln, foot), itself ? WithinTol(tol, size) : Rounding(size),
                  "the foot of the perpendicular lies on the line");
      break;
    }
    case 1: {  // a point built on the line is on it; on the ray ahead, and not far behind
      double const t = in.Double();
      if (!Moderate(t)) return;
      XYZ const q(b.m_X + t * d.m_X, b.m_Y + t * d.m_Y, b.m_Z + t * d.m_Z);
      double const reach = std::fabs(t) * d.Length();
      double const size = Size(b) + reach;
      // q is off the line by its rounding only: decisions are asked only where that rounding,
      // and that of the tolerance, leave the tolerance clear.
      if (!(Rounding(size) + Rounding(tol) < tol)) return;
      FUZZ_CHECK(ln.IsOn(q) == Norv::ERR_YES, "a point built on a line is on it");
      CRay const ray(b, d);
      if (t >= 0.0) FUZZ_CHECK(ray.IsOn(q) == Norv::ERR_YES, "a point built on a ray is on it");
      // Behind the start by more than the tolerance and the roundings; unless the tolerance
      // exceeds the ray's unit direction, which then measures no angle and counts every point
      // as in front, and while the squares of the lengths do not underflow (a length below
      // 1e-154 squares to nothing).
      if (t < 0.0 && reach > WithinTol(tol, size) && tol < 0.5 && tol > 1e-150)
        FUZZ_CHECK(ray.IsOn(q) == Norv::ERR_OK, "a point far behind a ray is off it");
      break;
    }
    case 2: {  // a point built in a plane is on it
      CPlane const pl(b, d);
      CVector n;
      pl.GetNorm(n);
      CVector e1 = n.Cross(std::fabs(n.m_X) < 0.5 ? CVector(1, 0, 0) : CVector(0, 1, 0));
      e1.Unit();
      CVector const e2 = n.Cross(e1);
      double const s = in.Double();
      double const t = in.Double();
      if (!Moderate(s) || !Moderate(t)) return;
      XYZ const q(b.m_X + s * e1.m_X + t * e2.m_X, b.m_Y + s * e1.m_Y + t * e2.m_Y,
                  b.m_Z + s * e1.m_Z + t * e2.m_Z);
      // q is off the plane by the rounding of b + s·e1 + t·e2 and of the unit axes: the decision
      // is asked only where that and the rounding of the tolerance leave the tolerance clear.
      double const size = Size(b) + std::fabs(s) + std::fabs(t);
      if (!(Rounding(size) + Rounding(tol) < tol)) return;
      FUZZ_CHECK(pl.IsOn(q) == Norv::ERR_YES, "a point built in a plane is on it");
      break;
    }
    case 3: {  // the crossing of two lines lies on both
      CLine other;
      if (!ModerateLine(in, other)) return;
      XYZ pt;
      if (ln.GetIntPt(other, pt) != Norv::ERR_OK) return;
      XYZ ob;
      other.GetPt(ob);
      CVector od;
      other.GetDir(od);
      double const size = Size(b) + Size(ob) + Size(pt);
      // A subnormal parameter is rounded to the subnormal spacing, then multiplied by a
      // direction: the floor grows with the directions' lengths.
      double const floor = kSubnormalFloor * (d.Length() + od.Length());
      // The crossing is the point of this line nearest to the other: on it up to rounding.
      CheckWithin(DistTo(ln, pt), Rounding(size) + floor, "the crossing lies on the first line");
      // The lines were found coplanar within the tolerance, so the other passes within it.
      CheckWithin(DistTo(other, pt), WithinTol(tol, size) + floor,
                  "the crossing lies on the second");
      break;
    }
    default: {  // where a line meets a plane, the point lies on both
      XYZ const q = Pt(in);
      CVector const n = Vec(in);
      if (!Moderate(q) || !Moderate(n)) return;
      CPlane const pl(q, n);
      XYZ pt;
      if (pl.GetInsctPt(ln, pt) != Norv::ERR_OK) return;
      XYZW c;
      pl.GetPlnCoef(c);
      double const size = Size(b) + Size(pt) + Size(q);
      double const value = c.m_X * pt.m_X + c.m_Y * pt.m_Y + c.m_Z * pt.m_Z + c.m_W;
      // The point is b − s·d rounded and the residual is evaluated in doubles: both round at
      // the size of the inputs; a subnormal s is rounded to the subnormal spacing and then
      // multiplied by d, so the floor grows with |d|.
      CheckWithin(std::fabs(value), Rounding(size) + kSubnormalFloor * d.Length(),
                  "the crossing lies on the plane");
      // The point moves along the line by the error of s, and off it by its rounding only.
      CheckWithin(DistTo(ln, pt), Rounding(size), "the crossing lies on the line");
      break;
    }
  }
}
