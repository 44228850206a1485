// The two readings side by side: the documented one with its tolerances and its one-pass
// order, and the strict one, a calculator's arithmetic. Each text is evaluated three times in
// each (read, compiled, run from the cache), which must agree.

#include <norvmath/CExp.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace {

// NaN works as the marker because Expect recognises it with std::isnan; a plain comparison could
// not, since NaN is unequal even to itself. The price is that no row can demand a NaN as its
// result.
constexpr double kAny = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

enum Mode { kDegree, kRadian };

// What one reading must give for one text. The value is compared only after a call that returned
// code 0, so the rows with a failure code carry kAny.
struct Outcome {
  int code;
  double value;  ///< kAny: any value
};

// One row holds both answers to the same text. For 2^2.0000001 the documented reading takes the
// exponent for 2 and gives exactly 4, while the strict one must equal std::pow(2.0, 2.0000001).
struct Case {
  char const* text;
  Mode mode;
  // Tolerances show up here as regions with one answer: 450.000009 lies 0.000009 degrees from the
  // pole at 450 and still gives code 5, while 450.00002 is far enough away to be computed.
  Outcome documented;
  // Code 2 marks a power that could be grouped in two ways, such as 2^3^2. Code 11 marks a value
  // that is not finite, even inside a larger text: 1/huge is 0 in the documented reading but fails
  // here, because huge is infinite.
  Outcome strict;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Case. Without it a failing row would be printed as raw bytes.
void PrintTo(Case const& c, std::ostream* os) {
  *os << '"' << c.text << '"' << (c.mode == kDegree ? " (degrees)" : " (radians)");
}

// Expected values: exact by hand, or the standard power function that the strict reading is
// defined by.
Case const kCases[] = {
    // Powers: no tolerance and no snapping of a small base in the strict reading.
    {"2^2.0000001", kDegree, {0, 4.0}, {0, std::pow(2.0, 2.0000001)}},
    {"10^3.0000009", kDegree, {0, 1000.0}, {0, std::pow(10.0, 3.0000009)}},
    {"0.0000000001^2", kDegree, {0, 0.0}, {0, std::pow(1e-10, 2.0)}},
    {"0.0000000001^-1", kDegree, {10, kAny}, {0, std::pow(1e-10, -1.0)}},
    {"100^0.0000000001", kDegree, {0, 1.0}, {0, std::pow(100.0, 1e-10)}},
    {"(0-2)^2.0000001", kDegree, {0, 4.0}, {10, kAny}},
    {"(0-2)^3", kDegree, {0, -8.0}, {0, -8.0}},
    {"(0-8)^(1/3)", kDegree, {10, kAny}, {10, kAny}},
    {"0^0", kDegree, {0, 1.0}, {0, 1.0}},
    {"0^-1", kDegree, {10, kAny}, {10, kAny}},
    {"0^0.5", kDegree, {0, 0.0}, {0, 0.0}},
    {"2^-1", kDegree, {0, 0.5}, {0, 0.5}},
    // Ambiguous texts: read one way documented, refused strictly.
    {"-2^2", kDegree, {0, 4.0}, {2, kAny}},
    {"2^3^2", kDegree, {0, 64.0}, {2, kAny}},
    {"2*-3^2", kDegree, {0, 18.0}, {2, kAny}},
    {"(-2)^2", kDegree, {0, 4.0}, {0, 4.0}},
    {"-(2^2)", kDegree, {0, -4.0}, {0, -4.0}},
    {"2^(3^2)", kDegree, {0, 512.0}, {0, 512.0}},
    {"+2^2", kDegree, {0, 4.0}, {0, 4.0}},
    {"2^-2", kDegree, {0, 0.25}, {0, 0.25}},
    // Arc sine and cosine on the closed interval, exact angles in degrees.
    {"asin(1)", kDegree, {6, kAny}, {0, 90.0}},
    {"acos(-1)", kDegree, {6, kAny}, {0, 180.0}},
    {"asin(-1)", kDegree, {6, kAny}, {0, -90.0}},
    {"acos(1)", kDegree, {6, kAny}, {0, 0.0}},
    {"asin(0.5)", kDegree, {0, kAny}, {0, 30.0}},
    {"acos(0.5)", kDegree, {0, kAny}, {0, 60.0}},
    {"acos(0)", kDegree, {0, kAny}, {0, 90.0}},
    {"atan(1)", kDegree, {0, kAny}, {0, 45.0}},
    {"asin(1.0000001)", kDegree, {6, kAny}, {6, kAny}},
    {"acos(0-1.0000001)", kDegree, {6, kAny}, {6, kAny}},
    {"asin(1)", kRadian, {6, kAny}, {0, std::asin(1.0)}},
    // Tangent poles at every odd multiple of 90 degrees.
    {"tan(90)", kDegree, {5, kAny}, {5, kAny}},
    {"tan(-270)", kDegree, {5, kAny}, {5, kAny}},
    {"tan(450)", kDegree, {5, kAny}, {5, kAny}},
    {"tan(630)", kDegree, {5, kAny}, {5, kAny}},
    {"tan(0-450)", kDegree, {5, kAny}, {5, kAny}},
    {"tan(3690)", kDegree, {5, kAny}, {5, kAny}},
    {"tan(450.000009)", kDegree, {5, kAny}, {0, kAny}},
    {"tan(450.00002)", kDegree, {0, kAny}, {0, kAny}},
    {"tan(360)", kDegree, {0, kAny}, {0, 0.0}},
    {"tan(45)", kDegree, {0, kAny}, {0, 1.0}},
    {"tan(135)", kDegree, {0, kAny}, {0, -1.0}},
    {"tan(225)", kDegree, {0, kAny}, {0, 1.0}},
    {"tan(180)", kDegree, {0, kAny}, {0, 0.0}},
    {"tan(pi()/2)", kRadian, {5, kAny}, {5, kAny}},
    {"tan(-3*pi()/2)", kRadian, {5, kAny}, {5, kAny}},
    {"tan(5*pi()/2)", kRadian, {5, kAny}, {5, kAny}},
    {"tan(7*pi()/2)", kRadian, {5, kAny}, {5, kAny}},
    {"tan(101*pi()/2)", kRadian, {5, kAny}, {5, kAny}},
    {"tan(1000001*pi()/2)", kRadian, {5, kAny}, {5, kAny}},
    {"tan(5*pi()/2+0.00002)", kRadian, {0, kAny}, {0, kAny}},
    {"tan(90)", kRadian, {0, kAny}, {0, std::tan(90.0)}},
    // Sine and cosine in degrees: exact at multiples of 90, and of 30 where exact in doubles.
    {"sin(180)", kDegree, {0, kAny}, {0, 0.0}},
    {"cos(90)", kDegree, {0, kAny}, {0, 0.0}},
    {"cos(270)", kDegree, {0, kAny}, {0, 0.0}},
    {"sin(270)", kDegree, {0, kAny}, {0, -1.0}},
    {"cos(180)", kDegree, {0, kAny}, {0, -1.0}},
    {"sin(30)", kDegree, {0, kAny}, {0, 0.5}},
    {"sin(150)", kDegree, {0, kAny}, {0, 0.5}},
    {"sin(-30)", kDegree, {0, kAny}, {0, -0.5}},
    {"sin(210)", kDegree, {0, kAny}, {0, -0.5}},
    {"cos(60)", kDegree, {0, kAny}, {0, 0.5}},
    {"cos(120)", kDegree, {0, kAny}, {0, -0.5}},
    {"cos(300)", kDegree, {0, kAny}, {0, 0.5}},
    {"sin(3600030)", kDegree, {0, kAny}, {0, 0.5}},
    {"cos(360*2^60)", kDegree, {0, kAny}, {0, 1.0}},  // whole turns removed exactly
    {"sin(0-360*2^60)", kDegree, {0, kAny}, {0, 0.0}},
    {"sin(360*2^60+30)", kDegree, {0, kAny}, {0, kAny}},
    // Results that are not finite: a code of their own in the strict reading.
    {"10^308*10", kDegree, {0, kInf}, {11, kAny}},
    {"exp(1000)", kDegree, {0, kInf}, {11, kAny}},
    {"0-exp(1000)", kDegree, {0, -kInf}, {11, kAny}},
    {"1/(10^308*10)", kDegree, {0, 0.0}, {11, kAny}},
    {"10^400", kDegree, {0, kInf}, {11, kAny}},
    {"sign(exp(1000)-exp(1000))", kDegree, {0, 0.0}, {11, kAny}},
    {"huge", kDegree, {0, kInf}, {11, kAny}},
    {"1/huge", kDegree, {0, 0.0}, {11, kAny}},
    {"sign(nan)", kDegree, {0, 0.0}, {11, kAny}},
    {"1e308+1e308", kRadian, {0, kInf}, {11, kAny}},
    {"cosh(1000)", kRadian, {0, kInf}, {11, kAny}},
    {"(10^-300)*(10^-300)", kRadian, {0, 0.0}, {0, 0.0}},  // underflow is no failure
};

// Holds no state: Expect builds an evaluator for each reading, so neither a setting nor a cached
// text passes from one row to the next.
class CExpReadings : public ::testing::TestWithParam<Case> {};

// Checks one row under one reading. The evaluator has to live outside the loop, because a new one
// in each round would never meet what the earlier rounds left behind.
void Expect(Case const& c, bool strict, Outcome const& expected) {
  SCOPED_TRACE(strict ? "strict" : "documented");
  CExp exp;
  exp.SetStrict(strict);
  // The rows that name huge and nan need these two variables, which bring an infinity and a NaN in
  // through the table instead of through arithmetic.
  exp.AddValueTable('v', "huge", "", kInf, true);
  exp.AddValueTable('v', "nan", "", std::nan(""), true);
  for (int i = 0; i < 3; ++i) {
    // Set anew in each round, so that a value left by the round before cannot pass for one written
    // now.
    double result = -12345.0;
    int const code = c.mode == kDegree ? exp.exprCalExpByDegree(c.text, &result)
                                       : exp.exprCalExpByRadian(c.text, &result);
    EXPECT_EQ(code, expected.code);
    if (!std::isnan(expected.value) && code == 0) {
      // Exact equality is meant, not a near match. It also holds for the infinite rows, where a
      // difference of the two values would be NaN.
      EXPECT_EQ(result, expected.value);
      // Equality takes -0.0 and 0.0 for the same number, so the sign needs its own check:
      // sin(0-360*2^60) must give 0.0 in the strict reading, and -0.0 fails here.
      EXPECT_EQ(std::signbit(result), std::signbit(expected.value));
    }
    if (code != 0) {
      EXPECT_FALSE(exp.GetErrorMessage().empty());
    }
  }
}

TEST_P(CExpReadings, GiveTheirOwnAnswers) {
  Case const& c = GetParam();
  // Expect uses non-fatal checks, so a mismatch in the documented reading still lets the strict
  // one run.
  Expect(c, false, c.documented);
  Expect(c, true, c.strict);
}

INSTANTIATE_TEST_SUITE_P(Table, CExpReadings, ::testing::ValuesIn(kCases));

TEST(CExpStrictArithmetic, AmbiguousPowersAreRefusedAtTheOperatorShowingBothReadings) {
  CExp exp;
  exp.SetStrict(true);
  double result = 0.0;
  EXPECT_EQ(exp.CalExp("-2^2", &result), 2);
  // Offsets count characters from 0: the "^" of "-2^2" is at 2. In "2^3^2" it is the second "^",
  // at 3, that makes the text ambiguous.
  EXPECT_EQ(exp.GetErrorOffset(), 2);
  std::string const sign = exp.GetErrorMessage();
  // Only the two groupings are looked for, so the wording around them may change without breaking
  // the test.
  EXPECT_NE(sign.find("(-a)^b"), std::string::npos) << sign;
  EXPECT_NE(sign.find("-(a^b)"), std::string::npos) << sign;
  EXPECT_EQ(exp.CalExp("2^3^2", &result), 2);
  EXPECT_EQ(exp.GetErrorOffset(), 3);
  std::string const chain = exp.GetErrorMessage();
  EXPECT_NE(chain.find("(a^b)^c"), std::string::npos) << chain;
  EXPECT_NE(chain.find("a^(b^c)"), std::string::npos) << chain;
}

TEST(CExpStrictArithmetic, ANonFiniteValueIsNamedWhereItIsRead) {
  CExp exp;
  exp.SetStrict(true);
  exp.AddValueTable('v', "x", "", kInf, true);
  double result = 0.0;
  // The two texts alternate, so in each round either failure has to replace the message left by
  // the other, also once both texts have been seen before.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(exp.CalExp("1+x", &result), CExp::kNotFinite);
    // The position of x in "1+x": the failure is placed at the operand that brought the infinity
    // in, not at the "+" or at the end.
    EXPECT_EQ(exp.GetErrorOffset(), 2);
    EXPECT_EQ(exp.GetErrorName(), "x");
    EXPECT_EQ(exp.GetErrorMessage(), "the variable 'x' is not finite");
    EXPECT_EQ(exp.CalExp("1e400", &result), CExp::kNotFinite);
    EXPECT_EQ(exp.GetErrorMessage(), "number too large for a double: '1e400'");
  }
  EXPECT_STREQ(CExp::GetErrorText(CExp::kNotFinite),
               "the result is not finite: an overflow, an infinity or a NaN");
}

}  // namespace
