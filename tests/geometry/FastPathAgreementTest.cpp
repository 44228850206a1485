// Fast paths against the slower answers they stand for, over inputs built at the limits of the
// arguments that let them stand in: the closed-form inverse against the documented elimination,
// the foot's quick "surely off" test against the on-the-line decision, the short common normal
// of unit directions against exact arithmetic for directions of other lengths, and the angle's
// switch between acos and asin against the exact angle over the whole range.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/AccuracyTally.h"
#include "support/Elimination.h"
#include "support/Exact.h"
#include "support/Members.h"
#include "support/ScopedTol.h"
#include "support/SeededInputs.h"

namespace {

/// The rigid motion with rows u·s, v·s, w·s (an orthonormal frame from two directions) and the
/// translation t: an affine matrix whose block has the condition of a rotation.
CMatrix Motion(CVector const& along, CVector const& other, double s, CVector const& t) {
  CVector u = along;
  u.Unit();
  CVector v = u.Cross(other);
  v.Unit();
  CVector const w = u.Cross(v);
  double const a[4][4] = {{u.m_X * s, u.m_Y * s, u.m_Z * s, 0},
                          {v.m_X * s, v.m_Y * s, v.m_Z * s, 0},
                          {w.m_X * s, w.m_Y * s, w.m_Z * s, 0},
                          {t.m_X, t.m_Y, t.m_Z, 1}};
  return CMatrix(a);
}

/// The block diag(k, 1, 1) after a turn, with translation t: b³/|det| is k² for k ≥ 1, so k = 4
/// is where the closed form's conditioning bound b³ ≤ 16·|det| ends.
CMatrix Stretched(double k, CVector const& t) {
  double const c = 0.6, s = 0.8;
  double const a[4][4] = {
      {k * c, k * s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {t.m_X, t.m_Y, t.m_Z, 1}};
  return CMatrix(a);
}

void ExpectInverseDecidesAsElimination(CMatrix const& m, std::string const& what) {
  bool const want = elimination::Inverts(m);
  CMatrix inverse(m);
  EXPECT_EQ(inverse.Inverse() == Norv::ERR_OK, want) << what;
}

// The closed form answers for the elimination only while its bound proves every pivot above
// the threshold: a translation τ makes the last pivot about 1/τ, which the bound must see
// through its (1 + τ)·7b² term. Translations run across both the closed form's limit (near
// 1 / (112·pivot threshold)) and the elimination's (1 / pivot threshold), for blocks scaled
// from 1e-3 to 1e3 and blocks at the end of the conditioning bound.
TEST(FastPathAgreement, InverseSucceedsExactlyWhereTheEliminationDoes) {
  SeededInputs random(23);
  for (double const dist : {1e-6, 0.1, 1e-3}) {
    ScopedTol const tol(dist);
    double const pivotTol = CMT::GetTol().GetMath() * 0.0001;
    // The two limits, and a decade either side of each in steps of 10^(1/8).
    std::vector<double> taus;
    for (double const limit : {1.0 / (112.0 * pivotTol), 1.0 / pivotTol}) {
      for (int k = -8; k <= 8; ++k) taus.push_back(limit * std::pow(10.0, k / 8.0));
    }
    for (double const tau : taus) {
      for (double const s : {1e-3, 1.0, 1e3}) {
        CVector const dir = random.UnitDirection();
        ExpectInverseDecidesAsElimination(
            Motion(dir, random.Direction(), s, dir * tau),
            "motion, scale " + std::to_string(s) + ", translation " + std::to_string(tau));
      }
      for (double const k : {3.9, 4.0, 4.1}) {
        ExpectInverseDecidesAsElimination(Stretched(k, CVector(tau, 0, 0)),
                                          "stretch " + std::to_string(k));
      }
      ExpectInverseDecidesAsElimination(
          Motion(CVector(1, 0, 0), CVector(0, 1, 0), 1.0, CVector(tau, 0, 0)),
          "translation " + std::to_string(tau));
    }
    // Uniform scales whose determinant s³ runs across the determinant threshold.
    double const cube = std::cbrt(CMT::GetTol().GetMath());
    for (int k = -20; k <= 20; ++k) {
      double const s = cube * (1.0 + k * 1e-3);
      ExpectInverseDecidesAsElimination(
          Motion(random.UnitDirection(), random.Direction(), s, random.Vector()),
          "scale " + std::to_string(s));
    }
    // Anything: rotations, log-uniform scales and translations in random directions.
    for (int i = 0; i < 2000; ++i) {
      double const s = std::pow(10.0, random.Uniform(-4.0, 4.0));
      double const tau = std::pow(10.0, random.Uniform(0.0, 17.0));
      CVector const t = random.UnitDirection() * tau;
      ExpectInverseDecidesAsElimination(Motion(random.UnitDirection(), random.Direction(), s, t),
                                        "random " + std::to_string(i));
    }
  }
}

/// `d` scaled by `s` as a line moved by a scaling holds it: the direction is not normalised.
CLine Scaled(XYZ const& b, CVector const& d, double s) {
  CLine ln(b, d);
  double const a[4][4] = {{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1}};
  ln.Trans(CMatrix(a));
  ln.SetPt(b);
  return ln;
}

/// The point b + t·d + r·n of the line through b along unit d, n a unit vector across it.
XYZ Near(XYZ const& b, CVector const& d, CVector const& n, double t, double r) {
  CVector const off = d * t + n * r;
  return XYZ(b.m_X + off.m_X, b.m_Y + off.m_Y, b.m_Z + off.m_Z);
}

/// The foot of a point that `IsOn` accepts is the point itself; the foot of any other goes to
/// the tally against the exact foot, at the size of the input (far along the line it may round
/// to the point too).
void ExpectFootAgreesWithIsOn(CLine const& ln, XYZ const& p, Tally& tally,
                              std::string const& what) {
  XYZ foot;
  ln.GetPerpPt(p, foot);
  if (ln.IsOn(p) == Norv::ERR_YES) {
    EXPECT_TRUE(foot.m_X == p.m_X && foot.m_Y == p.m_Y && foot.m_Z == p.m_Z) << what;
    return;
  }
  XYZ const b = PtOf(ln);
  double const size =
      std::fmax(std::fmax(std::fabs(p.m_X), std::fmax(std::fabs(p.m_Y), std::fabs(p.m_Z))),
                std::fmax(std::fabs(b.m_X), std::fmax(std::fabs(b.m_Y), std::fabs(b.m_Z))));
  tally.Distance(exact::Foot(b, DirOf(ln), p).MaxDiff(foot), size);
}

// The quick test proves a point off the line from |v|² − t·(v·d) less 2^-48·|v|², which
// decides only while that margin stays below the square of the distance (for a point about a
// tolerance off, up to t near 2^24 times the tolerance), and for a direction that counts as unit
// (|d|² within 2^-30 of 1, where 1/|d|² is taken as 2 − |d|²): the points lie within a few parts
// in a thousand of the tolerance from the line, at parameters across that limit and far beyond
// it (where the rounding of the point itself moves it by more than the tolerance), on lines
// whose direction is of unit length, just inside that band, just outside it or far from it.
TEST(FastPathAgreement, TheFootIsThePointItselfExactlyWhenItIsOnTheLine) {
  // A point 2e11 along a line through the origin, 7.7e-7 from it after rounding.
  CLine const far(XYZ(), CVector(-0.08341278364833811, -0.39073580766644744, 0.91671578808880816));
  Tally tally;
  ExpectFootAgreesWithIsOn(far, XYZ(-16226294555.750341, -76009863612.807373, 178328785479.06097),
                           tally, "far along the line");
  SeededInputs random(230);
  for (double const dist : {1e-6, 1e-3}) {
    ScopedTol const tol(dist);
    double const limit = dist * 0x1p24;
    for (double const t : {limit * (1 - 0x1p-8), limit, limit * (1 + 0x1p-8), 4 * limit,
                           dist * 0x1p40, 1e10, 1e11, 2e11, 1e12}) {
      for (int i = 0; i < 500; ++i) {
        CVector const d = random.UnitDirection();
        XYZ const b = random.Point(10.0);
        CVector n = d.Cross(random.UnitDirection());
        n.Unit();
        double const r = dist * (1.0 + random.Uniform(-4e-3, 4e-3));
        double const sign = random.Uniform() < 0 ? -1.0 : 1.0;
        double const lengths[] = {1.0, 1.0 + 0x1p-32, 1.0 - 0x1p-32, 1.0 + 0x1p-30, 1.0 + 0x1p-12};
        CLine const ln = Scaled(b, d, lengths[i % 5]);
        ExpectFootAgreesWithIsOn(ln, Near(b, DirOf(ln), n, sign * t, r), tally,
                                 "t " + std::to_string(t) + ", case " + std::to_string(i));
      }
    }
  }
  ExpectWithinGoal("foot of the perpendicular", 1.0, tally);
}

/// The line's protected helpers, for the tests that hold them against their slow forms.
struct LineHelpers : CLine {
  using CLine::IsUnitSquare;
};

// The unit-length test on the bits answers |dd − 1| ≤ 2^-30 at both ends of the band, one ulp
// either side of them, and for the values where the bits are not ordered as the doubles.
TEST(FastPathAgreement, TheUnitLengthTestOnTheBitsIsTheComparisonOfTheDoubles) {
  double const inf = std::numeric_limits<double>::infinity();
  for (double const end : {1.0 - 0x1p-30, 1.0 + 0x1p-30, 1.0}) {
    for (double const dd : {std::nextafter(end, 0.0), end, std::nextafter(end, 2.0)}) {
      EXPECT_EQ(LineHelpers::IsUnitSquare(dd), std::fabs(dd - 1.0) <= 0x1p-30) << dd;
    }
  }
  for (double const dd : {0.0, -0.0, -1.0, 0.5, 2.0, inf, -inf, std::nan("")}) {
    EXPECT_FALSE(LineHelpers::IsUnitSquare(dd)) << dd;
  }
}

// Where |v|² overflows the quick test must not pass (its bound is then NaN): the foot of the
// first point, huge but finite, lies beyond the largest double and is refused, the output
// untouched; the second, across the line from the base point, has that point as its foot.
TEST(FastPathAgreement, TheFootOfAPointWhoseSquaresOverflowIsRefusedWhenNotFinite) {
  double const r = std::sqrt(0.5);
  CLine const ln(XYZ(1.5e308, 0.0, 0.0), CVector(r, r, 0.0));
  XYZ foot(1.0, 2.0, 3.0);
  EXPECT_EQ(ln.GetPerpPt(XYZ(1.7e308, 1.7e308, 0.0), foot), Norv::ERR_FAIL);
  EXPECT_TRUE(foot.m_X == 1.0 && foot.m_Y == 2.0 && foot.m_Z == 3.0);
  // v = (−1.5e308, 1.5e308, 0) is across the line: its foot is the base point, t ≈ 0.
  ASSERT_EQ(ln.GetPerpPt(XYZ(0.0, 1.5e308, 0.0), foot), Norv::ERR_OK);
  EXPECT_LT(std::fabs(foot.m_X - 1.5e308), 1e293);
  EXPECT_LT(std::fabs(foot.m_Y), 1e293);
}

// Two unit directions give their cross product as d1 × (d2 ∓ d1), short and accurate; a
// direction of another length (a line moved by a scaling) must take the exact products, or the
// difference keeps a part along d1 that cancels. Nearly parallel lines with a fine tolerance,
// one or both directions of length 1 + 2^-22 or 1 − 2^-22, against the exact distance and the
// exact parallel decision.
TEST(FastPathAgreement, NearlyParallelLinesOfAnyDirectionLengthAgreeWithExactArithmetic) {
  ScopedTol const tol(1e-12);
  SeededInputs random(2302);
  double const lengths[][2] = {{1.0, 1.0},
                               {1.0 + 0x1p-22, 1.0},
                               {1.0, 1.0 + 0x1p-22},
                               {1.0 + 0x1p-22, 1.0 - 0x1p-22},
                               {1.0 + 0x1p-22, 1.0 + 0x1p-22}};
  for (auto const& len : lengths) {
    Tally tally;  // for these two lengths
    for (double const angle : {1e-12, 3e-12, 1e-11, 1e-10, 1e-9, 1e-7, 1e-5}) {
      for (int i = 0; i < 40; ++i) {
        CVector const d1 = random.UnitDirection();
        CVector across = d1.Cross(random.UnitDirection());
        across.Unit();
        CVector const d2 = d1 * std::cos(angle) + across * std::sin(angle);
        XYZ const b1 = random.Point(10.0);
        XYZ const b2 = random.Point(10.0);
        CLine const first = Scaled(b1, d1, len[0]);
        CLine const second = Scaled(b2, d2, len[1]);
        CVector const e1 = DirOf(first);
        CVector const e2 = DirOf(second);
        Exact const normal = ExactVec(e1).Cross(ExactVec(e2)).Length();
        double const gap = std::fabs((normal - Exact(1e-12)).ToDouble());
        if (!(gap > 16.0 * kEps * 1e-12)) continue;  // within rounding of the decision
        bool const parallel = normal <= Exact(1e-12);
        tally.Decision(first.IsParl(second) == Norv::ERR_YES, normal, 1e-12, 1e-12);
        double dist = -1.0;
        first.GetDistToLn(second, dist);
        Exact const want =
            parallel ? exact::DistToLine(b1, e1, b2) : exact::DistBetweenSkewLines(b1, e1, b2, e2);
        tally.Distance(std::fabs((Exact(dist) - want).ToDouble()), 40.0);
      }
    }
    ExpectWithinGoal("nearly parallel lines", 40.0, tally);
  }
}

/// The angle of a and b to the tally, against the exact angle of the doubles they hold.
void TallyAngle(CVector const& a, CVector const& b, Tally& tally) {
  double got = -1.0;
  EXPECT_EQ(a.GetAngTo(b, got), Norv::ERR_OK);
  tally.Angle(got, exact::Angle(a, b));
}

// The angle is acos of the cosine away from ±1 and asin of the sine near it; whichever is
// taken, the error stays within a few ulps. Cosines on a fine grid over [−1, 1], at and next to
// the switch, and angles near 0 and π, for vectors of lengths 1e-3 to 1e3.
TEST(FastPathAgreement, TheAngleIsWithinAFewUlpsAcrossTheWholeRange) {
  Tally reported;  // a cosine of −0.101
  TallyAngle(CVector(0.6841679589991061, 0.89656200500685124, -0.20402447978437599),
             CVector(0.96791811214376189, -0.85623674825503238, 0.22842479780152014), reported);
  ExpectWithinGoal("angle of the reported vectors", 1.0, reported);
  Tally tally;
  std::vector<double> cosines;
  for (int k = -400; k <= 400; ++k) cosines.push_back(k / 400.0);
  for (double const c : {0.7, -0.7}) {
    for (double const e : {-1e-9, -1e-15, 0.0, 1e-15, 1e-9}) cosines.push_back(c + e);
  }
  for (double const t : {1e-12, 1e-8, 1e-4}) {
    cosines.push_back(std::cos(t));
    cosines.push_back(-std::cos(t));
  }
  SeededInputs random(2303);
  for (double const c : cosines) {
    for (int i = 0; i < 4; ++i) {
      CVector const a = random.UnitDirection();
      CVector across = a.Cross(random.UnitDirection());
      across.Unit();
      double const la = std::pow(10.0, random.Uniform(-3.0, 3.0));
      double const lb = std::pow(10.0, random.Uniform(-3.0, 3.0));
      CVector const b = (a * c + across * std::sqrt(std::fmax(0.0, 1.0 - c * c))) * lb;
      TallyAngle(a * la, b, tally);
    }
  }
  ExpectWithinGoal("angle over the whole range", 1.0, tally);
}

}  // namespace
