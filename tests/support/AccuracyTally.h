#ifndef NORVMATH_TESTS_SUPPORT_ACCURACYTALLY_H
#define NORVMATH_TESTS_SUPPORT_ACCURACYTALLY_H

// The record of one operation of the accuracy tests at one scale, against exact arithmetic.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/Exact.h"

constexpr double kEps = DBL_EPSILON;

/// What one operation at one scale came to: its worst error as a fraction of the goal (at most
/// 1 meets it), the worst error for the record (in units of ε·S for lengths, of ε for angles),
/// and the tolerance decisions taken outside the band of rounding, with those that went the
/// wrong way.
struct Tally {
  double worstShare = 0.0;
  double worstEpsS = 0.0;
  int decided = 0;
  int wrong = 0;
  int measured = 0;

  /// An error `err` against the goal 16 ε·S.
  void Distance(double err, double scale) {
    Share(err / (16.0 * kEps * scale));
    worstEpsS = std::fmax(worstEpsS, err / (kEps * scale));
  }
  /// An angle `got` against the goal: within 16 ε absolute or 4 ulps of the exact angle.
  void Angle(double got, Exact const& exact) {
    double const want = exact.ToDouble();
    double const err = std::fabs((Exact(got) - exact).ToDouble());
    double const ulp = std::nextafter(std::fabs(want), INFINITY) - std::fabs(want);
    Share(std::fmin(err / (16.0 * kEps), err / (4.0 * ulp)));
    worstEpsS = std::fmax(worstEpsS, err / kEps);
  }
  /// A unit direction `got` against the goal: every component within 16 ε of the exact one.
  void Direction(CVector const& got, ExactVec const& exact) {
    double const err = exact.MaxDiff(XYZ(got.m_X, got.m_Y, got.m_Z));
    Share(err / (16.0 * kEps));
    worstEpsS = std::fmax(worstEpsS, err / kEps);
  }
  void Share(double share) {
    ++measured;
    worstShare = std::fmax(worstShare, share);
  }
  /// The answer `yes` to "quantity ≤ tol" (or < tol, when `strict`), against the exact quantity;
  /// counted only outside 16 ε·L of the tolerance.
  void Decision(bool yes, Exact const& exact, double tol, double length, bool strict = false) {
    double const gap = std::fabs((exact - Exact(tol)).ToDouble());
    if (!(gap > 16.0 * kEps * length)) return;
    ++decided;
    bool const truth = strict ? exact < Exact(tol) : exact <= Exact(tol);
    if (yes != truth) ++wrong;
  }
};

/// Prints the tally of `name` at `scale` when NORVMATH_ACCURACY_REPORT is set, and checks it:
/// within the goal, no wrong decision, and something measured or decided.
inline void ExpectWithinGoal(char const* name, double scale, Tally const& tally) {
  if (std::getenv("NORVMATH_ACCURACY_REPORT") != nullptr) {
    std::printf("%-36s S=%-6g worst %.3g eps(*S) (%.3g of goal), %d/%d decisions wrong\n", name,
                scale, tally.worstEpsS, tally.worstShare, tally.wrong, tally.decided);
  }
  EXPECT_LE(tally.worstShare, 1.0) << "worst error " << tally.worstEpsS << " eps*S";
  EXPECT_EQ(tally.wrong, 0) << "of " << tally.decided << " decisions";
  EXPECT_GT(tally.measured + tally.decided, 0);
}

#endif
