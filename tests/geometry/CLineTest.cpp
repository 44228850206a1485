#include <norvmath/CLine.h>

#include <cmath>
#include <vector>

#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>

#include "support/Exact.h"
#include "support/Lines.h"
#include "support/RecordingFiler.h"

using Norv::ERR_FAIL;
using Norv::ERR_OK;
using Norv::ERR_YES;

namespace {

CLine const kXAxis(XYZ(0, 0, 0), CVector(1, 0, 0));
double const kPi = 3.141592653589793;

}  // namespace

TEST(CLine, ConstructionNormalisesTheDirection) {
  EXPECT_COORDS_EQ(PtOf(CLine()), XYZ(0, 0, 0));
  EXPECT_COORDS_EQ(DirOf(CLine()), CVector(0, 0, 1));
  EXPECT_COORDS_EQ(DirOf(CLine(XYZ(1, 2, 3), CVector(0, 0, 5))), CVector(0, 0, 1));
  CLine const twoPoints(XYZ(1, 1, 1), XYZ(4, 5, 1));
  EXPECT_COORDS_EQ(PtOf(twoPoints), XYZ(1, 1, 1));
  EXPECT_COORDS_NEAR(DirOf(twoPoints), CVector(0.6, 0.8, 0), kNear);
  EXPECT_EQ(twoPoints.IsLegal(), ERR_YES);

  // Coincident points keep their zero difference: the line exists but is not legal.
  CLine const degenerate(XYZ(1, 2, 3), XYZ(1, 2, 3));
  EXPECT_COORDS_EQ(DirOf(degenerate), CVector(0, 0, 0));
  EXPECT_EQ(degenerate.IsLegal(), ERR_OK);
}

TEST(CLine, SettersAndInit) {
  CLine ln(XYZ(1, 2, 3), CVector(1, 0, 0));
  EXPECT_EQ(ln.SetDir(CVector(0, 0, 5)), ERR_OK);
  EXPECT_COORDS_EQ(DirOf(ln), CVector(0, 0, 1));
  // A direction too short to normalise is refused but stored as given.
  EXPECT_EQ(ln.SetDir(CVector(0, 0, 0)), ERR_FAIL);
  EXPECT_COORDS_EQ(DirOf(ln), CVector(0, 0, 0));
  EXPECT_EQ(ln.SetPt(XYZ(7, 8, 9)), ERR_OK);
  EXPECT_COORDS_EQ(PtOf(ln), XYZ(7, 8, 9));
  EXPECT_EQ(ln.Init(), ERR_OK);
  EXPECT_COORDS_EQ(PtOf(ln), XYZ(0, 0, 0));
  EXPECT_COORDS_EQ(DirOf(ln), CVector(0, 0, 1));

  CLine copy;
  EXPECT_EQ(copy = CLine(XYZ(1, 2, 3), XYZ(1, 2, 3)), ERR_OK);  // copied unchanged
  EXPECT_COORDS_EQ(DirOf(copy), CVector(0, 0, 0));
}

TEST(CLine, TransMovesPointAndDirectionWithoutRenormalising) {
  double const scale2[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 2, 3, 1}};
  CLine ln(XYZ(1, 0, 0), CVector(1, 0, 0));
  EXPECT_EQ(ln.Trans(CMatrix(scale2)), ERR_OK);
  EXPECT_COORDS_EQ(PtOf(ln), XYZ(3, 2, 3));
  EXPECT_COORDS_EQ(DirOf(ln), CVector(2, 0, 0));

  // A matrix that collapses directions: the line is moved all the same and reports it.
  double const flatten[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  CLine along(XYZ(4, 5, 6), CVector(1, 0, 0));
  EXPECT_EQ(along.Trans(CMatrix(flatten)), ERR_FAIL);
  EXPECT_COORDS_EQ(PtOf(along), XYZ(0, 5, 6));
  EXPECT_COORDS_EQ(DirOf(along), CVector(0, 0, 0));
}

