// The checked user frames, the frame of three points, the box of a moved box and the exact
// comparisons of frames and boxes.

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <norvmath/CBox.h>
#include <norvmath/CCoord.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

using Norv::ERR_FAIL;
using Norv::ERR_OK;

namespace {

double const kNaN = std::numeric_limits<double>::quiet_NaN();
double const kPi = 3.141592653589793;

CCoord Sentinel() {
  CCoord c(XYZ(7, 8, 9), CVector(0, 1, 0), CVector(1, 0, 0), Math::SYM_YZ);
  c.SetName("sentinel");
  return c;
}

TEST(CCoordMake, RefusedExactlyWhereTheConstructorFallsBack) {
  double nan[4][4], singular[4][4] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {5, 5, 5, 1}};
  for (auto& row : nan) {
    for (double& v : row) v = kNaN;
  }
  double turned[4][4] = {{0, 2, 0, 0}, {-3, 0, 0, 0}, {0, 0, 1, 0}, {5, 5, 5, 1}};
  struct Row {
    double const (*a)[4];
    bool fallback;
  } const rows[] = {{nan, true}, {singular, true}, {turned, false}};
  for (Row const& row : rows) {
    CCoord const built(row.a, Math::SYM_ZX);
    CCoord out(Sentinel());
    EXPECT_EQ(CCoord::Make(row.a, Math::SYM_ZX, out), row.fallback ? ERR_FAIL : ERR_OK);
    EXPECT_TRUE(out == (row.fallback ? Sentinel() : built));
    CCoord viaMatrix(Sentinel());
    EXPECT_EQ(CCoord::Make(CMatrix(row.a), Math::SYM_ZX, viaMatrix),
              CCoord::Make(row.a, Math::SYM_ZX, out));
  }
  // The fallbacks: the NaN frame is the identity, the singular one keeps inverse = position.
  CMatrix pos, inv;
  CCoord(rows[0].a, Math::SYM_XY).GetPosMat(pos);
  EXPECT_TRUE(pos == CMatrix());
  CCoord const flat(rows[1].a, Math::SYM_XY);
  flat.GetPosMat(pos);
  flat.GetInvrsMat(inv);
  EXPECT_TRUE(pos == inv);
}

TEST(CCoordMake, OriginAndAxesRefusedWhereTheFrameBecomesTheWorld) {
  CCoord out(Sentinel());
  EXPECT_EQ(CCoord::Make(XYZ(5, 5, 5), CVector(1, 0, 0), CVector(2, 0, 0), Math::SYM_XY, out),
            ERR_FAIL);
  EXPECT_TRUE(out == Sentinel());
  CCoord world;
  world.SetName("");
  EXPECT_TRUE(CCoord(XYZ(5, 5, 5), CVector(1, 0, 0), CVector(2, 0, 0), Math::SYM_XY) == world);
  ASSERT_EQ(CCoord::Make(XYZ(5, 5, 5), CVector(1, 0, 0), CVector(0, 0, 2), Math::SYM_YZ, out),
            ERR_OK);
  EXPECT_TRUE(out == CCoord(XYZ(5, 5, 5), CVector(1, 0, 0), CVector(0, 0, 2), Math::SYM_YZ));
}

TEST(CCoordMakeByTriPts, OriginAtP1XTowardsP2AndP3OnThePositiveYSide) {
  // Far from the origin, with differences that are exact: X = (0.6, 0.8, 0), the normal
  // (3, 4, 0) × (0, 0, 5) = (20, −15, 0) gives Z = (0.8, −0.6, 0) and Y = Z × X = (0, 0, 1).
  XYZ const p1(1e6, -2e6, 3e6);
  XYZ const p2 = p1 + XYZ(3, 4, 0);
  XYZ const p3 = p1 + XYZ(0, 0, 5);
  CCoord ucs;
  ASSERT_EQ(CCoord::MakeByTriPts(p1, p2, p3, ucs), ERR_OK);
  CVector x, y, z;
  ucs.GetXAxis(x);
  ucs.GetYAxis(y);
  ucs.GetZAxis(z);
  double const ulp = 2.3e-16;
  EXPECT_NEAR(x.m_X, 0.6, ulp);
  EXPECT_NEAR(x.m_Y, 0.8, ulp);
  EXPECT_EQ(x.m_Z, 0.0);
  EXPECT_NEAR(z.m_X, 0.8, ulp);
  EXPECT_NEAR(z.m_Y, -0.6, ulp);
  EXPECT_NEAR(y.m_Z, 1.0, ulp);
  XYZ origin;
  ucs.GetOrigin(origin);
  EXPECT_TRUE(origin == p1);
  // Locally p2 is (5, 0, 0) and p3 (0, 5, 0): on the X axis, and on the positive Y side.
  XYZ local;
  ucs.WCSToUCS(p2, local);
  EXPECT_NEAR(local.m_X, 5.0, 1e-9);
  EXPECT_NEAR(local.m_Y, 0.0, 1e-9);
  EXPECT_NEAR(local.m_Z, 0.0, 1e-9);
  ucs.WCSToUCS(p3, local);
  EXPECT_NEAR(local.m_X, 0.0, 1e-9);
  EXPECT_NEAR(local.m_Y, 5.0, 1e-9);
  EXPECT_NEAR(local.m_Z, 0.0, 1e-9);
  std::string name;
  ucs.GetName(name);
  EXPECT_EQ(name, "");
  EXPECT_EQ(ucs.GetPlnStatus(), Math::SYM_XY);
}

