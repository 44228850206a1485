// IsSame of the point and vector classes: each coordinate within the distance tolerance,
// strictly, read at the moment of the call; the same rule for every class that has it.

#include <cmath>
#include <string>
#include <type_traits>

#include <norvmath/CVector.h>
#include <norvmath/XY2D.h>
#include <norvmath/XYZ.h>

#include "support/Coords.h"
#include "support/ScopedTol.h"

namespace {

/// The number of coordinates a class compares (the z given to an XY2D is dropped).
template <class T>
constexpr int Dims() {
  return 3;
}
template <>
constexpr int Dims<XY2D>() {
  return 2;
}

/// The object with `offset` on coordinate `axis` and 0 elsewhere.
template <class T>
T Offset(int axis, double offset) {
  return T(axis == 0 ? offset : 0.0, axis == 1 ? offset : 0.0, axis == 2 ? offset : 0.0);
}

template <class T>
class IsSame : public ::testing::Test {};

struct ClassName {
  template <class T>
  static std::string GetName(int) {
    if (std::is_same<T, XYZ>::value) return "XYZ";
    if (std::is_same<T, CVector>::value) return "CVector";
    return "XY2D";
  }
};

using PointClasses = ::testing::Types<XYZ, CVector, XY2D>;
TYPED_TEST_SUITE(IsSame, PointClasses, ClassName);

}  // namespace

TYPED_TEST(IsSame, IsStrictOnEachCoordinate) {
  double const d = Dist();
  struct Case {
    double offset;
    Norv::ERR expected;
  } const cases[] = {
      {d, Norv::ERR_OK},  // a difference equal to the tolerance: different
      {-d, Norv::ERR_OK},       {Below(d), Norv::ERR_YES}, {-Below(d), Norv::ERR_YES},
      {0.9 * d, Norv::ERR_YES}, {Above(d), Norv::ERR_OK},
  };
  TypeParam const origin;
  for (int axis = 0; axis < Dims<TypeParam>(); ++axis) {
    for (Case const& c : cases) {
      TypeParam const other = Offset<TypeParam>(axis, c.offset);
      EXPECT_EQ(origin.IsSame(other), c.expected) << "axis " << axis << ", offset " << c.offset;
      EXPECT_EQ(other.IsSame(origin), c.expected) << "axis " << axis << ", offset " << c.offset;
    }
  }
}

TYPED_TEST(IsSame, ComparesCoordinatesOneByOneNotTheirDistance) {
  double const d = 0.9 * Dist();
  EXPECT_EQ(TypeParam().IsSame(TypeParam(d, -d, d)), Norv::ERR_YES);
}

TYPED_TEST(IsSame, NeverTakesNaNForTheSame) {
  double const nan = std::nan("");
  EXPECT_EQ(TypeParam().IsSame(TypeParam(nan, 0, 0)), Norv::ERR_OK);
  EXPECT_EQ(TypeParam(nan, nan, nan).IsSame(TypeParam(nan, nan, nan)), Norv::ERR_OK);
}

TYPED_TEST(IsSame, ReadsTheToleranceAtTheCall) {
  TypeParam const near(0, 5e-4, 0);
  EXPECT_EQ(TypeParam().IsSame(near), Norv::ERR_OK);
  ScopedTol coarse(1e-3);
  EXPECT_EQ(TypeParam().IsSame(near), Norv::ERR_YES);
}
