// Distances whose squares overflow, and results that would not be finite. Every expected value
// is exact: the coordinates are small integers times powers of two, so the distances are too
// (3·2^k and 4·2^k give 5·2^k).

#include <cfloat>
#include <cmath>
#include <limits>

#include <norvmath/CBox.h>
#include <norvmath/CLine.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/CTol.h>
#include <norvmath/XY2D.h>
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
  // Between two lines: skew at x = ±max (2·max apart), parallel (as far across), and the
  // finite neighbours at ±max/2.
  for (double x : {kMax, kMax / 2}) {
    bool const fits = x < kMax;
    CLine const across(XYZ(-x, 0, 0), CVector(0, 1, 0));
    CRay const rayAcross(XYZ(-x, 0, 0), CVector(0, 1, 0));
    CLine const skew(XYZ(x, 0, 1), CVector(0, 0, 1)), parallel(XYZ(x, 5, 0), CVector(0, 1, 0));
    for (CLine const* other : {&skew, &parallel}) {
      dist = kSentinel;
      EXPECT_EQ(across.GetDistToLn(*other, dist), fits ? ERR_OK : ERR_FAIL) << x;
      EXPECT_EQ(dist, fits ? kMax : kSentinel);
      dist = kSentinel;
      EXPECT_EQ(rayAcross.GetDistToLn(*other, dist), fits ? ERR_OK : ERR_FAIL) << x;
      EXPECT_EQ(dist, fits ? kMax : kSentinel);
    }
  }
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

TEST(FiniteResults, TripleProductsPastAnOverflowingCrossProduct) {
  double const up = std::ldexp(1.0, 600), down = std::ldexp(1.0, -600);
  struct Case {
    CVector a, b, c;
    double product;
  } const cases[] = {
      // a × b = (0, 0, 2^1200) overflows; the product 2^600 does not.
      {CVector(up, 0, 0), CVector(0, up, 0), CVector(0, 0, down), up},
      // ∞ · 0 in the plain sum; the true product is 0.
      {CVector(up, 0, 0), CVector(0, up, 0), CVector(3, 0, 0), 0.0},
      // Cyclic and with cancelling terms: (3·2^600, 0, 0) · ((0, 2^600, 0) × (0, 2^-600,
      // 5·2^-600)).
      {CVector(0, up, 0), CVector(0, down, 5 * down), CVector(3 * up, 0, 0), 15 * up},
      // The finite neighbour, taken by the plain product.
      {CVector(std::ldexp(1.0, 500), 0, 0), CVector(0, std::ldexp(1.0, 500), 0),
       CVector(0, 0, down), std::ldexp(1.0, 400)},
  };
  for (Case const& c : cases) {
    double d = kSentinel;
    EXPECT_EQ(c.a.GetHybrdProd(c.b, c.c, d), ERR_OK) << c.a << " " << c.b << " " << c.c;
    EXPECT_EQ(d, c.product) << c.a << " " << c.b << " " << c.c;
  }
  // Beyond the largest double (2^1800), or with a NaN or infinite component: refused.
  CVector const refused[][3] = {
      {CVector(up, 0, 0), CVector(0, up, 0), CVector(0, 0, up)},
      {CVector(kNaN, 0, 0), CVector(0, 1, 0), CVector(0, 0, 1)},
      {CVector(up, 0, 0), CVector(0, up, 0), CVector(0, 0, HUGE_VAL)},
  };
  for (auto const& r : refused) {
    double d = kSentinel;
    EXPECT_EQ(r[0].GetHybrdProd(r[1], r[2], d), ERR_FAIL) << r[0] << " " << r[1] << " " << r[2];
    EXPECT_EQ(d, kSentinel);
  }
}

