#include <norvmath/CVector.h>

#include <cmath>
#include <cstring>
#include <iomanip>

#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>

#include "support/Coords.h"
#include "support/PrintedNumbers.h"
#include "support/RecordingFiler.h"
#include "support/ScopedTol.h"

using Norv::ERR_FAIL;
using Norv::ERR_OK;
using Norv::ERR_YES;

TEST(CVector, ConstructionAndConversions) {
  EXPECT_COORDS_EQ(CVector(), XYZ(0.0, 0.0, 0.0));
  EXPECT_COORDS_EQ(CVector(XYZ(1, 1, 1), XYZ(4, 5, 1)), XYZ(3.0, 4.0, 0.0));
  EXPECT_COORDS_EQ(CVector(XYZ(1, 2, 3)), XYZ(1.0, 2.0, 3.0));
  XYZ p;
  EXPECT_EQ(CVector(4, 5, 6).GetPt(p), ERR_OK);
  EXPECT_COORDS_EQ(p, XYZ(4.0, 5.0, 6.0));
  CVector v(9, 9, 9);
  EXPECT_EQ(v = CVector(1, 2, 3), ERR_OK);
  EXPECT_COORDS_EQ(v, XYZ(1.0, 2.0, 3.0));
  EXPECT_EQ(v.Init(), ERR_OK);
  EXPECT_COORDS_EQ(v, XYZ(0.0, 0.0, 0.0));
}

TEST(CVector, SubscriptFallsBackToZ) {
  CVector v(1, 2, 3);
  EXPECT_EQ(v[0], 1.0);
  EXPECT_EQ(v[1], 2.0);
  EXPECT_EQ(v[2], 3.0);
  EXPECT_EQ(v[3], 3.0);  // unlike XYZ, whose fallback is x
  EXPECT_EQ(XYZ(1, 2, 3)[3], 1.0);
}

TEST(CVector, Arithmetic) {
  CVector a(1, 2, 3);
  CVector b(10, 20, 30);
  EXPECT_COORDS_EQ(a + b, XYZ(11.0, 22.0, 33.0));
  EXPECT_COORDS_EQ(a - b, XYZ(-9.0, -18.0, -27.0));
  EXPECT_COORDS_EQ(a * 0.5, XYZ(0.5, 1.0, 1.5));
  // A point moved along a vector.
  EXPECT_COORDS_EQ(XYZ(1, 1, 1) + a * 2.0, XYZ(3.0, 5.0, 7.0));
}

TEST(CVector, UnaryMinusIsAntiDir) {
  CVector anti(1, 0, -2);
  anti.AntiDir();
  EXPECT_COORDS_EQ(-CVector(1, 0, -2), anti);
}

TEST(CVector, DivisionAssignmentIsThePlainDivision) {
  // No tolerance and no sentinel, unlike the point's division: what IEEE division gives.
  CVector v(1, -1, 0);
  v /= 1e-7;
  EXPECT_COORDS_EQ(v, XYZ(1e7, -1e7, 0.0));
  v = CVector(1, -1, 0);
  v /= 0.0;
  EXPECT_EQ(v.m_X, HUGE_VAL);
  EXPECT_EQ(v.m_Y, -HUGE_VAL);
  EXPECT_TRUE(std::isnan(v.m_Z));
}

TEST(CVector, PrintsTheConstructorCallWithEveryDoubleExact) {
  EXPECT_EQ(Printed(CVector(0, 0, 1)), "CVector(0, 0, 1)");
  EXPECT_EQ(Printed(CVector(-0.5, 1e20, 3)), "CVector(-0.5, 1e+20, 3)");
  CVector const v(0.1, 1.0 / 3.0, -0.0);
  EXPECT_EQ(BitsIn(Printed(v)), BitsOf({0.1, 1.0 / 3.0, -0.0}));
  EXPECT_EQ(BitsIn(Printed(CVector(1e-300, 2.0 / 3.0, -1e-7))), BitsOf({1e-300, 2.0 / 3.0, -1e-7}));
}

