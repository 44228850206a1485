/*
 * Checks the weighted point, whose operations differ in how they treat w. Sums, negation, copying
 * and IsSame include it, scaling and distance leave it out, and the homogeneous conversions use it
 * as divisor or factor without changing it. The comparison macro therefore checks the weight
 * together with the coordinates in most tests.
 */
#include <norvmath/XYZW.h>

#include <cmath>
#include <memory>

#include "support/Coords.h"
#include "support/PrintedNumbers.h"
#include "support/RecordingFiler.h"
#include "support/ScopedTol.h"

using Norv::ERR_OK;
using Norv::ERR_YES;

// The argument p is evaluated more than once, so it must have no side effects; an expression such
// as a + b is simply computed again.
#define EXPECT_XYZW_EQ(p, x, y, z, w)  \
  do {                                 \
    EXPECT_COORDS_EQ(p, XYZ(x, y, z)); \
    EXPECT_EQ((p).m_W, (w));           \
  } while (0)

TEST(XYZW, ConstructionStartsWithWeightZero) {
  EXPECT_XYZW_EQ(XYZW(), 0.0, 0.0, 0.0, 0.0);
  XYZW p(1, 2, 3, 4);
  EXPECT_XYZW_EQ(XYZW(p), 1.0, 2.0, 3.0, 4.0);
  XYZW q;
  EXPECT_EQ(q = p, ERR_OK);
  EXPECT_XYZW_EQ(q, 1.0, 2.0, 3.0, 4.0);
  EXPECT_EQ(q.Init(), ERR_OK);
  EXPECT_XYZW_EQ(q, 0.0, 0.0, 0.0, 0.0);
}

TEST(XYZW, SubscriptThreeIsWEverythingElseBeyondIsX) {
  XYZW p(1, 2, 3, 4);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[1], 2.0);
  EXPECT_EQ(p[2], 3.0);
  EXPECT_EQ(p[3], 4.0);
  EXPECT_EQ(p[4], 1.0);
}

TEST(XYZW, SumAndDifferenceIncludeW) {
  XYZW a(1, 2, 3, 4);
  XYZW b(10, 20, 30, 40);
  EXPECT_XYZW_EQ(a + b, 11.0, 22.0, 33.0, 44.0);
  EXPECT_XYZW_EQ(a - b, -9.0, -18.0, -27.0, -36.0);
}

TEST(XYZW, AdditiveOperatorsTakeWAndScalingKeepsIt) {
  XYZW const a(1, 2, 3, 4);
  XYZW const b(10, 20, 30, 40);
  XYZW p = a;
  p += b;
  EXPECT_XYZW_EQ(p, 11.0, 22.0, 33.0, 44.0);
  p -= b;
  EXPECT_XYZW_EQ(p, 1.0, 2.0, 3.0, 4.0);
  XYZW const negated = -XYZW(1, 0, -3, 2);
  EXPECT_XYZW_EQ(negated, -1.0, 0.0, 3.0, -2.0);
  // The exact comparison above accepts 0.0 for -0.0, so the sign of y needs its own check.
  EXPECT_TRUE(std::signbit(negated.m_Y));
  // The scaling operators are the point's: x, y and z, as `a * 2.0` gives them.
  p *= 2.0;
  EXPECT_XYZW_EQ(p, 2.0, 4.0, 6.0, 4.0);
  p /= 4.0;
  EXPECT_XYZW_EQ(p, 0.5, 1.0, 1.5, 4.0);
  EXPECT_COORDS_EQ(2.0 * a, a * 2.0);
}

TEST(XYZW, PrintsTheConstructorCallWithEveryDoubleExact) {
  EXPECT_EQ(Printed(XYZW(1, 2, 3, 4)), "XYZW(1, 2, 3, 4)");
  EXPECT_EQ(BitsIn(Printed(XYZW(0.1, 1.0 / 3.0, 1e-300, -0.0))),
            BitsOf({0.1, 1.0 / 3.0, 1e-300, -0.0}));
}