TEST(CCoordMakeByTriPts, RefusedWhereTheCheckedPlaneOfThePointsIs) {
  struct Row {
    XYZ p1, p2, p3;
  } const rows[] = {
      {XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(2, 0, 0)},     // collinear
      {XYZ(0, 0, 0), XYZ(0, 0, 0), XYZ(2, 1, 0)},     // p2 on p1
      {XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 0, 1e-6)},  // p3 within dist of the line p1 p2
  };
  for (Row const& row : rows) {
    CPlane plane;
    ASSERT_EQ(CPlane::Make(row.p1, row.p2, row.p3, plane), ERR_FAIL);
    CCoord out(Sentinel());
    EXPECT_EQ(CCoord::MakeByTriPts(row.p1, row.p2, row.p3, out), ERR_FAIL);
    EXPECT_TRUE(out == Sentinel());
  }
}

TEST(CCoordEquality, ComparesBothMatricesThePlaneAndTheName) {
  CCoord const a = Sentinel();
  CCoord b(a);
  EXPECT_TRUE(a == b);
  b.SetName("other");
  EXPECT_TRUE(a != b);
  EXPECT_EQ(a.IsSame(b), Norv::ERR_YES);  // the tolerant test looks at the position alone
  CCoord c(a);
  c.SetPlnStatus(Math::SYM_XY);
  EXPECT_FALSE(a == c);
}

/// The box of the eight corners of `b` moved one by one by `Trans`.
CBox CornersMoved(CBox const& b, CMatrix const& m) {
  XYZ lo, hi;
  b.GetMinPos(lo);
  b.GetMaxPos(hi);
  CBox out;
  for (double x : {lo.m_X, hi.m_X}) {
    for (double y : {lo.m_Y, hi.m_Y}) {
      for (double z : {lo.m_Z, hi.m_Z}) out.Union(XYZ(x, y, z) * m);
    }
  }
  return out;
}

TEST(CBoxGetTransBox, HoldsTheMovedBoxWhereTransMovesTwoCorners) {
  CBox const unit(XYZ(0, 0, 0), XYZ(1, 1, 1));
  CMatrix turn;
  turn.RotRndZ(kPi / 4);
  CBox moved;
  ASSERT_EQ(unit.GetTransBox(turn, moved), ERR_OK);
  EXPECT_TRUE(moved == CornersMoved(unit, turn));
  // The turned corner (0, 1, 0) lands at (−0.707…, 0.707…): inside this box, outside Trans's.
  XYZ const corner = XYZ(0, 1, 0) * turn;
  EXPECT_EQ(moved.IfPtIn(corner), Norv::ERR_YES);
  CBox twoCorners(unit);
  twoCorners.Trans(turn);
  EXPECT_EQ(twoCorners.IfPtIn(corner), Norv::ERR_OK);

  // A quarter turn and a translation, by hand: (x, y) ↦ (−y, x) then x + 10.
  CMatrix quarter;
  quarter.RotRndZ(kPi / 2);
  quarter.Move(XYZ(10, 0, 0));
  CBox const b(XYZ(1, 2, 3), XYZ(4, 6, 8));
  CBox out;
  b.GetTransBox(quarter, out);
  EXPECT_TRUE(out == CBox(XYZ(4, 1, 3), XYZ(8, 4, 8)));
  // out may be the box itself; an empty box stays empty.
  CBox self(b);
  self.GetTransBox(quarter, self);
  EXPECT_TRUE(self == out);
  CBox empty;
  empty.GetTransBox(quarter, out);
  EXPECT_TRUE(out == CBox());
}

TEST(CBoxGetTransBox, HoldsEveryMovedPointOfTheBox) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  CBox const b(XYZ(-3, 2, 5), XYZ(4, 9, 6));
  for (int trial = 0; trial < 20; ++trial) {
    CMatrix m;
    m.Rotate(unit(rng) * 2 * kPi, unit(rng) * 2 * kPi, unit(rng) * 2 * kPi);
    m.Move(XYZ(unit(rng) * 100, -unit(rng) * 100, 0));
    CBox moved;
    b.GetTransBox(m, moved);
    XYZ lo, hi;
    moved.GetMinPos(lo);
    moved.GetMaxPos(hi);
    for (int k = 0; k < 50; ++k) {
      XYZ const p = XYZ(-3 + 7 * unit(rng), 2 + 7 * unit(rng), 5 + unit(rng)) * m;
      // The image of a point inside lies within the corners' box up to the rounding of Trans.
      EXPECT_TRUE(p.m_X >= lo.m_X - 1e-12 && p.m_X <= hi.m_X + 1e-12) << trial;
      EXPECT_TRUE(p.m_Z >= lo.m_Z - 1e-12 && p.m_Z <= hi.m_Z + 1e-12) << trial;
    }
  }
}

TEST(CBoxUnion, ContainerOfPointsAsUnionOfEach) {
  std::vector<XYZ> const pts = {XYZ(1, 5, -2), XYZ(-3, 0, 4), XYZ(kNaN, 7, 0)};
  CBox all;
  all.Union(pts);
  CBox each;
  for (XYZ const& p : pts) each.Union(p);
  EXPECT_TRUE(all == each);
  EXPECT_TRUE(all == CBox(XYZ(-3, 0, -2), XYZ(1, 7, 4)));  // NaN leaves the corner
  CBox none;
  none.Union(std::vector<XYZ>());
  EXPECT_TRUE(none == CBox());
}

}  // namespace
