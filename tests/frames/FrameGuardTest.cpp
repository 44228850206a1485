// A user frame is only ever set to a matrix whose three axes are finite: any infinite or NaN
// component of any axis is refused and the frame keeps both of its matrices.

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include <norvmath/CCoord.h>
#include <norvmath/CMatrix.h>

#include "support/Matrices.h"

namespace {

TEST(FrameGuard, SetMatrixRefusesAnAxisWithANonFiniteComponent) {
  double const bad[] = {std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), std::nan("")};
  CCoord frame(CMatrix(XYZ(1, 2, 3), CVector(0, 1, 0), CVector(0, 0, 1)), Math::SYM_XY);
  CMatrix pos;
  CMatrix inv;
  frame.GetPosMat(pos);
  frame.GetInvrsMat(inv);
  for (int axis = 0; axis < 3; ++axis) {
    for (int component = 0; component < 3; ++component) {
      for (double const value : bad) {
        double a[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {4, 5, 6, 1}};
        a[axis][component] = value;
        SCOPED_TRACE(::testing::Message()
                     << "axis " << axis << ", component " << component << ", value " << value);
        CCoord edited(frame);
        EXPECT_EQ(edited.SetMatrix(CMatrix(a)), Norv::ERR_FAIL);
        EXPECT_EQ(edited = CMatrix(a), Norv::ERR_FAIL);
        CMatrix m;
        edited.GetPosMat(m);
        EXPECT_TRUE(SameArray(m, pos));
        edited.GetInvrsMat(m);
        EXPECT_TRUE(SameArray(m, inv));
      }
    }
  }
  double const fine[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {4, 5, 6, 1}};
  EXPECT_EQ(frame.SetMatrix(CMatrix(fine)), Norv::ERR_OK);
}

}  // namespace
