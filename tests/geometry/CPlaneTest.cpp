#include <norvmath/CPlane.h>

#include <cmath>
#include <vector>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CRay.h>
#include <norvmath/XYZW.h>

#include "support/Exact.h"
#include "support/Lines.h"
#include "support/RecordingFiler.h"

using Norv::ERR_FAIL;
using Norv::ERR_OK;
using Norv::ERR_YES;

namespace {

double const kPi = 3.141592653589793;

/// The two representations agree: (a, b, c) is the unit normal and d = −(normal · point).
::testing::AssertionResult InStep(CPlane const& pl) {
  XYZW const coef = CoefOf(pl);
  CVector const n = NormOf(pl);
  XYZ const p = PtOf(pl);
  double len = 0.0;
  n.GetLength(len);
  double const d = -(n.m_X * p.m_X + n.m_Y * p.m_Y + n.m_Z * p.m_Z);
  if (coef.m_X == n.m_X && coef.m_Y == n.m_Y && coef.m_Z == n.m_Z &&
      std::fabs(len - 1.0) <= kNear && std::fabs(coef.m_W - d) <= kNear) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "coefficients (" << coef.m_X << ", " << coef.m_Y << ", " << coef.m_Z << ", " << coef.m_W
         << ") for normal (" << n.m_X << ", " << n.m_Y << ", " << n.m_Z << ") and d " << d;
}

/// Coefficients (a, b, c) and d of a plane, compared to a hand-computed set.
void ExpectCoef(CPlane const& pl, double a, double b, double c, double d) {
  XYZW const coef = CoefOf(pl);
  EXPECT_NEAR(coef.m_X, a, kNear);
  EXPECT_NEAR(coef.m_Y, b, kNear);
  EXPECT_NEAR(coef.m_Z, c, kNear);
  EXPECT_NEAR(coef.m_W, d, kNear);
}

CPlane const kXY;

}  // namespace

TEST(CPlane, ConstructorsKeepBothRepresentationsInStep) {
  double const r3 = 1 / std::sqrt(3.0);
  struct Case {
    char const* what;
    CPlane pl;
    XYZ pt;
    CVector norm;
  };
  std::vector<Case> const cases = {
      {"default", CPlane(), XYZ(0, 0, 0), CVector(0, 0, 1)},
      {"z = 2 from coefficients", CPlane(0, 0, 2, -4), XYZ(0, 0, 2), CVector(0, 0, 1)},
      {"x + y = 2 from coefficients", CPlane(1, 1, 0, -2), XYZ(2, 0, 0),
       CVector(kSqrtHalf, kSqrtHalf, 0)},
      {"y = -3 from coefficients", CPlane(0, -2, 0, -6), XYZ(0, -3, 0), CVector(0, -1, 0)},
      {"point and normal", CPlane(XYZ(1, 2, 3), CVector(0, 0, 5)), XYZ(1, 2, 3), CVector(0, 0, 1)},
      {"three points, counter-clockwise", CPlane(XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0)),
       XYZ(0, 0, 0), CVector(0, 0, 1)},
      {"three points, clockwise", CPlane(XYZ(0, 0, 0), XYZ(0, 1, 0), XYZ(1, 0, 0)), XYZ(0, 0, 0),
       CVector(0, 0, -1)},
      {"three points, oblique", CPlane(XYZ(1, 0, 0), XYZ(0, 1, 0), XYZ(0, 0, 1)), XYZ(1, 0, 0),
       CVector(r3, r3, r3)},
      {"three points at z = 3", CPlane(XYZ(1, 2, 3), XYZ(4, 6, 3), XYZ(7, 2, 3)), XYZ(1, 2, 3),
       CVector(0, 0, -1)},
      {"collinear points far from the origin",
       CPlane(XYZ(10, 10, 10), XYZ(20, 20, 20), XYZ(30, 30, 30)), XYZ(0, 0, 0), CVector(0, 0, 1)},
      {"two equal points", CPlane(XYZ(5, 6, 7), XYZ(5, 6, 7), XYZ(1, 0, 0)), XYZ(0, 0, 0),
       CVector(0, 0, 1)},
      // Sides 5e-7 rad apart: collinear by the angular test, though p3 is 5e-5 off the line.
      {"nearly collinear points", CPlane(XYZ(1, 2, 3), XYZ(2, 2, 3), XYZ(101, 2, 3 + 5e-5)),
       XYZ(0, 0, 0), CVector(0, 0, 1)},
      // Not collinear by angle, but p3 lies within the tolerance of the line p1 p2.
      {"third point next to the line",
       CPlane(XYZ(5, 5, 5), XYZ(6, 5, 5), XYZ(5 + 2e-6, 5, 5 + 9e-7)), XYZ(5, 5, 5),
       CVector(0, 0, 1)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_COORDS_NEAR(PtOf(c.pl), c.pt, kNear);
    EXPECT_COORDS_NEAR(NormOf(c.pl), c.norm, kNear);
    EXPECT_TRUE(InStep(c.pl));
    EXPECT_EQ(c.pl.IsOn(c.pt), ERR_YES);
  }
  ExpectCoef(CPlane(0, 0, 2, -4), 0, 0, 1, -2);
  ExpectCoef(CPlane(1, 1, 0, -2), kSqrtHalf, kSqrtHalf, 0, -std::sqrt(2.0));
  ExpectCoef(CPlane(XYZ(1, 0, 0), XYZ(0, 1, 0), XYZ(0, 0, 1)), r3, r3, r3, -r3);
  EXPECT_EQ(CPlane(0, 0, 2, -4).IsOn(XYZ(5, 7, 2)), ERR_YES);
  EXPECT_EQ(kXY.IsLegal(), ERR_YES);
}

