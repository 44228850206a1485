#include <norvmath/CRay.h>

#include <cmath>
#include <vector>

#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>

#include "support/Lines.h"
#include "support/RecordingFiler.h"

using Norv::ERR_FAIL;
using Norv::ERR_OK;
using Norv::ERR_YES;

namespace {

CRay const kRay(XYZ(0, 0, 0), CVector(1, 0, 0));  // from the origin along +X

}  // namespace

TEST(CRay, Construction) {
  EXPECT_COORDS_EQ(PtOf(CRay()), XYZ(0, 0, 0));
  EXPECT_COORDS_EQ(DirOf(CRay()), CVector(0, 0, 1));
  CRay const twoPoints(XYZ(1, 1, 1), XYZ(1, 1, -3));
  EXPECT_COORDS_EQ(PtOf(twoPoints), XYZ(1, 1, 1));
  EXPECT_COORDS_EQ(DirOf(twoPoints), CVector(0, 0, -1));

  CRay copy;
  CRay& self = (copy = twoPoints);  // a reference, unlike the line's result code
  EXPECT_EQ(&self, &copy);
  EXPECT_COORDS_EQ(DirOf(copy), CVector(0, 0, -1));

  CLine const carrier(twoPoints);
  EXPECT_COORDS_EQ(PtOf(carrier), XYZ(1, 1, 1));
  EXPECT_COORDS_EQ(DirOf(carrier), CVector(0, 0, -1));
}

TEST(CRay, DistanceFromAPointIsOneSided) {
  struct Case {
    XYZ p;
    double dist;
    Norv::ERR code;
    Norv::ERR on;
  };
  std::vector<Case> const cases = {
      {XYZ(3, 4, 0), 4.0, ERR_OK, ERR_OK},      {XYZ(-3, 4, 0), 5.0, ERR_FAIL, ERR_OK},
      {XYZ(-3, 0, 0), 3.0, ERR_FAIL, ERR_OK},   {XYZ(0, 4, 0), 4.0, ERR_OK, ERR_OK},
      {XYZ(0, 0, 0), 0.0, ERR_OK, ERR_YES},     {XYZ(3, 0, 0), 0.0, ERR_OK, ERR_YES},
      {XYZ(-5e-7, 0, 0), 0.0, ERR_OK, ERR_YES},  // within the tolerance of the start
  };
  for (Case const& c : cases) {
    double dist = -1.0;
    EXPECT_EQ(kRay.GetDistToPt(c.p, dist), c.code);
    EXPECT_NEAR(dist, c.dist, kNear);
    EXPECT_EQ(kRay.IsOn(c.p), c.on);
    // Through a line reference the ray's own rule still applies.
    CLine const& asLine = kRay;
    EXPECT_EQ(asLine.IsOn(c.p), c.on);
  }
}

TEST(CRay, StartAndDirectionLengthsAreDecidedAtTheToleranceItself) {
  // Points (0, tol, z) abeam the start, their distance √(tol² + z²) stepping through the few
  // doubles whose root rounds to tol and beyond: within dist of the start by the exact distance
  // (z = 0 alone) the distance is 0, beyond it that of the carrier line, rounded to tol. Tolerances
  // with normal, subnormal and huge squares.
  for (double const tol : {1e-6, 3.7e-3, 1e-160, 1e150}) {
    ScopedTol const scoped(tol);
    double const sq0 = tol * tol;
    double const ulp = std::nextafter(sq0, HUGE_VAL) - sq0;
    int within = 0;
    for (int k = 0; k <= 12; ++k) {
      XYZ const p(0, tol, std::sqrt(k * ulp));
      double const reach = std::sqrt(p.m_Y * p.m_Y + p.m_Z * p.m_Z);
      bool const atStart = p.m_Z == 0.0;  // tol² + z² ≤ tol² exactly
      within += atStart ? 1 : 0;
      double dist = -1.0;
      EXPECT_EQ(kRay.GetDistToPt(p, dist), ERR_OK) << tol << " " << k;
      EXPECT_EQ(dist, atStart ? 0.0 : reach) << tol << " " << k;
    }
    EXPECT_GT(within, 0) << tol;
    EXPECT_LT(within, 13) << tol;
  }
  // A direction scaled to about dist: at or above it the ray has an angle and (−1, 2, 0) lies
  // behind the start; below it every point counts as in front.
  double const tol = CMT::GetTol().GetDist();
  for (double const len : {std::nextafter(tol, 0.0), tol, std::nextafter(tol, 1.0)}) {
    double const m[4][4] = {{len, 0, 0, 0}, {0, len, 0, 0}, {0, 0, len, 0}, {0, 0, 0, 1}};
    CRay ray(kRay);
    ray.Trans(CMatrix(m));
    ASSERT_TRUE(CoordsEqual(DirOf(ray), CVector(len, 0, 0)));
    double dist = -1.0;
    bool const behind = len >= tol;
    EXPECT_EQ(ray.GetDistToPt(XYZ(-1, 2, 0), dist), behind ? ERR_FAIL : ERR_OK) << len;
    EXPECT_NEAR(dist, behind ? std::sqrt(5.0) : 2.0, 1e-15) << len;
  }
}

