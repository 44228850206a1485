// Laws of the geometry over a fixed set of seeded random inputs: reflection, coordinate systems
// and bounding boxes. (The inverse, M·X = I = X·M, is measured against exact arithmetic in the
// matrix tests.)

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include <norvmath/CBox.h>
#include <norvmath/CCoord.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/SeededInputs.h"

namespace {

constexpr int kTrials = 200;
constexpr double kExtent = 1000.0;
/// Coordinates up to 1000 after a few products: the rounding stays far below this.
constexpr double kClose = 1e-8;

void ExpectNear(XYZ const& a, XYZ const& b, double tol) {
  EXPECT_NEAR(a.m_X, b.m_X, tol);
  EXPECT_NEAR(a.m_Y, b.m_Y, tol);
  EXPECT_NEAR(a.m_Z, b.m_Z, tol);
}

// Reflecting twice, in a plane or in a point, is the identity: as a product (whose mirror flag
// stays set: it is not a parity), point by point, and through XYZ::GetMirrorPt.
TEST(CMatrix, ReflectionTwiceIsTheIdentity) {
  SeededInputs in(2);
  for (int trial = 0; trial < kTrials; ++trial) {
    XYZ const origin = in.Point(kExtent);
    CPlane const plane(origin, in.Direction());
    CMatrix inPlane;
    inPlane.InitToPlnMirrorMat(plane);
    CMatrix inPoint;
    inPoint.InitToPtMirrorMat(in.Point(kExtent));
    for (CMatrix const* mirror : {&inPlane, &inPoint}) {
      CMatrix const twice = *mirror * *mirror;
      double values[16];
      twice.GetGiMat(values);
      for (int k = 0; k < 16; ++k) {
        double const identity = (k % 5 == 0) ? 1.0 : 0.0;  // the diagonal of a 4×4 array
        EXPECT_NEAR(values[k], identity, kClose) << "trial " << trial << ", element " << k;
      }
      EXPECT_TRUE(twice.GetMirrorFlag());
      XYZ const p = in.Point(kExtent);
      XYZ image(p);
      image.Trans(*mirror);
      image.Trans(*mirror);
      ExpectNear(image, p, kClose);
    }
    XYZ const p = in.Point(kExtent);
    XYZ once, twice;
    ASSERT_EQ(p.GetMirrorPt(plane, once), Norv::ERR_OK);
    ASSERT_EQ(once.GetMirrorPt(plane, twice), Norv::ERR_OK);
    ExpectNear(twice, p, kClose);
  }
}

TEST(CCoord, ConvertsToWorldAndBack) {
  SeededInputs in(3);
  for (int trial = 0; trial < kTrials; ++trial) {
    XYZ const origin = in.Point(kExtent);
    CVector const z = in.Direction();
    CVector x = in.Direction();
    CVector unitZ(z);
    unitZ.Unit();
    double along = 0.0;
    x.GetDotProd(unitZ, along);
    x = x - unitZ * along;  // a perpendicular X axis keeps the frame orthonormal
    double length = 0.0;
    x.GetLength(length);
    if (length < 0.1) continue;
    CCoord const ucs(origin, x, z, Math::SYM_XY);

    XYZ const local = in.Point(kExtent);
    XYZ world, back;
    ucs.UCSToWCS(local, world);
    ucs.WCSToUCS(world, back);
    ExpectNear(back, local, kClose);

    CVector const v(in.Uniform(-10.0, 10.0), in.Uniform(-10.0, 10.0), in.Uniform(-10.0, 10.0));
    CVector worldVec, backVec;
    ucs.UCSToWCS(v, worldVec);
    ucs.WCSToUCS(worldVec, backVec);
    ExpectNear(XYZ(backVec), XYZ(v), kClose);
  }
}

TEST(CBox, GrownByPointsContainsEachOfThem) {
  SeededInputs in(4);
  for (int trial = 0; trial < kTrials; ++trial) {
    XYZ points[12];
    int const count = 1 + trial % 12;
    for (int i = 0; i < count; ++i) points[i] = in.Point(kExtent);
    CBox box;
    box.Union(points, count);
    XYZ lo, hi;
    box.GetMinPos(lo);
    box.GetMaxPos(hi);
    for (int i = 0; i < count; ++i) {
      XYZ const& p = points[i];
      EXPECT_TRUE(lo.m_X <= p.m_X && p.m_X <= hi.m_X) << "trial " << trial << ", point " << i;
      EXPECT_TRUE(lo.m_Y <= p.m_Y && p.m_Y <= hi.m_Y) << "trial " << trial << ", point " << i;
      EXPECT_TRUE(lo.m_Z <= p.m_Z && p.m_Z <= hi.m_Z) << "trial " << trial << ", point " << i;
      EXPECT_EQ(box.IfPtIn(p), Norv::ERR_YES) << "trial " << trial << ", point " << i;
    }
  }
}

TEST(CLine, TheFootIsThePointExactlyWhenThePointIsOnTheLine) {
  // Points drawn at distances around the tolerance from lines and rays at model sizes up to
  // 1e5, some of the lines scaled by a transformation: the foot is the point itself exactly when
  // the line answers that the point is on it, whichever way the decision goes.
  SeededInputs random(2027u);
  double const tol = CMT::GetTol().GetDist();
  int on = 0;
  for (int i = 0; i < 20000; ++i) {
    double const scale = std::pow(10.0, random.Index(6));
    XYZ const b = random.Point(scale);
    CVector d = random.UnitDirection();
    CVector u = d.Cross(random.UnitDirection());
    u.Unit();
    double const t = random.Uniform(-1.0, 1.0) * scale;
    double const h = tol * (1.0 + random.Uniform(-4.0, 4.0) * 1e-9 * scale);
    XYZ const p(b.m_X + t * d.m_X + h * u.m_X, b.m_Y + t * d.m_Y + h * u.m_Y,
                b.m_Z + t * d.m_Z + h * u.m_Z);
    if (i % 3 == 0) d = d * 3.0;
    CLine line(b, d);
    if (i % 3 == 0) {
      double const m[4][4] = {
          {3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}, {-2 * b.m_X, -2 * b.m_Y, -2 * b.m_Z, 1}};
      line = CLine(b, CVector(1, 0, 0));
      line.SetDir(d);
      line.Trans(CMatrix(m));
    }
    CRay const ray(b, d);
    XYZ foot;
    line.GetPerpPt(p, foot);
    bool const isP = foot.m_X == p.m_X && foot.m_Y == p.m_Y && foot.m_Z == p.m_Z;
    EXPECT_EQ(isP, line.IsOn(p) == Norv::ERR_YES) << i;
    on += isP ? 1 : 0;
    bool const rayOn = ray.IsOn(p) == Norv::ERR_YES;
    EXPECT_EQ(ray.GetPerpPt(p, foot) == Norv::ERR_YES, rayOn) << i;
  }
  EXPECT_GT(on, 1000);
  EXPECT_LT(on, 19000);
}

TEST(CLine, SymmetricRelationsAnswerTheSameEitherWayRound) {
  // Pairs of lines and vectors near parallel, near perpendicular and near coplanar at the
  // tolerance: IsParl, IsPerp, IsCopln and IsSame of lines, IsParl and IsPerp of vectors and
  // IsSame of points do not depend on the order of their arguments.
  SeededInputs random(4049u);
  double const tol = CMT::GetTol().GetDist();
  for (int i = 0; i < 20000; ++i) {
    double const scale = std::pow(10.0, random.Index(6));
    CVector const d = random.UnitDirection();
    CVector n = d.Cross(random.UnitDirection());
    n.Unit();
    double const h = tol * random.Uniform(0.0, 2.0);
    CVector const e = i % 2 == 0 ? d + n * h : n + d * (1000.0 * h);
    XYZ const b1 = random.Point(scale);
    XYZ const b2 = i % 4 < 2 ? b1 + XYZ(n * h) : random.Point(scale);
    CLine const l1(b1, d);
    CLine const l2(b2, e);
    EXPECT_EQ(l1.IsParl(l2), l2.IsParl(l1)) << i;
    EXPECT_EQ(l1.IsCopln(l2), l2.IsCopln(l1)) << i;
    EXPECT_EQ(l1.IsPerp(l2), l2.IsPerp(l1)) << i;
    EXPECT_EQ(l1.IsSame(l2), l2.IsSame(l1)) << i;
    CVector const a = d * scale;
    CVector const c = e * scale;
    EXPECT_EQ(a.IsParl(c), c.IsParl(a)) << i;
    EXPECT_EQ(a.IsPerp(c), c.IsPerp(a)) << i;
    EXPECT_EQ(b1.IsSame(b2), b2.IsSame(b1)) << i;
  }
}

}  // namespace