TEST(CPlane, DegenerateNormalGivesZeroCoefficients) {
  CPlane const fromCoef(1e-7, 0, 0, 5);
  ExpectCoef(fromCoef, 0, 0, 0, 0);
  EXPECT_COORDS_EQ(PtOf(fromCoef), XYZ(0, 0, 0));
  EXPECT_COORDS_EQ(NormOf(fromCoef), CVector(0, 0, 0));

  CPlane const fromNormal(XYZ(1, 2, 3), CVector(0, 0, 1e-13));
  ExpectCoef(fromNormal, 0, 0, 0, 0);
  EXPECT_COORDS_EQ(PtOf(fromNormal), XYZ(1, 2, 3));
  EXPECT_COORDS_EQ(NormOf(fromNormal), CVector(0, 0, 1e-13));  // kept as given
}

TEST(CPlane, SettersUpdateTheCoefficientsOrFailLeavingThem) {
  CPlane pl;
  EXPECT_EQ(pl.SetPt(XYZ(0, 0, 5)), ERR_OK);
  ExpectCoef(pl, 0, 0, 1, -5);
  EXPECT_EQ(pl.IsOn(XYZ(1, 1, 5)), ERR_YES);
  EXPECT_TRUE(InStep(pl));

  EXPECT_EQ(pl.SetNorm(CVector(0, 3, 4)), ERR_OK);
  EXPECT_COORDS_NEAR(NormOf(pl), CVector(0, 0.6, 0.8), kNear);
  ExpectCoef(pl, 0, 0.6, 0.8, -4);
  EXPECT_TRUE(InStep(pl));

  EXPECT_EQ(pl.Set(XYZ(1, 0, 0), CVector(-2, 0, 0)), ERR_OK);
  ExpectCoef(pl, -1, 0, 0, 1);
  EXPECT_TRUE(InStep(pl));

  // A normal too short to normalise is stored, but the coefficients stay as they were.
  EXPECT_EQ(pl.SetNorm(CVector(0, 0, 0)), ERR_FAIL);
  ExpectCoef(pl, -1, 0, 0, 1);
  EXPECT_COORDS_EQ(NormOf(pl), CVector(0, 0, 0));
  EXPECT_EQ(pl.SetPt(XYZ(7, 7, 7)), ERR_FAIL);
  EXPECT_COORDS_EQ(PtOf(pl), XYZ(7, 7, 7));
  EXPECT_EQ(pl.Set(XYZ(2, 2, 2), CVector(1e-13, 0, 0)), ERR_FAIL);
  ExpectCoef(pl, -1, 0, 0, 1);

  CPlane copy;
  EXPECT_EQ(copy = CPlane(0, 0, 2, -4), ERR_OK);
  EXPECT_TRUE(InStep(copy));
}

