// CMatrix builders (src/geometry/CMatrixBuilders.cpp): rotations, the rotation between two
// directions, axis changes, coordinate-plane matrices, point and coordinate-plane reflections,
// scalings, the plane-selector frame, the reflection in a plane with its mirror angle, and the
// frame from three points.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>

#include "support/Matrices.h"

namespace {

double const kPi = CMT::GetPI();
double const kH = std::sqrt(0.5);

double Dist(XYZ const& a, XYZ const& b) {
  double d = 0;
  a.GetDistToPt(b, d);
  return d;
}

CMatrix Reflection(XYZ const& p, CVector const& n) {
  CMatrix m;
  EXPECT_EQ(m.InitToPlnMirrorMat(CPlane(p, n)), Norv::ERR_OK);
  return m;
}

}  // namespace

// ---- turns about the coordinate axes ---------------------------------------------------------

TEST(CMatrix, QuarterTurnsAboutTheAxesAreCounterClockwise) {
  CMatrix rx;
  EXPECT_EQ(rx.RotRndX(kPi / 2), Norv::ERR_OK);
  ExpectFlatNear(rx, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}, 1e-15);
  EXPECT_COORDS_NEAR(Mapped(rx, XYZ(0, 1, 0)), XYZ(0, 0, 1), 1e-15);

  CMatrix ry;
  EXPECT_EQ(ry.RotRndY(kPi / 2), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(Mapped(ry, XYZ(0, 0, 1)), XYZ(1, 0, 0), 1e-15);

  CMatrix rz;
  EXPECT_EQ(rz.RotRndZ(kPi / 2), Norv::ERR_OK);
  ExpectFlatEq(rz, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});  // snapped: exact
}

TEST(CMatrix, TurnsAboutXAndYAcceptOnlyOneTurn) {
  struct Case {
    double t;
    Norv::ERR expected;
  } const cases[] = {{-0.1, Norv::ERR_FAIL},
                     {2 * kPi + 0.1, Norv::ERR_FAIL},
                     {0.0, Norv::ERR_OK},
                     {2 * kPi, Norv::ERR_OK},
                     {std::nan(""), Norv::ERR_FAIL}};
  for (Case const& c : cases) {
    CMatrix x(XYZ(1, 2, 3)), y(XYZ(1, 2, 3));
    EXPECT_EQ(x.RotRndX(c.t), c.expected) << c.t;
    EXPECT_EQ(y.RotRndY(c.t), c.expected) << c.t;
    if (c.expected == Norv::ERR_FAIL) {
      ExpectFlatEq(x, ToFlat(CMatrix(XYZ(1, 2, 3))));
      ExpectFlatEq(y, ToFlat(CMatrix(XYZ(1, 2, 3))));
    }
  }
}

TEST(CMatrix, TurnAboutZRemovesWholeTurnsAndSnapsQuarterTurns) {
  auto rotZ = [](double t) {
    CMatrix m;
    EXPECT_EQ(m.RotRndZ(t), Norv::ERR_OK);
    return ToFlat(m);
  };
  EXPECT_EQ(rotZ(5 * kPi / 2), rotZ(kPi / 2));  // one whole turn removed, then snapped

  // -7: one whole turn removed (-7 + 2π), still negative, so one more added: -7 + 4π.
  Flat const neg = rotZ(-7);
  EXPECT_NEAR(neg[0], std::cos(7.0), 1e-14);
  EXPECT_NEAR(neg[1], -std::sin(7.0), 1e-14);

  // Within |t| < 2π a negative angle is neither normalised nor snapped.
  Flat const quarterBack = rotZ(-kPi / 2);
  EXPECT_NE(quarterBack[0], 0.0);
  EXPECT_NEAR(quarterBack[0], 0.0, 1e-15);
  EXPECT_EQ(quarterBack[1], std::sin(-kPi / 2));

  // Snapping window: the degree value of the angle tolerance (about 5.7e-9 at load).
  Flat const snapped = rotZ(3 * kPi / 2 + 1e-9);
  EXPECT_EQ(snapped[0], 0.0);
  EXPECT_EQ(snapped[1], -1.0);
  EXPECT_NE(rotZ(3 * kPi / 2 + 1e-7)[0], 0.0);
  EXPECT_EQ(rotZ(2 * kPi - 1e-9), IdentityFlat());
  EXPECT_EQ(rotZ(kPi + 1e-9)[0], -1.0);
  // -5π/2: one whole turn removed (-π/2), still negative, so one more added: 3π/2, snapped.
  Flat const back = rotZ(-2.5 * kPi);
  EXPECT_EQ(back[0], 0.0);
  EXPECT_EQ(back[1], -1.0);
}

