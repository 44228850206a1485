// Distances whose squares overflow, and results that would not be finite. Every expected value
// is exact: the coordinates are small integers times powers of two, so the distances are too
// (3·2^k and 4·2^k give 5·2^k).

#include <cfloat>
#include <cmath>
#include <limits>

#include <norvmath/CLine.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/CTol.h>
#include <norvmath/XYZW.h>

#include "support/Lines.h"

using Norv::ERR_FAIL;
using Norv::ERR_OK;

namespace {

double const k3 = std::ldexp(3.0, 600);  // about 1.2e181: its square overflows
double const k4 = std::ldexp(4.0, 600);
double const k5 = std::ldexp(5.0, 600);
double const kMax = std::numeric_limits<double>::max();
double const kNaN = std::numeric_limits<double>::quiet_NaN();
double const kSentinel = -7.25;

}  // namespace

TEST(FiniteResults, PointDistancesBeyondTheSquares) {
  struct Case {
    XYZ a, b;
    double dist;
  } const cases[] = {
      {XYZ(0, 0, 0), XYZ(k3, k4, 0), k5},
      {XYZ(1, k3, 0), XYZ(1, 0, -k4), k5},
      {XYZ(-1e160, 0, 0), XYZ(1e160, 0, 0), 2e160},  // doubling is exact
      {XYZ(0, 1e160, 0), XYZ(0, 0, 0), 1e160},
  };
  for (Case const& c : cases) {
    double dist = kSentinel;
    EXPECT_EQ(c.a.GetDistToPt(c.b, dist), ERR_OK);
    EXPECT_EQ(dist, c.dist) << c.a << " " << c.b;
  }
  // Beyond the largest double, or with a NaN coordinate, there is no distance.
  for (XYZ const& far : {XYZ(kMax, 0, 0), XYZ(kNaN, 0, 0)}) {
    double dist = kSentinel;
    EXPECT_EQ(XYZ(-kMax, 0, 0).GetDistToPt(far, dist), ERR_FAIL) << far;
    EXPECT_EQ(dist, kSentinel);
  }
  // The nearest of several points never is one whose distance is refused, and a refused
  // distance never makes two points the same.
  XYZ const pts[] = {XYZ(kNaN, 0, 0), XYZ(3, 4, 0)};
  double dist = kSentinel;
  int idx = -1;
  EXPECT_EQ(XYZ(0, 0, 0).GetDistToPts(pts, 2, dist, idx), ERR_OK);
  EXPECT_EQ(idx, 1);
  EXPECT_EQ(dist, 5.0);
  EXPECT_EQ(XYZW(0, 0, 0, 1).IsSame(XYZW(kNaN, 0, 0, 1)), Norv::ERR_OK);
}

TEST(FiniteResults, LineDistancesBeyondTheSquares) {
  CLine const xAxis(XYZ(), CVector(1, 0, 0));
  double dist = kSentinel;
  EXPECT_EQ(xAxis.GetDistToPt(XYZ(0, 1e160, 0), dist), ERR_OK);
  EXPECT_EQ(dist, 1e160);
  EXPECT_EQ(xAxis.GetDistToPt(XYZ(-1e300, k3, k4), dist), ERR_OK);
  EXPECT_EQ(dist, k5);
  // p − base overflows along the line (2e308), yet the distance across it is finite.
  CLine const far(XYZ(-1e308, 0, 0), CVector(1, 0, 0));
  EXPECT_EQ(far.GetDistToPt(XYZ(1e308, k3, -k4), dist), ERR_OK);
  EXPECT_EQ(dist, k5);
  // A direction scaled by 2^-300 measures the same distance.
  CLine scaled(xAxis);
  double const s = std::ldexp(1.0, -300);
  double const m[4][4] = {{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1}};
  scaled.Trans(CMatrix(m));
  EXPECT_EQ(scaled.GetDistToPt(XYZ(7, k4, k3), dist), ERR_OK);
  EXPECT_EQ(dist, k5);
  // The ray measures the same across its carrier line, and from its start behind it.
  CRay const ray(XYZ(), CVector(1, 0, 0));
  EXPECT_EQ(ray.GetDistToPt(XYZ(1, k3, k4), dist), ERR_OK);
  EXPECT_EQ(dist, k5);
  EXPECT_EQ(ray.GetDistToPt(XYZ(-k3, k4, 0), dist), ERR_FAIL);
  EXPECT_EQ(dist, k5);
  // Beyond the largest double: refused, untouched.
  dist = kSentinel;
  EXPECT_EQ(xAxis.GetDistToPt(XYZ(0, kMax, kMax), dist), ERR_FAIL);
  EXPECT_EQ(ray.GetDistToPt(XYZ(1, kMax, kMax), dist), ERR_FAIL);
  EXPECT_EQ(dist, kSentinel);
  EXPECT_EQ(xAxis.IsOn(XYZ(0, kMax, kMax)), Norv::ERR_OK);
  EXPECT_EQ(ray.IsOn(XYZ(1, kMax, kMax)), Norv::ERR_OK);
}

