// The compound and unary operators that XYZ and CVector share: each gives what the documented
// operator it mirrors gives, and unary minus changes every sign, that of zero too.

#include <cmath>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/Coords.h"

namespace {

template <class T>
class PointOperators : public ::testing::Test {};

using PointTypes = ::testing::Types<XYZ, CVector>;

// Names the instantiations after the class, so the test names stay readable and stable.
struct PointTypeNames {
  template <class T>
  static std::string GetName(int) {
    return std::is_same<T, XYZ>::value ? "XYZ" : "CVector";
  }
};
TYPED_TEST_SUITE(PointOperators, PointTypes, PointTypeNames);

TYPED_TEST(PointOperators, CompoundOperatorsMirrorTheDocumentedOnes) {
  TypeParam const a(1, -2, 0.5);
  TypeParam const b(10, 20, -30);
  TypeParam v = a;
  EXPECT_COORDS_EQ(v += b, XYZ(11.0, 18.0, -29.5));
  EXPECT_COORDS_EQ(v, a + b);
  v = a;
  EXPECT_COORDS_EQ(v -= b, XYZ(-9.0, -22.0, 30.5));
  EXPECT_COORDS_EQ(v, a - b);
  v = a;
  EXPECT_COORDS_EQ(v *= -4.0, XYZ(-4.0, 8.0, -2.0));
  EXPECT_COORDS_EQ(v, a * -4.0);
  EXPECT_COORDS_EQ(-4.0 * a, a * -4.0);
  v = TypeParam(3, -6, 9);
  EXPECT_COORDS_EQ(v /= 3.0, XYZ(1.0, -2.0, 3.0));
}

TYPED_TEST(PointOperators, UnaryMinusChangesEverySign) {
  TypeParam const negated = -TypeParam(1, 0, -2);
  EXPECT_COORDS_EQ(negated, XYZ(-1.0, 0.0, 2.0));
  EXPECT_TRUE(std::signbit(negated.m_Y));
}

}  // namespace
