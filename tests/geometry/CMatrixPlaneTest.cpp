// CMatrix: the reflection in a plane with its mirror angle, and the frame from three points.

#include <cmath>

#include <gtest/gtest.h>

#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>

#include "support/Matrices.h"

namespace {

double const kPi = CMT::GetPI();

// The normal need not be of unit length; callers pass (1, -1, 0) and even a zero vector and still
// expect ERR_OK. The status check is EXPECT rather than ASSERT because a fatal assertion returns
// void and cannot be used in a function that returns a value.
CMatrix Reflection(XYZ const& p, CVector const& n) {
  CMatrix m;
  EXPECT_EQ(m.InitToPlnMirrorMat(CPlane(p, n)), Norv::ERR_OK);
  return m;
}

}  // namespace

TEST(CMatrix, ReflectionInTheXYPlane) {
  CMatrix const m = Reflection(XYZ(0, 0, 0), CVector(0, 0, 1));
  // The flat array holds the images of the X, Y and Z axes at 0-2, 4-6 and 8-10 and the origin's
  // image at 12-14, so only the Z axis row changes sign here.
  ExpectFlatNear(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, 1e-15);
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0.0);
}

TEST(CMatrix, ReflectionInAPlaneAwayFromTheOrigin) {
  CMatrix const m = Reflection(XYZ(2, 0, 0), CVector(1, 0, 0));
  // The plane is x = 2, so x goes from 3 to 2·2 − 3 = 1 while y and z stay.
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(3, 1, 1)), XYZ(1, 1, 1), 1e-14);
  EXPECT_EQ(m.GetMirrorAngle(), 0.0);
}

TEST(CMatrix, ReflectionMatchesTheClosedForm) {
  SeededInputs rnd(21);
  for (int k = 0; k < 10; ++k) {
    XYZ const p = rnd.Point();
    CVector n = rnd.Vector();
    // The closed form holds only for a unit normal; a length L would scale the subtracted term by
    // L².
    n.Unit();
    CMatrix const m = Reflection(p, n);
    // Axis rows I − 2·n·nᵀ, origin row 2·(P·n)·n.
    double const pn = p.m_X * n.m_X + p.m_Y * n.m_Y + p.m_Z * n.m_Z;
    double const nn[3] = {n.m_X, n.m_Y, n.m_Z};
    // Zero-filled, because the loops below never write entries 3, 7 and 11.
    Flat expected{};
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) expected[4 * i + j] = (i == j ? 1.0 : 0.0) - 2 * nn[i] * nn[j];
      expected[12 + i] = 2 * pn * nn[i];
    }
    expected[15] = 1;
    ExpectFlatNear(m, expected, 1e-12);
  }
}

TEST(CMatrix, MirrorAngleIsTheDirectionOfTheNormalInXY) {
  // Read from the current tolerance so that the boundary case sits exactly on it. The true angle
  // of (dist, 1, 0) falls short of π/2 by about dist, far more than the 1e-14 allowed, so that
  // case passes only if x is dropped.
  double const dist = CMT::GetTol().GetDist();
  // Angles are in radians from 0 up to 2π: (0, -1, 0) expects 3π/2, not −π/2.
  struct Case {
    CVector n;
    double angle;
  } const cases[] = {
      {CVector(1, 0, 0), 0},
      {CVector(0, 1, 0), kPi / 2},
      {CVector(-1, 0, 0), kPi},
      {CVector(0, -1, 0), 3 * kPi / 2},
      {CVector(1, -1, 0), 7 * kPi / 4},
      {CVector(1, 1, 0), kPi / 4},
      {CVector(-1, 1, 0), 3 * kPi / 4},
      {CVector(-1, -1, 0), 5 * kPi / 4},
      {CVector(0, 0, 1), 0},
      {CVector(0, 0, -1), 0},
      {CVector(dist, 1, 0), kPi / 2},  // a component at the tolerance counts as zero
      {CVector(1, 0, 5), 0},           // nz is not used
  };
  for (Case const& c : cases) {
    CMatrix const m = Reflection(XYZ(1, 2, 3), c.n);
    EXPECT_NEAR(m.GetMirrorAngle(), c.angle, 1e-14) << c.n.m_X << ", " << c.n.m_Y;
    EXPECT_TRUE(m.GetMirrorFlag());
  }
}