TEST(FiniteResults, ScaledTripleProductsAgreeWithThePlainOnes) {
  // a and b scaled by 2^600, c by 2^-600: the scaled inputs overflow the plain cross product
  // and take the out-of-line form, which scales them back exactly, so the same bits times 2^600.
  SeededInputs in(31);
  double const up = std::ldexp(1.0, 600), down = std::ldexp(1.0, -600);
  for (int i = 0; i < 2000; ++i) {
    CVector const a(in.Point()), b(in.Point()), c(in.Point());
    double plain = kSentinel, scaled = kSentinel;
    ASSERT_EQ(a.GetHybrdProd(b, c, plain), ERR_OK);
    ASSERT_EQ((a * up).GetHybrdProd(b * up, c * down, scaled), ERR_OK);
    EXPECT_EQ(scaled, plain * up) << a << " " << b << " " << c;
  }
}

TEST(FiniteResults, NoSuccessWithANonFiniteMirrorImage) {
  // The plane through the origin with normal (−tan(π/8), 1, 0) reflects the direction (1, 1, 0)
  // onto the x axis: (s, s, 0) goes to (√2·s, 0, 0), beyond the largest double for s = 0.9·max.
  CPlane const bisector(XYZ(), CVector(-(std::sqrt(2.0) - 1.0), 1, 0));
  double const big = 0.9 * kMax, fits = 0.6 * kMax;
  CVector const sentinelVec(kSentinel, 1, 2);
  CVector image = sentinelVec;
  EXPECT_EQ(CVector(big, big, 0).Mirror(bisector, image), ERR_FAIL);
  EXPECT_EQ(CVector(kNaN, 0, 0).Mirror(bisector, image), ERR_FAIL);
  EXPECT_COORDS_EQ(image, sentinelVec);
  EXPECT_EQ(CVector(fits, fits, 0).Mirror(bisector, image), ERR_OK);
  EXPECT_NEAR(image.m_X, std::sqrt(2.0) * fits, 1e-12 * fits);
  EXPECT_NEAR(image.m_Y, 0.0, 1e-12 * fits);

  // A line: its point or its direction beyond the doubles.
  CLine const sentinelLn(SentinelPt(), CVector(0, 0, 1));
  CLine out = sentinelLn;
  EXPECT_EQ(CLine(XYZ(big, big, 0), CVector(0, 0, 1)).Mirror(bisector, out), ERR_FAIL);
  EXPECT_EQ(CLine(XYZ(), CVector(big, big, 0)).Mirror(bisector, out), ERR_FAIL);
  XYZ pt;
  CVector dir;
  out.GetPt(pt);
  out.GetDir(dir);
  EXPECT_COORDS_EQ(pt, SentinelPt());
  EXPECT_COORDS_EQ(dir, CVector(0, 0, 1));
  EXPECT_EQ(CLine(XYZ(fits, fits, 0), CVector(fits, fits, 0)).Mirror(bisector, out), ERR_OK);
  out.GetPt(pt);
  out.GetDir(dir);
  EXPECT_NEAR(pt.m_X, std::sqrt(2.0) * fits, 1e-12 * fits);
  EXPECT_NEAR(dir.m_X, std::sqrt(2.0) * fits, 1e-12 * fits);
}

TEST(FiniteResults, NoParallelPlaneBeyondTheDoubles) {
  CPlane const edge(XYZ(kMax, 0, 0), CVector(1, 0, 0));
  CPlane out(SentinelPt(), CVector(0, 0, 1));
  EXPECT_EQ(edge.GetParlPln(kMax, out), ERR_FAIL);
  EXPECT_EQ(edge.GetParlPln(kNaN, out), ERR_FAIL);
  XYZ pt;
  CVector norm;
  out.GetPt(pt);
  EXPECT_COORDS_EQ(pt, SentinelPt());
  // Back across the origin: max − max is exactly 0.
  EXPECT_EQ(edge.GetParlPln(-kMax, out), ERR_OK);
  out.GetPt(pt);
  out.GetNorm(norm);
  EXPECT_COORDS_EQ(pt, XYZ(0, 0, 0));
  EXPECT_COORDS_EQ(norm, CVector(1, 0, 0));
}

