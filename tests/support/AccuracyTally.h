#ifndef NORVMATH_TESTS_SUPPORT_ACCURACYTALLY_H
#define NORVMATH_TESTS_SUPPORT_ACCURACYTALLY_H

// The record of one operation of the accuracy tests at one scale, against exact arithmetic.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/Exact.h"
#include "support/SeededInputs.h"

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

/// The inputs every accuracy table draws at one model size S; each table's `Draw` adds its own.
class ScaledDraw {
public:
  ScaledDraw(std::uint32_t seed, double scale) : m_Random(seed), m_Scale(scale) {}

  double Scale() const { return m_Scale; }
  double Uniform(double lo, double hi) { return m_Random.Uniform(lo, hi); }
  int Index(int count) { return m_Random.Index(count); }
  /// A point of the cube of half-size extent·S.
  XYZ Point(double extent) { return m_Random.Point(extent * m_Scale); }
  CVector Unit() { return m_Random.UnitDirection(); }
  /// A unit vector perpendicular to `d`.
  CVector Across(CVector const& d) {
    for (;;) {
      CVector c = d.Cross(m_Random.UnitDirection());
      if (c.Unit() == Norv::ERR_OK) return c;
    }
  }

protected:
  SeededInputs m_Random;
  double m_Scale;
};

/// An operation of an accuracy table: its name, and the run that draws its inputs from a `Draw`
/// and records its errors and decisions in a tally.
template <class Draw>
struct AccuracyOperation {
  char const* name;
  std::function<void(Draw&, Tally&)> run;
};

/// One row of an accuracy table: the operation at place `op`, named `name`, at model size
/// `scale`.
struct AccuracyCase {
  int op;
  double scale;
  char const* name;
};

inline void PrintTo(AccuracyCase const& c, std::ostream* os) {
  *os << c.name << " at S = " << c.scale;
}

/// Every operation of `ops` at the model sizes 1, 1e2, 1e3, 1e4 and 1e5.
template <class Draw>
std::vector<AccuracyCase> CasesAtEveryScale(std::vector<AccuracyOperation<Draw>> const& ops) {
  std::vector<AccuracyCase> cases;
  for (int op = 0; op < static_cast<int>(ops.size()); ++op) {
    for (double const scale : {1.0, 1e2, 1e3, 1e4, 1e5}) {
      cases.push_back({op, scale, ops[static_cast<std::size_t>(op)].name});
    }
  }
  return cases;
}

/// The test name of a case: its operation's name, then "_S1eK" for the model size 10^K.
inline std::string AccuracyCaseName(::testing::TestParamInfo<AccuracyCase> const& param) {
  return std::string(param.param.name) + "_S1e" +
         std::to_string(std::lround(std::log10(param.param.scale)));
}

/// Runs the case's operation of `ops` at its model size on inputs drawn from a seed of its own
/// (`seedBase` keeps the seeds of two tables apart), and expects the goal.
template <class Draw>
void ExpectCaseWithinGoal(std::vector<AccuracyOperation<Draw>> const& ops, AccuracyCase const& c,
                          std::uint32_t seedBase) {
  AccuracyOperation<Draw> const& op = ops[static_cast<std::size_t>(c.op)];
  Draw in(static_cast<std::uint32_t>(seedBase + 1000 * c.op + std::log10(c.scale)), c.scale);
  Tally tally;
  op.run(in, tally);
  ExpectWithinGoal(op.name, c.scale, tally);
}

#endif