TEST(CPlane, RelationsWithLinesRaysAndPlanes) {
  CLine const inPlane(XYZ(1, 1, 0), CVector(1, 0, 0));
  CLine const above(XYZ(1, 1, 4), CVector(1, 1, 0));
  CLine const vertical(XYZ(1, 1, 1), CVector(0, 0, -1));
  CRay const upRay(XYZ(0, 0, 0), CVector(0, 0, 1));
  CRay const flatRay(XYZ(0, 0, 9), CVector(0, 1, 0));

  EXPECT_EQ(kXY.IsOn(inPlane), ERR_YES);
  EXPECT_EQ(kXY.IsOn(above), ERR_OK);
  EXPECT_EQ(kXY.IsOn(CLine(XYZ(1, 1, 0), CVector(0, 0, 1))), ERR_OK);

  EXPECT_EQ(kXY.IsParl(inPlane), ERR_YES);
  EXPECT_EQ(kXY.IsParl(above), ERR_YES);
  EXPECT_EQ(kXY.IsParl(vertical), ERR_OK);
  EXPECT_EQ(kXY.IsParl(flatRay), ERR_YES);
  EXPECT_EQ(kXY.IsParl(upRay), ERR_OK);

  EXPECT_EQ(kXY.IsPerp(vertical), ERR_YES);
  EXPECT_EQ(kXY.IsPerp(upRay), ERR_YES);
  EXPECT_EQ(kXY.IsPerp(above), ERR_OK);
  EXPECT_EQ(kXY.IsPerp(flatRay), ERR_OK);

  CPlane const xIsOne(XYZ(1, 0, 0), CVector(1, 0, 0));
  CPlane const flippedBelow(XYZ(0, 0, -3), CVector(0, 0, -1));
  EXPECT_EQ(kXY.IsPerp(xIsOne), ERR_YES);
  EXPECT_EQ(kXY.IsPerp(flippedBelow), ERR_OK);
  EXPECT_EQ(kXY.IsParl(flippedBelow), ERR_YES);
  EXPECT_EQ(kXY.IsParl(xIsOne), ERR_OK);

  double ang = 0.0;
  EXPECT_EQ(kXY.GetAngToPln(flippedBelow, ang), ERR_OK);
  EXPECT_NEAR(ang, kPi, kNear);
  EXPECT_EQ(kXY.GetAngToPln(xIsOne, ang), ERR_OK);
  EXPECT_NEAR(ang, kPi / 2, kNear);
}

TEST(CPlane, Distances) {
  double dist = -1.0;
  EXPECT_EQ(kXY.GetDistTo(XYZ(1, 2, -3), dist), ERR_OK);
  EXPECT_NEAR(dist, 3.0, kNear);
  EXPECT_EQ(kXY.GetDistTo(XYZ(1, 2, 5e-7), dist), ERR_OK);  // on the plane within tolerance
  EXPECT_EQ(dist, 0.0);
  EXPECT_EQ(CPlane(1, 1, 0, -2).GetDistTo(XYZ(0, 0, 7), dist), ERR_OK);
  EXPECT_NEAR(dist, std::sqrt(2.0), kNear);

  EXPECT_EQ(kXY.GetDistTo(CLine(XYZ(3, 3, 4), CVector(1, 1, 0)), dist), ERR_OK);
  EXPECT_NEAR(dist, 4.0, kNear);
  dist = -1.0;
  EXPECT_EQ(kXY.GetDistTo(CLine(XYZ(3, 3, 4), CVector(1, 0, 1)), dist), ERR_FAIL);
  EXPECT_EQ(dist, -1.0);

  EXPECT_EQ(kXY.GetDistTo(CPlane(XYZ(5, 5, -3), CVector(0, 0, -1)), dist), ERR_OK);
  EXPECT_NEAR(dist, 3.0, kNear);
  dist = -1.0;
  EXPECT_EQ(kXY.GetDistTo(CPlane(XYZ(1, 0, 0), CVector(1, 0, 1)), dist), ERR_FAIL);
  EXPECT_EQ(dist, -1.0);
}

