/*
 * Checks the two-coordinate point against small hand-computed results: points are built, assigned,
 * scaled, divided, transformed and printed, then x and y are read back. Each test makes its own
 * points, so test order does not matter, but the division test expects a distance tolerance of
 * 1e-6. Exact comparison works because most inputs involve no rounding.
 */
#include <norvmath/XY2D.h>

#include <cmath>
#include <memory>

#include <norvmath/CMatrix.h>
#include <norvmath/XYZ.h>

#include "support/Coords.h"
#include "support/PrintedNumbers.h"
#include "support/RecordingFiler.h"
#include "support/ScopedTol.h"

using Norv::ERR_OK;
using Norv::ERR_YES;

TEST(XY2D, ConstructionDropsZ) {
  XY2D origin;
  EXPECT_EQ(origin.m_X, 0.0);
  EXPECT_EQ(origin.m_Y, 0.0);
  XY2D fromThree(1, 2, 99);
  EXPECT_EQ(fromThree.m_X, 1.0);
  EXPECT_EQ(fromThree.m_Y, 2.0);
  XY2D fromPoint(XYZ(3, 4, 5));
  EXPECT_EQ(fromPoint.m_X, 3.0);
  EXPECT_EQ(fromPoint.m_Y, 4.0);
  XY2D copy(fromPoint);
  EXPECT_EQ(copy.m_X, 3.0);
  EXPECT_EQ(copy.m_Y, 4.0);
}

TEST(XY2D, AssignmentsReportOk) {
  XY2D p;
  EXPECT_EQ(p = XY2D(1, 2), ERR_OK);
  EXPECT_EQ(p.m_X, 1.0);
  EXPECT_EQ(p.m_Y, 2.0);
  EXPECT_EQ(p = XYZ(7, 8, 9), ERR_OK);
  EXPECT_EQ(p.m_X, 7.0);
  EXPECT_EQ(p.m_Y, 8.0);
}

// Index 2, which is z on an XYZ, gives x here, so a loop over three axes meets x twice.
TEST(XY2D, SubscriptOneIsYEverythingElseX) {
  XY2D p(1, 2);
  EXPECT_EQ(p[0], 1.0);
  EXPECT_EQ(p[1], 2.0);
  EXPECT_EQ(p[2], 1.0);
  EXPECT_EQ(p[5], 1.0);
}

TEST(XY2D, SetGetInit) {
  XY2D p;
  EXPECT_EQ(p.Set(1, 2, 99), ERR_OK);
  // The outputs start at -1, so reading 0 in c proves that Get writes the third one.
  double a = -1, b = -1, c = -1;
  EXPECT_EQ(p.Get(&a, &b, &c), ERR_OK);
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(b, 2.0);
  EXPECT_EQ(c, 0.0);
  EXPECT_EQ(p.Set(3, 4), ERR_OK);
  EXPECT_EQ(p.Get(&a, &b), ERR_OK);
  EXPECT_EQ(a, 3.0);
  EXPECT_EQ(b, 4.0);
  EXPECT_EQ(p.Init(), ERR_OK);
  EXPECT_EQ(p.m_X, 0.0);
  EXPECT_EQ(p.m_Y, 0.0);
  EXPECT_EQ(p.IsLegal(), ERR_YES);
}

TEST(XY2D, OperatorsScaleAndNegateBothCoordinates) {
  XY2D const a(1.5, -2);
  EXPECT_EQ((a * 2.0).m_X, 3.0);
  EXPECT_EQ((a * 2.0).m_Y, -4.0);
  XY2D const left = 2.0 * a;
  EXPECT_EQ(left.m_X, 3.0);
  EXPECT_EQ(left.m_Y, -4.0);
  XY2D p = a;
  p *= -2.0;
  EXPECT_EQ(p.m_X, -3.0);
  EXPECT_EQ(p.m_Y, 4.0);
  p /= 4.0;
  EXPECT_EQ(p.m_X, -0.75);
  EXPECT_EQ(p.m_Y, 1.0);
  // 0.0 and -0.0 compare equal, so the sign bit is what shows that x was negated.
  XY2D const negated = -XY2D(0, 1);
  EXPECT_TRUE(std::signbit(negated.m_X));
  EXPECT_EQ(negated.m_Y, -1.0);
}

TEST(XY2D, DivisionAssignmentFollowsThePointDivision) {
  // As XYZ::operator/ of (x, y, 0): a divisor below the tolerance, or NaN, gives the point at
  // the infinite value, whatever the signs; one equal to the tolerance divides.
  double const inf = CMT::GetInfinite();
  // The point has mixed signs and one divisor is negative, so a result that kept a sign would fail
  // against the positive infinite value.
  for (double d : {Below(Dist()), -1e-7, 0.0, std::nan("")}) {
    XY2D p(-1, 2);
    p /= d;
    XYZ const expected = XYZ(-1, 2, 0) / d;
    EXPECT_EQ(p.m_X, inf) << d;
    EXPECT_EQ(p.m_Y, inf) << d;
    EXPECT_EQ(expected.m_X, inf) << d;
  }
  XY2D p(1, 0);
  p /= Dist();
  EXPECT_DOUBLE_EQ(p.m_X, 1e6);
}

TEST(XY2D, PrintsTheConstructorCallWithEveryDoubleExact) {
  EXPECT_EQ(Printed(XY2D(1, 2.5)), "XY2D(1, 2.5)");
  EXPECT_EQ(BitsIn(Printed(XY2D(0.1, -0.0))), BitsOf({0.1, -0.0}));
  EXPECT_EQ(BitsIn(Printed(XY2D(1.0 / 3.0, 1e-300))), BitsOf({1.0 / 3.0, 1e-300}));
}

TEST(XY2D, Scale) {
  XY2D p(1, 2);
  // The offset from the centre is multiplied: x = 1 + 3 * (1 - 1) = 1 and y = 1 + 3 * (2 - 1) = 4.
  EXPECT_EQ(p.Scale(3.0, XY2D(1, 1)), ERR_OK);
  EXPECT_EQ(p.m_X, 1.0);
  EXPECT_EQ(p.m_Y, 4.0);
}

TEST(XY2D, TransDropsTheZOfTheImage) {
  // Quarter turn about Z, then up by 7: (1, 0, 0) goes to (0, 1, 7).
  double const rows[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 7, 1}};
  CMatrix m(rows);
  XY2D p(1, 0);
  EXPECT_EQ(p.Trans(m), ERR_OK);
  EXPECT_EQ(p.m_X, 0.0);
  EXPECT_EQ(p.m_Y, 1.0);
  // The point's own z is 0: the third row of the matrix does not act.
  double const shear[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {5, 5, 1, 0}, {2, 3, 0, 1}};
  XY2D q(1, 1);
  q.Trans(CMatrix(shear));
  // The image is (1 + 2, 1 + 3); a z of 1 would add the third row and make x 8.
  EXPECT_EQ(q.m_X, 3.0);
  EXPECT_EQ(q.m_Y, 4.0);
}

TEST(XYZ, AssignedFromXY2DTakesZZero) {
  // A starting z of 5 shows that the assignment overwrites z instead of keeping it.
  XYZ p(5, 5, 5);
  EXPECT_EQ(p = XY2D(1, 2), ERR_OK);
  EXPECT_COORDS_EQ(p, XYZ(1.0, 2.0, 0.0));
}
