// The checked forms of the constructors refuse exactly where the constructors fall back, and
// otherwise build the very object the constructor builds.

#include <cmath>
#include <limits>

#include <norvmath/CLine.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>

#include "support/Lines.h"

using Norv::ERR_FAIL;
using Norv::ERR_OK;

namespace {

double const kNaN = std::numeric_limits<double>::quiet_NaN();
double const kInf = std::numeric_limits<double>::infinity();

/// An object no row builds, to see that a refusal leaves the output untouched.
CPlane const kSentinelPlane(XYZ(7, 8, 9), CVector(1, 2, 3));

TEST(CPlaneMake, ThreePointsRefusedExactlyWhereTheConstructorFallsBack) {
  // dist = 1e-6. Rows: the points, and whether the constructor takes a documented fallback.
  struct Row {
    XYZ p1, p2, p3;
    bool fallback;
  } const rows[] = {
      {XYZ(0, 0, 10), XYZ(10, 0, 10), XYZ(20, 0, 10), true},  // collinear: the XY plane
      {XYZ(1, 1, 1), XYZ(1, 1, 1), XYZ(2, 3, 4), true},       // two points the same
      // p3 exactly dist from the line p1 p2 (|(0, 0, 1e-6) × (1, 0, 0)| is 1e-6 exactly): the
      // horizontal plane through p1, whose normal (0, 0, 1) is not the triangle's (0, −1, 0).
      {XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 0, 1e-6), true},
      {XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 0, 1.0000000000000002e-6), false},  // one ulp beyond
      {XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0), false},
      {XYZ(5, -2, 1e6), XYZ(5.5, 3, 1e6 + 1), XYZ(-4, 2, 1e6 - 3), false},
      {XYZ(0, 0, 0), XYZ(kNaN, 0, 0), XYZ(0, 1, 0), true},  // a NaN normal: zero coefficients
  };
  for (Row const& row : rows) {
    CPlane const built(row.p1, row.p2, row.p3);
    CPlane out(kSentinelPlane);
    Norv::ERR const code = CPlane::Make(row.p1, row.p2, row.p3, out);
    EXPECT_EQ(code, row.fallback ? ERR_FAIL : ERR_OK) << row.p1 << row.p2 << row.p3;
    EXPECT_TRUE(out == (row.fallback ? kSentinelPlane : built)) << out;
  }
  // The fallbacks themselves, as documented: the XY plane, then the horizontal plane.
  EXPECT_TRUE(CPlane(rows[0].p1, rows[0].p2, rows[0].p3) == CPlane());
  EXPECT_TRUE(NormOf(CPlane(rows[2].p1, rows[2].p2, rows[2].p3)) == CVector(0, 0, 1));
  EXPECT_TRUE(NormOf(CPlane(rows[3].p1, rows[3].p2, rows[3].p3)) == CVector(0, -1, 0));
}

TEST(CPlaneMake, CoefficientsRefusedWhereTheConstructorGivesTheZeroPlane) {
  // dist = 1e-6: L = |(a, b, c)| must exceed it.
  struct Row {
    double a, b, c, d;
    bool fallback;
  } const rows[] = {{0, 0, 0, 5, true},
                    {0, 0, 1e-6, 5, true},
                    {0, 0, 2e-6, 5, false},
                    {kNaN, 0, 1, 0, true},
                    {0, 3, 4, -10, false}};
  for (Row const& row : rows) {
    CPlane const built(row.a, row.b, row.c, row.d);
    CPlane out(kSentinelPlane);
    EXPECT_EQ(CPlane::Make(row.a, row.b, row.c, row.d, out), row.fallback ? ERR_FAIL : ERR_OK);
    EXPECT_TRUE(out == (row.fallback ? kSentinelPlane : built)) << out;
    if (row.fallback) {
      EXPECT_TRUE(NormOf(built) == CVector() && CoefOf(built).m_W == 0.0);
    }
  }
}