TEST(CMatrix, TurnAboutZHasAnAnswerForAnyAngle) {
  // Huge angles must not go through an integer conversion; the result is a finite turn.
  for (double t : {1e300, -1e300, 1e19, -4e9}) {
    Flat const m = [t] {
      CMatrix r;
      r.RotRndZ(t);
      return ToFlat(r);
    }();
    EXPECT_TRUE(std::isfinite(m[0]) && std::isfinite(m[1])) << t;
    EXPECT_NEAR(m[0] * m[0] + m[1] * m[1], 1.0, 1e-12) << t;
  }
  for (double t : {std::nan(""), std::numeric_limits<double>::infinity()}) {
    CMatrix r;
    EXPECT_EQ(r.RotRndZ(t), Norv::ERR_OK);
    EXPECT_TRUE(std::isnan(ToFlat(r)[0])) << t;
  }
}

TEST(CMatrix, ComposedTurnAlsoTurnsTheExistingTranslation) {
  CMatrix m(XYZ(1, 2, 3));
  m.SetMirrorFlag(true);
  m.SetMirrorAngle(1.0);
  m.RotRndZ(kPi / 2);
  XYZ o;
  m.GetOri(o);
  EXPECT_COORDS_NEAR(o, XYZ(-2, 1, 3), 0);
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0.0);
}

TEST(CMatrix, ThreeAngleRotateTurnsAboutXThenYThenZ) {
  CMatrix m;
  EXPECT_EQ(m.Rotate(kPi / 2, kPi / 2, 0), Norv::ERR_OK);
  // X first: (0, 1, 0) → (0, 0, 1); then Y: → (1, 0, 0). (Y first would give (0, 0, 1).)
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(0, 1, 0)), XYZ(1, 0, 0), 1e-15);

  CMatrix unchanged(XYZ(4, 5, 6));
  EXPECT_EQ(unchanged.Rotate(0, 0, 7), Norv::ERR_FAIL);
  EXPECT_EQ(unchanged.Rotate(-0.1, 0, 0), Norv::ERR_FAIL);
  ExpectFlatEq(unchanged, ToFlat(CMatrix(XYZ(4, 5, 6))));
}

TEST(CMatrix, RotMatTurnsAboutAxesThroughThePoint) {
  XYZ const p(1, 2, 3);
  CMatrix m(XYZ(9, 9, 9));
  m.SetMirrorFlag(true);
  EXPECT_EQ(m.GetRotMat(p, 0, 0, kPi / 2), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(Mapped(m, p), p, 0);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(2, 2, 3)), XYZ(1, 3, 3), 0);
  EXPECT_FALSE(m.GetMirrorFlag());

  // An out-of-range X angle is silently left out.
  EXPECT_EQ(m.GetRotMat(p, 7, 0, 0), Norv::ERR_OK);
  ExpectFlatEq(m, IdentityFlat());
}

// ---- turn about a line -----------------------------------------------------------------------

TEST(CMatrix, TurnAboutALine) {
  CMatrix m;
  EXPECT_EQ(m.Rotate(kPi / 2, CLine(XYZ(1, 0, 0), CVector(0, 0, 1))), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(2, 0, 0)), XYZ(1, 1, 0), 1e-15);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(1, 0, 5)), XYZ(1, 0, 5), 1e-15);

  // Seen from the other end the same turn is clockwise.
  CMatrix back;
  back.Rotate(kPi / 2, CLine(XYZ(1, 0, 0), CVector(0, 0, -1)));
  EXPECT_COORDS_NEAR(Mapped(back, XYZ(2, 0, 0)), XYZ(1, -1, 0), 1e-15);
}