TEST(CLine, DistanceAndFootFromPoint) {
  struct Case {
    CLine line;
    XYZ p;
    double dist;
    XYZ foot;
  };
  std::vector<Case> const cases = {
      {kXAxis, XYZ(3, 4, 0), 4.0, XYZ(3, 0, 0)},
      {kXAxis, XYZ(3, 4, 5), std::sqrt(41.0), XYZ(3, 0, 0)},
      {kXAxis, XYZ(-2, 0, 0), 0.0, XYZ(-2, 0, 0)},
      {CLine(XYZ(1, 1, 0), CVector(1, 1, 0)), XYZ(3, 1, 0), std::sqrt(2.0), XYZ(2, 2, 0)},
      {CLine(XYZ(0, 0, 1), CVector(0, 0, -1)), XYZ(0, 3, -7), 3.0, XYZ(0, 0, -7)},
  };
  for (Case const& c : cases) {
    double dist = -1.0;
    EXPECT_EQ(c.line.GetDistToPt(c.p, dist), ERR_OK);
    EXPECT_NEAR(dist, c.dist, kNear);
    XYZ foot = SentinelPt();
    EXPECT_EQ(c.line.GetPerpPt(c.p, foot), ERR_OK);
    EXPECT_COORDS_NEAR(foot, c.foot, kNear);
    EXPECT_EQ(c.line.IsOn(c.p), c.dist == 0.0 ? ERR_YES : ERR_OK);
  }
  // A point on the line is its own foot, exactly.
  XYZ foot;
  kXAxis.GetPerpPt(XYZ(7.25, 1e-8, 0), foot);
  EXPECT_COORDS_EQ(foot, XYZ(7.25, 1e-8, 0));
}