// The distance covers x, y and z, and the weight is compared separately, so both must be below the
// tolerance.
TEST(XYZW, IsSameComparesTheDistanceNotEachCoordinate) {
  double const d = Dist();
  XYZW origin;
  // Each coordinate differs by 0.8 d but the distance is about 1.13 d.
  XYZW diagonal(0.8 * d, 0.8 * d, 0, 0);
  EXPECT_EQ(origin.IsSame(diagonal), Norv::ERR_OK);
  EXPECT_EQ(XYZ().IsSame(XYZ(0.8 * d, 0.8 * d, 0)), ERR_YES);
  EXPECT_EQ(origin.IsSame(XYZW(0, 0, Below(d), 0)), ERR_YES);
  EXPECT_EQ(origin.IsSame(XYZW(0, 0, d, 0)), ERR_OK);
  // The weight, strictly.
  EXPECT_EQ(origin.IsSame(XYZW(0, 0, 0, Below(d))), ERR_YES);
  EXPECT_EQ(origin.IsSame(XYZW(0, 0, 0, d)), ERR_OK);
  EXPECT_EQ(XYZW(1, 2, 3, 4).IsSame(XYZW(1, 2, 3, 5)), ERR_OK);
}

TEST(XYZW, HomogeneousRoundTrip) {
  // Dividing by w = 2 gives (1, 2, 3), and w stays 2 so that TransToHomogen can multiply back to
  // (2, 4, 6).
  XYZW p(2, 4, 6, 2);
  EXPECT_EQ(p.TransFromHomogenTo3D(), ERR_OK);
  EXPECT_XYZW_EQ(p, 1.0, 2.0, 3.0, 2.0);
  EXPECT_EQ(p.TransToHomogen(), ERR_OK);
  EXPECT_XYZW_EQ(p, 2.0, 4.0, 6.0, 2.0);
  // Multiplied by the reciprocal, not divided: 1/3 rounds, so 3 × (1/3) is 1 within rounding.
  XYZW third(3, 6, -9, 3);
  third.TransFromHomogenTo3D();
  EXPECT_COORDS_NEAR(third, XYZ(1.0, 2.0, -3.0), 1e-12);
}

TEST(XYZW, HomogeneousDivisionRefusesAWeightWithinTheTolerance) {
  double const d = Dist();
  // A refused weight still returns ERR_OK and leaves the point as it was, so the code does not
  // tell a caller whether the division happened. A weight equal to d is refused here, whereas the
  // point division accepts a divisor equal to the tolerance.
  for (double w : {1e-7, d, -d, 0.0}) {
    XYZW p(2, 4, 6, w);
    EXPECT_EQ(p.TransFromHomogenTo3D(), ERR_OK);
    EXPECT_XYZW_EQ(p, 2.0, 4.0, 6.0, w);
  }
  XYZW justAbove(2, 0, 0, Above(d));
  justAbove.TransFromHomogenTo3D();
  EXPECT_NEAR(justAbove.m_X, 2e6, 1.0);
  // A new point has weight 0: homogenising gives the origin.
  XYZW fresh;
  fresh.TransToHomogen();
  EXPECT_XYZW_EQ(fresh, 0.0, 0.0, 0.0, 0.0);
}

TEST(XYZW, InheritedOperationsSeeOnlyXYZ) {
  // The distance is sqrt(9 + 16) = 5; a weight of 100 would dominate it if it were counted.
  XYZW p(3, 0, 4, 100);
  double dist = 0;
  EXPECT_EQ(p.GetDistToPt(XYZ(), dist), ERR_OK);
  EXPECT_EQ(dist, 5.0);
  EXPECT_EQ(p.Scale(2.0, XYZ()), ERR_OK);
  EXPECT_XYZW_EQ(p, 6.0, 0.0, 8.0, 100.0);
}

TEST(XYZ, AssignedFromXYZWTakesNoWeight) {
  XYZ p;
  EXPECT_EQ(p = XYZW(1, 2, 3, 4), ERR_OK);
  // The weight is dropped, not divided out: x stays 1 and does not become 1 / 4.
  EXPECT_COORDS_EQ(p, XYZ(1.0, 2.0, 3.0));
}