TEST(CMatrix, ReflectionInADegeneratePlaneIsTheWorldXYReflection) {
  // The plane's point is ignored too: a mirror in z = 3 would put 6 in the origin row, where 0 is
  // expected.
  CMatrix const m = Reflection(XYZ(1, 2, 3), CVector(0, 0, 0));
  ExpectFlatNear(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, 1e-15);
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0.0);
}

// ---- frame from three points -----------------------------------------------------------------

TEST(CMatrix, TriPtsFrameOfTheWorldAxesIsTheIdentity) {
  // Starting from a moved, flagged matrix shows that the builder replaces both instead of
  // composing with them.
  CMatrix m(XYZ(4, 4, 4));
  m.SetMirrorFlag(true);
  EXPECT_EQ(m.InitToTriPtsMat(XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0)), Norv::ERR_OK);
  ExpectFlatNear(m, IdentityFlat(), 1e-15);
  EXPECT_FALSE(m.GetMirrorFlag());
}

TEST(CMatrix, TriPtsFrameMapsWorldToLocal) {
  CMatrix m;
  // Local X is p2 − p1 = (0, 1, 0) and local Y points towards p3, along (-1, 0, 0).
  EXPECT_EQ(m.InitToTriPtsMat(XYZ(1, 1, 0), XYZ(1, 2, 0), XYZ(0, 1, 0)), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(1, 1, 0)), XYZ(0, 0, 0), 1e-15);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(1, 2, 0)), XYZ(1, 0, 0), 1e-15);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(0, 1, 0)), XYZ(0, 1, 0), 1e-15);
}

TEST(CMatrix, TriPtsFramePutsThePointsOnTheLocalAxes) {
  SeededInputs rnd(33);
  for (int k = 0; k < 10; ++k) {
    XYZ const p1 = rnd.Point(), p2 = rnd.Point(), p3 = rnd.Point();
    CMatrix m;
    ASSERT_EQ(m.InitToTriPtsMat(p1, p2, p3), Norv::ERR_OK);
    XYZ const q1 = Mapped(m, p1), q2 = Mapped(m, p2), q3 = Mapped(m, p3);
    EXPECT_COORDS_NEAR(q1, XYZ(0, 0, 0), 1e-11);
    // Only the sign is checked, as the distance from p1 to p2 varies. The x of q3 is left free
    // because the triangle need not have a right angle at p1.
    EXPECT_GT(q2.m_X, 0.0);
    EXPECT_NEAR(q2.m_Y, 0.0, 1e-11);
    EXPECT_NEAR(q2.m_Z, 0.0, 1e-11);
    EXPECT_GT(q3.m_Y, 0.0);
    EXPECT_NEAR(q3.m_Z, 0.0, 1e-11);
    // Its inverse is the local-to-world frame.
    CMatrix back(m);
    ASSERT_EQ(back.Inverse(), Norv::ERR_OK);
    EXPECT_COORDS_NEAR(Mapped(back, q3), p3, 1e-11);
  }
}

TEST(CMatrix, TriPtsFrameFailures) {
  XYZ const cases[][3] = {
      {XYZ(1, 2, 3), XYZ(1, 2, 3), XYZ(4, 0, 0)},  // p2 = p1
      {XYZ(0, 0, 0), XYZ(0, 0, 1), XYZ(0, 0, 2)},  // collinear along Z: fallback normal Z
      {XYZ(std::nan(""), 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0)},  // no plane at all
      {XYZ(0, 0, 0), XYZ(1, std::nan(""), 0), XYZ(0, 1, 0)},
  };
  for (auto const& c : cases) {
    // A recognisable translation and a set flag reveal any partial write before the failure is
    // returned.
    CMatrix m(XYZ(7, 8, 9));
    m.SetMirrorFlag(true);
    EXPECT_EQ(m.InitToTriPtsMat(c[0], c[1], c[2]), Norv::ERR_FAIL);
    ExpectFlatEq(m, ToFlat(CMatrix(XYZ(7, 8, 9))));
    EXPECT_TRUE(m.GetMirrorFlag());
  }
  // Collinear along X: the fallback normal Z gives the XY-parallel frame at p1, X towards p2.
  CMatrix x;
  // This line works where the one along Z fails because its direction is not parallel to the
  // fallback normal, so it can still serve as local X.
  EXPECT_EQ(x.InitToTriPtsMat(XYZ(0, 0, 1), XYZ(2, 0, 1), XYZ(4, 0, 1)), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(Mapped(x, XYZ(2, 0, 1)), XYZ(2, 0, 0), 1e-15);
}