TEST(CMatrix, TurnAboutALineWithoutDirectionUsesTheWorldZAxis) {
  CLine const degenerate(XYZ(5, 5, 5), CVector(0, 0, 0));
  CMatrix m;
  EXPECT_EQ(m.Rotate(kPi / 2, degenerate), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(1, 0, 0)), XYZ(0, 1, 0), 0);
}

TEST(CMatrix, TurnAboutALineFixesItsPointsAndKeepsDistances) {
  SeededInputs rnd(5);
  for (int n = 0; n < 12; ++n) {
    XYZ const base = rnd.Point();
    CVector const dir = rnd.Vector();
    double const angle = rnd.Uniform(-10, 10);
    CMatrix m;
    m.Rotate(angle, CLine(base, dir));

    CVector u(dir);
    u.Unit();
    XYZ const onLine = base + XYZ(u) * rnd.Uniform(-5, 5);
    EXPECT_COORDS_NEAR(Mapped(m, onLine), onLine, 1e-11);
    EXPECT_COORDS_NEAR(Mapped(m, base), base, 1e-11);

    XYZ const a = rnd.Point(), b = rnd.Point();
    EXPECT_NEAR(Dist(Mapped(m, a), Mapped(m, b)), Dist(a, b), 1e-11);
    EXPECT_NEAR(Dist(Mapped(m, a), onLine), Dist(a, onLine), 1e-11);
  }
}

// ---- rotation between directions and axis changes --------------------------------------------

TEST(CMatrix, VecRotMatFollowsItsFixedConstruction) {
  CMatrix m;
  EXPECT_EQ(m.InitToVecRotMat(CVector(1, 0, 0), CVector(0, 1, 0)), Norv::ERR_OK);
  ExpectFlatNear(m, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-15);

  EXPECT_EQ(m.InitToVecRotMat(CVector(1, 1, 0), CVector(0, 0, 1)), Norv::ERR_OK);
  ExpectFlatNear(m, {kH, 0, kH, 0, -kH, 0, kH, 0, 0, -1, 0, 0, 0, 0, 0, 1}, 1e-15);
}

TEST(CMatrix, VecRotMatMapsFromOntoTo) {
  SeededInputs rnd(9);
  for (int n = 0; n < 12; ++n) {
    CVector const from = rnd.Vector(), to = rnd.Vector();
    CMatrix m;
    ASSERT_EQ(m.InitToVecRotMat(from, to), Norv::ERR_OK);
    double lf = 0, lt = 0;
    from.GetLength(lf);
    to.GetLength(lt);
    EXPECT_COORDS_NEAR(Mapped(m, from), to * (lf / lt), 1e-12);
    EXPECT_NEAR(m.GetValue(), 1.0, 1e-12);  // a rotation
  }
  CMatrix same;
  same.InitToVecRotMat(CVector(1, 2, 3), CVector(1, 2, 3));
  EXPECT_COORDS_NEAR(Mapped(same, CVector(1, 2, 3)), CVector(1, 2, 3), 1e-14);
}

TEST(CMatrix, VecRotMatRefusesShortOrNonFiniteVectors) {
  double const inf = std::numeric_limits<double>::infinity();
  CVector const bad[] = {
      CVector(0, 0, 1e-7),          // below the distance tolerance 1e-6
      CVector(std::nan(""), 0, 1),  // no direction
      CVector(inf, 0, 1),           // no direction either: v / |v| is NaN
  };
  for (CVector const& v : bad) {
    for (int which = 0; which < 2; ++which) {
      CMatrix m(XYZ(1, 2, 3));
      EXPECT_EQ(which == 0 ? m.InitToVecRotMat(CVector(1, 0, 0), v)
                           : m.InitToVecRotMat(v, CVector(1, 0, 0)),
                Norv::ERR_FAIL);
      ExpectFlatEq(m, ToFlat(CMatrix(XYZ(1, 2, 3))));
    }
  }
}