TEST(CPlane, DerivedLinesAndPlanes) {
  CLine normal;
  EXPECT_EQ(CPlane(XYZ(0, 0, 0), CVector(0, 0, -2)).GetPerpLn(XYZ(1, 2, 3), normal), ERR_OK);
  EXPECT_COORDS_EQ(PtOf(normal), XYZ(1, 2, 3));
  EXPECT_COORDS_EQ(DirOf(normal), CVector(0, 0, -1));

  CPlane out;
  EXPECT_EQ(kXY.GetParlPln(5.0, out), ERR_OK);
  EXPECT_COORDS_NEAR(PtOf(out), XYZ(0, 0, 5), kNear);
  ExpectCoef(out, 0, 0, 1, -5);
  EXPECT_EQ(kXY.GetParlPln(-5.0, out), ERR_OK);
  ExpectCoef(out, 0, 0, 1, 5);
  EXPECT_EQ(kXY.GetParlPln(XYZ(1, 2, 3), out), ERR_OK);
  EXPECT_COORDS_EQ(PtOf(out), XYZ(1, 2, 3));
  ExpectCoef(out, 0, 0, 1, -3);
  EXPECT_TRUE(InStep(out));
  // An oblique plane moves along its normal.
  EXPECT_EQ(CPlane(1, 1, 0, -2).GetParlPln(std::sqrt(2.0), out), ERR_OK);
  EXPECT_EQ(out.IsOn(XYZ(3, 1, 0)), ERR_YES);
  EXPECT_TRUE(InStep(out));
}

