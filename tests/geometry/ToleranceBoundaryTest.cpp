// Every documented tolerance comparison at exactly its threshold and one double either side.
// Each case builds an input whose compared quantity is exactly the double q (the geometry is
// chosen so that the library's rounding cannot move it), and reads the answer the operation
// gives; a comparison "at or below" takes the threshold inside, a strict one outside.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>
#include <norvmath/XYZW.h>

#include "support/Coords.h"
#include "support/Members.h"
#include "support/ScopedTol.h"

using Norv::ERR_FAIL;
using Norv::ERR_OK;
using Norv::ERR_YES;

namespace {

/// An answer that is neither of the two the case expects (an output with a wrong value, or a
/// fixture whose quantity did not come out as q).
constexpr int kOther = -1;

double Math() { return CMT::GetTol().GetMath(); }

/// A unit vector (x, q, 0) that `CVector::Unit` leaves as it is, so that its second component
/// is exactly q: x is the double nearest √(1 − q²) for which x² + q² rounds to a length of 1.
/// The zero vector when there is none near it (the case then answers kOther).
CVector UnitWithY(double q) {
  double x = std::sqrt(1.0 - q * q);
  for (int i = 0; i < 8; ++i) x = std::nextafter(x, 0.0);
  for (int i = 0; i < 16; ++i, x = std::nextafter(x, 2.0)) {
    CVector v(x, q, 0.0);
    v.Unit();
    if (v.m_X == x && v.m_Y == q && v.m_Z == 0.0) return v;
  }
  return CVector(0.0, 0.0, 0.0);
}

/// The same with the component in Z.
CVector UnitWithZ(double q) {
  CVector v = UnitWithY(q);
  return CVector(v.m_X, 0.0, v.m_Y);
}

CLine XAxis() { return CLine(XYZ(), CVector(1.0, 0.0, 0.0)); }
CPlane PlaneZ0() { return CPlane(XYZ(), CVector(0.0, 0.0, 1.0)); }

bool IsUnitAlong(CVector const& d, double x, double y, double z) {
  return std::fabs(d.m_X - x) <= 1e-15 && std::fabs(d.m_Y - y) <= 1e-15 &&
         std::fabs(d.m_Z - z) <= 1e-15;
}

/// The matrix with the given array view.
CMatrix FromArray(double const (&a)[4][4]) { return CMatrix(a); }

/// diag(x, y, z, w) as the array view.
CMatrix Diagonal(double x, double y, double z, double w = 1.0) {
  double const a[4][4] = {{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, w}};
  return FromArray(a);
}

int Inverted(CMatrix m) { return m.Inverse(); }

/// One documented comparison: quantity q against a threshold, inside when q ≤ threshold (or
/// q < threshold when `strict`); `answer(q)` is what the operation gives for an input whose
/// quantity is q, `inside` and `outside` the documented answers.
struct Boundary {
  std::string what;
  std::function<double()> threshold;
  bool strict;
  std::function<int(double)> answer;
  int inside;
  int outside;
};

std::vector<Boundary> Boundaries() {
  return {
      // Two lines whose common normal is (0, 0, 1) and whose second base point lies at height
      // q over the plane of the first along it.
      {"CLine::GetIntPt, |z| <= dist", Dist, false,
       [](double q) {
         XYZ pt = SentinelPt();
         Norv::ERR const code = XAxis().GetIntPt(CLine(XYZ(0, 0, q), CVector(0, 1, 0)), pt);
         return code == ERR_OK && !(pt.m_X == 0 && pt.m_Y == 0 && pt.m_Z == 0) ? kOther : code;
       },
       ERR_OK, ERR_FAIL},
      {"CLine::IsCopln, |z| <= dist", Dist, false,
       [](double q) { return int(XAxis().IsCopln(CLine(XYZ(0, 0, q), CVector(0, 1, 0)))); },
       ERR_YES, ERR_OK},
      // |d1 × d2| is exactly q for the X axis and the unit direction (√(1 − q²), q, 0).
      {"CLine::IsParl, |d1 x d2| <= dist", Dist, false,
       [](double q) {
         CVector const d = UnitWithY(q);
         return d.m_X == 0 ? kOther : int(XAxis().IsParl(CLine(XYZ(100, 1, 0), d)));
       },
       ERR_YES, ERR_OK},
      // Parallel: the distance of the other base point, 1; otherwise the lines meet, 0.
      {"CLine::GetDistToLn, parallel when |d1 x d2| <= dist", Dist, false,
       [](double q) {
         CVector const d = UnitWithY(q);
         double dist = -1.0;
         XAxis().GetDistToLn(CLine(XYZ(100, 1, 0), d), dist);
         if (d.m_X == 0) return kOther;
         return dist == 1.0 ? 1 : dist == 0.0 ? 0 : kOther;
       },
       1, 0},
      {"CLine::GetIntPt, parallel when |d1 x d2| <= dist", Dist, false,
       [](double q) {
         CVector const d = UnitWithY(q);
         XYZ pt;
         return d.m_X == 0 ? kOther : int(XAxis().GetIntPt(CLine(XYZ(100, 1, 0), d), pt));
       },
       ERR_FAIL, ERR_OK},
      {"CLine::IsOn, distance <= dist", Dist, false,
       [](double q) { return int(XAxis().IsOn(XYZ(5, q, 0))); }, ERR_YES, ERR_OK},
      {"CLine::GetPerpPt, the point itself when on the line", Dist, false,
       [](double q) {
         XYZ foot;
         XAxis().GetPerpPt(XYZ(5, q, 0), foot);
         if (foot.m_X == 5 && foot.m_Y == q && foot.m_Z == 0) return 1;
         return foot.m_X == 5 && foot.m_Y == 0 && foot.m_Z == 0 ? 0 : kOther;
       },
       1, 0},
      // On the X axis the perpendicular is (0, 0, −1); off it, from the foot towards the point.
      {"CLine::GetPerpLn, on the line when distance <= dist", Dist, false,
       [](double q) {
         CLine out;
         XAxis().GetPerpLn(XYZ(5, q, 0), out);
         CVector const d = DirOf(out);
         if (IsUnitAlong(d, 0, 0, -1)) return 1;
         return IsUnitAlong(d, 0, 1, 0) ? 0 : kOther;
       },
       1, 0},
      {"CLine::Trans, fails when the moved direction is not above dist", Dist, false,
       [](double q) {
         CLine ln = XAxis();
         return int(ln.Trans(Diagonal(q, 1, 1)));
       },
       ERR_FAIL, ERR_OK},
      {"CLine::IsLegal, |dir| > dist", Dist, false,
       [](double q) {
         CLine ln = XAxis();
         ln.Trans(Diagonal(q, 1, 1));
         return int(ln.IsLegal());
       },
       ERR_OK, ERR_YES},
      // A point behind the start, q from it: within dist of the start it is on the ray.
      {"CRay::GetDistToPt, 0 within dist of the start", Dist, false,
       [](double q) {
         double dist = -1.0;
         Norv::ERR const code = CRay(XYZ(), CVector(1, 0, 0)).GetDistToPt(XYZ(-q, 0, 0), dist);
         if (code == ERR_OK && dist == 0.0) return 1;
         return code == ERR_FAIL && dist == q ? 0 : kOther;
       },
       1, 0},
      {"CRay::IsOn, distance <= dist", Dist, false,
       [](double q) { return int(CRay(XYZ(), CVector(1, 0, 0)).IsOn(XYZ(5, q, 0))); }, ERR_YES,
       ERR_OK},
      // |(a, b, c)| = q: at or below dist the plane is degenerate, all coefficients 0.
      {"CPlane(a, b, c, d), degenerate when |(a, b, c)| <= dist", Dist, false,
       [](double q) {
         XYZW const c = CoefOf(CPlane(q, 0, 0, 5));
         if (c.m_X == 0 && c.m_Y == 0 && c.m_Z == 0 && c.m_W == 0) return 1;
         return c.m_X == 1 && c.m_Y == 0 && c.m_Z == 0 && c.m_W == 5 / q ? 0 : kOther;
       },
       1, 0},
      {"CPlane::IsParl(line), |dir . n| < dist", Dist, true,
       [](double q) {
         CVector const d = UnitWithZ(q);
         return d.m_X == 0 ? kOther : int(PlaneZ0().IsParl(CLine(XYZ(0, 0, 2), d)));
       },
       ERR_YES, ERR_OK},
      {"CPlane::IsParl(ray), |dir . n| < dist", Dist, true,
       [](double q) {
         CVector const d = UnitWithZ(q);
         return d.m_X == 0 ? kOther : int(PlaneZ0().IsParl(CRay(XYZ(0, 0, 2), d)));
       },
       ERR_YES, ERR_OK},
      {"CPlane::GetDistTo(line), only when |dir . n| < dist", Dist, true,
       [](double q) {
         CVector const d = UnitWithZ(q);
         double dist = -1.0;
         Norv::ERR const code = PlaneZ0().GetDistTo(CLine(XYZ(0, 0, 2), d), dist);
         if (d.m_X == 0 || (code == ERR_OK && dist != 2.0)) return kOther;
         return int(code);
       },
       ERR_OK, ERR_FAIL},
      {"CPlane::GetInsctPt, fails when |den| < dist", Dist, true,
       [](double q) {
         CVector const d = UnitWithZ(q);
         XYZ pt;
         return d.m_X == 0 ? kOther : int(PlaneZ0().GetInsctPt(CLine(XYZ(0, 0, 2), d), pt));
       },
       ERR_FAIL, ERR_OK},
      {"CPlane::IsOn(point), |value| < dist", Dist, true,
       [](double q) { return int(PlaneZ0().IsOn(XYZ(3, 4, q))); }, ERR_YES, ERR_OK},
      {"CPlane::IsPerp(plane), |n1 . n2| < dist", Dist, true,
       [](double q) {
         CVector const n = UnitWithZ(q);
         return n.m_X == 0 ? kOther : int(PlaneZ0().IsPerp(CPlane(XYZ(), n)));
       },
       ERR_YES, ERR_OK},
      {"CVector::GetAngTo, fails for a vector shorter than dist", Dist, true,
       [](double q) {
         double ang = 0.0;
         return int(CVector(q, 0, 0).GetAngTo(CVector(0, 1, 0), ang));
       },
       ERR_FAIL, ERR_OK},
      {"CMatrix::InitToVecRotMat, fails for a vector shorter than dist", Dist, true,
       [](double q) {
         CMatrix m;
         Norv::ERR const from = m.InitToVecRotMat(CVector(q, 0, 0), CVector(0, 0, 1));
         Norv::ERR const to = m.InitToVecRotMat(CVector(0, 0, 1), CVector(0, q, 0));
         return from == to ? int(from) : kOther;
       },
       ERR_FAIL, ERR_OK},
      // The elimination: diag(1, 1, q) has determinant exactly q and pivots 1, 1, q, 1.
      {"CMatrix::Inverse, fails when |det| < math (elimination)", Math, true,
       [](double q) { return Inverted(Diagonal(1, 1, q)); }, ERR_FAIL, ERR_OK},
      // A well-conditioned block, which takes the closed form: determinant exactly q.
      {"CMatrix::Inverse, fails when |det| < math (closed form)", Math, true,
       [](double q) { return Inverted(Diagonal(0x1p-13, 0x1p-13, q * 0x1p26)); }, ERR_FAIL, ERR_OK},
      // Pivots 2^14, 1, 1 and q (the corner), determinant 2^14·q above math.
      {"CMatrix::Inverse, fails when a pivot is below math * 0.0001",
       [] { return Math() * 0.0001; }, true,
       [](double q) { return Inverted(Diagonal(0x1p14, 1, 1, q)); }, ERR_FAIL, ERR_OK},
      {"CLine::IsPerp, |d1 . d2| <= 1000 * dist", [] { return 1000.0 * Dist(); }, false,
       [](double q) {
         CVector const d = UnitWithY(q);
         CVector const across(d.m_Y, d.m_X, 0.0);  // (q, √(1 − q²), 0): dot with X is q
         return d.m_X == 0 ? kOther : int(XAxis().IsPerp(CLine(XYZ(), across)));
       },
       ERR_YES, ERR_OK},
      {"XYZ / d, the infinite point when |d| < dist", Dist, true,
       [](double q) {
         XYZ const r = XYZ(1, 2, 3) / q;
         double const inf = CMT::GetInfinite();
         if (r.m_X == inf && r.m_Y == inf && r.m_Z == inf) return 1;
         return r.m_X == 1 / q ? 0 : kOther;
       },
       1, 0},
      {"CVector::IsSame, |dx| < dist", Dist, true,
       [](double q) { return int(CVector(1, q, 0).IsSame(CVector(1, 0, 0))); }, ERR_YES, ERR_OK},
      {"CVector::IsParl, |a x b| <= dist", Dist, false,
       [](double q) { return int(CVector(1, 0, 0).IsParl(CVector(1, q, 0))); }, ERR_YES, ERR_OK},
      {"CVector::IsPerp, |a . b| <= 1000 * dist", [] { return 1000.0 * Dist(); }, false,
       [](double q) { return int(CVector(1, 0, 0).IsPerp(CVector(q, 1, 0))); }, ERR_YES, ERR_OK},
      {"CVector::Unit, fails when |v| <= math", Math, false,
       [](double q) {
         CVector v(0, 0, q);
         return int(v.Unit());
       },
       ERR_FAIL, ERR_OK},
      {"CVector::SetLength, no direction when |v| <= math", Math, false,
       [](double q) {
         CVector v(0, 0, q);
         v.SetLength(2.0);
         if (v.m_X == 0 && v.m_Y == 0 && v.m_Z == 0) return 1;
         return v.m_Z == 2.0 ? 0 : kOther;
       },
       1, 0},
      {"CMatrix::IsUnit, every element within math", Math, false,
       [](double q) {
         double const a[4][4] = {{1, q, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
         return int(FromArray(a).IsUnit());
       },
       ERR_YES, ERR_OK},
      {"CMatrix::IsSame, every element within math", Math, false,
       [](double q) {
         double const a[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {q, 0, 0, 1}};
         return int(FromArray(a).IsSame(CMatrix()));
       },
       ERR_YES, ERR_OK},
      {"CMatrix::IsOnlyMove, rows 0-2 within math", Math, false,
       [](double q) {
         double const a[4][4] = {{1, 0, 0, 0}, {0, 1, 0, q}, {0, 0, 1, 0}, {7, 8, 9, 1}};
         return int(FromArray(a).IsOnlyMove());
       },
       ERR_YES, ERR_OK},
      {"CMatrix::InitToScaleMat, fails when s <= dist", Dist, false,
       [](double q) {
         CMatrix m;
         return int(m.InitToScaleMat(XYZ(1, 2, 3), q));
       },
       ERR_FAIL, ERR_OK},
      {"CMatrix::SetScale, the identity when s <= dist", Dist, false,
       [](double q) {
         CMatrix m;
         m.SetScale(q);
         double a[4][4];
         m.Get2DArray(a);
         return a[0][0] == 1.0 ? 1 : a[0][0] == q ? 0 : kOther;
       },
       1, 0},
      {"CMatrix::GetRotZAng, a component below math is zero", Math, true,
       [](double q) {
         double const a[4][4] = {{1, q, 0, 0}, {-q, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
         double ang = -1.0;
         FromArray(a).GetRotZAng(&ang);
         return ang == 0.0 ? 1 : ang > 0.0 && ang < 2 * q ? 0 : kOther;
       },
       1, 0},
      // |y.y| below dist: the test is on y.x + x.y = q.
      {"CMatrix::GetScale, a turn and a uniform scale when |d| < dist", Dist, true,
       [](double q) {
         double const a[4][4] = {{0, 0, 0, 0}, {q, 0, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}};
         double const s = FromArray(a).GetScale();
         return s == 3.0 ? 1 : s == 1.0 ? 0 : kOther;
       },
       1, 0},
  };
}

/// The distance tolerances the table runs under: the default, a power of two, a coarse one
/// (1000 × dist stays below 1, so that a unit dot product can reach it).
std::vector<double> Tolerances() { return {1e-6, 0x1p-20, 1e-4}; }

TEST(ToleranceBoundary, EachComparisonDecidesAtItsThresholdInItsDocumentedSense) {
  for (double const dist : Tolerances()) {
    ScopedTol const tol(dist);
    for (Boundary const& b : Boundaries()) {
      double const t = b.threshold();
      SCOPED_TRACE(b.what + " with dist " + std::to_string(dist));
      EXPECT_EQ(b.answer(Below(t)), b.inside) << "one double below";
      EXPECT_EQ(b.answer(t), b.strict ? b.outside : b.inside) << "at the threshold";
      EXPECT_EQ(b.answer(Above(t)), b.outside) << "one double above";
    }
  }
}

}  // namespace
