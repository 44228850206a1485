// Laws of the geometry over a fixed set of seeded random inputs: inversion, reflection, coordinate
// systems and bounding boxes.

#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include <norvmath/CBox.h>
#include <norvmath/CCoord.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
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

/// An affine matrix with a random 3×3 block (determinant at least 0.1 in magnitude) and a random
/// translation: invertible, moderately conditioned.
CMatrix RandomAffine(SeededInputs& in) {
  for (;;) {
    double a[16];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) a[4 * r + c] = in.Uniform(-2.0, 2.0);
      a[4 * r + 3] = 0.0;
    }
    for (int c = 0; c < 3; ++c) a[12 + c] = in.Uniform(-kExtent, kExtent);
    a[15] = 1.0;
    double const det = CMT::GetDeterm(a[0], a[1], a[2], a[4], a[5], a[6], a[8], a[9], a[10]);
    if (std::fabs(det) >= 0.1) return CMatrix(a, Math::SYM_ARRAY);
  }
}

TEST(GeometryPropertiesTest, MatrixTimesItsInverseIsTheIdentity) {
  SeededInputs in(1);
  for (int trial = 0; trial < kTrials; ++trial) {
    CMatrix const m = RandomAffine(in);
    CMatrix inverse(m);
    ASSERT_EQ(inverse.Inverse(), Norv::ERR_OK) << "trial " << trial;
    for (CMatrix const& product : {m * inverse, inverse * m}) {
      double values[16];
      product.GetGiMat(values);
      for (int k = 0; k < 16; ++k) {
        double const identity = (k % 5 == 0) ? 1.0 : 0.0;  // the diagonal of a 4×4 array
        // Translations reach 1000, so the translation entries carry that much more rounding.
        EXPECT_NEAR(values[k], identity, kClose) << "trial " << trial << ", element " << k;
      }
    }
  }
}

TEST(GeometryPropertiesTest, ReflectionTwiceGivesEveryPointBack) {
  SeededInputs in(2);
  for (int trial = 0; trial < kTrials; ++trial) {
    XYZ const origin = in.Point(kExtent);
    CPlane const plane(origin, in.Direction());
    CMatrix inPlane;
    inPlane.InitToPlnMirrorMat(plane);
    CMatrix inPoint;
    inPoint.InitToPtMirrorMat(in.Point(kExtent));
    for (CMatrix const* mirror : {&inPlane, &inPoint}) {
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

TEST(GeometryPropertiesTest, CoordinateSystemConvertsToWorldAndBack) {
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

TEST(GeometryPropertiesTest, BoxGrownByPointsContainsEachOfThem) {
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

}  // namespace
