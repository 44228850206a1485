// Turns about a line and reflections in a plane far from the world's origin
// (src/geometry/CMatrixBuilders.cpp): the frame of the axis is inverted by its transposed axes
// where the elimination's pivot threshold refuses it, so the answer stays right, not the frame
// itself taken as its own inverse.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/XYZ.h>

namespace {

double const kEps = std::numeric_limits<double>::epsilon();

/// Every coordinate of `got` within 16 ε·size of `want`.
void ExpectNear(XYZ const& got, XYZ const& want, double size) {
  double const tol = 16.0 * kEps * size;
  EXPECT_NEAR(got.m_X, want.m_X, tol);
  EXPECT_NEAR(got.m_Y, want.m_Y, tol);
  EXPECT_NEAR(got.m_Z, want.m_Z, tol);
}

}  // namespace

// The axis along Z through (−s, 0, 0): a half turn takes the origin to (−2s, 0, 0), the mirror
// in the plane x = −s takes (0, 1, 5) to (−2s, 1, 5). From s = 2⁵⁴ on, the elimination refuses
// the axis frame at the default tolerances; s = 2⁴⁰ is inverted by the elimination as before.
TEST(CMatrixFarAxis, HalfTurnsAndMirrorsAboutFarAxesAreRight) {
  for (int k : {40, 53, 54, 56, 60, 100}) {
    SCOPED_TRACE(k);
    double const s = std::ldexp(1.0, k);
    XYZ turned(0.0, 0.0, 0.0);
    ASSERT_EQ(turned.Rotate(CMT::GetPI(), CVector(0.0, 0.0, 1.0), XYZ(-s, 0.0, 0.0)), Norv::ERR_OK);
    ExpectNear(turned, XYZ(-2.0 * s, 0.0, 0.0), s);

    CMatrix byLine;
    ASSERT_EQ(byLine.Rotate(CMT::GetPI(), CLine(XYZ(-s, 0.0, 0.0), CVector(0.0, 0.0, 1.0))),
              Norv::ERR_OK);
    XYZ moved(0.0, 0.0, 0.0);
    byLine.Trans(moved);
    ExpectNear(moved, XYZ(-2.0 * s, 0.0, 0.0), s);

    CMatrix mirror;
    ASSERT_EQ(mirror.InitToPlnMirrorMat(CPlane(XYZ(-s, 0.0, 0.0), CVector(1.0, 0.0, 0.0))),
              Norv::ERR_OK);
    XYZ image(0.0, 1.0, 5.0);
    mirror.Trans(image);
    ExpectNear(image, XYZ(-2.0 * s, 1.0, 5.0), s);
  }
}
