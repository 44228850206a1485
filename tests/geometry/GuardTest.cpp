// The guards of operations whose input may be out of their domain: vectors with no finite
// length refused before a rotation is built from them, and the parallel distance of a ray
// measured from the other line's point across the ray, as documented.

#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include <norvmath/CLine.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CRay.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/Matrices.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

/// The array view of a matrix, bit for bit, to show that a refusal changed nothing.
// A vector whose length overflows (its components are finite), is infinite or NaN has no
// direction: the rotation is refused and the matrix left as it was, whichever end it is.
TEST(Guard, ARotationIsNotBuiltFromAVectorWithoutAFiniteLength) {
  CVector const refused[] = {CVector(1e200, 1e200, 0),     CVector(0, 1e200, -1e200),
                             CVector(1e155, 1e155, 1e155), CVector(kInf, 0, 0),
                             CVector(0, -kInf, 0),         CVector(std::nan(""), 0, 1),
                             CVector(0, 0, std::nan(""))};
  CMatrix before;
  before.RotRndZ(0.5);
  for (CVector const& v : refused) {
    for (bool const asFrom : {true, false}) {
      SCOPED_TRACE(::testing::Message() << "(" << v.m_X << ", " << v.m_Y << ", " << v.m_Z << ")"
                                        << (asFrom ? " as from" : " as to"));
      CMatrix m(before);
      Norv::ERR const code =
          asFrom ? m.InitToVecRotMat(v, CVector(0, 0, 1)) : m.InitToVecRotMat(CVector(1, 0, 0), v);
      EXPECT_EQ(code, Norv::ERR_FAIL);
      EXPECT_TRUE(SameArray(m, before));
    }
  }
  // A long vector with a finite length is a direction like any other: X onto Z.
  CMatrix m;
  ASSERT_EQ(m.InitToVecRotMat(CVector(1e150, 0, 0), CVector(0, 0, 1e150)), Norv::ERR_OK);
  CVector x(1, 0, 0);
  m.Trans(x);
  EXPECT_NEAR(x.m_X, 0.0, 1e-15);
  EXPECT_NEAR(x.m_Y, 0.0, 1e-15);
  EXPECT_NEAR(x.m_Z, 1.0, 1e-15);
}

// For a line parallel to the ray (|d1 × d2| at most dist) the distance is that of the line's
// base point from the ray's carrier line, ahead of the start or behind it: not that of the
// ray's start from the other line, which differs when the line is tilted within the tolerance.
TEST(Guard, TheParallelDistanceOfARayIsMeasuredFromTheOtherLinesPoint) {
  struct Case {
    XYZ pt;
    CVector dir;
    double want;  // by hand: the base point's distance from the X axis
  };
  Case const cases[] = {
      {XYZ(1000, 1, 0), CVector(1, 1e-7, 0), 1.0},
      {XYZ(-1000, 2, 0), CVector(1, -1e-7, 0), 2.0},
      {XYZ(5e4, 0, 3), CVector(-1, 0, 5e-7), 3.0},
      {XYZ(-1e5, 3, 4), CVector(1, 1e-7, 1e-7), 5.0},
  };
  CRay const ray(XYZ(), CVector(1, 0, 0));
  for (Case const& c : cases) {
    CLine const ln(c.pt, c.dir);
    ASSERT_EQ(ray.IsParl(ln), Norv::ERR_YES);
    double dist = -1.0;
    EXPECT_EQ(ray.GetDistToLn(ln, dist), Norv::ERR_OK);
    EXPECT_DOUBLE_EQ(dist, c.want) << c.pt.m_X;
  }
}

}  // namespace