TEST(CVector, IsLegalIsStrictOnTheLength) {
  double const d = Dist();
  EXPECT_EQ(CVector(0, 0, d).IsLegal(), ERR_OK);
  EXPECT_EQ(CVector(0, 0, Below(d)).IsLegal(), ERR_OK);
  EXPECT_EQ(CVector(0, 0, Above(d)).IsLegal(), ERR_YES);
  EXPECT_EQ(CVector(0, -2 * d, 0).IsLegal(), ERR_YES);
  // The length, not the components, is tested: each is below d, the length above.
  EXPECT_EQ(CVector(0.8 * d, 0.8 * d, 0).IsLegal(), ERR_YES);
}

TEST(CVector, IsSameDirNormalisesBothCopies) {
  CVector v(1, 0, 0);
  EXPECT_EQ(v.IsSameDir(CVector(5, 0, 0)), ERR_YES);
  EXPECT_EQ(v.IsSameDir(CVector(-5, 0, 0)), ERR_OK);
  EXPECT_EQ(CVector(1, 1, 0).IsSameDir(CVector(3, 3, 0)), ERR_YES);
  EXPECT_COORDS_EQ(v, XYZ(1.0, 0.0, 0.0));
  // Too short to normalise: compared as they are.
  EXPECT_EQ(CVector(0, 0, 1e-13).IsSameDir(CVector(0, 0, -1e-13)), ERR_YES);
  EXPECT_EQ(CVector(0, 0, 1e-13).IsSameDir(CVector(0, 0, 1)), ERR_OK);
}

TEST(CVector, IsParlTestsTheUnnormalisedCrossProductNotStrictly) {
  double const d = Dist();
  CVector x(1, 0, 0);
  EXPECT_EQ(x.IsParl(CVector(-3, 0, 0)), ERR_YES);
  EXPECT_EQ(x.IsParl(CVector()), ERR_YES);
  EXPECT_EQ(x.IsParl(CVector(1, d, 0)), ERR_YES);  // |cross| equal to the tolerance
  EXPECT_EQ(x.IsParl(CVector(1, Above(d), 0)), ERR_OK);
  EXPECT_EQ(x.IsParl(CVector(0, 1, 0)), ERR_OK);
  // Long vectors: the cross product has length 1 although the angle is 1e-6.
  EXPECT_EQ(CVector(1000, 0, 0).IsParl(CVector(1000, 0.001, 0)), ERR_OK);
}

TEST(CVector, IsPerpTestsTheUnnormalisedDotProductAgainst1000Dist) {
  double const limit = 1000.0 * Dist();
  CVector x(1, 0, 0);
  EXPECT_EQ(x.IsPerp(CVector(0.0005, 1, 0)), ERR_YES);
  EXPECT_EQ(x.IsPerp(CVector(0.002, 1, 0)), ERR_OK);
  EXPECT_EQ(x.IsPerp(CVector(limit, 1, 0)), ERR_YES);  // equal to the limit
  EXPECT_EQ(x.IsPerp(CVector(-limit, 1, 0)), ERR_YES);
  EXPECT_EQ(x.IsPerp(CVector(Above(limit), 1, 0)), ERR_OK);
  EXPECT_EQ(x.IsPerp(CVector()), ERR_YES);
}

TEST(CVector, GetLength) {
  double len = -1;
  EXPECT_EQ(CVector(3, 0, 4).GetLength(len), ERR_OK);
  EXPECT_EQ(len, 5.0);
  EXPECT_EQ(CVector(-2, 3, -6).GetLength(len), ERR_OK);
  EXPECT_EQ(len, 7.0);
}

TEST(CVector, UnitRefusesLengthsAtOrBelowTheMathTolerance) {
  double const math = CMT::GetTol().GetMath();
  CVector tiny(0, 0, 1e-13);
  EXPECT_EQ(tiny.Unit(), ERR_FAIL);
  EXPECT_COORDS_EQ(tiny, XYZ(0.0, 0.0, 1e-13));
  CVector atLimit(0, 0, math);
  EXPECT_EQ(atLimit.Unit(), ERR_FAIL);
  EXPECT_COORDS_EQ(atLimit, XYZ(0.0, 0.0, math));
  CVector aboveLimit(0, 0, Above(math));
  EXPECT_EQ(aboveLimit.Unit(), ERR_OK);
  EXPECT_COORDS_EQ(aboveLimit, XYZ(0.0, 0.0, 1.0));
  CVector v(3, 0, -4);
  EXPECT_EQ(v.Unit(), ERR_OK);
  EXPECT_COORDS_NEAR(v, XYZ(0.6, 0.0, -0.8), 1e-12);
}