TEST(CPlaneMake, PointAndNormalRefusedWhereTheNormalCannotBeNormalised) {
  double const math = CMT::GetTol().GetMath();  // 1e-12
  struct Row {
    CVector norm;
    bool fallback;
  } const rows[] = {{CVector(0, 0, 0), true},         {CVector(0, 0, math), true},
                    {CVector(0, 0, 2 * math), false}, {CVector(kNaN, 0, 1), true},
                    {CVector(kInf, 0, 0), true},      {CVector(3, 0, 4), false}};
  for (Row const& row : rows) {
    CPlane const built(XYZ(1, 2, 3), row.norm);
    CPlane out(kSentinelPlane);
    EXPECT_EQ(CPlane::Make(XYZ(1, 2, 3), row.norm, out), row.fallback ? ERR_FAIL : ERR_OK)
        << row.norm;
    EXPECT_TRUE(out == (row.fallback ? kSentinelPlane : built)) << out;
    // The constructor's fallback: the normal kept as given, zero coefficients.
    if (row.fallback) {
      EXPECT_EQ(CoefOf(built).m_Z, 0.0);
    }
  }
}

TEST(CLineMake, RefusedWhereTheDirectionIsLeftAsGiven) {
  double const math = CMT::GetTol().GetMath();
  CLine const sentinel(XYZ(9, 9, 9), CVector(1, 0, 0));
  for (CVector const& dir :
       {CVector(0, 0, 0), CVector(math, 0, 0), CVector(kNaN, 1, 0), CVector(0, kInf, 0)}) {
    CLine out(sentinel);
    EXPECT_EQ(CLine::Make(XYZ(1, 2, 3), dir, out), ERR_FAIL) << dir;
    EXPECT_TRUE(out == sentinel);
    EXPECT_TRUE(DirOf(CLine(XYZ(1, 2, 3), dir)) == dir || std::isnan(dir.m_X));  // kept as given
  }
  CLine out(sentinel);
  EXPECT_EQ(CLine::Make(XYZ(1, 2, 3), CVector(2 * math, 0, 0), out), ERR_OK);
  EXPECT_TRUE(out == CLine(XYZ(1, 2, 3), CVector(2 * math, 0, 0)));
  EXPECT_EQ(CLine::Make(XYZ(1, 2, 3), XYZ(1, 2, 3), out), ERR_FAIL);
  EXPECT_EQ(CLine::Make(XYZ(1, 2, 3), XYZ(1, 2, 5), out), ERR_OK);
  EXPECT_TRUE(out == CLine(XYZ(1, 2, 3), XYZ(1, 2, 5)));
  EXPECT_TRUE(DirOf(out) == CVector(0, 0, 1));
}

TEST(CMatrixMake, FrameRefusedWhereTheConstructorGivesTheIdentity) {
  CMatrix sentinel;
  sentinel.RotRndZ(0.5);
  struct Row {
    CVector x, z;
    bool fallback;
  } const rows[] = {
      {CVector(1, 0, 0), CVector(2, 0, 0), true},     // parallel: Y = z × x is zero
      {CVector(0, 0, 0), CVector(0, 0, 1), true},     // a zero axis
      {CVector(1, 0, 0), CVector(kNaN, 0, 1), true},  // NaN
      {CVector(2, 0, 0), CVector(0, 0, 3), false},   {CVector(1, 1, 0), CVector(0, 0, 1), false},
  };
  for (Row const& row : rows) {
    CMatrix const built(XYZ(5, 5, 5), row.x, row.z);
    CMatrix out(sentinel);
    EXPECT_EQ(CMatrix::Make(XYZ(5, 5, 5), row.x, row.z, out), row.fallback ? ERR_FAIL : ERR_OK);
    EXPECT_TRUE(out == (row.fallback ? sentinel : built));
    EXPECT_EQ(built == CMatrix(), row.fallback);  // the fallback loses the origin
  }
}

TEST(CMatrixGetUnit, IsWhatUnitLeavesAndFailsWhereUnitFallsBack) {
  double a[4][4] = {{2, 0, 0, 7}, {0, 0, 3, 0}, {0, 4, 0, 0}, {1, 2, 3, 9}};
  CMatrix const m(a);
  CMatrix unit(m);
  unit.Unit();
  CMatrix out;
  ASSERT_EQ(m.GetUnit(out), ERR_OK);
  EXPECT_TRUE(out == unit);
  a[1][2] = 0.0;  // a zero Y axis: Unit gives the identity, GetUnit refuses
  CMatrix const flat(a);
  CMatrix kept(m);
  EXPECT_EQ(flat.GetUnit(kept), ERR_FAIL);
  EXPECT_TRUE(kept == m);
  CMatrix fallback(flat);
  fallback.Unit();
  EXPECT_TRUE(fallback == CMatrix());
}

}  // namespace