TEST(CMatrix, AxisChangesCarryTheOtherAxesAlong) {
  CMatrix z;
  EXPECT_EQ(z.ChangeZAxTo(CVector(0, 0, 2)), Norv::ERR_OK);
  ExpectFlatNear(z, IdentityFlat(), 1e-15);

  CMatrix x;
  x.ChangeXAxTo(CVector(0, 1, 0));
  ExpectFlatNear(x, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-15);

  CMatrix y;
  y.ChangeYAxTo(CVector(0, 0, 3));
  ExpectFlatNear(y, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}, 1e-15);
}

TEST(CMatrix, AxisChangeKeepsTheRestAndTakesAShortVectorAsItIs) {
  Flat v = {1, 0, 0, 7, 0, 1, 0, 8, 0, 0, 1, 9, 4, 5, 6, 3};
  CMatrix m = FromFlat(v);
  m.SetMirrorFlag(true);
  m.SetMirrorAngle(0.5);
  m.ChangeXAxTo(CVector(0, 1, 0));
  Flat const after = ToFlat(m);
  for (int k : {3, 7, 11, 12, 13, 14, 15}) EXPECT_EQ(after[k], v[k]) << k;
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0.5);

  CMatrix zero;
  EXPECT_EQ(zero.ChangeXAxTo(CVector(0, 0, 0)), Norv::ERR_OK);
  ExpectFlatEq(zero, {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// ---- coordinate planes, reflections, scalings ------------------------------------------------

TEST(CMatrix, CoordinatePlaneMatricesPermuteTheCoordinates) {
  CMatrix yz, zx;
  EXPECT_EQ(yz.InitToYZPlnMat(), Norv::ERR_OK);
  EXPECT_EQ(zx.InitToZXPlnMat(), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(Mapped(yz, XYZ(1, 2, 3)), XYZ(2, 3, 1), 0);
  EXPECT_COORDS_NEAR(Mapped(zx, XYZ(1, 2, 3)), XYZ(3, 1, 2), 0);
  ExpectFlatEq(yz, {0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1});
}

TEST(CMatrix, ReflectionInAPoint) {
  CMatrix m;
  EXPECT_EQ(m.InitToPtMirrorMat(XYZ(1, 2, 3)), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(0, 0, 0)), XYZ(2, 4, 6), 0);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(1, 2, 3)), XYZ(1, 2, 3), 0);
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0.0);
  CMatrix const twice = m * m;
  ExpectFlatEq(twice, IdentityFlat());
  EXPECT_TRUE(twice.GetMirrorFlag());  // the flag is not a parity
}

TEST(CMatrix, CoordinatePlaneReflectionAcceptsOnlyMinusOneOneOne) {
  CMatrix m(XYZ(1, 2, 3));
  EXPECT_EQ(m.InitToCoordPlnMirrorMat(-1, 1, 1), Norv::ERR_OK);
  ExpectFlatEq(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1});  // z negated
  EXPECT_TRUE(m.GetMirrorFlag());

  int const refused[][3] = {{1, 1, -1}, {1, -1, 1}, {1, 1, 1}, {-1, -1, -1}, {-2, 1, 1}, {0, 0, 0}};
  for (auto const& t : refused) {
    CMatrix r(XYZ(1, 2, 3));
    EXPECT_EQ(r.InitToCoordPlnMirrorMat(t[0], t[1], t[2]), Norv::ERR_FAIL);
    ExpectFlatEq(r, ToFlat(CMatrix(XYZ(1, 2, 3))));
    EXPECT_FALSE(r.GetMirrorFlag());
  }
}