TEST(CVector, UnitAndSetLengthRefuseNaNAndInfiniteLengths) {
  double const nan = std::nan("");
  // The last one has finite components whose length overflows: no direction can be taken from
  // it, where dividing by the infinite length would give the zero vector.
  CVector const bad[] = {CVector(nan, 0, 1), CVector(0, HUGE_VAL, 0), CVector(1e200, -1e200, 0)};
  for (CVector const& b : bad) {
    CVector v = b;
    EXPECT_EQ(v.Unit(), ERR_FAIL);
    EXPECT_EQ(std::memcmp(&v.m_X, &b.m_X, 3 * sizeof(double)), 0);
    EXPECT_EQ(v.SetLength(2.0), ERR_FAIL);
    EXPECT_EQ(std::memcmp(&v.m_X, &b.m_X, 3 * sizeof(double)), 0);
  }
  for (double len : {nan, HUGE_VAL, -HUGE_VAL}) {
    CVector v(3, 0, 4);
    EXPECT_EQ(v.SetLength(len), ERR_FAIL) << len;
    EXPECT_COORDS_EQ(v, XYZ(3.0, 0.0, 4.0));
    CVector tiny(0, 0, 1e-13);  // refused before it is found to have no direction
    EXPECT_EQ(tiny.SetLength(len), ERR_FAIL) << len;
    EXPECT_COORDS_EQ(tiny, XYZ(0.0, 0.0, 1e-13));
  }
}

TEST(CVector, SetLength) {
  CVector v(3, 0, 4);
  EXPECT_EQ(v.SetLength(5), ERR_OK);
  EXPECT_COORDS_NEAR(v, XYZ(3.0, 0.0, 4.0), 1e-12);
  EXPECT_EQ(v.SetLength(10), ERR_OK);
  EXPECT_COORDS_NEAR(v, XYZ(6.0, 0.0, 8.0), 1e-12);
  EXPECT_EQ(v.SetLength(-1), ERR_OK);  // a negative length reverses the direction
  EXPECT_COORDS_NEAR(v, XYZ(-0.6, 0.0, -0.8), 1e-12);
  double const len = 2.5;
  EXPECT_EQ(v.SetLength(len), ERR_OK);
  EXPECT_COORDS_NEAR(v, XYZ(-1.5, 0.0, -2.0), 1e-12);  // the direction is kept
  // Every component scaled by the same factor 6 / |(1, 2, 2)| = 2.
  CVector w(1, 2, 2);
  EXPECT_EQ(w.SetLength(6), ERR_OK);
  EXPECT_COORDS_NEAR(w, XYZ(2.0, 4.0, 4.0), 1e-15);
}

TEST(CVector, SetLengthOfADirectionlessVectorGivesZero) {
  CVector tiny(0, 0, 1e-13);
  EXPECT_EQ(tiny.SetLength(5), ERR_OK);
  EXPECT_COORDS_EQ(tiny, XYZ(0.0, 0.0, 0.0));
  CVector atLimit(0, 0, CMT::GetTol().GetMath());
  EXPECT_EQ(atLimit.SetLength(5), ERR_OK);
  EXPECT_COORDS_EQ(atLimit, XYZ(0.0, 0.0, 0.0));
}

TEST(CVector, SetLengthReadsTheLengthBeforeChangingAComponentItMayAlias) {
  CVector v(3, 0, 4);
  EXPECT_EQ(v.SetLength(v.m_X), ERR_OK);  // the new length is 3
  EXPECT_COORDS_NEAR(v, XYZ(1.8, 0.0, 2.4), 1e-12);
}

TEST(CVector, AntiDirNegatesZeroToo) {
  CVector v(1, 0, -2);
  EXPECT_EQ(v.AntiDir(), ERR_OK);
  EXPECT_COORDS_EQ(v, XYZ(-1.0, 0.0, 2.0));
  EXPECT_TRUE(std::signbit(v.m_Y));
}

