// Exact equality of the value classes, the operators that mirror existing operations, and the
// array forms of the matrix application against the operation they repeat.

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include <norvmath/CLine.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/XY2D.h>
#include <norvmath/XYZ.h>
#include <norvmath/XYZTs.h>
#include <norvmath/XYZW.h>

using Norv::ERR_FAIL;
using Norv::ERR_OK;

namespace {

double const kNaN = std::numeric_limits<double>::quiet_NaN();

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// `a == b` and `a != b` give `equal` and its negation, both ways round.
template <class T>
void ExpectEqual(T const& a, T const& b, bool equal) {
  EXPECT_EQ(a == b, equal);
  EXPECT_EQ(b == a, equal);
  EXPECT_EQ(a != b, !equal);
  EXPECT_EQ(b != a, !equal);
}

TEST(ValueEquality, IsExactPerStoredDoubleWhereIsSameIsTolerant) {
  double const tiny = 1e-9;  // far inside the distance tolerance: IsSame says yes
  ExpectEqual(XYZ(1, 2, 3), XYZ(1, 2, 3), true);
  ExpectEqual(XYZ(1, 2, 3), XYZ(1, 2, 3 + tiny), false);
  EXPECT_EQ(XYZ(1, 2, 3).IsSame(XYZ(1, 2, 3 + tiny)), Norv::ERR_YES);
  ExpectEqual(XYZ(0.0, 0, 0), XYZ(-0.0, 0, 0), true);  // IEEE equality: 0 equals −0
  XYZ const nan(kNaN, 0, 0);
  ExpectEqual(nan, nan, false);  // NaN equals nothing, not even itself
  ExpectEqual(CVector(1, 2, 3), CVector(1, 2, 3), true);
  ExpectEqual(CVector(1, 2, 3), CVector(1 + tiny, 2, 3), false);
  ExpectEqual(XY2D(1, 2), XY2D(1, 2), true);
  ExpectEqual(XY2D(1, 2), XY2D(1, 2 + tiny), false);
  ExpectEqual(XYZW(1, 2, 3, 4), XYZW(1, 2, 3, 4), true);
  ExpectEqual(XYZW(1, 2, 3, 4), XYZW(1, 2, 3, 5), false);  // w takes part
  XYZTs a, b;
  a.SetParaVal(3, 1.5);
  ExpectEqual(a, b, false);
  b.SetParaVal(3, 1.5);
  ExpectEqual(a, b, true);
  b.SetParaType(Math::SYM_XY);
  ExpectEqual(a, b, false);
}

TEST(ValueEquality, CoversEveryMemberOfLinesPlanesAndMatrices) {
  ExpectEqual(CLine(XYZ(1, 2, 3), CVector(0, 0, 1)), CLine(XYZ(1, 2, 3), CVector(0, 0, 5)), true);
  ExpectEqual(CLine(XYZ(1, 2, 3), CVector(0, 0, 1)), CLine(XYZ(1, 2, 3), CVector(0, 0, -1)),
              false);  // the same line by IsSame, not the same object
  // A ray and a line with the same point and direction are different objects.
  CLine const line(XYZ(1, 2, 3), CVector(0, 0, 1));
  CRay const ray(XYZ(1, 2, 3), CVector(0, 0, 1));
  EXPECT_FALSE(line == ray);
  EXPECT_FALSE(static_cast<CLine const&>(ray) == line);
  EXPECT_TRUE(ray == CRay(XYZ(1, 2, 3), CVector(0, 0, 1)));

  CPlane const pl(XYZ(0, 0, 2), CVector(0, 0, 1));
  ExpectEqual(pl, CPlane(XYZ(0, 0, 2), CVector(0, 0, 3)), true);
  ExpectEqual(pl, CPlane(XYZ(1, 0, 2), CVector(0, 0, 1)), false);  // another point, same plane

  CMatrix m;
  m.RotRndZ(0.25);
  CMatrix mirrored(m);
  ExpectEqual(m, mirrored, true);
  mirrored.SetMirrorFlag(true);  // the mirror members take part, as in a copy
  ExpectEqual(m, mirrored, false);
  EXPECT_EQ(m.IsSame(mirrored), Norv::ERR_YES);
}

TEST(ValueOperators, MirrorTheOperationsTheyStandFor) {
  CVector const v(3, -6, 9);
  EXPECT_TRUE(v / 3.0 == CVector(1, -2, 3));
  CVector divided(v);
  divided /= 0.0;
  CVector const byZero = v / 0.0;  // the plain IEEE division of /=
  EXPECT_TRUE(std::isinf(byZero.m_X) && SameBits(byZero.m_Y, divided.m_Y));
  XY2D p(4, 6);
  EXPECT_TRUE(p / 2.0 == XY2D(2, 3));
  XY2D q(p);
  q /= 1e-9;  // below the distance tolerance: the infinite point of /=
  EXPECT_TRUE(p / 1e-9 == q);
  EXPECT_TRUE(XY2D(1, 2) + XY2D(10, 20) == XY2D(11, 22));
  EXPECT_TRUE(XY2D(1, 2) - XY2D(10, 20) == XY2D(-9, -18));

  CMatrix m;
  m.RotRndZ(0.7);
  m.Move(XYZ(1, 2, 3));
  XYZ pt(0.3, -4, 8);
  XYZ expected(pt);
  m.Trans(expected);
  pt *= m;
  EXPECT_TRUE(pt == expected);
  CVector w(0.3, -4, 8);
  CVector expectedVec(w);
  m.Trans(expectedVec);
  w *= m;
  EXPECT_TRUE(w == expectedVec);
  CMatrix t;
  t.RotRndX(0.2);
  CMatrix product(m);
  product *= t;
  EXPECT_TRUE(product == m * t);
}

TEST(ValueOperators, GetUnitIsTheCopyUnitLeavesAndReportsItsFailure) {
  CVector out(7, 7, 7);
  ASSERT_EQ(CVector(3, 0, 4).GetUnit(out), ERR_OK);
  EXPECT_TRUE(out == CVector(0.6, 0, 0.8));
  double const math = CMT::GetTol().GetMath();
  for (CVector const& bad : {CVector(), CVector(math, 0, 0), CVector(kNaN, 0, 0)}) {
    CVector kept(7, 7, 7);
    EXPECT_EQ(bad.GetUnit(kept), ERR_FAIL);
    EXPECT_TRUE(kept == CVector(7, 7, 7));
  }
  CVector self(0, 2, 0);
  ASSERT_EQ(self.GetUnit(self), ERR_OK);
  EXPECT_TRUE(self == CVector(0, 1, 0));
}

TEST(ValueOperators, ElementAccessReadsTheArrayView) {
  double a[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
  CMatrix const m(a);
  for (unsigned i = 0; i < 4; ++i) {
    for (unsigned j = 0; j < 4; ++j) EXPECT_EQ(m(i, j), a[i][j]) << i << j;
  }
  EXPECT_TRUE(std::isnan(m(4, 0)) && std::isnan(m(0, 4)));
}

TEST(MatrixArrays, PointAndVectorArraysMapEachElementAsTrans) {
  CMatrix m(XYZ(1.5, -2, 3.25), CVector(1, 2, 0.5), CVector(-2, 1, 0));
  m.SetScale(1.75);
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> coordinate(-1e4, 1e4);
  std::vector<XYZ> pts;
  std::vector<CVector> vecs;
  for (int i = 0; i < 100; ++i) {
    pts.emplace_back(coordinate(rng), coordinate(rng), coordinate(rng));
    vecs.emplace_back(coordinate(rng), coordinate(rng), coordinate(rng));
  }
  std::vector<XYZ> const srcPts(pts);
  std::vector<CVector> const srcVecs(vecs);
  std::vector<XYZ> outPts(pts.size());
  std::vector<CVector> outVecs(vecs.size());
  m.TransPts(srcPts.data(), outPts.data(), srcPts.size());
  m.TransVecs(srcVecs.data(), outVecs.data(), srcVecs.size());
  m.TransPts(pts);
  m.TransVecs(vecs);
  for (std::size_t i = 0; i < pts.size(); ++i) {
    XYZ p(srcPts[i]);
    m.Trans(p);
    CVector v(srcVecs[i]);
    m.Trans(v);
    EXPECT_TRUE(outPts[i] == p && pts[i] == p) << i;
    EXPECT_TRUE(outVecs[i] == v && vecs[i] == v) << i;
  }
  // The same bits as the double-array form.
  std::vector<double> flat;
  for (XYZ const& p : srcPts) flat.insert(flat.end(), {p.m_X, p.m_Y, p.m_Z});
  m.TransPts(flat.data(), flat.data(), srcPts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    EXPECT_TRUE(SameBits(flat[3 * i], pts[i].m_X) && SameBits(flat[3 * i + 2], pts[i].m_Z));
  }
}

}  // namespace
