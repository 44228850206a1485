#include <norvmath/XYZ.h>

#include <cmath>

#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CVector.h>

#include "support/Coords.h"
#include "support/PrintedNumbers.h"
#include "support/RecordingFiler.h"
#include "support/ScopedTol.h"

using Norv::ERR_FAIL;
using Norv::ERR_OK;
using Norv::ERR_YES;

TEST(XYZ, ConstructionAndConversions) {
  EXPECT_COORDS_EQ(XYZ(), XYZ(0.0, 0.0, 0.0));
  XYZ p(1, 2, 3);
  XYZ fromVec(CVector(4, 5, 6));
  EXPECT_COORDS_EQ(fromVec, XYZ(4.0, 5.0, 6.0));
  CVector v;
  EXPECT_EQ(p.GetVec(v), ERR_OK);
  EXPECT_COORDS_EQ(v, XYZ(1.0, 2.0, 3.0));
  double x = 0, y = 0, z = 0;
  EXPECT_EQ(p.Get(&x, &y, &z), ERR_OK);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 2.0);
  EXPECT_EQ(z, 3.0);
  XYZ q(9, 9, 9);
  EXPECT_EQ(q = p, ERR_OK);  // assignment reports a code, not a reference
  EXPECT_COORDS_EQ(q, XYZ(1.0, 2.0, 3.0));
  EXPECT_EQ(q.Init(), ERR_OK);
  EXPECT_COORDS_EQ(q, XYZ(0.0, 0.0, 0.0));
  EXPECT_EQ(q.Set(7, 8, 9), ERR_OK);
  EXPECT_COORDS_EQ(q, XYZ(7.0, 8.0, 9.0));
}

TEST(XYZ, SubscriptFallsBackToX) {
  XYZ p(1, 2, 3);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[1], 2.0);
  EXPECT_EQ(p[2], 3.0);
  EXPECT_EQ(p[3], 1.0);
  EXPECT_EQ(p[4000000000u], 1.0);
}

TEST(XYZ, Arithmetic) {
  XYZ a(1, 2, 3);
  XYZ b(10, 20, 30);
  EXPECT_COORDS_EQ(a + b, XYZ(11.0, 22.0, 33.0));
  EXPECT_COORDS_EQ(a - b, XYZ(-9.0, -18.0, -27.0));
  EXPECT_COORDS_EQ(a * -2.0, XYZ(-2.0, -4.0, -6.0));
  EXPECT_COORDS_EQ(XYZ(2, 4, 6) / 2.0, XYZ(1.0, 2.0, 3.0));
}

TEST(XYZ, DivisionByNearZeroOrNaNGivesThePositiveInfinitePoint) {
  double const inf = CMT::GetInfinite();
  struct Case {
    XYZ p;
    double d;
  } const refused[] = {
      {XYZ(2, 4, 6), 1e-7}, {XYZ(-2, 4, -6), -1e-7},      {XYZ(1, 1, 1), Below(Dist())},
      {XYZ(1, 1, 1), 0.0},  {XYZ(1, 1, 1), std::nan("")},
  };
  for (Case const& c : refused) {
    EXPECT_COORDS_EQ(c.p / c.d, XYZ(inf, inf, inf)) << c.d;
    XYZ q = c.p;
    q /= c.d;
    EXPECT_COORDS_EQ(q, XYZ(inf, inf, inf)) << c.d;
  }
  // A divisor equal to the tolerance is not below it.
  EXPECT_COORDS_EQ(XYZ(0, 0, 0) / Dist(), XYZ(0.0, 0.0, 0.0));
  EXPECT_DOUBLE_EQ((XYZ(1, 0, 0) / Dist()).m_X, 1e6);
}

TEST(XYZ, MovedAlongAVectorScaledFromTheLeft) {
  EXPECT_COORDS_EQ(XYZ(1, 1, 1) + 2.0 * CVector(1, 2, 3), XYZ(3.0, 5.0, 7.0));
}

TEST(XYZ, PrintsTheConstructorCallWithEveryDoubleExact) {
  EXPECT_EQ(Printed(XYZ(1, 2.5, -3)), "XYZ(1, 2.5, -3)");
  XYZ const p(0.1, 1.0 / 3.0, -0.0);
  EXPECT_EQ(BitsIn(Printed(p)), BitsOf({0.1, 1.0 / 3.0, -0.0}));
  XYZ const tiny(1e-300, -1e20, 5e-324);
  EXPECT_EQ(BitsIn(Printed(tiny)), BitsOf({1e-300, -1e20, 5e-324}));
}