TEST(CVector, DotCrossAndTripleProducts) {
  CVector x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  double d = -1;
  EXPECT_EQ(CVector(1, 2, 3).GetDotProd(CVector(4, -5, 6), d), ERR_OK);
  EXPECT_EQ(d, 12.0);
  CVector c;
  EXPECT_EQ(x.GetCrossProd(y, c), ERR_OK);  // right-handed
  EXPECT_COORDS_EQ(c, XYZ(0.0, 0.0, 1.0));
  EXPECT_EQ(CVector(1, 2, 3).GetCrossProd(CVector(4, 5, 6), c), ERR_OK);
  EXPECT_COORDS_EQ(c, XYZ(-3.0, 6.0, -3.0));
  EXPECT_EQ(x.GetHybrdProd(y, z, d), ERR_OK);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(y.GetHybrdProd(x, z, d), ERR_OK);
  EXPECT_EQ(d, -1.0);
  EXPECT_EQ(CVector(2, 0, 0).GetHybrdProd(CVector(0, 3, 0), CVector(1, 1, 4), d), ERR_OK);
  EXPECT_EQ(d, 24.0);
}

TEST(CVector, CrossProductIntoAnOperand) {
  CVector a(1, 2, 3);
  CVector b(4, 5, 6);
  a.GetCrossProd(b, a);
  EXPECT_COORDS_EQ(a, XYZ(-3.0, 6.0, -3.0));
  CVector c(1, 2, 3);
  c.GetCrossProd(b, b);
  EXPECT_COORDS_EQ(b, XYZ(-3.0, 6.0, -3.0));
}

TEST(CVector, GetAngTo) {
  double const pi = CMT::GetPI();
  double ang = 0;
  EXPECT_EQ(CVector(1, 0, 0).GetAngTo(CVector(-1, 0, 0), ang), ERR_OK);
  EXPECT_EQ(ang, pi);
  EXPECT_EQ(CVector(2, 0, 0).GetAngTo(CVector(0, 0, 3), ang), ERR_OK);
  EXPECT_DOUBLE_EQ(ang, pi / 2);
  EXPECT_EQ(CVector(0, 5, 0).GetAngTo(CVector(1, 1, 0), ang), ERR_OK);
  EXPECT_DOUBLE_EQ(ang, pi / 4);
  EXPECT_EQ(CVector(1, 1, 0).GetAngTo(CVector(0, 5, 0), ang), ERR_OK);  // no sense of rotation
  EXPECT_DOUBLE_EQ(ang, pi / 4);
}

TEST(CVector, GetAngToIsExactForParallelVectors) {
  // |(1, 1, 1)|² rounds to 2.9999999999999996, so a cosine taken from the lengths would come out
  // beyond ±1; the cross product of parallel vectors is exactly zero.
  double ang = -1;
  EXPECT_EQ(CVector(1, 1, 1).GetAngTo(CVector(1, 1, 1), ang), ERR_OK);
  EXPECT_EQ(ang, 0.0);
  EXPECT_EQ(CVector(1, 1, 1).GetAngTo(CVector(-1, -1, -1), ang), ERR_OK);
  EXPECT_EQ(ang, CMT::GetPI());
  EXPECT_EQ(CVector(0, 3, -4).GetAngTo(CVector(0, -6, 8), ang), ERR_OK);
  EXPECT_EQ(ang, CMT::GetPI());
}

/// Whether `a` is within `n` ulps of `b`.
::testing::AssertionResult WithinUlps(double a, double b, int n) {
  double const ulp = std::nextafter(std::fabs(b), HUGE_VAL) - std::fabs(b);
  if (std::fabs(a - b) <= n * ulp) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::setprecision(17) << a << " vs " << b << " (" << std::fabs(a - b) / ulp << " ulps)";
}