TEST(CMatrix, UniformScalingAboutAPoint) {
  XYZ const p(1, 2, 3);
  CMatrix m;
  EXPECT_EQ(m.InitToScaleMat(p, 2), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(Mapped(m, p), p, 0);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(2, 2, 3)), XYZ(3, 2, 3), 0);
  ExpectFlatEq(m, {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, -1, -2, -3, 1});

  double const dist = CMT::GetTol().GetDist();
  for (double s : {0.0, -1.0, dist, std::nan("")}) {
    CMatrix r(XYZ(4, 5, 6));
    EXPECT_EQ(r.InitToScaleMat(p, s), Norv::ERR_FAIL) << s;
    ExpectFlatEq(r, ToFlat(CMatrix(XYZ(4, 5, 6))));
  }
}

TEST(CMatrix, PerAxisScalings) {
  CMatrix f;
  EXPECT_EQ(f.GetScaleMat(XYZ(0, -2, 3)), Norv::ERR_OK);  // no factor is refused
  ExpectFlatEq(f, {0, 0, 0, 0, 0, -2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1});

  XYZ const p(1, 2, 3);
  CMatrix m;
  EXPECT_EQ(m.InitToScaleMat(p, XYZ(2, 1, 1)), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(Mapped(m, p), p, 0);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(2, 3, 4)), XYZ(3, 3, 4), 0);

  CMatrix t(XYZ(5, 0, 0));
  EXPECT_EQ(t.SetScaleByPt(p, XYZ(2, 1, 1)), Norv::ERR_OK);  // move first, then stretch about p
  EXPECT_COORDS_NEAR(Mapped(t, XYZ(0, 0, 0)), XYZ(9, 0, 0), 0);
}

TEST(CMatrix, SetScaleScalesAboutTheMatrixOrigin) {
  XYZ const t(1, 2, 3);
  CMatrix m(t);
  EXPECT_EQ(m.SetScale(2), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(1, 1, 1)), XYZ(3, 4, 5), 0);  // 2p + t

  CMatrix same(t);
  same.SetMirrorFlag(true);
  same.SetMirrorAngle(1.0);
  EXPECT_EQ(same.SetScale(0), Norv::ERR_OK);
  ExpectFlatEq(same, ToFlat(CMatrix(t)));
  EXPECT_TRUE(same.GetMirrorFlag());
  EXPECT_EQ(same.GetMirrorAngle(), 0.0);  // the product still ran
}

// ---- frame from one direction and a plane selector -------------------------------------------

TEST(CMatrix, PlaneSelectorFrames) {
  XYZ const o(1, 2, 3);
  CMatrix const xy(o, CVector(0, 0, 5), Math::SYM_XY);
  ExpectFlatNear(xy, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, 1e-15);
  CMatrix const yz(o, CVector(2, 0, 0), Math::SYM_YZ);
  ExpectFlatNear(yz, {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 1, 2, 3, 1}, 1e-15);
  CMatrix const zx(o, CVector(0, 3, 0), Math::SYM_ZX);
  ExpectFlatNear(zx, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, 1e-15);
  for (CMatrix const* m : {&xy, &yz, &zx}) EXPECT_NEAR(m->GetValue(), 1.0, 1e-15);  // right-handed

  ExpectFlatEq(CMatrix(o, CVector(0, 0, 1), Math::SYM_ARRAY), IdentityFlat());
}

TEST(CMatrix, PlaneSelectorFrameWithZeroDirection) {
  CMatrix const m(XYZ(1, 2, 3), CVector(0, 0, 0), Math::SYM_XY);
  Flat const v = ToFlat(m);
  for (int k : {4, 5, 6, 8, 9, 10}) EXPECT_EQ(v[k], 0.0) << k;  // Y (cross product) and Z (d)
  EXPECT_EQ(v[12], 1);
  EXPECT_EQ(v[13], 2);
  EXPECT_EQ(v[14], 3);
  EXPECT_FALSE(m.GetMirrorFlag());
}