TEST(CLine, RelationsOfTwoLines) {
  double const inf = -1.0;  // marks "GetIntPt fails"
  struct Case {
    char const* what;
    CLine other;
    double dist;
    Norv::ERR copln, perp, same;
    XYZ intPt;  // x = inf when there is no single intersection
  };
  std::vector<Case> const cases = {
      {"skew, perpendicular directions", CLine(XYZ(0, 0, 3), CVector(0, 1, 0)), 3.0, ERR_OK,
       ERR_FAIL, ERR_OK, XYZ(inf, 0, 0)},
      {"skew, oblique", CLine(XYZ(1, 2, 3), CVector(0, 1, 1)), kSqrtHalf, ERR_OK, ERR_FAIL, ERR_OK,
       XYZ(inf, 0, 0)},
      {"parallel, apart", CLine(XYZ(0, 0, 3), CVector(1, 0, 0)), 3.0, ERR_YES, ERR_OK, ERR_OK,
       XYZ(inf, 0, 0)},
      {"same line, opposite direction", CLine(XYZ(5, 0, 0), CVector(-1, 0, 0)), 0.0, ERR_YES,
       ERR_OK, ERR_YES, XYZ(inf, 0, 0)},
      {"same line, its base point behind this one's", CLine(XYZ(-5, 0, 0), CVector(1, 0, 0)), 0.0,
       ERR_YES, ERR_OK, ERR_YES, XYZ(inf, 0, 0)},
      {"crossing at right angles", CLine(XYZ(2, 5, 0), CVector(0, 1, 0)), 0.0, ERR_YES, ERR_YES,
       ERR_OK, XYZ(2, 0, 0)},
      {"crossing obliquely", CLine(XYZ(7, 3, 0), CVector(1, 1, 0)), 0.0, ERR_YES, ERR_OK, ERR_OK,
       XYZ(4, 0, 0)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    double dist = -1.0;
    EXPECT_EQ(kXAxis.GetDistToLn(c.other, dist), ERR_OK);
    EXPECT_NEAR(dist, c.dist, kNear);
    EXPECT_EQ(kXAxis.IsCopln(c.other), c.copln);
    EXPECT_EQ(kXAxis.IsPerp(c.other), c.perp);
    EXPECT_EQ(kXAxis.IsSame(c.other), c.same);
    XYZ pt = SentinelPt();
    if (c.intPt.m_X == inf) {
      EXPECT_EQ(kXAxis.GetIntPt(c.other, pt), ERR_FAIL);
      EXPECT_COORDS_EQ(pt, SentinelPt());
    } else {
      EXPECT_EQ(kXAxis.GetIntPt(c.other, pt), ERR_OK);
      EXPECT_COORDS_NEAR(pt, c.intPt, kNear);
    }
  }
}

TEST(CLine, IntersectionAwayFromTheOrigin) {
  CLine const a(XYZ(1, 1, 1), CVector(1, 1, 0));
  CLine const b(XYZ(3, 0, 1), CVector(0, 1, 0));
  XYZ pt;
  EXPECT_EQ(a.GetIntPt(b, pt), ERR_OK);
  EXPECT_COORDS_NEAR(pt, XYZ(3, 3, 1), kNear);
  EXPECT_EQ(b.GetIntPt(a, pt), ERR_OK);
  EXPECT_COORDS_NEAR(pt, XYZ(3, 3, 1), kNear);
}

TEST(CLine, ParallelismUsesTheToleranceAndPerpendicularityAThousandTimesIt) {
  // Dot products 0.0005 and 0.002 of unit directions, both lines through the origin.
  CLine const nearlyPerp(XYZ(0, 0, 0), CVector(0.0005, std::sqrt(1 - 0.0005 * 0.0005), 0));
  CLine const notPerp(XYZ(0, 0, 0), CVector(0.002, std::sqrt(1 - 0.002 * 0.002), 0));
  EXPECT_EQ(kXAxis.IsPerp(nearlyPerp), ERR_YES);
  EXPECT_EQ(kXAxis.IsPerp(notPerp), ERR_OK);

  CLine const slightlyTurned(XYZ(0, 1, 0), CVector(1, 2e-6, 0));
  EXPECT_EQ(kXAxis.IsParl(CLine(XYZ(0, 1, 0), CVector(-1, 5e-7, 0))), ERR_YES);
  EXPECT_EQ(kXAxis.IsParl(slightlyTurned), ERR_OK);
}

TEST(CLine, AngleBetweenDirections) {
  double ang = 0.0;
  EXPECT_EQ(kXAxis.GetAngTo(CLine(XYZ(1, 1, 1), CVector(-1, 0, 0)), ang), ERR_OK);
  EXPECT_NEAR(ang, kPi, kNear);
  EXPECT_EQ(kXAxis.GetAngTo(CLine(XYZ(1, 1, 1), CVector(1, 1, 0)), ang), ERR_OK);
  EXPECT_NEAR(ang, kPi / 4, kNear);
  EXPECT_EQ(kXAxis.GetAngTo(CLine(XYZ(1, 1, 1), XYZ(1, 1, 1)), ang), ERR_FAIL);
  EXPECT_EQ(ang, -CMT::GetInfinite());
}

TEST(CLine, PerpendicularAndAngledLinesThroughAnOffLinePoint) {
  CLine out;
  EXPECT_EQ(kXAxis.GetPerpLn(XYZ(0, 2, 0), out), ERR_OK);
  EXPECT_COORDS_EQ(PtOf(out), XYZ(0, 2, 0));
  EXPECT_COORDS_NEAR(DirOf(out), CVector(0, 1, 0), kNear);

  EXPECT_EQ(kXAxis.GetAngLn(XYZ(0, 2, 0), kPi / 4, out), ERR_OK);
  EXPECT_COORDS_NEAR(DirOf(out), CVector(kSqrtHalf, kSqrtHalf, 0), kNear);

  // The perpendicular points from the foot (3, 0, 0) to the point.
  EXPECT_EQ(kXAxis.GetPerpLn(XYZ(3, -2, 5), out), ERR_OK);
  EXPECT_COORDS_NEAR(DirOf(out), CVector(0, -2 / std::sqrt(29.0), 5 / std::sqrt(29.0)), kNear);

  // The output may be the line itself.
  CLine self(kXAxis);
  EXPECT_EQ(self.GetPerpLn(XYZ(0, 0, 4), self), ERR_OK);
  EXPECT_COORDS_EQ(PtOf(self), XYZ(0, 0, 4));
  EXPECT_COORDS_NEAR(DirOf(self), CVector(0, 0, 1), kNear);
}

TEST(CLine, PerpendicularOfAShortenedLinePointsAtAnOffLinePoint) {
  // A line scaled down by 1000 (Trans keeps the short direction): the point 5e-4 off it is
  // off the line, though |dir × (p − pt)| = 5e-7 is below the distance tolerance.
  CLine shortened(kXAxis);
  double const shrink[4][4] = {{1e-3, 0, 0, 0}, {0, 1e-3, 0, 0}, {0, 0, 1e-3, 0}, {0, 0, 0, 1}};
  ASSERT_EQ(shortened.Trans(CMatrix(shrink)), ERR_OK);
  CLine out;
  EXPECT_EQ(shortened.GetPerpLn(XYZ(0, 5e-4, 0), out), ERR_OK);
  EXPECT_COORDS_NEAR(DirOf(out), CVector(0, 1, 0), kNear);
}

TEST(CLine, PerpendicularThroughAPointOnTheLineIsTheDocumentedOne) {
  // Rotations and reflections are built on these directions; the axis cases are exact.
  struct Case {
    CVector dir;
    CVector perp;
    bool exact;
  };
  double const r6 = 1 / std::sqrt(6.0);
  std::vector<Case> const cases = {
      {CVector(0, 0, 1), CVector(0, -1, 0), true},
      {CVector(1, 0, 0), CVector(0, 0, -1), true},
      {CVector(0, 1, 0), CVector(0, 0, 1), true},
      {CVector(0, 0, -1), CVector(0, 1, 0), true},
      {CVector(1, 1, 0), CVector(-kSqrtHalf, kSqrtHalf, 0), false},
      {CVector(1, 1, 1), CVector(r6, r6, -2 * r6), false},
  };
  for (Case const& c : cases) {
    CLine const ln(XYZ(1, 2, 3), c.dir);
    CLine out;
    EXPECT_EQ(ln.GetPerpLn(XYZ(1, 2, 3), out), ERR_OK);
    EXPECT_COORDS_EQ(PtOf(out), XYZ(1, 2, 3));
    if (c.exact) {
      EXPECT_COORDS_EQ(DirOf(out), c.perp);
    } else {
      EXPECT_COORDS_NEAR(DirOf(out), c.perp, kNear);
    }
  }
  // Angled lines turn from the direction towards that perpendicular.
  CLine out;
  CLine(XYZ(0, 0, 0), CVector(0, 0, 1)).GetAngLn(XYZ(0, 0, 9), kPi / 4, out);
  EXPECT_COORDS_NEAR(DirOf(out), CVector(0, -kSqrtHalf, kSqrtHalf), kNear);
}

TEST(CLine, ParallelLineThroughAPoint) {
  CLine out;
  EXPECT_EQ(CLine(XYZ(0, 0, 0), CVector(0, 3, 4)).GetParlLn(XYZ(1, 2, 3), out), ERR_OK);
  EXPECT_COORDS_EQ(PtOf(out), XYZ(1, 2, 3));
  EXPECT_COORDS_NEAR(DirOf(out), CVector(0, 0.6, 0.8), kNear);
}

namespace {

/// A line whose distance to every point is 0.5: shows which queries go through the slot.
class HalfUnitLine : public CLine {
public:
  using CLine::CLine;
  Norv::ERR GetDistToPt(XYZ const&, double& dist) const override {
    ++calls;
    dist = 0.5;
    return ERR_FAIL;
  }
  mutable int calls = 0;
};

}  // namespace

TEST(CLine, OwnQueriesMeasureThroughTheVirtualDistance) {
  HalfUnitLine const ln(XYZ(0, 0, 0), CVector(1, 0, 0));
  EXPECT_EQ(ln.IsOn(XYZ(1, 0, 0)), ERR_OK);  // 0.5 away, says the slot
  double dist = 0.0;
  // Parallel lines: the distance and its result code come from the slot.
  EXPECT_EQ(ln.GetDistToLn(CLine(XYZ(0, 0, 3), CVector(1, 0, 0)), dist), ERR_FAIL);
  EXPECT_EQ(dist, 0.5);
  XYZ foot;
  EXPECT_EQ(ln.GetPerpPt(XYZ(3, 4, 0), foot), ERR_OK);
  EXPECT_COORDS_NEAR(foot, XYZ(3, 0, 0), kNear);
  CLine out;
  ln.GetPerpLn(XYZ(3, 4, 0), out);
  EXPECT_EQ(ln.calls, 4);
}

namespace {

/// A subclass that overrides nothing: its queries take the virtual slots and must answer as
/// the line itself does.
class PlainSubLine : public CLine {
public:
  using CLine::CLine;
};

}  // namespace

TEST(CLine, OnTheLineIsDecidedOnTheDistanceAtTheToleranceItself) {
  // Points (0, tol, b) beside the X axis: the square of the distance steps through the few
  // doubles whose root rounds to tol and beyond, where the rounded distance is tol but the exact
  // one is above it, so only b = 0 is on the line. Tolerances with normal, subnormal, vanishing
  // and huge squares.
  for (double const tol : {1e-6, 3.7e-3, 1e-155, 1e-160, 2e-162, 1e-163, 1e150}) {
    ScopedTol const scoped(tol);
    CLine const line(XYZ(0, 0, 0), CVector(1, 0, 0));
    PlainSubLine const sub(XYZ(0, 0, 0), CVector(1, 0, 0));
    double const sq0 = tol * tol;
    double const ulp = std::nextafter(sq0, HUGE_VAL) - sq0;
    std::vector<XYZ> pts = {XYZ(0, 0, 0), XYZ(0, 0.5 * tol, 0), XYZ(0, 3.0 * tol, 0),
                            XYZ(0, std::nextafter(tol, 0.0), 0)};
    for (int k = 0; k <= 12; ++k) pts.push_back(XYZ(0, tol, std::sqrt(k * ulp)));
    int on = 0;
    for (XYZ const& p : pts) {
      double const dist = std::sqrt(p.m_Y * p.m_Y + p.m_Z * p.m_Z);
      bool const expectOn = p.m_Z == 0.0 && p.m_Y <= tol;  // y² + z² ≤ tol² exactly
      on += expectOn ? 1 : 0;
      XYZ const expectFoot = expectOn ? p : XYZ(0, 0, 0);
      for (CLine const* ln : {&line, static_cast<CLine const*>(&sub)}) {
        double got = -1.0;
        ln->GetDistToPt(p, got);
        EXPECT_EQ(got, dist) << "tol " << tol << " z " << p.m_Z;
        EXPECT_EQ(ln->IsOn(p), expectOn ? ERR_YES : ERR_OK) << "tol " << tol << " z " << p.m_Z;
        XYZ foot = SentinelPt();
        EXPECT_EQ(ln->GetPerpPt(p, foot), ERR_OK);
        EXPECT_COORDS_EQ(foot, expectFoot);
      }
    }
    // Both answers occur: the walk crosses the boundary.
    EXPECT_GT(on, 1) << "tol " << tol;
    EXPECT_LT(on, static_cast<int>(pts.size()) - 1) << "tol " << tol;
  }
}

TEST(CLine, OnTheLineAtTheToleranceForASkewLine) {
  // A line off the axes, unit and scaled by 3, and points whose distance steps across the
  // tolerance by a few ulps of their reach from the base point (the rounding of their
  // coordinates), out to 2e6 units along, where the foot's residual no longer settles the
  // decision: the inline decision, the one through the slot and the foot agree with the exact
  // distance, and both answers occur at every reach.
  double const scale3[4][4] = {{3, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 3, 0}, {-2, 4, -6, 1}};
  CLine const line(XYZ(1, -2, 3), CVector(2, 3, 6));
  CLine scaled(line);
  ASSERT_EQ(scaled.Trans(CMatrix(scale3)), ERR_OK);
  ASSERT_TRUE(CoordsEqual(PtOf(scaled), XYZ(1, -2, 3)));
  PlainSubLine const sub(XYZ(1, -2, 3), CVector(2, 3, 6));
  CVector const across(3, -2, 0);  // perpendicular to (2, 3, 6)
  double const tol = CMT::GetTol().GetDist();
  CLine const* const lines[] = {&line, &scaled, &sub};
  for (CLine const* ln : lines) {
    for (double const along : {0.0, 0.75, -40.0, 2e6}) {
      double const step = 4.0 * 2.2e-16 * (4.0 + std::fabs(along));
      int on = 0;
      int const count = 17;
      for (int k = -8; k <= 8; ++k) {
        double const r = (tol + k * step) / std::sqrt(13.0);
        XYZ const p(1 + along * 2 / 7 + r * across.m_X, -2 + along * 3 / 7 + r * across.m_Y,
                    3 + along * 6 / 7 + r * across.m_Z);
        bool const expectOn = exact::DistToLine(PtOf(*ln), DirOf(*ln), p) <= Exact(tol);
        on += expectOn ? 1 : 0;
        EXPECT_EQ(ln->IsOn(p), expectOn ? ERR_YES : ERR_OK) << along << " " << k;
        XYZ foot = SentinelPt();
        ln->GetPerpPt(p, foot);
        EXPECT_EQ(CoordsEqual(foot, p), expectOn) << along << " " << k;
      }
      EXPECT_GT(on, 0) << along;
      EXPECT_LT(on, count) << along;
    }
  }
}

TEST(CLine, PointsFarAlongALineAreOnIt) {
  // Points 100 to 100000 units from the base point, rounded to doubles (within 1e-11 of the
  // line): on the line, at a distance of a few ulps of their reach, their own feet.
  for (CVector const& dir : {CVector(2, 3, 6), CVector(-1, 1e-3, 7), CVector(0.3, -0.4, 0.5)}) {
    CLine const ln(XYZ(1.5, -2.25, 3.125), dir);
    CVector const d = DirOf(ln);
    for (double const along : {100.0, -1000.0, 1e5, -3e7}) {
      XYZ const p(1.5 + along * d.m_X, -2.25 + along * d.m_Y, 3.125 + along * d.m_Z);
      double dist = -1.0;
      ln.GetDistToPt(p, dist);
      EXPECT_LE(dist, 16 * 2.2e-16 * std::fabs(along)) << along;
      EXPECT_EQ(ln.IsOn(p), ERR_YES) << along;
      XYZ foot = SentinelPt();
      ln.GetPerpPt(p, foot);
      EXPECT_COORDS_EQ(foot, p);
      CRay const ray(XYZ(1.5, -2.25, 3.125), dir);
      EXPECT_EQ(ray.IsOn(p), along > 0 ? ERR_YES : ERR_OK) << along;
    }
  }
}

TEST(CLine, NearlyParallelLinesKeepTheirDistance) {
  // Orthonormal u = (1, 2, 2)/3, v = (2, 1, −2)/3, w = (2, −2, 1)/3: the line through the
  // origin along u, and the line through 3w along u turned by 1e-7 rad towards v, are 3 apart
  // along w. With the default tolerance they are parallel (the distance of the other base
  // point); with 1e-9 they are skew (the common perpendicular). Both are 3.
  double const angle = 1e-7;
  CVector const u(1.0 / 3, 2.0 / 3, 2.0 / 3);
  CVector const v(2.0 / 3, 1.0 / 3, -2.0 / 3);
  CLine const first(XYZ(0, 0, 0), u);
  CLine const second(XYZ(2, -2, 1), u + v * angle);
  for (double const tol : {1e-6, 1e-9}) {
    ScopedTol const scoped(tol);
    double dist = -1.0;
    EXPECT_EQ(first.GetDistToLn(second, dist), ERR_OK);
    EXPECT_NEAR(dist, 3.0, 1e-14) << tol;
    EXPECT_EQ(first.IsParl(second), tol > angle ? ERR_YES : ERR_OK) << tol;
    EXPECT_EQ(first.IsCopln(second), tol > angle ? ERR_YES : ERR_OK) << tol;
  }
  // The same turned line through the origin crosses the first line there.
  ScopedTol const scoped(1e-9);
  XYZ pt = SentinelPt();
  EXPECT_EQ(first.GetIntPt(CLine(XYZ(0, 0, 0) + XYZ(u * 50.0), u + v * angle), pt), ERR_OK);
  EXPECT_COORDS_NEAR(pt, XYZ(u * 50.0), 1e-12);
}

TEST(CLine, AnglesNearZeroAndNearPiKeepTheirDigits) {
  // The directions (1, 0, 0) and (1, 1e-10, 0): atan(1e-10) = 1e-10 to 17 digits.
  double ang = -1.0;
  EXPECT_EQ(kXAxis.GetAngTo(CLine(XYZ(0, 0, 0), CVector(1, 1e-10, 0)), ang), ERR_OK);
  EXPECT_DOUBLE_EQ(ang, 1e-10);
  EXPECT_EQ(kXAxis.GetAngTo(CLine(XYZ(0, 0, 0), CVector(-1, 1e-10, 0)), ang), ERR_OK);
  EXPECT_NEAR(ang, kPi - 1e-10, 4.5e-16);
  EXPECT_EQ(kXAxis.GetAngTo(CLine(XYZ(0, 0, 0), CVector(1, 0, 0)), ang), ERR_OK);
  EXPECT_EQ(ang, 0.0);
  EXPECT_EQ(kXAxis.GetAngTo(CLine(XYZ(0, 0, 0), CVector(-1, 0, 0)), ang), ERR_OK);
  EXPECT_EQ(ang, CMT::GetPI());
}

TEST(CLine, AScaledDirectionMeasuresTheCarrierLine) {
  // The X axis scaled by 2 about the origin keeps direction (2, 0, 0): every distance, foot and
  // intersection is still that of the X axis.
  double const scale2[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}};
  CLine scaled(kXAxis);
  ASSERT_EQ(scaled.Trans(CMatrix(scale2)), ERR_OK);
  ASSERT_TRUE(CoordsEqual(DirOf(scaled), CVector(2, 0, 0)));
  double dist = -1.0;
  scaled.GetDistToPt(XYZ(3, 4, 0), dist);
  EXPECT_EQ(dist, 4.0);
  XYZ foot = SentinelPt();
  scaled.GetPerpPt(XYZ(3, 4, 0), foot);
  EXPECT_COORDS_EQ(foot, XYZ(3, 0, 0));
  EXPECT_EQ(scaled.IsOn(XYZ(7, 0, 0)), ERR_YES);
  EXPECT_EQ(scaled.GetDistToLn(CLine(XYZ(0, 0, 3), CVector(0, 1, 0)), dist), ERR_OK);
  EXPECT_EQ(dist, 3.0);
  XYZ pt = SentinelPt();
  EXPECT_EQ(scaled.GetIntPt(CLine(XYZ(2, 5, 0), CVector(0, 1, 0)), pt), ERR_OK);
  EXPECT_COORDS_EQ(pt, XYZ(2, 0, 0));
}