TEST(CVector, GetAngToIsAccurateNearZeroAndNearPi) {
  // Exact angles by hand: (1, 0, 0) and (1, h, 0) are atan(h) apart, h − h³/3 + …, which is h
  // to far below an ulp for h = 1e-10; (1, 1, 0) and (1, 1, h) are atan(h / √2) apart. The
  // cosine of such angles rounds to 1 (or −1), so acos of it answered 0 (or π) for them all.
  double const pi = CMT::GetPI();
  double const h = 1e-10;
  struct Case {
    CVector a, b;
    double expected;
  } const cases[] = {
      {CVector(1, 0, 0), CVector(1, h, 0), h},
      {CVector(0, 0, 5), CVector(0, 5 * h, 5), h},
      {CVector(1, 1, 0), CVector(1, 1, h), h / std::sqrt(2.0)},
      {CVector(1, 0, 0), CVector(-1, h, 0), pi - h},
      {CVector(2, 2, 0), CVector(-1, -1, h), pi - h / std::sqrt(2.0)},
  };
  for (Case const& c : cases) {
    double ang = -1;
    EXPECT_EQ(c.a.GetAngTo(c.b, ang), ERR_OK);
    EXPECT_TRUE(WithinUlps(ang, c.expected, 4)) << Printed(c.a) << " " << Printed(c.b);
    EXPECT_EQ(c.b.GetAngTo(c.a, ang), ERR_OK);
    EXPECT_TRUE(WithinUlps(ang, c.expected, 4)) << "reversed";
  }
}

TEST(CVector, GetAngToOfVectorsWhoseProductsOverflow) {
  // |a||b| = 1.4e200 is beyond the doubles; the angle is measured all the same.
  double ang = -1;
  EXPECT_EQ(CVector(1e100, 0, 0).GetAngTo(CVector(1e100, 1e100, 0), ang), ERR_OK);
  EXPECT_TRUE(WithinUlps(ang, CMT::GetPI() / 4, 4));
  EXPECT_EQ(CVector(0, 0, 1e150).GetAngTo(CVector(0, 0, -1), ang), ERR_OK);
  EXPECT_EQ(ang, CMT::GetPI());
}

TEST(CVector, GetAngToFailsOnVectorsShorterThanTheTolerance) {
  double const d = Dist();
  double const failed = -CMT::GetInfinite();
  double ang = 0;
  EXPECT_EQ(CVector(1, 0, 0).GetAngTo(CVector(), ang), ERR_FAIL);
  EXPECT_EQ(ang, failed);
  ang = 0;
  EXPECT_EQ(CVector(0, 0, Below(d)).GetAngTo(CVector(1, 0, 0), ang), ERR_FAIL);
  EXPECT_EQ(ang, failed);
  // A length equal to the tolerance is measured.
  EXPECT_EQ(CVector(0, 0, d).GetAngTo(CVector(1, 0, 0), ang), ERR_OK);
  EXPECT_DOUBLE_EQ(ang, CMT::GetPI() / 2);
  EXPECT_EQ(CVector(1, 0, 0).GetAngTo(CVector(d, 0, 0), ang), ERR_OK);
  EXPECT_EQ(ang, 0.0);
  // NaN and infinite lengths are not measured either.
  double const nan = std::nan("");
  for (CVector const& bad :
       {CVector(nan, 1, 0), CVector(0, -HUGE_VAL, 0), CVector(1e200, 1e200, 0)}) {
    ang = 0;
    EXPECT_EQ(bad.GetAngTo(CVector(1, 0, 0), ang), ERR_FAIL);
    EXPECT_EQ(ang, failed);
    ang = 0;
    EXPECT_EQ(CVector(1, 0, 0).GetAngTo(bad, ang), ERR_FAIL);
    EXPECT_EQ(ang, failed);
  }
}

TEST(CVector, GetAngToTheAxes) {
  double const pi = CMT::GetPI();
  CVector v(0, 0, -2);
  double ang = 0;
  EXPECT_EQ(v.GetAngToXAx(ang), ERR_OK);
  EXPECT_DOUBLE_EQ(ang, pi / 2);
  EXPECT_EQ(v.GetAngToYAx(ang), ERR_OK);
  EXPECT_DOUBLE_EQ(ang, pi / 2);
  EXPECT_EQ(v.GetAngToZAx(ang), ERR_OK);
  EXPECT_EQ(ang, pi);
  EXPECT_EQ(CVector().GetAngToYAx(ang), ERR_FAIL);
  EXPECT_EQ(ang, -CMT::GetInfinite());
}