TEST(CMatrix, VecRotMatKeepsTheSmallComponentsOfADirectionNearX) {
  // A target 5e-7 rad from +X, below the distance tolerance as the size of its Y and Z part:
  // the image of from is that direction, not +X.
  CVector const to(1, 5e-7, 0);
  double const len = std::sqrt(1.0 + 2.5e-13);
  for (CVector const& from : {CVector(0, 0, 1), CVector(0, 2, 0), CVector(-1, 0, 0)}) {
    CMatrix m;
    ASSERT_EQ(m.InitToVecRotMat(from, to), Norv::ERR_OK);
    double const f = from.Length();
    EXPECT_COORDS_NEAR(Mapped(m, from), CVector(f / len, f * 5e-7 / len, 0), 4e-16 * f);
  }
  // The axis change carries the other axes with it: they stay perpendicular to the new Z.
  CMatrix frame;
  frame.ChangeZAxTo(to);
  CVector x, y;
  frame.GetXAx(x);
  frame.GetYAx(y);
  EXPECT_NEAR(x.Dot(to), 0.0, 4e-16);
  EXPECT_NEAR(y.Dot(to), 0.0, 4e-16);
}

TEST(CMatrix, LargeTurnsRemoveWholeTurnsExactly) {
  // cos and sin of 10^4 rad from a 200-bit evaluation; removing 1591 turns with the double π
  // was off by 3.9e-13 rad.
  double const c = -0.95215536825901485124, s = -0.30561438888825214136;
  CMatrix about;
  about.Rotate(1e4, CLine(XYZ(5, 0, 0), CVector(0, 0, 1)));
  EXPECT_COORDS_NEAR(Mapped(about, XYZ(6, 0, 7)), XYZ(5 + c, s, 7), 4e-15);
  CMatrix z;
  z.RotRndZ(-1e4);
  EXPECT_COORDS_NEAR(Mapped(z, XYZ(1, 0, 0)), XYZ(c, -s, 0), 4e-16);
  XYZ p(1, 0, 0);
  ASSERT_EQ(p.Rotate(-1e4, CVector(0, 0, 1), XYZ()), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(p, XYZ(c, -s, 0), 4e-16);
}

// ---- reflection in a plane and the frame from three points -----------------------------------

TEST(CMatrix, ReflectionInTheXYPlane) {
  CMatrix const m = Reflection(XYZ(0, 0, 0), CVector(0, 0, 1));
  ExpectFlatNear(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, 1e-15);
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0.0);
}

TEST(CMatrix, ReflectionInAPlaneAwayFromTheOrigin) {
  CMatrix const m = Reflection(XYZ(2, 0, 0), CVector(1, 0, 0));
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(3, 1, 1)), XYZ(1, 1, 1), 1e-14);
  EXPECT_EQ(m.GetMirrorAngle(), 0.0);
}

TEST(CMatrix, ReflectionMatchesTheClosedForm) {
  SeededInputs rnd(21);
  for (int k = 0; k < 10; ++k) {
    XYZ const p = rnd.Point();
    CVector n = rnd.Vector();
    n.Unit();
    CMatrix const m = Reflection(p, n);
    // Axis rows I − 2·n·nᵀ, origin row 2·(P·n)·n.
    double const pn = p.m_X * n.m_X + p.m_Y * n.m_Y + p.m_Z * n.m_Z;
    double const nn[3] = {n.m_X, n.m_Y, n.m_Z};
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
  double const dist = CMT::GetTol().GetDist();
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
  CMatrix const m = Reflection(XYZ(1, 2, 3), CVector(0, 0, 0));
  ExpectFlatNear(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}, 1e-15);
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0.0);
}

// ---- frame from three points -----------------------------------------------------------------

TEST(CMatrix, TriPtsFrameOfTheWorldAxesIsTheIdentity) {
  CMatrix m(XYZ(4, 4, 4));
  m.SetMirrorFlag(true);
  EXPECT_EQ(m.InitToTriPtsMat(XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0)), Norv::ERR_OK);
  ExpectFlatNear(m, IdentityFlat(), 1e-15);
  EXPECT_FALSE(m.GetMirrorFlag());
}