TEST(FiniteResults, PlaneDistancesBeyondTheSquares) {
  CPlane const xy(XYZ(), CVector(0, 0, 1));
  double dist = kSentinel;
  EXPECT_EQ(xy.GetDistTo(XYZ(0, 0, 1e160), dist), ERR_OK);
  EXPECT_EQ(dist, 1e160);
  EXPECT_EQ(xy.GetDistTo(XYZ(1e300, -1e300, -k5), dist), ERR_OK);
  EXPECT_EQ(dist, k5);
  EXPECT_EQ(xy.GetDistTo(CPlane(XYZ(0, 0, k3), CVector(0, 0, -1)), dist), ERR_OK);
  EXPECT_EQ(dist, k3);
}

TEST(FiniteResults, NoSuccessWithANonFinitePoint) {
  XYZ const sentinel = SentinelPt();
  {
    // With a model size of 1e-300 the tolerance lets den = 1e-309 through; the quotient
    // 1 / 1e-309 overflows.
    CTol tol;
    tol.SetMaxLen(1e-300);
    ScopedTol const scoped(tol);
    XYZ pt = sentinel;
    CLine const steep(XYZ(0, 0, 1), CVector(1, 0, 1e-309));
    EXPECT_EQ(CPlane(XYZ(0, 0, 0), CVector(0, 0, 1)).GetInsctPt(steep, pt), ERR_FAIL);
    EXPECT_COORDS_EQ(pt, sentinel);
  }
  // Feet beyond the doubles: v·d overflows for a point 2e308 along the line.
  CLine const far(XYZ(-1e308, 0, 0), CVector(1, 0, 0));
  XYZ foot = sentinel;
  EXPECT_EQ(far.GetPerpPt(XYZ(1e308, 1, 0), foot), ERR_FAIL);
  EXPECT_COORDS_EQ(foot, sentinel);
  CRay const ray(XYZ(-1e308, 0, 0), CVector(1, 0, 0));
  EXPECT_EQ(ray.GetPerpPt(XYZ(1e308, 1, 0), foot), ERR_FAIL);
  EXPECT_COORDS_EQ(foot, sentinel);
  // The plane's value a·x + b·y overflows at (max, max, 0) for the normal (1, 1, 0).
  CPlane const diagonal(XYZ(), CVector(1, 1, 0));
  XYZ proj = sentinel;
  EXPECT_EQ(XYZ(kMax, kMax, 0).GetProjPt(diagonal, proj), ERR_FAIL);
  EXPECT_EQ(XYZ(kMax, kMax, 0).GetMirrorPt(diagonal, proj), ERR_FAIL);
  EXPECT_COORDS_EQ(proj, sentinel);
  // The mirror image of (max/2, 0, 0) in the plane x = −max/2 lies at −1.5·max; the
  // projection, −max/2, is finite.
  CPlane const wall(XYZ(-kMax / 2, 0, 0), CVector(1, 0, 0));
  EXPECT_EQ(XYZ(kMax / 2, 0, 0).GetProjPt(wall, proj), ERR_OK);
  EXPECT_COORDS_EQ(proj, XYZ(-kMax / 2, 0, 0));
  proj = sentinel;
  EXPECT_EQ(XYZ(kMax / 2, 0, 0).GetMirrorPt(wall, proj), ERR_FAIL);
  EXPECT_COORDS_EQ(proj, sentinel);
}

TEST(FiniteResults, ScaledDistancesAgreeWithThePlainOnes) {
  // Scaling every input by 2^600 scales the distance by 2^600; the scaled inputs take the out-
  // of-line form (their squares overflow), the plain ones the inline form. The point distance
  // is the same formula on exactly scaled components, so the same bits; the line distance is
  // |v × d| / |d| in both, rounded differently, so within a few ulps.
  SeededInputs in(30);
  double const up = std::ldexp(1.0, 600);
  for (int i = 0; i < 2000; ++i) {
    XYZ const a = in.Point(), b = in.Point();
    double plain = kSentinel, scaled = kSentinel;
    ASSERT_EQ(a.GetDistToPt(b, plain), ERR_OK);
    ASSERT_EQ((a * up).GetDistToPt(b * up, scaled), ERR_OK);
    EXPECT_EQ(scaled, plain * up) << a << " " << b;
    CVector const d = in.UnitDirection();
    ASSERT_EQ(CLine(a, d).GetDistToPt(b, plain), ERR_OK);
    ASSERT_EQ(CLine(a * up, d).GetDistToPt(b * up, scaled), ERR_OK);
    EXPECT_NEAR(scaled / up, plain, 8.0 * DBL_EPSILON * plain) << a << " " << b << " " << d;
  }
}