TEST(CPlane, PerpendicularPlaneThroughALine) {
  struct Case {
    char const* what;
    CLine ln;
    double a, b, c, d;
  };
  std::vector<Case> const cases = {
      {"line in the plane's directions", CLine(XYZ(1, 2, 3), CVector(1, 0, 0)), 0, 1, 0, -2},
      {"oblique line", CLine(XYZ(0, 0, 0), CVector(1, 1, 1)), -kSqrtHalf, kSqrtHalf, 0, 0},
      // Along the normal: the perpendicular that GetPerpLn gives on the Z direction.
      {"line along the normal", CLine(XYZ(1, 2, 3), CVector(0, 0, -1)), 0, -1, 0, 2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    CPlane out(SentinelPt(), CVector(1, 0, 0));
    EXPECT_EQ(kXY.GetPerpPln(c.ln, out), ERR_OK);
    ExpectCoef(out, c.a, c.b, c.c, c.d);
    EXPECT_TRUE(InStep(out));
    EXPECT_EQ(kXY.IsPerp(out), ERR_YES);
    EXPECT_EQ(out.IsOn(c.ln), ERR_YES);
  }
}

TEST(CPlane, IntersectionWithALine) {
  XYZ pt = SentinelPt();
  EXPECT_EQ(kXY.GetInsctPt(CLine(XYZ(1, 1, 1), CVector(0, 0, 1)), pt), ERR_OK);
  EXPECT_COORDS_NEAR(pt, XYZ(1, 1, 0), kNear);
  EXPECT_EQ(CPlane(0, 0, 2, -4).GetInsctPt(CLine(XYZ(0, 0, 0), CVector(1, 1, 1)), pt), ERR_OK);
  EXPECT_COORDS_NEAR(pt, XYZ(2, 2, 2), kNear);
  EXPECT_EQ(CPlane(1, 1, 0, -2).GetInsctPt(CRay(XYZ(5, 0, 0), CVector(-1, 0, 0)), pt), ERR_OK);
  EXPECT_COORDS_NEAR(pt, XYZ(2, 0, 0), kNear);

  pt = SentinelPt();
  EXPECT_EQ(kXY.GetInsctPt(CLine(XYZ(1, 1, 1), CVector(1, 0, 0)), pt), ERR_FAIL);  // parallel
  EXPECT_EQ(kXY.GetInsctPt(CLine(XYZ(1, 1, 0), CVector(0, 1, 0)), pt), ERR_FAIL);  // in it
  EXPECT_COORDS_EQ(pt, SentinelPt());
}

TEST(CPlane, IntersectionWithAPlane) {
  CLine out;
  EXPECT_EQ(kXY.GetInsctLn(CPlane(XYZ(1, 5, 5), CVector(1, 0, 0)), out), ERR_OK);
  EXPECT_COORDS_NEAR(PtOf(out), XYZ(1, 0, 0), kNear);
  EXPECT_COORDS_NEAR(DirOf(out), CVector(0, 1, 0), kNear);

  // The base point is the point of the line nearest to this plane's point.
  CPlane const shifted(XYZ(0, 7, 0), CVector(0, 0, 1));
  EXPECT_EQ(shifted.GetInsctLn(CPlane(1, 0, 1, -4), out), ERR_OK);
  EXPECT_COORDS_NEAR(PtOf(out), XYZ(4, 7, 0), kNear);
  EXPECT_COORDS_NEAR(DirOf(out), CVector(0, 1, 0), kNear);
}

TEST(CPlane, IntersectionWithAPlaneFailsWithoutTouchingTheOutput) {
  // Parallel, coincident, and planes that pass the parallel test of their normals but whose
  // auxiliary intersection fails (a degenerate plane; coefficients that disagree with the
  // normal, as a stored record may hold): no line, and no success with a made-up point.
  RecordingFiler reader;
  reader.script = {D(0), D(0), D(0), D(1), D(0), D(0), D(0), D(0), D(1), D(-3)};
  CPlane inconsistent;
  inconsistent.Load(&reader);

  std::vector<CPlane> const others = {CPlane(XYZ(0, 0, 3), CVector(0, 0, 1)),
                                      CPlane(XYZ(4, 4, 0), CVector(0, 0, -1)),
                                      CPlane(XYZ(1, 1, 1), CVector(0, 0, 0)), inconsistent};
  for (CPlane const& other : others) {
    CLine out(SentinelPt(), CVector(0, 1, 0));
    EXPECT_EQ(kXY.GetInsctLn(other, out), ERR_FAIL);
    EXPECT_COORDS_EQ(PtOf(out), SentinelPt());
    EXPECT_COORDS_EQ(DirOf(out), CVector(0, 1, 0));
  }
}

TEST(CPlane, ThroughRandomPoints) {
  SeededInputs random(42u);
  for (int i = 0; i < 50; ++i) {
    XYZ const p1 = random.Point(50.0);
    XYZ const p2 = random.Point(50.0);
    XYZ const p3 = random.Point(50.0);
    CPlane const pl(p1, p2, p3);
    EXPECT_TRUE(InStep(pl));
    EXPECT_EQ(pl.IsOn(p1), ERR_YES);
    EXPECT_EQ(pl.IsOn(p2), ERR_YES);
    EXPECT_EQ(pl.IsOn(p3), ERR_YES);
  }
}

namespace {

/// The plane through three points composed from the documented steps: collinear points by
/// `XYZ::IfTriPtsColn` give the XY plane; a third point whose documented distance from the line
/// p1 p2 is at or below dist gives the horizontal plane through p1; else the normal
/// (p2 − p1) × (p3 − p1) through p1, normalised as `CPlane(pt, norm)` does.
CPlane DocumentedThreePointPlane(XYZ const& p1, XYZ const& p2, XYZ const& p3) {
  if (p1.IfTriPtsColn(p2, p3) == ERR_YES) return CPlane();
  CLine const line(p1, p2);
  if (exact::DistToLine(PtOf(line), DirOf(line), p3) <= Exact(CMT::GetTol().GetDist())) {
    return CPlane(p1, CVector(0, 0, 1));
  }
  // The cross product of the sides as the points' differences round them, exactly.
  ExactVec const n = ExactVec(CVector(p1, p2)).Cross(ExactVec(CVector(p1, p3)));
  return CPlane(p1, CVector(n.x.ToDouble(), n.y.ToDouble(), n.z.ToDouble()));
}

/// The same point, and normal and coefficients within a few ulps: the normal of a plane through
/// three points is the cross product of its sides to within 16 ε.
::testing::AssertionResult SamePlane(CPlane const& a, CPlane const& b) {
  XYZW const ca = CoefOf(a);
  XYZW const cb = CoefOf(b);
  double const reach = 1.0 + CVector(PtOf(a)).Length();
  double const eps = 16.0 * 2.220446049250313e-16;
  bool const near = std::fabs(ca.m_X - cb.m_X) <= eps && std::fabs(ca.m_Y - cb.m_Y) <= eps &&
                    std::fabs(ca.m_Z - cb.m_Z) <= eps && std::fabs(ca.m_W - cb.m_W) <= eps * reach;
  if (CoordsEqual(PtOf(a), PtOf(b)) && near) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "normal (" << NormOf(a).m_X << ", " << NormOf(a).m_Y << ", " << NormOf(a).m_Z
         << ") vs (" << NormOf(b).m_X << ", " << NormOf(b).m_Y << ", " << NormOf(b).m_Z << ")";
}

}  // namespace

TEST(CPlane, ThirdPointAtTheToleranceFromTheLineFollowsTheLineDistance) {
  // p3 beside the X axis at heights within a few parts in 10^6 of dist: the horizontal plane
  // exactly when the exact distance is at or below dist; otherwise
  // the plane with normal (1, 0, 0) × (x, 0, z) = (0, −z, 0), that is (0, −1, 0).
  double const tol = CMT::GetTol().GetDist();
  for (double const x : {0.5, -0.3, 0.25}) {
    int horizontal = 0;
    for (int k = -8; k <= 8; ++k) {
      XYZ const p1(0, 0, 0);
      XYZ const p2(1, 0, 0);
      XYZ const p3(x, 0, tol * (1.0 + k * 0x1p-20));
      bool const near = exact::DistToLine(p1, CVector(1, 0, 0), p3) <= Exact(tol);
      horizontal += near ? 1 : 0;
      CPlane const pl(p1, p2, p3);
      EXPECT_TRUE(CoordsEqual(NormOf(pl), near ? CVector(0, 0, 1) : CVector(0, -1, 0)))
          << x << " " << k;
      EXPECT_TRUE(SamePlane(pl, DocumentedThreePointPlane(p1, p2, p3))) << x << " " << k;
    }
    EXPECT_GT(horizontal, 0) << x;
    EXPECT_LT(horizontal, 17) << x;
  }
}

TEST(CPlane, ThroughThreePointsAgreesWithTheDocumentedStepsOnHardTriangles) {
  // Triangles of every size and shape, from wide open to collinear within rounding, with the
  // third point next to the line or a side shorter than the tolerance, under several distance
  // tolerances: the plane is the one the documented steps give, decided exactly, its normal
  // within 16 ε of the cross product of the sides.
  SeededInputs random(7u);
  int collinear = 0;
  int horizontal = 0;
  for (double const dist : {1e-6, 1e-12, 1e-3, 1e-17}) {
    ScopedTol const scoped(dist);
    for (int i = 0; i < 4000; ++i) {
      XYZ const p1 = random.Point(50.0);
      CVector const u = random.UnitDirection();
      CVector const w = random.UnitDirection();
      double const size = std::pow(10.0, random.Uniform(-9, 4));
      double const sine = std::pow(10.0, random.Uniform(-18, 0));
      double const along = random.Uniform(-2, 2) * size;
      CVector const side1 = u * size;
      CVector const side2 = u * along + w * (size * sine);
      XYZ const p2 = p1 + XYZ(side1);
      XYZ const p3 = p1 + XYZ(side2);
      CPlane const pl(p1, p2, p3);
      EXPECT_TRUE(SamePlane(pl, DocumentedThreePointPlane(p1, p2, p3)))
          << "dist " << dist << " size " << size << " sine " << sine;
      collinear += p1.IfTriPtsColn(p2, p3) == ERR_YES ? 1 : 0;
      horizontal += SamePlane(pl, CPlane(p1, CVector(0, 0, 1))) ? 1 : 0;
    }
  }
  // Each outcome occurs many times: collinear, horizontal and open planes.
  EXPECT_GT(collinear, 1000);
  EXPECT_GT(horizontal, 200);
  EXPECT_LT(collinear + horizontal, 16000 - 1000);
}

TEST(CPlane, SecondAndThirdPointsWithinTheToleranceGiveTheXYPlane) {
  // p3 within dist of p2 in every coordinate, p1 near or far and in any direction: the points
  // count as collinear whatever angle the sides make, also when p1 lies a million times the
  // tolerance away and the rounding of the sides is comparable to the tolerance.
  SeededInputs random(11u);
  double const tol = CMT::GetTol().GetDist();
  for (int i = 0; i < 2000; ++i) {
    XYZ const p2 = random.Point(50.0);
    XYZ const p3 = p2 + XYZ(random.Uniform(-0.99, 0.99) * tol, random.Uniform(-0.99, 0.99) * tol,
                            random.Uniform(-0.99, 0.99) * tol);
    double const reach = std::pow(10.0, random.Uniform(-5, 9));
    XYZ const p1 = p2 + XYZ(random.UnitDirection() * reach);
    CPlane const pl(p1, p2, p3);
    EXPECT_TRUE(SamePlane(pl, CPlane())) << "reach " << reach;
    EXPECT_TRUE(SamePlane(pl, DocumentedThreePointPlane(p1, p2, p3))) << "reach " << reach;
  }
}

TEST(CPlane, FirstTwoPointsWithinTheToleranceGiveTheXYPlane) {
  // p2 within dist of p1 and p3 far away: collinear by the first test, so the XY plane.
  double const tol = CMT::GetTol().GetDist();
  XYZ const p1(1, 2, 3);
  for (XYZ const& p2 :
       {XYZ(1 + 0.5 * tol, 2, 3), XYZ(1 - 0.9 * tol, 2 + 0.9 * tol, 3 - 0.9 * tol)}) {
    CPlane const pl(p1, p2, XYZ(50, -70, 90));
    EXPECT_TRUE(SamePlane(pl, CPlane()));
  }
}

TEST(CPlane, OnThePlaneIsStrictAtTheToleranceItself) {
  // The XY plane: the residual of (x, y, z) is z exactly.
  double const tol = CMT::GetTol().GetDist();
  EXPECT_EQ(kXY.IsOn(XYZ(3, -4, tol)), ERR_OK);
  EXPECT_EQ(kXY.IsOn(XYZ(3, -4, -tol)), ERR_OK);
  EXPECT_EQ(kXY.IsOn(XYZ(3, -4, Below(tol))), ERR_YES);
  double dist = -1.0;
  EXPECT_EQ(kXY.GetDistTo(XYZ(3, -4, tol), dist), ERR_OK);
  EXPECT_EQ(dist, tol);
  EXPECT_EQ(kXY.GetDistTo(XYZ(3, -4, Below(tol)), dist), ERR_OK);
  EXPECT_EQ(dist, 0.0);
}

TEST(CPlane, NearlyParallelPlanesMeetAlongTheTrueLine) {
  // Planes through the origin whose normals are 1e-5 rad apart: the line they share is
  // perpendicular to both normals as held, to the last bits (the plain cross product of the
  // normals would miss by ε / 1e-5), and passes through the origin.
  CVector const u(1.0 / 3, 2.0 / 3, 2.0 / 3);
  CVector const v(2.0 / 3, 1.0 / 3, -2.0 / 3);
  CPlane const first(XYZ(0, 0, 0), u);
  CPlane const second(XYZ(0, 0, 0), u + v * 1e-5);
  CLine out;
  EXPECT_EQ(first.GetInsctLn(second, out), ERR_OK);
  EXPECT_LE(std::fabs(DirOf(out).Dot(NormOf(first))), 1e-15);
  EXPECT_LE(std::fabs(DirOf(out).Dot(NormOf(second))), 1e-15);
  EXPECT_COORDS_NEAR(DirOf(out), CVector(-2.0 / 3, 2.0 / 3, -1.0 / 3), 1e-10);
  EXPECT_COORDS_EQ(PtOf(out), XYZ(0, 0, 0));
}

TEST(CPlane, PerpendicularPlaneThroughALineNearlyAlongTheNormal) {
  // A line 1e-5 rad off the normal: the plane through it is perpendicular to this plane and
  // contains the line's direction, both to the last bits of the directions as held.
  CVector const u(1.0 / 3, 2.0 / 3, 2.0 / 3);
  CVector const v(2.0 / 3, 1.0 / 3, -2.0 / 3);
  CPlane const pl(XYZ(1, 2, 3), u);
  CLine const ln(XYZ(4, 5, 6), u + v * 1e-5);
  CPlane out;
  EXPECT_EQ(pl.GetPerpPln(ln, out), ERR_OK);
  EXPECT_LE(std::fabs(NormOf(out).Dot(NormOf(pl))), 1e-15);
  EXPECT_LE(std::fabs(NormOf(out).Dot(DirOf(ln))), 1e-15);
}

TEST(CPlane, NaNNeverPassesAGuard) {
  double const nan = std::nan("");
  CPlane const fromNaN(nan, 0, 1, 0);
  XYZW const coef = CoefOf(fromNaN);
  EXPECT_COORDS_EQ(coef, XYZ(0, 0, 0));
  EXPECT_EQ(coef.m_W, 0.0);
  CLine const nanLine(XYZ(0, 0, 1), CVector(nan, 0, 1));
  XYZ pt = SentinelPt();
  EXPECT_EQ(kXY.GetInsctPt(nanLine, pt), ERR_FAIL);
  EXPECT_COORDS_EQ(pt, SentinelPt());
  double dist = -1.0;
  EXPECT_EQ(kXY.GetDistTo(nanLine, dist), ERR_FAIL);
  EXPECT_EQ(dist, -1.0);
}

TEST(CPlane, PrintsAsItsConstructorWithEveryDigit) {
  ExpectPrintsExactly(CPlane(0, 0, 2, -4), "CPlane(XYZ(0, 0, 2), CVector(0, 0, 1))",
                      {0, 0, 2, 0, 0, 1});
  double const third = 1.0 / 3;
  ExpectPrintsExactly(CPlane(XYZ(0.1, third, 1e-300), CVector(-0.0, 0, 1)),
                      "CPlane(XYZ(0.1, 0.3333333333333333, 1e-300), CVector(-0, 0, 1))",
                      {0.1, third, 1e-300, -0.0, 0, 1});
}

TEST(CPlane, SaveWritesPointNormalAndStoredCoefficients) {
  RecordingFiler filer;
  EXPECT_EQ(CPlane(0, 0, 2, -4).Save(&filer), ERR_OK);
  std::vector<FilerCall> const expected = {D(0), D(0), D(2), D(0), D(0),
                                           D(1), D(0), D(0), D(1), D(-2)};
  EXPECT_EQ(filer.calls, expected);

  // Loading takes the coefficients as stored, even when they disagree with point and normal.
  RecordingFiler reader;
  reader.script = {D(1), D(2), D(3), D(0), D(0), D(1), D(0), D(1), D(0), D(-7)};
  CPlane pl;
  EXPECT_EQ(pl.Load(&reader), ERR_OK);
  EXPECT_COORDS_EQ(PtOf(pl), XYZ(1, 2, 3));
  EXPECT_COORDS_EQ(NormOf(pl), CVector(0, 0, 1));
  ExpectCoef(pl, 0, 1, 0, -7);
  EXPECT_EQ(pl.IsOn(XYZ(0, 7, 0)), ERR_YES);
  EXPECT_TRUE(reader.script.empty());
}

TEST(CPlane, ProjectionsOntoAPlaneOfZeroCoefficientsAreTheIdentity) {
  // A zero normal gives the coefficients (0, 0, 0, 0): every point lies on the plane, so points,
  // vectors and lines project onto themselves, and the projections of two lines meet where the
  // lines do.
  CPlane const none(XYZ(1, 2, 3), CVector(0, 0, 0));
  XYZ p;
  EXPECT_EQ(XYZ(4, 5, 6).GetProjPt(none, p), ERR_OK);
  EXPECT_COORDS_EQ(p, XYZ(4, 5, 6));
  CVector w;
  EXPECT_EQ(CVector(1, 2, 3).GetProjVec(none, w), ERR_OK);
  EXPECT_COORDS_EQ(w, CVector(1, 2, 3));
  CLine const low(XYZ(0, 0, 1), CVector(1, 0, 0));
  CLine out;
  EXPECT_EQ(low.GetProjLn(none, out), ERR_OK);
  EXPECT_COORDS_EQ(PtOf(out), XYZ(0, 0, 1));
  EXPECT_COORDS_EQ(DirOf(out), CVector(1, 0, 0));
  XYZ pt;
  EXPECT_EQ(low.GetProjIntPt(CLine(XYZ(2, -1, 1), CVector(0, 1, 0)), none, pt), ERR_OK);
  EXPECT_COORDS_NEAR(pt, XYZ(2, 0, 1), kNear);
  EXPECT_EQ(low.GetProjIntPt(CLine(XYZ(2, -1, 5), CVector(0, 1, 0)), none, pt), ERR_FAIL);  // skew
}