TEST(XYZ, IsLegalEvenAtInfinity) {
  double const inf = CMT::GetInfinite();
  EXPECT_EQ(XYZ(inf, inf, inf).IsLegal(), ERR_YES);
  EXPECT_EQ(XYZ().IsLegal(), ERR_YES);
}

TEST(XYZ, GetDistToPt) {
  double d = -1;
  EXPECT_EQ(XYZ(1, 1, 1).GetDistToPt(XYZ(4, 5, 1), d), ERR_OK);
  EXPECT_EQ(d, 5.0);
  EXPECT_EQ(XYZ(1, 2, 2).GetDistToPt(XYZ(), d), ERR_OK);
  EXPECT_EQ(d, 3.0);
}

TEST(XYZ, GetDistToPtsFindsTheFirstNearest) {
  XYZ const pts[] = {XYZ(5, 0, 0), XYZ(1, 0, 0), XYZ(1, 0, 0), XYZ(0, -1, 0)};
  double dist = -1;
  int idx = -1;
  EXPECT_EQ(XYZ().GetDistToPts(pts, 4, dist, idx), ERR_OK);
  EXPECT_EQ(dist, 1.0);
  EXPECT_EQ(idx, 1);  // ties keep the first
  EXPECT_EQ(XYZ().GetDistToPts(pts, 1, dist, idx), ERR_OK);
  EXPECT_EQ(dist, 5.0);
  EXPECT_EQ(idx, 0);
}

TEST(XYZ, GetDistToPtsRejectsAnEmptyListWithoutWriting) {
  XYZ const pts[] = {XYZ(5, 0, 0)};
  for (int n : {0, -3}) {
    double dist = -1;
    int idx = -7;
    EXPECT_EQ(XYZ().GetDistToPts(pts, n, dist, idx), ERR_FAIL);
    EXPECT_EQ(dist, -1.0);
    EXPECT_EQ(idx, -7);
  }
}

TEST(XYZ, GetDistToPtsLeavesIndexWhenNothingIsNearerThanInfinite) {
  double const inf = CMT::GetInfinite();
  XYZ const pts[] = {XYZ(inf, 0, 0), XYZ(0, -inf, 0)};
  double dist = -1;
  int idx = -7;
  EXPECT_EQ(XYZ().GetDistToPts(pts, 2, dist, idx), ERR_OK);
  EXPECT_EQ(dist, inf);
  EXPECT_EQ(idx, -7);
}

TEST(XYZ, IfTriPtsColn) {
  XYZ o;
  EXPECT_EQ(o.IfTriPtsColn(XYZ(1, 1, 1), XYZ(2, 2, 2)), ERR_YES);     // same side
  EXPECT_EQ(o.IfTriPtsColn(XYZ(1, 1, 1), XYZ(-3, -3, -3)), ERR_YES);  // o between
  EXPECT_EQ(XYZ(2, 2, 2).IfTriPtsColn(o, XYZ(1, 1, 1)), ERR_YES);     // third between
  EXPECT_EQ(o.IfTriPtsColn(XYZ(1, 0, 0), XYZ(0, 1, 0)), ERR_OK);
  // Two equal points are collinear with anything.
  EXPECT_EQ(o.IfTriPtsColn(o, XYZ(0, 7, 1)), ERR_YES);
  EXPECT_EQ(o.IfTriPtsColn(XYZ(0, 7, 1), o), ERR_YES);
  EXPECT_EQ(o.IfTriPtsColn(XYZ(3, 1, 2), XYZ(3, 1, 2)), ERR_YES);
}

TEST(XYZ, IfTriPtsColnComparesUnitDirectionsWithTheDistanceTolerance) {
  // The offset 0.5e-6 at a distance of 1 bends the direction by about 0.5e-6 radians, below the
  // tolerance; 2e-6 bends it beyond, whatever the lengths involved.
  XYZ o;
  EXPECT_EQ(o.IfTriPtsColn(XYZ(1, 0, 0), XYZ(1000, 0.5e-3, 0)), ERR_YES);
  EXPECT_EQ(o.IfTriPtsColn(XYZ(1, 0, 0), XYZ(1000, 2e-3, 0)), ERR_OK);
  EXPECT_EQ(o.IfTriPtsColn(XYZ(1, 0, 0), XYZ(-1000, 2e-3, 0)), ERR_OK);
}