TEST(CMatrix, TriPtsFrameMapsWorldToLocal) {
  CMatrix m;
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
    CMatrix m(XYZ(7, 8, 9));
    m.SetMirrorFlag(true);
    EXPECT_EQ(m.InitToTriPtsMat(c[0], c[1], c[2]), Norv::ERR_FAIL);
    ExpectFlatEq(m, ToFlat(CMatrix(XYZ(7, 8, 9))));
    EXPECT_TRUE(m.GetMirrorFlag());
  }
  // Collinear along X: the fallback normal Z gives the XY-parallel frame at p1, X towards p2.
  CMatrix x;
  EXPECT_EQ(x.InitToTriPtsMat(XYZ(0, 0, 1), XYZ(2, 0, 1), XYZ(4, 0, 1)), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(Mapped(x, XYZ(2, 0, 1)), XYZ(2, 0, 0), 1e-15);
}

TEST(CMatrix, TriPtsFrameTurnsTheRightWayNearAWorldAxis) {
  // p2 − p1 = (10, 5e-7, 0): 5e-8 rad from +X, its local y below the distance tolerance. The
  // turn removes that angle: p2 lands on +X at |p2 − p1| = 10 + 1.25e-14, p3 at
  // (10·sin(5e-8), 10·cos(5e-8)) = (5e-7, 10 − 1.25e-14), not at x = −5e-7.
  CMatrix m;
  ASSERT_EQ(m.InitToTriPtsMat(XYZ(0, 0, 3), XYZ(10, 5e-7, 3), XYZ(0, 10, 3)), Norv::ERR_OK);
  XYZ const q2 = Mapped(m, XYZ(10, 5e-7, 3)), q3 = Mapped(m, XYZ(0, 10, 3));
  EXPECT_NEAR(q2.m_X, 10.0 + 1.25e-14, 4e-15);
  EXPECT_NEAR(q2.m_Y, 0.0, 4e-15);
  EXPECT_EQ(q2.m_Z, 0.0);
  EXPECT_NEAR(q3.m_X, 5e-7, 4e-15);
  EXPECT_NEAR(q3.m_Y, 10.0 - 1.25e-14, 4e-15);
}

TEST(CMatrix, TriPtsFrameOfASmallTriangleFarAway) {
  // Sides (1, 2, 2)/1024 and (2, 1, −2)/1024 at right angles, 1.26e5 from the world origin:
  // the frame has X = (1, 2, 2)/3, Y = (2, 1, −2)/3, Z = (−2, 2, −1)/3. A point 9000 along X
  // from p1 shows the frame's turn: the direction taken from p2 moved by the translation row
  // was off by ε·|p1| / |p2 − p1| ≈ 1e-8 rad, 8e-5 there.
  XYZ const p1(100000.5, -70000.25, 30000.125);
  auto at = [&p1](double x, double y, double z) { return XYZ(p1.m_X + x, p1.m_Y + y, p1.m_Z + z); };
  CMatrix m;
  ASSERT_EQ(m.InitToTriPtsMat(p1, at(1.0 / 1024, 2.0 / 1024, 2.0 / 1024),
                              at(2.0 / 1024, 1.0 / 1024, -2.0 / 1024)),
            Norv::ERR_OK);
  double const tol = 16 * 2.3e-16 * 1.3e5;  // 16 ε·|p|
  EXPECT_COORDS_NEAR(Mapped(m, p1), XYZ(0, 0, 0), tol);
  EXPECT_COORDS_NEAR(Mapped(m, at(1.0 / 1024, 2.0 / 1024, 2.0 / 1024)), XYZ(3.0 / 1024, 0, 0), tol);
  EXPECT_COORDS_NEAR(Mapped(m, at(2.0 / 1024, 1.0 / 1024, -2.0 / 1024)), XYZ(0, 3.0 / 1024, 0),
                     tol);
  EXPECT_COORDS_NEAR(Mapped(m, at(3000, 6000, 6000)), XYZ(9000, 0, 0), tol);
  EXPECT_COORDS_NEAR(Mapped(m, at(-2000, 2000, -1000)), XYZ(0, 0, 3000), tol);
}