TEST(FiniteResults, NoSuccessWithANonFiniteProjectionOrTurn) {
  // v·N overflows for (max, max, 0) and the normal (1, 1, 0)/√2; the true projection is 0.
  CPlane const diagonal(XYZ(), CVector(1, 1, 0));
  CVector const sentinelVec(kSentinel, 1, 2);
  CVector out = sentinelVec;
  EXPECT_EQ(CVector(kMax, kMax, 0).GetProjVec(diagonal, out), ERR_FAIL);
  EXPECT_COORDS_EQ(out, sentinelVec);
  EXPECT_EQ(CVector(kMax / 4, kMax / 4, 0).GetProjVec(diagonal, out), ERR_OK);
  EXPECT_NEAR(out.m_X, 0.0, 1e-15 * kMax);
  EXPECT_NEAR(out.m_Y, 0.0, 1e-15 * kMax);
  // A quarter turn about (1, −1, 0) takes (s, s, 0) to (0, 0, ±√2·s): beyond the doubles
  // for s = 0.9·max.
  double const big = 0.9 * kMax, fits = 0.6 * kMax;
  CVector turned(big, big, 0);
  EXPECT_EQ(turned.Rotate(CMT::GetPI() / 2, CVector(1, -1, 0)), ERR_FAIL);
  EXPECT_COORDS_EQ(turned, CVector(big, big, 0));
  turned = CVector(fits, fits, 0);
  EXPECT_EQ(turned.Rotate(CMT::GetPI() / 2, CVector(1, -1, 0)), ERR_OK);
  EXPECT_NEAR(std::fabs(turned.m_Z), std::sqrt(2.0) * fits, 1e-12 * fits);
}

TEST(FiniteResults, NoSuccessWithANonFiniteScaling) {
  // max/2 doubled is max exactly; the next double up, 2^1023, doubles to 2^1024.
  double const half = kMax / 2, pastHalf = std::nextafter(half, HUGE_VAL);
  struct Case {
    XYZ p, centre;
    double s;
  } const refused[] = {
      {XYZ(pastHalf, 1, 0), XYZ(), 2.0},
      {XYZ(0, 0, -pastHalf), XYZ(), 2.0},
      // (−max/2 − max/2)·(−1) + max/2: the scaled offset fits, the sum with the centre does not.
      {XYZ(-half, 0, 0), XYZ(half, 0, 0), -1.0},
      {XYZ(1, 1, 1), XYZ(), kNaN},
  };
  for (Case const& c : refused) {
    XYZ p = c.p;
    CVector v(c.p);
    EXPECT_EQ(p.Scale(c.s, c.centre), ERR_FAIL) << c.p;
    EXPECT_EQ(v.Scale(c.s, c.centre), ERR_FAIL) << c.p;
    EXPECT_COORDS_EQ(p, c.p);
    EXPECT_COORDS_EQ(v, CVector(c.p));
  }
  XYZ p(half, 1, -3);
  CVector v(-half, 1, -3);
  EXPECT_EQ(p.Scale(2.0, XYZ()), ERR_OK);
  EXPECT_EQ(v.Scale(2.0, XYZ()), ERR_OK);
  EXPECT_COORDS_EQ(p, XYZ(kMax, 2, -6));
  EXPECT_COORDS_EQ(v, CVector(-kMax, 2, -6));
  p = XYZ(0, 0, 0);
  EXPECT_EQ(p.Scale(-1.0, XYZ(half, 0, 0)), ERR_OK);  // (0 − max/2)·(−1) + max/2
  EXPECT_COORDS_EQ(p, XYZ(kMax, 0, 0));
  XY2D flat(pastHalf, 1);
  EXPECT_EQ(flat.Scale(2.0, XY2D()), ERR_FAIL);
  EXPECT_EQ(flat.m_X, pastHalf);
  EXPECT_EQ(flat.m_Y, 1.0);
  flat = XY2D(-half, 1);
  EXPECT_EQ(flat.Scale(2.0, XY2D()), ERR_OK);
  EXPECT_EQ(flat.m_X, -kMax);
  EXPECT_EQ(flat.m_Y, 2.0);

  // Homogeneous coordinates: x·w, and x·(1/w) with 1/4 exact.
  XYZW hom(1, pastHalf, 3, 2);
  EXPECT_EQ(hom.TransToHomogen(), ERR_FAIL);
  EXPECT_COORDS_EQ(hom, XYZ(1, pastHalf, 3));
  hom = XYZW(1, half, 3, 2);
  EXPECT_EQ(hom.TransToHomogen(), ERR_OK);
  EXPECT_COORDS_EQ(hom, XYZ(2, kMax, 6));
  hom = XYZW(pastHalf / 2, 1, 1, 0.25);
  EXPECT_EQ(hom.TransFromHomogenTo3D(), ERR_FAIL);
  EXPECT_COORDS_EQ(hom, XYZ(pastHalf / 2, 1, 1));
  hom = XYZW(half / 2, 1, 1, 0.25);
  EXPECT_EQ(hom.TransFromHomogenTo3D(), ERR_OK);
  EXPECT_COORDS_EQ(hom, XYZ(kMax, 4, 4));

  // A box scales both corners or neither, whichever corner leaves the doubles.
  CBox const boxes[] = {CBox(XYZ(0, 0, 0), XYZ(pastHalf, 1, 1)),
                        CBox(XYZ(-pastHalf, 0, 0), XYZ(1, 1, 1))};
  for (CBox const& b : boxes) {
    CBox box = b;
    EXPECT_EQ(box.Scale(2.0, XYZ()), ERR_FAIL) << b;
    EXPECT_TRUE(box == b) << box;
  }
  CBox box(XYZ(-half, 0, 0), XYZ(half, 1, 1));
  EXPECT_EQ(box.Scale(2.0, XYZ()), ERR_OK);
  EXPECT_TRUE(box == CBox(XYZ(-kMax, 0, 0), XYZ(kMax, 2, 2))) << box;
}