TEST(CRay, FootOfThePerpendicular) {
  XYZ foot = SentinelPt();
  EXPECT_EQ(kRay.GetPerpPt(XYZ(3, 4, 0), foot), ERR_OK);
  EXPECT_COORDS_NEAR(foot, XYZ(3, 0, 0), kNear);
  EXPECT_EQ(kRay.GetPerpPt(XYZ(2, 0, 0), foot), ERR_YES);
  EXPECT_COORDS_EQ(foot, XYZ(2, 0, 0));

  foot = SentinelPt();
  EXPECT_EQ(kRay.GetPerpPt(XYZ(-3, 4, 0), foot), ERR_FAIL);  // meets the carrier behind
  EXPECT_EQ(kRay.GetPerpPt(XYZ(-3, 0, 0), foot), ERR_FAIL);
  EXPECT_COORDS_EQ(foot, SentinelPt());
}

TEST(CRay, DistanceToALineIsThatOfTheCarrierLines) {
  double dist = -1.0;
  EXPECT_EQ(kRay.GetDistToLn(CLine(XYZ(-5, 0, 3), CVector(0, 1, 0)), dist), ERR_OK);
  EXPECT_NEAR(dist, 3.0, kNear);
  // Parallel, with its point behind the start: measured across, not to the start.
  EXPECT_EQ(kRay.GetDistToLn(CLine(XYZ(-10, 2, 0), CVector(1, 0, 0)), dist), ERR_OK);
  EXPECT_NEAR(dist, 2.0, kNear);
}

TEST(CRay, AntiDirReversesOnlyTheDirection) {
  CRay ray(XYZ(1, 2, 3), CVector(1, 0, 0));
  EXPECT_EQ(ray.AntiDir(), ERR_OK);
  EXPECT_COORDS_EQ(PtOf(ray), XYZ(1, 2, 3));
  EXPECT_COORDS_EQ(DirOf(ray), CVector(-1, 0, 0));
  ray.AntiDir();
  EXPECT_EQ(ray.IsSame(CRay(XYZ(1, 2, 3), CVector(1, 0, 0))), ERR_YES);
}

TEST(CRay, OverlapWithAnInfiniteLine) {
  struct Case {
    CLine ln;
    Norv::ERR overlap;
  };
  std::vector<Case> const cases = {
      {CLine(XYZ(5, 0, 0), CVector(1, 0, 0)), ERR_YES},
      {CLine(XYZ(5, 0, 0), CVector(-1, 0, 0)), ERR_YES},
      {CLine(XYZ(0, 0, 0), CVector(-1, 0, 0)), ERR_YES},
      // Behind the start, either way: the line is infinite and covers the ray.
      {CLine(XYZ(-5, 0, 0), CVector(1, 0, 0)), ERR_YES},
      {CLine(XYZ(-5, 0, 0), CVector(-1, 0, 0)), ERR_YES},
      {CLine(XYZ(0, 1, 0), CVector(1, 0, 0)), ERR_OK},
      {CLine(XYZ(0, 1, 0), CVector(0, 1, 0)), ERR_OK},
      {CLine(XYZ(5, 0, 0), CVector(0, 0, 1)), ERR_OK},
      // Decided on the distance of the line's point from the carrier line, not on an angle: a
      // line 1e-3 off the carrier 1e4 along does not overlap, one 5e-7 off it 1e-3 along does.
      {CLine(XYZ(1e4, 1e-3, 0), CVector(1, 0, 0)), ERR_OK},
      {CLine(XYZ(-1e4, 0, 1e-3), CVector(-1, 0, 0)), ERR_OK},
      {CLine(XYZ(1e-3, 5e-7, 0), CVector(1, 0, 0)), ERR_YES},
      {CLine(XYZ(-1e-3, 0, -5e-7), CVector(1, 0, 0)), ERR_YES},
  };
  for (Case const& c : cases) EXPECT_EQ(kRay.IfOverlap(c.ln), c.overlap);
}

TEST(CRay, SameStartAndSameDirection) {
  EXPECT_EQ(kRay.IsSame(CRay(XYZ(0, 0, 0), XYZ(2, 0, 0))), ERR_YES);
  EXPECT_EQ(kRay.IsSame(CRay(XYZ(1, 0, 0), CVector(1, 0, 0))), ERR_OK);
  EXPECT_EQ(kRay.IsSame(CRay(XYZ(0, 0, 0), CVector(-1, 0, 0))), ERR_OK);
}

TEST(CRay, InheritedQueriesUseTheRayDistance) {
  CLine out;
  // Off the carrier: as for the line.
  EXPECT_EQ(kRay.GetPerpLn(XYZ(3, 2, 0), out), ERR_OK);
  EXPECT_COORDS_NEAR(DirOf(out), CVector(0, 1, 0), kNear);
  // On the carrier behind the start: the on-the-line perpendicular of the X direction.
  EXPECT_EQ(kRay.GetPerpLn(XYZ(-4, 0, 0), out), ERR_OK);
  EXPECT_COORDS_EQ(PtOf(out), XYZ(-4, 0, 0));
  EXPECT_COORDS_EQ(DirOf(out), CVector(0, 0, -1));
  // Behind the start and off the carrier: the plane through the carrier and the point.
  EXPECT_EQ(kRay.GetPerpLn(XYZ(-4, 0, 2), out), ERR_OK);
  EXPECT_COORDS_NEAR(DirOf(out), CVector(0, 0, 1), kNear);

  // The carrier lines are intersected, also outside the extent of the ray.
  XYZ pt;
  EXPECT_EQ(kRay.GetIntPt(CRay(XYZ(-2, 5, 0), CVector(0, 1, 0)), pt), ERR_OK);
  EXPECT_COORDS_NEAR(pt, XYZ(-2, 0, 0), kNear);
}
