#ifndef NORVMATH_TESTS_SUPPORT_EXPRRUNS_H
#define NORVMATH_TESTS_SUPPORT_EXPRRUNS_H

// Evaluations of the expression evaluator as a host repeats them, for the tests of its compiled
// paths, and the bits they compare.

#include <norvmath/CExp.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

/// The bits of a value; every NaN counts as one, since the sign and payload of a NaN that an
/// operation on two NaNs returns depend on the order the compiler gives the operands.
inline std::uint64_t Bits(double v) {
  if (std::isnan(v)) return 0x7FF8000000000000ull;
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

/// Evaluates `text` twice, so that the second evaluation runs its program.
inline double Eval(CExp& exp, char const* text, int expectedCode = 0) {
  double first = -1.0;
  double second = -1.0;
  EXPECT_EQ(exp.CalExp(text, &first), expectedCode) << text;
  EXPECT_EQ(exp.CalExp(text, &second), expectedCode) << text;
  EXPECT_EQ(Bits(first), Bits(second)) << text;
  return second;
}

/// Evaluates a compiled text twice, as the host that holds it does.
inline double RunCompiled(CExp& exp, CExp::Compiled handle, int expectedCode = 0) {
  double first = -1.0;
  double second = -1.0;
  EXPECT_EQ(exp.CalExp(handle, first), expectedCode);
  EXPECT_EQ(exp.CalExp(handle, second), expectedCode);
  EXPECT_EQ(Bits(first), Bits(second));
  return second;
}

#endif