TEST(FiniteResults, NoSuccessWithANonFinitePointTurn) {
  // A quarter turn about the axis (1, −1, 0) through the origin takes (s, s, 0) to
  // (0, 0, ±√2·s): beyond the doubles for s = 0.9·max.
  double const big = 0.9 * kMax, fits = 0.6 * kMax;
  XYZ p(big, big, 0);
  EXPECT_EQ(p.Rotate(CMT::GetPI() / 2, CVector(1, -1, 0), XYZ()), ERR_FAIL);
  EXPECT_COORDS_EQ(p, XYZ(big, big, 0));
  p = XYZ(fits, fits, 0);
  EXPECT_EQ(p.Rotate(CMT::GetPI() / 2, CVector(1, -1, 0), XYZ()), ERR_OK);
  EXPECT_NEAR(std::fabs(p.m_Z), std::sqrt(2.0) * fits, 1e-12 * fits);
  EXPECT_NEAR(p.m_X, 0.0, 1e-12 * fits);
}

TEST(FiniteResults, NoSuccessWithANonFiniteLineMove) {
  auto expectLine = [](CLine const& ln, XYZ const& pt, CVector const& dir) {
    XYZ gotPt;
    CVector gotDir;
    ln.GetPt(gotPt);
    ln.GetDir(gotDir);
    EXPECT_COORDS_EQ(gotPt, pt);
    EXPECT_COORDS_EQ(gotDir, dir);
  };
  // Doubling moves the point 0.75·max past the largest double; the shear (x, y, z) →
  // (max·(x + y), 0, z) moves the direction (0.6, 0.8, 0) there, the point at the origin staying.
  double const twiceRows[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}};
  double const shearRows[4][4] = {{kMax, 0, 0, 0}, {kMax, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  CMatrix const twice(twiceRows), shear(shearRows);
  CLine ln(XYZ(0.75 * kMax, 1, 0), CVector(1, 0, 0));
  EXPECT_EQ(ln.Trans(twice), ERR_FAIL);
  expectLine(ln, XYZ(0.75 * kMax, 1, 0), CVector(1, 0, 0));
  ln = CLine(XYZ(), CVector(0.6, 0.8, 0));
  EXPECT_EQ(ln.Trans(shear), ERR_FAIL);
  expectLine(ln, XYZ(), CVector(0.6, 0.8, 0));
  // The finite neighbours: the point max/2 doubled, the direction (1, 0, 0) sheared.
  ln = CLine(XYZ(kMax / 2, 1, 0), CVector(1, 0, 0));
  EXPECT_EQ(ln.Trans(twice), ERR_OK);
  expectLine(ln, XYZ(kMax, 2, 0), CVector(2, 0, 0));
  ln = CLine(XYZ(), CVector(1, 0, 0));
  EXPECT_EQ(ln.Trans(shear), ERR_OK);
  expectLine(ln, XYZ(), CVector(kMax, 0, 0));

  // The same quarter turn as for a point: the line's point (s, s, 0) goes to (0, 0, ±√2·s).
  double const big = 0.9 * kMax, fits = 0.6 * kMax;
  ln = CLine(XYZ(big, big, 0), CVector(0, 0, 1));
  EXPECT_EQ(ln.Rotate(CMT::GetPI() / 2, CVector(1, -1, 0), XYZ()), ERR_FAIL);
  expectLine(ln, XYZ(big, big, 0), CVector(0, 0, 1));
  ln = CLine(XYZ(fits, fits, 0), CVector(0, 0, 1));
  EXPECT_EQ(ln.Rotate(CMT::GetPI() / 2, CVector(1, -1, 0), XYZ()), ERR_OK);
  XYZ pt;
  ln.GetPt(pt);
  EXPECT_NEAR(std::fabs(pt.m_Z), std::sqrt(2.0) * fits, 1e-12 * fits);
}

TEST(FiniteResults, NoSuccessWithANonFiniteBoxImageOrGap) {
  // The bisector plane of the mirror images above takes the corner (s, s, 0) to (√2·s, 0, 0).
  CPlane const bisector(XYZ(), CVector(-(std::sqrt(2.0) - 1.0), 1, 0));
  double const big = 0.9 * kMax, fits = 0.6 * kMax;
  CBox const sentinelBox(SentinelPt(), XYZ(0, 0, 0));
  CBox out = sentinelBox;
  EXPECT_EQ(CBox(XYZ(0, 0, 0), XYZ(big, big, 0)).Mirror(bisector, out), ERR_FAIL);
  EXPECT_TRUE(out == sentinelBox) << out;
  EXPECT_EQ(CBox(XYZ(0, 0, 0), XYZ(fits, fits, 0)).Mirror(bisector, out), ERR_OK);
  XYZ hi;
  out.GetMaxPos(hi);
  EXPECT_NEAR(hi.m_X, std::sqrt(2.0) * fits, 1e-12 * fits);

  // The gap along x between [−max, −a] and [a, max] is 2a: beyond the doubles for a = 0.75·max.
  CVector const alongX(1, 0, 0);
  double gap = kSentinel;
  CBox const left(XYZ(-kMax, 0, 0), XYZ(-0.75 * kMax, 1, 1));
  CBox const right(XYZ(0.75 * kMax, 0, 0), XYZ(kMax, 1, 1));
  EXPECT_EQ(left.GetMinDistByDir(right, alongX, gap), ERR_FAIL);
  EXPECT_EQ(gap, kSentinel);
  CBox const nearLeft(XYZ(-kMax, 0, 0), XYZ(-kMax / 2, 1, 1));
  CBox const nearRight(XYZ(kMax / 2, 0, 0), XYZ(kMax, 1, 1));
  EXPECT_EQ(nearLeft.GetMinDistByDir(nearRight, alongX, gap), ERR_OK);
  EXPECT_EQ(gap, kMax);
}