TEST(XYZ, ScaleAboutACentre) {
  XYZ p(1, 2, 3);
  EXPECT_EQ(p.Scale(2.0, XYZ(1, 1, 1)), ERR_OK);
  EXPECT_COORDS_EQ(p, XYZ(1.0, 3.0, 5.0));
  EXPECT_EQ(p.Scale(-1.0, XYZ()), ERR_OK);
  EXPECT_COORDS_EQ(p, XYZ(-1.0, -3.0, -5.0));
  EXPECT_EQ(p.Scale(0.0, XYZ(4, 4, 4)), ERR_OK);
  EXPECT_COORDS_EQ(p, XYZ(4.0, 4.0, 4.0));
}

namespace {

/// Quarter turn about Z followed by the translation (5, 0, 0), in the row-vector convention.
CMatrix QuarterTurnThenShift() {
  double const rows[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}};
  return CMatrix(rows);
}

/// A matrix whose axis rows are zero: it has no inverse.
CMatrix Collapsing() {
  double const rows[4][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 1}};
  return CMatrix(rows);
}

}  // namespace

TEST(XYZ, TransAppliesTheTranslation) {
  XYZ p(1, 2, 3);
  EXPECT_EQ(p.Trans(CMatrix(XYZ(10, 0, 0))), ERR_OK);
  EXPECT_COORDS_EQ(p, XYZ(11.0, 2.0, 3.0));
}

TEST(XYZ, TransToMatPlnAndBack) {
  CMatrix const m = QuarterTurnThenShift();
  XYZ const p(1, 0, 0);
  XYZ world;
  EXPECT_EQ(p.TransToMatPln(m, world), ERR_OK);
  EXPECT_COORDS_EQ(world, XYZ(5.0, 1.0, 0.0));
  EXPECT_COORDS_EQ(p, XYZ(1.0, 0.0, 0.0));
  XYZ local;
  EXPECT_EQ(world.TransToWcPln(m, local), ERR_OK);
  EXPECT_COORDS_NEAR(local, XYZ(1.0, 0.0, 0.0), 1e-12);
  // The output may be the point itself.
  XYZ q(1, 0, 0);
  q.TransToMatPln(m, q);
  EXPECT_COORDS_EQ(q, XYZ(5.0, 1.0, 0.0));
  q.TransToWcPln(m, q);
  EXPECT_COORDS_NEAR(q, XYZ(1.0, 0.0, 0.0), 1e-12);
}

TEST(XYZ, TransToWcPlnWithASingularMatrixAppliesItAsItIs) {
  CMatrix const m = Collapsing();
  XYZ const p(4, 5, 6);
  XYZ forward, backward;
  p.TransToMatPln(m, forward);
  EXPECT_EQ(p.TransToWcPln(m, backward), ERR_OK);
  EXPECT_COORDS_EQ(forward, XYZ(1.0, 2.0, 3.0));
  EXPECT_COORDS_EQ(backward, XYZ(1.0, 2.0, 3.0));
}

TEST(XYZ, RotateAboutAnAxisThroughAPoint) {
  double const pi = CMT::GetPI();
  CVector const up(0, 0, 1);
  XYZ const pivot(1, 0, 0);
  XYZ p(2, 0, 0);
  EXPECT_EQ(p.Rotate(pi / 2, up, pivot), ERR_OK);
  EXPECT_COORDS_NEAR(p, XYZ(1.0, 1.0, 0.0), 1e-12);
  p.Set(2, 0, 0);
  EXPECT_EQ(p.Rotate(-pi / 2, up, pivot), ERR_OK);  // any angle: reduced to one turn
  EXPECT_COORDS_NEAR(p, XYZ(1.0, -1.0, 0.0), 1e-12);
  p.Set(2, 0, 0);
  EXPECT_EQ(p.Rotate(pi / 2, CVector(0, 0, -7), pivot), ERR_OK);  // axis length is irrelevant
  EXPECT_COORDS_NEAR(p, XYZ(1.0, -1.0, 0.0), 1e-12);
  p.Set(2, 0, 0);
  EXPECT_EQ(p.Rotate(2 * pi + 1e-12, up, pivot), ERR_OK);
  EXPECT_COORDS_NEAR(p, XYZ(2.0, 0.0, 0.0), 1e-12);
  p.Set(2, 0, 5);
  EXPECT_EQ(p.Rotate(5 * pi, up, XYZ()), ERR_OK);
  EXPECT_COORDS_NEAR(p, XYZ(-2.0, 0.0, 5.0), 1e-12);
}

