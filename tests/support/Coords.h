#ifndef NORVMATH_TESTS_SUPPORT_COORDS_H
#define NORVMATH_TESTS_SUPPORT_COORDS_H

// The one comparison of points and vectors in the tests: any two objects with m_X, m_Y, m_Z.

#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include <norvmath/CMT.h>
#include <norvmath/XYZ.h>

namespace coords_detail {
template <class A>
std::string Text(A const& a) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.17g, %.17g, %.17g)", a.m_X, a.m_Y, a.m_Z);
  return buf;
}
}  // namespace coords_detail

/// Every coordinate of `a` within `eps` of that of `b` (exactly equal when eps is 0; NaN never).
template <class A, class B>
::testing::AssertionResult CoordsNear(A const& a, B const& b, double eps) {
  if (std::fabs(a.m_X - b.m_X) <= eps && std::fabs(a.m_Y - b.m_Y) <= eps &&
      std::fabs(a.m_Z - b.m_Z) <= eps) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << coords_detail::Text(a) << " vs " << coords_detail::Text(b) << " (eps " << eps << ")";
}

template <class A, class B>
::testing::AssertionResult CoordsEqual(A const& a, B const& b) {
  return CoordsNear(a, b, 0.0);
}

#define EXPECT_COORDS_EQ(a, b) EXPECT_TRUE(CoordsEqual((a), (b)))
#define EXPECT_COORDS_NEAR(a, b, eps) EXPECT_TRUE(CoordsNear((a), (b), (eps)))

/// The neighbouring doubles, for the exact boundaries of the tolerance tests.
inline double Above(double x) { return std::nextafter(x, 1e300); }
inline double Below(double x) { return std::nextafter(x, -1e300); }
inline double Dist() { return CMT::GetTol().GetDist(); }

/// A value no operation produces, to pre-fill outputs that a failure must leave untouched.
inline XYZ SentinelPt() { return XYZ(-123.0, 456.0, -789.0); }

#endif
