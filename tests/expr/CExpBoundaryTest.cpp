// The evaluator's documented checks at exactly their thresholds and one double either side: the
// domain checks of sqrt, log, log10 and of the divisor of "/" and "%" (all strict), the ends of
// asin and acos and the poles of tan (between the two neighbouring doubles where the documented
// test changes its answer), and the equality tolerance of the conditions (strict). The value
// under test is a variable, so that the text itself never changes.

#include <norvmath/CExp.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

double Above(double x) { return std::nextafter(x, INFINITY); }
double Below(double x) { return std::nextafter(x, -INFINITY); }

/// The code of `text` with x = `value`.
int CodeWith(char const* text, double value) {
  CExp exp;
  exp.AddValueTable('v', "x", "", value, true);
  double result = 0.0;
  return exp.CalExp(text, &result);
}

/// Whether the condition `cond` holds with x = `value`.
bool HoldsWith(char const* cond, double value) {
  CExp exp;
  exp.AddValueTable('v', "x", "", value, true);
  return exp.IsBoolTrue(cond);
}

// Refused when x is below the threshold (strictly): the threshold itself is accepted.
TEST(CExpBoundary, DomainChecksRefuseOnlyBelowTheirThreshold) {
  struct Case {
    char const* text;
    double threshold;  // on x, or on |x| for a divisor
    int code;
  };
  Case const cases[] = {
      {"sqrt(x)", -1e-10, 7}, {"log(x)", 1e-10, 8}, {"log10(x)", 1e-10, 8}, {"1/x", 1e-8, 9},
      {"1/-x", 1e-8, 9},      {"7%x", 1e-8, 9},     {"7%-x", 1e-8, 9},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CodeWith(c.text, Below(c.threshold)), c.code) << "one double below";
    EXPECT_EQ(CodeWith(c.text, c.threshold), 0) << "at the threshold";
    EXPECT_EQ(CodeWith(c.text, Above(c.threshold)), 0) << "one double above";
  }
}

// Two values count as equal when their difference is below 1e-5 (strictly).
TEST(CExpBoundary, ConditionsTakeValuesAsEqualOnlyBelowTheTolerance) {
  char const* const conds[] = {"x=0", "x==0", "x<=0", "0>=x", "0=x"};
  for (char const* cond : conds) {
    SCOPED_TRACE(cond);
    EXPECT_TRUE(HoldsWith(cond, Below(1e-5))) << "one double below";
    EXPECT_FALSE(HoldsWith(cond, 1e-5)) << "at the tolerance";
    EXPECT_FALSE(HoldsWith(cond, Above(1e-5))) << "one double above";
  }
}

/// The neighbouring doubles x1 < x2 near `start` where `refused` changes its answer.
std::pair<double, double> Edge(double start, std::function<bool(double)> const& refused) {
  double x = start;
  for (int i = 0; i < 8; ++i) x = Below(x);
  for (int i = 0; i < 16; ++i, x = Above(x)) {
    if (refused(x) != refused(Above(x))) return {x, Above(x)};
  }
  ADD_FAILURE() << "no edge near " << start;
  return {start, start};
}

// asin and acos: code 6 when x + 1 < 1e-10 or x − 1 > −1e-10 (the ends themselves refused);
// tan in degrees: code 5 when | |x| − 90 | < 1e-5 or | |x| − 270 | < 1e-5. Each edge between
// two neighbouring doubles, on both sides of each end and pole.
TEST(CExpBoundary, TheEndsOfAsinAndAcosAndThePolesOfTanAreWhereDocumented) {
  auto const arcRefused = [](double x) { return x + 1 < 1e-10 || x - 1 > -1e-10; };
  auto const tanRefused = [](double x) {
    return std::fabs(std::fabs(x) - 90) < 1e-5 || std::fabs(std::fabs(x) - 270) < 1e-5;
  };
  struct Case {
    char const* text;
    double start;
    std::function<bool(double)> refused;
    int code;
  };
  Case const cases[] = {
      {"asin(x)", 1 - 1e-10, arcRefused, 6},  {"asin(x)", -1 + 1e-10, arcRefused, 6},
      {"acos(x)", 1 - 1e-10, arcRefused, 6},  {"acos(x)", -1 + 1e-10, arcRefused, 6},
      {"tan(x)", 90 - 1e-5, tanRefused, 5},   {"tan(x)", 90 + 1e-5, tanRefused, 5},
      {"tan(x)", -90 + 1e-5, tanRefused, 5},  {"tan(x)", 270 - 1e-5, tanRefused, 5},
      {"tan(x)", -270 - 1e-5, tanRefused, 5},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " near " + std::to_string(c.start));
    std::pair<double, double> const edge = Edge(c.start, c.refused);
    for (double const x : {edge.first, edge.second}) {
      EXPECT_EQ(CodeWith(c.text, x), c.refused(x) ? c.code : 0) << x;
    }
  }
  EXPECT_EQ(CodeWith("asin(x)", 1.0), 6);
  EXPECT_EQ(CodeWith("acos(x)", -1.0), 6);
  EXPECT_EQ(CodeWith("tan(x)", 90.0), 5);
}

}  // namespace