TEST(XYZ, RotateRefusesANonFiniteAngleAndKeepsThePoint) {
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    XYZ p(2, 0, 0);
    EXPECT_EQ(p.Rotate(bad, CVector(0, 0, 1), XYZ(1, 0, 0)), ERR_FAIL) << bad;
    EXPECT_COORDS_EQ(p, XYZ(2.0, 0.0, 0.0));
  }
}

TEST(XYZ, RotateSnapsAnglesWithinTheAngleToleranceOfAWholeTurn) {
  // Far from the axis a turn of 1e-11 would move the point by 1e-5; the angle tolerance
  // (1e-10 at load) snaps it to no turn, and -1e-11 to a full turn. A turn of 1e-7, below the
  // distance tolerance but far above the angle tolerance, is made.
  CVector const up(0, 0, 1);
  for (double ang : {1e-11, -1e-11, 2 * CMT::GetPI() - 1e-11}) {
    XYZ p(1e6, 0, 0);
    EXPECT_EQ(p.Rotate(ang, up, XYZ()), ERR_OK);
    EXPECT_NEAR(p.m_X, 1e6, 1e-9) << ang;
    EXPECT_NEAR(p.m_Y, 0.0, 1e-9) << ang;
  }
  XYZ beyond(1e6, 0, 0);
  beyond.Rotate(1e-7, up, XYZ());
  EXPECT_NEAR(beyond.m_Y, 0.1, 1e-9);
}

namespace {

/// A plane whose stored coefficients are (a, b, c, d) whatever its point and normal: only a
/// record can produce such a plane, since the constructors and setters keep them consistent.
CPlane LoadedPlane(double a, double b, double c, double d) {
  RecordingFiler in;
  in.script = {D(0), D(0), D(0), D(0), D(0), D(1), D(a), D(b), D(c), D(d)};
  CPlane pl;
  pl.Load(&in);
  return pl;
}

}  // namespace

TEST(XYZ, ProjectionAndMirrorInTheXYPlane) {
  CPlane const xy;
  XYZ const p(1, 2, 3);
  XYZ out;
  EXPECT_EQ(p.GetProjPt(xy, out), ERR_OK);
  EXPECT_COORDS_EQ(out, XYZ(1.0, 2.0, 0.0));
  EXPECT_EQ(p.GetMirrorPt(xy, out), ERR_OK);
  EXPECT_COORDS_EQ(out, XYZ(1.0, 2.0, -3.0));
  // A point within the tolerance of the plane is its own projection.
  XYZ const onPlane(1, 2, 5e-7);
  EXPECT_EQ(onPlane.GetProjPt(xy, out), ERR_OK);
  EXPECT_COORDS_EQ(out, XYZ(1.0, 2.0, 5e-7));
}

TEST(XYZ, ProjectionAndMirrorInAnObliquePlane) {
  CPlane const pl(XYZ(0, 0, 0), CVector(1, 1, 0));  // x + y = 0
  XYZ out;
  EXPECT_EQ(XYZ(1, 1, 5).GetProjPt(pl, out), ERR_OK);
  EXPECT_COORDS_NEAR(out, XYZ(0.0, 0.0, 5.0), 1e-12);
  EXPECT_EQ(XYZ(1, 1, 5).GetMirrorPt(CPlane(XYZ(0, 0, 3), CVector(0, 0, -2)), out), ERR_OK);
  EXPECT_COORDS_NEAR(out, XYZ(1.0, 1.0, 1.0), 1e-12);
  XYZ p(2, 0, 0);
  EXPECT_EQ(p.GetMirrorPt(pl, p), ERR_OK);  // into the point itself
  EXPECT_COORDS_NEAR(p, XYZ(0.0, -2.0, 0.0), 1e-12);
}

TEST(XYZ, ProjectionOntoDegenerateOrNaNCoefficientsFailsAndKeepsTheOutput) {
  double const nan = std::nan("");
  for (CPlane const& pl : {LoadedPlane(0, 0, 0, 1), LoadedPlane(nan, 0, 1, 0)}) {
    XYZ out(7, 8, 9);
    EXPECT_EQ(XYZ(1, 2, 3).GetProjPt(pl, out), ERR_FAIL);
    EXPECT_COORDS_EQ(out, XYZ(7.0, 8.0, 9.0));
    EXPECT_EQ(XYZ(1, 2, 3).GetMirrorPt(pl, out), ERR_FAIL);
    EXPECT_COORDS_EQ(out, XYZ(7.0, 8.0, 9.0));
  }
}
