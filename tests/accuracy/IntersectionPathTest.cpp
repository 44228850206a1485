// The line–plane intersection's straight path against the documented operation it stands for:
// the crossing decided exactly (|(a, b, c) · dir| < dist refuses), the point
// base − ((a, b, c) · base + d) / den × dir in the documented order, and no point that is not
// finite. Lines at every angle to the plane down to a few ulps of the tolerance, at model sizes
// 1 to 1e5, with the default and with tiny tolerances, and inputs beyond the doubles.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CPlane.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>
#include <norvmath/XYZW.h>

#include "support/Exact.h"
#include "support/Members.h"
#include "support/ScopedTol.h"
#include "support/SeededInputs.h"

namespace {

/// What the documented operation answers, from the stored members and exact arithmetic.
struct Expected {
  bool ok;
  XYZ pt;
};

Expected Documented(CPlane const& pl, CLine const& ln) {
  XYZW const c = CoefOf(pl);
  XYZ const b = PtOf(ln);
  CVector const d = DirOf(ln);
  Exact const exactDen = ExactVec(d).Dot(ExactVec(CVector(c.m_X, c.m_Y, c.m_Z)));
  if (Abs(exactDen) < Exact(CMT::GetTol().GetDist())) return {false, XYZ()};
  double const den = c.m_X * d.m_X + c.m_Y * d.m_Y + c.m_Z * d.m_Z;
  double const s = (c.m_X * b.m_X + c.m_Y * b.m_Y + c.m_Z * b.m_Z + c.m_W) / den;
  XYZ const pt(b.m_X - s * d.m_X, b.m_Y - s * d.m_Y, b.m_Z - s * d.m_Z);
  bool const finite = std::isfinite(pt.m_X) && std::isfinite(pt.m_Y) && std::isfinite(pt.m_Z);
  return {finite, pt};
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// Runs the library on (pl, ln) and compares with the documented answer, the output untouched
/// on a refusal.
void ExpectDocumented(CPlane const& pl, CLine const& ln) {
  Expected const want = Documented(pl, ln);
  XYZ const sentinel(7.0, -7.0, 7.0);
  XYZ got = sentinel;
  bool const ok = pl.GetInsctPt(ln, got) == Norv::ERR_OK;
  ASSERT_EQ(ok, want.ok) << pl << ' ' << ln;
  XYZ const& pt = ok ? want.pt : sentinel;
  EXPECT_TRUE(SameBits(got.m_X, pt.m_X) && SameBits(got.m_Y, pt.m_Y) && SameBits(got.m_Z, pt.m_Z))
      << pl << ' ' << ln << ' ' << got;
}

CVector Unit(CVector v) {
  v.Unit();
  return v;
}

/// Lines whose direction has a component h·dist along the normal, h walked across 1 in steps
/// of a few ulps, and lines at any angle.
void Sweep(SeededInputs& in, double scale) {
  for (int i = 0; i < 200; ++i) {
    CVector const n = in.UnitDirection();
    CPlane const pl(in.Point(scale), n);
    CVector const across = Unit(NormOf(pl).Cross(in.UnitDirection()));
    XYZ const base = in.Point(scale);
    double const dist = CMT::GetTol().GetDist();
    for (double const h : {0.0, 0.5, 0.999999, 1.0, 1.000001, 2.0, 1e3}) {
      double hh = h;
      for (int k = 0; k < 3; ++k, hh = std::nextafter(hh, 2.0)) {
        CLine const ln(base, across + NormOf(pl) * (hh * dist));
        ExpectDocumented(pl, ln);
        ExpectDocumented(pl, CLine(base, across - NormOf(pl) * (hh * dist)));
      }
    }
    ExpectDocumented(pl, CLine(base, in.UnitDirection()));
  }
}

TEST(IntersectionPath, MatchesTheDocumentedOperationAtEveryAngleAndSize) {
  SeededInputs in(2027u);
  for (double const scale : {1.0, 1e2, 1e3, 1e4, 1e5}) Sweep(in, scale);
}

TEST(IntersectionPath, MatchesTheDocumentedOperationWithTinyTolerances) {
  SeededInputs in(31u);
  for (double const dist : {1e-300, 4.9e-324, 1e-30}) {
    ScopedTol const tol(dist);
    Sweep(in, 1.0);
    // A den just above the tolerance makes the quotient overflow: no point.
    CPlane const xy(XYZ(0, 0, 0), CVector(0, 0, 1));
    ExpectDocumented(xy, CLine(XYZ(0, 0, 1), CVector(1, 0, 1e-309)));
    ExpectDocumented(xy, CLine(XYZ(1e300, -1e300, 1), CVector(1, 1, 1e-10)));
  }
}

TEST(IntersectionPath, RefusesWhatIsNotFiniteAndKeepsTheOutput) {
  double const inf = std::numeric_limits<double>::infinity();
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const big = std::numeric_limits<double>::max();
  CPlane const tilted(XYZ(1, 2, 3), CVector(1, 1, 1));
  // The point's sum (x + y) + z overflows while every coordinate is finite: still a point.
  CPlane const wall(XYZ(big, 0, 0), CVector(1, 0, 0));
  ExpectDocumented(wall, CLine(XYZ(big, big, big), CVector(1, 0, 0)));
  ExpectDocumented(wall, CLine(XYZ(0, big, big), CVector(1, 0, 0)));
  for (double const v : {inf, -inf, nan, big}) {
    ExpectDocumented(tilted, CLine(XYZ(v, 0, 0), CVector(0, 0, 1)));
    ExpectDocumented(tilted, CLine(XYZ(0, 0, v), CVector(0, 1, 1)));
  }
  XYZ got(7, 7, 7);
  EXPECT_EQ(tilted.GetInsctPt(CLine(XYZ(nan, 0, 0), CVector(0, 0, 1)), got), Norv::ERR_FAIL);
  EXPECT_EQ(got.m_X, 7.0);
}

}  // namespace