TEST(CLine, NaNNeverPassesAGuard) {
  double const nan = std::nan("");
  double const nanMat[4][4] = {{nan, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  CLine moved(kXAxis);
  EXPECT_EQ(moved.Trans(CMatrix(nanMat)), ERR_FAIL);
  CLine const broken(XYZ(nan, 0, 0), CVector(0, 1, 0));
  XYZ pt = SentinelPt();
  EXPECT_EQ(kXAxis.GetIntPt(broken, pt), ERR_FAIL);
  EXPECT_EQ(broken.GetIntPt(kXAxis, pt), ERR_FAIL);
  EXPECT_COORDS_EQ(pt, SentinelPt());
  double ang = 0.0;
  EXPECT_EQ(kXAxis.GetAngTo(CLine(XYZ(0, 0, 0), CVector(nan, 0, 1)), ang), ERR_FAIL);
  EXPECT_EQ(ang, -CMT::GetInfinite());
}

TEST(CLine, PrintsAsItsConstructorWithEveryDigit) {
  ExpectPrintsExactly(CLine(XYZ(1, 2.5, -3), CVector(0, 0, 1)),
                      "CLine(XYZ(1, 2.5, -3), CVector(0, 0, 1))", {1, 2.5, -3, 0, 0, 1});
  double const third = 1.0 / 3;
  ExpectPrintsExactly(CLine(XYZ(0.1, third, 1e-300), CVector(-0.0, 0, 1)),
                      "CLine(XYZ(0.1, 0.3333333333333333, 1e-300), CVector(-0, 0, 1))",
                      {0.1, third, 1e-300, -0.0, 0, 1});
  ExpectPrintsExactly(CRay(XYZ(0.1, third, 1e-300), CVector(-0.0, 0, 1)),
                      "CRay(XYZ(0.1, 0.3333333333333333, 1e-300), CVector(-0, 0, 1))",
                      {0.1, third, 1e-300, -0.0, 0, 1});
}

TEST(CLine, ProjectionOntoAPlane) {
  CPlane const xy;
  CLine out(SentinelPt(), CVector(9, 9, 9));
  EXPECT_EQ(CLine(XYZ(0, 0, 5), CVector(1, 0, 1)).GetProjLn(xy, out), ERR_OK);
  EXPECT_COORDS_NEAR(PtOf(out), XYZ(0, 0, 0), kNear);
  EXPECT_COORDS_NEAR(DirOf(out), CVector(kSqrtHalf, 0, 0), kNear);  // not normalised

  // A line along the normal projects to a point; a plane whose coefficients have no normal
  // (the record of 0·x + 0·y + 0·z + 1 = 0) has no projection.
  RecordingFiler record;
  record.script = {D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(0), D(1)};
  CPlane degenerate;
  degenerate.Load(&record);
  struct Case {
    CPlane const* plane;
    CVector dir;
  };
  for (Case const& c : {Case{&xy, CVector(0, 0, -1)}, Case{&degenerate, CVector(1, 0, 0)}}) {
    CLine untouched(SentinelPt(), CVector(0, 0, 1));
    EXPECT_EQ(CLine(XYZ(1, 1, 1), c.dir).GetProjLn(*c.plane, untouched), ERR_FAIL);
    EXPECT_COORDS_EQ(PtOf(untouched), SentinelPt());
    EXPECT_COORDS_EQ(DirOf(untouched), CVector(0, 0, 1));
  }
}

TEST(CLine, IntersectionOfProjections) {
  CPlane const xy;
  CLine const low(XYZ(0, 0, 1), CVector(1, 0, 0));
  XYZ pt = SentinelPt();
  EXPECT_EQ(low.GetProjIntPt(CLine(XYZ(2, -1, 7), CVector(0, 1, 0)), xy, pt), ERR_OK);
  EXPECT_COORDS_NEAR(pt, XYZ(2, 0, 0), kNear);

  pt = SentinelPt();
  // Projections parallel; and one line projecting to a point.
  EXPECT_EQ(low.GetProjIntPt(CLine(XYZ(0, 5, 9), CVector(1, 0, 1)), xy, pt), ERR_FAIL);
  EXPECT_EQ(low.GetProjIntPt(CLine(XYZ(3, 3, 3), CVector(0, 0, 1)), xy, pt), ERR_FAIL);
  EXPECT_COORDS_EQ(pt, SentinelPt());
}

TEST(CLine, RotateAboutAnAxis) {
  CLine ln(kXAxis);
  EXPECT_EQ(ln.Rotate(kPi / 2, CVector(0, 0, 1), XYZ(0, 0, 0)), ERR_OK);
  EXPECT_COORDS_NEAR(PtOf(ln), XYZ(0, 0, 0), kNear);
  EXPECT_COORDS_NEAR(DirOf(ln), CVector(0, 1, 0), kNear);

  ln = kXAxis;
  EXPECT_EQ(ln.Rotate(kPi / 2, CVector(0, 0, 3), XYZ(0, 1, 0)), ERR_OK);
  EXPECT_COORDS_NEAR(PtOf(ln), XYZ(1, 1, 0), kNear);
  EXPECT_COORDS_NEAR(DirOf(ln), CVector(0, 1, 0), kNear);

  // Angles outside one turn are refused, not wrapped; both ends are accepted.
  for (double bad : {-0.1, 7.0, std::nan("")}) {
    CLine kept(XYZ(1, 2, 3), CVector(0, 1, 0));
    EXPECT_EQ(kept.Rotate(bad, CVector(0, 0, 1), XYZ(0, 0, 0)), ERR_FAIL);
    EXPECT_COORDS_EQ(PtOf(kept), XYZ(1, 2, 3));
    EXPECT_COORDS_EQ(DirOf(kept), CVector(0, 1, 0));
  }
  CLine full(XYZ(1, 2, 3), CVector(0, 1, 0));
  EXPECT_EQ(full.Rotate(2 * kPi, CVector(1, 1, 0), XYZ(5, 0, 0)), ERR_OK);
  EXPECT_TRUE(CoordsNear(PtOf(full), XYZ(1, 2, 3), 1e-9));
  EXPECT_TRUE(CoordsNear(DirOf(full), CVector(0, 1, 0), 1e-9));
}

TEST(CLine, MirrorInAPlane) {
  CLine out;
  EXPECT_EQ(CLine(XYZ(1, 2, 3), CVector(0, 0, 1)).Mirror(CPlane(), out), ERR_OK);
  EXPECT_COORDS_NEAR(PtOf(out), XYZ(1, 2, -3), kNear);
  EXPECT_COORDS_NEAR(DirOf(out), CVector(0, 0, -1), kNear);

  // The plane x = 2; the output may be the line itself.
  CLine self(XYZ(0, 1, 0), CVector(1, 0, 0));
  EXPECT_EQ(self.Mirror(CPlane(XYZ(2, 0, 0), CVector(1, 0, 0)), self), ERR_OK);
  EXPECT_COORDS_NEAR(PtOf(self), XYZ(4, 1, 0), kNear);
  EXPECT_COORDS_NEAR(DirOf(self), CVector(-1, 0, 0), kNear);
}

TEST(CLine, RotationAboutALineKeepsItsPointsFixed) {
  SeededInputs random(20240611u);
  for (int i = 0; i < 50; ++i) {
    CLine const axis = random.Line(50.0);
    double const ang = random.Uniform(0.0, 2 * kPi);
    double const along = random.Uniform(-20.0, 20.0);
    XYZ const onAxis = PtOf(axis) + XYZ(DirOf(axis) * along);

    // A line through a point of the axis keeps that point; the axis itself is unchanged.
    CLine through(onAxis, random.UnitDirection());
    EXPECT_EQ(through.Rotate(ang, DirOf(axis), PtOf(axis)), ERR_OK);
    EXPECT_TRUE(CoordsNear(PtOf(through), onAxis, 1e-9));
    CLine itself(onAxis, DirOf(axis));
    itself.Rotate(ang, DirOf(axis), PtOf(axis));
    EXPECT_TRUE(CoordsNear(PtOf(itself), onAxis, 1e-9));
    EXPECT_TRUE(CoordsNear(DirOf(itself), DirOf(axis), 1e-9));
  }
}

TEST(CLine, MirroringTwiceGivesTheLineBack) {
  SeededInputs random(7u);
  for (int i = 0; i < 50; ++i) {
    CLine const ln = random.Line(50.0);
    CPlane const pl(random.Point(50.0), random.UnitDirection());
    CLine once;
    CLine twice;
    ln.Mirror(pl, once);
    once.Mirror(pl, twice);
    EXPECT_TRUE(CoordsNear(PtOf(twice), PtOf(ln), 1e-9));
    EXPECT_TRUE(CoordsNear(DirOf(twice), DirOf(ln), 1e-12));
    // The image of a point of the line lies on the mirrored line.
    EXPECT_EQ(ln.IsSame(once), ERR_OK);
  }
}