TEST(CVector, ScaleTreatsTheVectorAsAPoint) {
  CVector v(1, 2, 3);
  EXPECT_EQ(v.Scale(2.0, XYZ(1, 1, 1)), ERR_OK);
  EXPECT_COORDS_EQ(v, XYZ(1.0, 3.0, 5.0));
}

TEST(CVector, ToleranceIsReadAtTheCall) {
  CVector x(1, 0, 0);
  CVector tilted(1, 5e-4, 0);
  EXPECT_EQ(x.IsParl(tilted), ERR_OK);
  EXPECT_EQ(CVector(0, 0, 5e-4).IsLegal(), ERR_YES);
  ScopedTol coarse(1e-3);
  EXPECT_EQ(x.IsParl(tilted), ERR_YES);
  EXPECT_EQ(CVector(0, 0, 5e-4).IsLegal(), ERR_OK);
}

TEST(CVector, TransIgnoresTheTranslation) {
  CVector v(1, 2, 3);
  EXPECT_EQ(v.Trans(CMatrix(XYZ(10, 0, 0))), ERR_OK);
  EXPECT_COORDS_EQ(v, XYZ(1.0, 2.0, 3.0));
}

TEST(CVector, TransToMatPlnAndBack) {
  // Quarter turn about Z, then the translation (5, 0, 0), which a vector does not take.
  double const rows[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}};
  CMatrix const m(rows);
  CVector v(1, 0, 0);
  CVector world;
  EXPECT_EQ(v.TransToMatPln(m, world), ERR_OK);
  EXPECT_COORDS_EQ(world, XYZ(0.0, 1.0, 0.0));
  EXPECT_EQ(world.TransToWcPln(m, world), ERR_OK);
  EXPECT_COORDS_NEAR(world, XYZ(1.0, 0.0, 0.0), 1e-12);
  EXPECT_COORDS_EQ(v, XYZ(1.0, 0.0, 0.0));
}

TEST(CVector, TransToWcPlnWithASingularMatrixAppliesItAsItIs) {
  double const rows[4][4] = {{2, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 1}};
  CMatrix const m(rows);
  CVector out;
  EXPECT_EQ(CVector(4, 5, 6).TransToWcPln(m, out), ERR_OK);
  EXPECT_COORDS_EQ(out, XYZ(8.0, 0.0, 0.0));
}

TEST(CVector, RotateAcceptsOnlyAnglesOfOneTurn) {
  double const pi = CMT::GetPI();
  CVector v(1, 0, 0);
  EXPECT_EQ(v.Rotate(pi / 2, CVector(0, 0, 5)), ERR_OK);
  EXPECT_COORDS_NEAR(v, XYZ(0.0, 1.0, 0.0), 1e-12);
  for (double bad : {-0.1, Below(0.0), 7.0, Above(2 * pi), std::nan("")}) {
    CVector w(1, 0, 0);
    EXPECT_EQ(w.Rotate(bad, CVector(0, 0, 1)), ERR_FAIL) << bad;
    EXPECT_COORDS_EQ(w, XYZ(1.0, 0.0, 0.0));
  }
  CVector full(1, 0, 0);
  EXPECT_EQ(full.Rotate(2 * pi, CVector(0, 0, 1)), ERR_OK);
  EXPECT_COORDS_NEAR(full, XYZ(1.0, 0.0, 0.0), 1e-12);
  CVector none(1, 2, 3);
  EXPECT_EQ(none.Rotate(0.0, CVector(1, 1, 1)), ERR_OK);
  EXPECT_COORDS_NEAR(none, XYZ(1.0, 2.0, 3.0), 1e-12);
}

TEST(CVector, RotateAboutAnAxisOffTheCoordinateAxes) {
  // A third of a turn about (1, 1, 1) cycles the coordinate axes: x → y → z.
  CVector v(1, 0, 0);
  EXPECT_EQ(v.Rotate(2 * CMT::GetPI() / 3, CVector(1, 1, 1)), ERR_OK);
  EXPECT_COORDS_NEAR(v, XYZ(0.0, 1.0, 0.0), 1e-12);
}

