#ifndef NORVMATH_TESTS_SUPPORT_LINES_H
#define NORVMATH_TESTS_SUPPORT_LINES_H

// Helpers of the line, ray and plane tests: the cases, checks and printers they share.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CTol.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/Coords.h"
#include "support/Members.h"
#include "support/ScopedTol.h"
#include "support/SeededInputs.h"

constexpr double kNear = 1e-12;
constexpr double kSqrtHalf = 0.70710678118654752440;

/// The line's own distance from `p` (`CLine::GetDistToPt` on a plain line), which the
/// three-point plane and the on-the-line decisions are documented to take.
inline double LineDist(CLine const& ln, XYZ const& p) {
  double dist = -1.0;
  ln.GetDistToPt(p, dist);
  return dist;
}

/// The numbers in a printed object, read back with std::strtod: the text between the
/// brackets and commas that reads wholly as a number.
inline std::vector<double> NumbersIn(std::string const& text) {
  std::vector<double> numbers;
  std::string token;
  for (char const c : text + ",") {
    if (c != '(' && c != ')' && c != ',') {
      if (c != ' ') token += c;
      continue;
    }
    char* end = nullptr;
    double const value = std::strtod(token.c_str(), &end);
    if (!token.empty() && *end == '\0') numbers.push_back(value);
    token.clear();
  }
  return numbers;
}

/// `object` prints as `text`, and every number of the text reads back to the very bits of
/// `values`.
template <class T>
void ExpectPrintsExactly(T const& object, char const* text, std::vector<double> const& values) {
  std::ostringstream os;
  os << object;
  EXPECT_EQ(os.str(), text);
  std::vector<double> const read = NumbersIn(os.str());
  ASSERT_EQ(read.size(), values.size()) << os.str();
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(std::memcmp(&read[i], &values[i], sizeof(double)), 0) << os.str() << " #" << i;
  }
}

#endif