TEST(CVector, ProjectionOntoAPlaneDependsOnlyOnTheNormal) {
  CVector out;
  EXPECT_EQ(CVector(1, 1, 1).GetProjVec(CPlane(), out), ERR_OK);
  EXPECT_COORDS_EQ(out, XYZ(1.0, 1.0, 0.0));
  EXPECT_EQ(CVector(0, 0, 1).GetProjVec(CPlane(), out), ERR_OK);
  EXPECT_COORDS_EQ(out, XYZ(0.0, 0.0, 0.0));
  EXPECT_EQ(CVector(1, 1, 1).GetProjVec(CPlane(0, 0, 1, -5), out), ERR_OK);
  EXPECT_COORDS_NEAR(out, XYZ(1.0, 1.0, 0.0), 1e-12);
  // v − (v · n) n with n = (1, 1, 0)/√2.
  CVector v(2, 0, 3);
  EXPECT_EQ(v.GetProjVec(CPlane(XYZ(4, 4, 4), CVector(1, 1, 0)), v), ERR_OK);
  EXPECT_COORDS_NEAR(v, XYZ(1.0, -1.0, 3.0), 1e-12);
}

TEST(CVector, ProjectionLiesInThePlaneWhereverThePlaneIs) {
  // The projected vector has no normal component, also for a plane within the tolerance of the
  // origin (whose projection is the origin itself) and for a plane far from it.
  CVector out;
  EXPECT_EQ(CVector(1, 1, 1).GetProjVec(CPlane(0, 0, 1, -5e-7), out), ERR_OK);
  EXPECT_COORDS_EQ(out, XYZ(1.0, 1.0, 0.0));
  EXPECT_EQ(CVector(0, 0, 1).GetProjVec(CPlane(0, 0, 1, -5e-7), out), ERR_OK);
  EXPECT_COORDS_EQ(out, XYZ(0.0, 0.0, 0.0));
  // A vector along the plane x + y + z = 3e5 is its own projection: its dot product with the
  // normal is exactly 0, whatever the rounding of the normal's components. With components
  // that are not dyadic fractions, a difference of the projections of the tip and the origin,
  // each about 1.7e5 away, would round.
  CPlane const far(XYZ(1e5, 1e5, 1e5), CVector(1, 1, 1));
  EXPECT_EQ(CVector(0.1, -0.1, 0).GetProjVec(far, out), ERR_OK);
  EXPECT_COORDS_EQ(out, XYZ(0.1, -0.1, 0.0));
  EXPECT_EQ(CVector(0.3, 0, -0.3).GetProjVec(far, out), ERR_OK);
  EXPECT_COORDS_EQ(out, XYZ(0.3, 0.0, -0.3));
}

TEST(CVector, ProjectionOntoDegenerateOrNaNCoefficientsFailsAndKeepsTheOutput) {
  // Coefficients (0, 0, 0, 1) or with a NaN, which only a record can give a plane.
  double const nan = std::nan("");
  for (double a : {0.0, nan}) {
    RecordingFiler in;
    in.script = {D(0), D(0), D(0), D(0), D(0), D(1), D(a), D(0), D(0), D(1)};
    CPlane pl;
    pl.Load(&in);
    CVector out(7, 8, 9);
    EXPECT_EQ(CVector(1, 2, 3).GetProjVec(pl, out), ERR_FAIL) << a;
    EXPECT_COORDS_EQ(out, XYZ(7.0, 8.0, 9.0));
  }
}

TEST(CVector, MirrorReflectsInTheNormalOnly) {
  CVector out;
  EXPECT_EQ(CVector(1, 1, 1).Mirror(CPlane(), out), ERR_OK);
  EXPECT_COORDS_NEAR(out, XYZ(1.0, 1.0, -1.0), 1e-12);
  EXPECT_EQ(CVector(1, 1, 1).Mirror(CPlane(0, 0, 1, -5), out), ERR_OK);
  EXPECT_COORDS_NEAR(out, XYZ(1.0, 1.0, -1.0), 1e-12);
  CVector v(1, 0, 0);
  EXPECT_EQ(v.Mirror(CPlane(XYZ(3, 0, 0), CVector(1, 1, 0)), v), ERR_OK);
  EXPECT_COORDS_NEAR(v, XYZ(0.0, -1.0, 0.0), 1e-12);
}
