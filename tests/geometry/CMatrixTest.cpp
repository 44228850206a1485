// CMatrix: representation, construction, product, determinant, inverse, transpose, Unit,
// comparisons and application to points and vectors.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <gtest/gtest.h>

#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>

#include "support/Elimination.h"
#include "support/Matrices.h"

namespace {

double MathTol() { return CMT::GetTol().GetMath(); }

// A matrix with 16 distinct elements, so that every index of the array view is visible.
Flat const kDistinct = {1, 2, 3, 10, 4, 5, 6, 11, 7, 8, 9, 12, 13, 14, 15, 16};

CMatrix Mirrored(CMatrix m, double angle) {
  m.SetMirrorFlag(true);
  m.SetMirrorAngle(angle);
  return m;
}

/// Equal to the last bit: the sign of a zero counts, and NaN equals a NaN of the same pattern.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// The array view of 16 row-major values.
void ToArray(Flat const& m, double (&a)[4][4]) {
  for (int k = 0; k < 16; ++k) a[k / 4][k % 4] = m[k];
}

/// The determinant as documented (tests/support/Elimination.h).
double ReferenceDeterminant(Flat const& m) {
  double a[4][4];
  ToArray(m, a);
  return elimination::Determinant(a);
}

}  // namespace

TEST(CMatrix, DefaultIsIdentityAndMovesNothing) {
  CMatrix const m;
  EXPECT_EQ(m.IsUnit(), Norv::ERR_YES);
  ExpectFlatEq(m, IdentityFlat());
  EXPECT_FALSE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0.0);
  EXPECT_EQ(m.GetValue(), 1.0);
  XYZ const p = Mapped(m, XYZ(1.5, -2, 3));
  EXPECT_EQ(p.m_X, 1.5);
  EXPECT_EQ(p.m_Y, -2);
  EXPECT_EQ(p.m_Z, 3);
}

TEST(CMatrix, ArrayViewPlacesEveryMember) {
  CMatrix const m = FromFlat(kDistinct);
  CVector v;
  XYZ o;
  m.GetXAx(v);
  EXPECT_COORDS_NEAR(v, CVector(1, 2, 3), 0);
  m.GetYAx(v);
  EXPECT_COORDS_NEAR(v, CVector(4, 5, 6), 0);
  m.GetZAx(v);
  EXPECT_COORDS_NEAR(v, CVector(7, 8, 9), 0);
  m.GetPAx(v);  // the fourth column
  EXPECT_COORDS_NEAR(v, CVector(10, 11, 12), 0);
  m.GetOri(o);  // the fourth row
  EXPECT_COORDS_NEAR(o, XYZ(13, 14, 15), 0);

  double a[4][4] = {};
  EXPECT_EQ(m.Get2DArray(a), Norv::ERR_OK);
  EXPECT_EQ(a[3][3], 16);  // m_Scale
  EXPECT_EQ(a[0][3], 10);
  EXPECT_EQ(a[3][0], 13);

  CMatrix const fromArray(a);
  ExpectFlatEq(fromArray, kDistinct);
  CMatrix assigned;
  EXPECT_EQ(assigned = a, Norv::ERR_OK);
  ExpectFlatEq(assigned, kDistinct);
}

TEST(CMatrix, FlatArrayConstructorReadsOnlyForArraySelectors) {
  ExpectFlatEq(CMatrix(kDistinct.data(), Math::SYM_ARRAY), kDistinct);
  ExpectFlatEq(CMatrix(kDistinct.data(), Math::SYM_ARRAY_ALT), kDistinct);
  ExpectFlatEq(CMatrix(kDistinct.data(), Math::SYM_XY), IdentityFlat());
  ExpectFlatEq(CMatrix(kDistinct.data(), static_cast<Math::SYM>(5000)), IdentityFlat());
}

TEST(CMatrix, MirrorMembersAreCopiedOnlyByCopying) {
  CMatrix const src = Mirrored(FromFlat(kDistinct), 1.25);

  CMatrix const copied(src);
  EXPECT_TRUE(copied.GetMirrorFlag());
  EXPECT_EQ(copied.GetMirrorAngle(), 1.25);
  CMatrix assigned;
  EXPECT_EQ(assigned = src, Norv::ERR_OK);
  EXPECT_TRUE(assigned.GetMirrorFlag());
  EXPECT_EQ(assigned.GetMirrorAngle(), 1.25);

  // Through the array view the values survive but the bookkeeping does not.
  double a[4][4];
  src.Get2DArray(a);
  CMatrix const viaArray(a);
  ExpectFlatEq(viaArray, kDistinct);
  EXPECT_FALSE(viaArray.GetMirrorFlag());
  EXPECT_EQ(viaArray.GetMirrorAngle(), 0.0);
  CMatrix reassigned = src;
  reassigned = a;
  EXPECT_FALSE(reassigned.GetMirrorFlag());
  EXPECT_EQ(reassigned.GetMirrorAngle(), 0.0);
}

TEST(CMatrix, PartialEditsKeepMirrorAndWholeRebuildsResetIt) {
  CMatrix m = Mirrored(FromFlat(kDistinct), 2.0);
  m.SetOri(XYZ(-1, -2, -3));
  m.SetPAx(CVector(0.5, 0.25, 0.125));
  m.Move(XYZ(1, 1, 1));
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 2.0);
  ExpectFlatEq(m, {1, 2, 3, 0.5, 4, 5, 6, 0.25, 7, 8, 9, 0.125, 0, -1, -2, 16});

  for (int rebuild = 0; rebuild < 3; ++rebuild) {
    CMatrix r = Mirrored(FromFlat(kDistinct), 2.0);
    if (rebuild == 0) r.SetTranslate(4, 5, 6);
    if (rebuild == 1) r.Init();
    if (rebuild == 2) r.InitToXYPlnMat();
    Flat expected = IdentityFlat();
    if (rebuild == 0) expected[12] = 4, expected[13] = 5, expected[14] = 6;
    ExpectFlatEq(r, expected);
    EXPECT_FALSE(r.GetMirrorFlag()) << rebuild;
    EXPECT_EQ(r.GetMirrorAngle(), 0.0) << rebuild;
  }
}

// ---- application ---------------------------------------------------------------------------

// With kDistinct, the point (1, -1, 2) goes to 1·(1,2,3) − (4,5,6) + 2·(7,8,9) + (13,14,15)
// = (24, 27, 30); as a vector, without the origin row, to (11, 13, 15). Column 3 never enters.
TEST(CMatrix, PointsTakeTheOriginRowAndVectorsDoNot) {
  CMatrix const m = FromFlat(kDistinct);
  EXPECT_COORDS_NEAR(Mapped(m, XYZ(1, -1, 2)), XYZ(24, 27, 30), 0);
  EXPECT_COORDS_NEAR(Mapped(m, CVector(1, -1, 2)), CVector(11, 13, 15), 0);

  double x = 1, y = -1, z = 2;
  EXPECT_EQ(m.Trans(x, y, z), Norv::ERR_OK);
  EXPECT_EQ(x, 24);
  EXPECT_EQ(y, 27);
  EXPECT_EQ(z, 30);

  double ox = 0, oy = 0, oz = 0;
  double const ix = 1, iy = -1, iz = 2;
  EXPECT_EQ(m.Trans(ix, iy, iz, ox, oy, oz), Norv::ERR_OK);
  EXPECT_EQ(ox, 24);
  EXPECT_EQ(oy, 27);
  EXPECT_EQ(oz, 30);
}

TEST(CMatrix, SixArgumentTransReadsAllInputsBeforeWriting) {
  CMatrix const m = FromFlat(kDistinct);
  double x = 1, y = -1, z = 2;
  m.Trans(x, y, z, x, y, z);  // outputs are the inputs
  EXPECT_EQ(x, 24);
  EXPECT_EQ(y, 27);
  EXPECT_EQ(z, 30);

  x = 1, y = -1, z = 2;
  m.Trans(x, y, z, y, z, x);  // outputs rotated among the inputs
  EXPECT_EQ(y, 24);
  EXPECT_EQ(z, 27);
  EXPECT_EQ(x, 30);
}

TEST(CMatrix, BatchApplicationMatchesPerPointCallsExactly) {
  SeededInputs rnd(11);
  for (CMatrix const& m : RandomMatrices(5)) {
    std::vector<double> pts(3 * 64), out(pts.size());
    for (double& c : pts) c = rnd.Uniform(-100, 100);
    m.TransPts(pts.data(), out.data(), 64);
    std::vector<double> inPlace = pts;
    m.TransVecs(inPlace.data(), inPlace.data(), 64);
    for (int i = 0; i < 64; ++i) {
      XYZ const p = Mapped(m, XYZ(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]));
      EXPECT_EQ(out[3 * i], p.m_X);
      EXPECT_EQ(out[3 * i + 1], p.m_Y);
      EXPECT_EQ(out[3 * i + 2], p.m_Z);
      CVector const v = Mapped(m, CVector(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]));
      EXPECT_EQ(inPlace[3 * i], v.m_X);
      EXPECT_EQ(inPlace[3 * i + 1], v.m_Y);
      EXPECT_EQ(inPlace[3 * i + 2], v.m_Z);
    }
  }
}

// The object arrays move two elements a step; an odd count leaves one to the single-element
// loop, and in place each pair is read before it is written. Signed zeros and non-finite
// coordinates pass through the same operations.
TEST(CMatrix, ObjectArraysInPairsMatchPerElementCallsBitForBit) {
  SeededInputs rnd(12);
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  double const edges[] = {0.0, -0.0, std::numeric_limits<double>::infinity(), 1e300, -1e-310};
  for (CMatrix const& m : RandomMatrices(3)) {
    for (std::size_t count : {0u, 1u, 2u, 3u, 8u, 9u}) {
      std::vector<XYZ> pts;
      std::vector<CVector> vecs;
      for (std::size_t i = 0; i < count; ++i) {
        double const e = edges[i % std::size(edges)];
        pts.emplace_back(rnd.Uniform(-100, 100), e, rnd.Uniform(-100, 100));
        vecs.emplace_back(e, rnd.Uniform(-100, 100), rnd.Uniform(-100, 100));
      }
      std::vector<XYZ> outPts(count), inPlacePts(pts);
      std::vector<CVector> outVecs(count), inPlaceVecs(vecs);
      m.TransPts(pts.data(), outPts.data(), count);
      m.TransVecs(vecs.data(), outVecs.data(), count);
      m.TransPts(inPlacePts);
      m.TransVecs(inPlaceVecs);
      for (std::size_t i = 0; i < count; ++i) {
        XYZ const p = Mapped(m, pts[i]);
        CVector const v = Mapped(m, vecs[i]);
        for (int k = 0; k < 3; ++k) {
          EXPECT_TRUE(same(outPts[i][k], p[k]) && same(inPlacePts[i][k], p[k])) << count << i;
          EXPECT_TRUE(same(outVecs[i][k], v[k]) && same(inPlaceVecs[i][k], v[k])) << count << i;
        }
      }
    }
  }
}

// ---- product ---------------------------------------------------------------------------------

// a = translation by t, b = the quarter turn about Z (rows (0,1,0), (-1,0,0), (0,0,1)).
// a * b: translate first, then turn: the origin goes to t turned, (-t.y, t.x, t.z).
// b * a: turn first (the origin stays), then translate: t.
TEST(CMatrix, LeftOperandOfAProductActsFirst) {
  XYZ const t(1, 2, 3);
  CMatrix const a(t);
  CMatrix const b = FromFlat({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  EXPECT_COORDS_NEAR(Mapped(a * b, XYZ(0, 0, 0)), XYZ(-2, 1, 3), 0);
  EXPECT_COORDS_NEAR(Mapped(b * a, XYZ(0, 0, 0)), XYZ(1, 2, 3), 0);
  // (1, 0, 0) under a * b: (2, 2, 3) turned = (-2, 2, 3).
  EXPECT_COORDS_NEAR(Mapped(a * b, XYZ(1, 0, 0)), XYZ(-2, 2, 3), 0);
}

TEST(CMatrix, ProductOfTranslationsAddsAndScalesMultiply) {
  CMatrix a(XYZ(1, 2, 3)), b(XYZ(10, 20, 30));
  ExpectFlatEq(a * b, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 11, 22, 33, 1});
  Flat sa = IdentityFlat(), sb = IdentityFlat();
  sa[15] = 2;
  sb[15] = 3;
  EXPECT_EQ(ToFlat(FromFlat(sa) * FromFlat(sb))[15], 6);
}

// The corners are taken as 1 inside the sums: with a = identity plus column 3 = (1, 0, 0) and
// b = translation (5, 6, 7) with corner 3, row 0 of a·b is (1,0,0,1)·B with B[3][3] read as 1:
// (1 + 5, 6, 7, 1); the corner of the result is 1 × 3.
TEST(CMatrix, ProductTakesCornersAsOneInTheSums) {
  CMatrix const a = FromFlat({1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  CMatrix const b = FromFlat({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 3});
  ExpectFlatEq(a * b, {6, 6, 7, 1, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 3});
}

TEST(CMatrix, ProductMatchesThePlainProductOnAffineMatrices) {
  std::vector<CMatrix> const ms = RandomAffine(6);
  for (size_t i = 0; i + 1 < ms.size(); ++i) {
    ExpectFlatNear(ms[i] * ms[i + 1], PlainProduct(ms[i], ms[i + 1]), 1e-12);
    // ... and applying the product is applying the left factor, then the right one.
    XYZ const p(0.3, -1.7, 2.2);
    EXPECT_COORDS_NEAR(Mapped(ms[i] * ms[i + 1], p), Mapped(ms[i + 1], Mapped(ms[i], p)), 1e-11);
  }
}

TEST(CMatrix, ProductMirrorFlagIsOrAndAngleIsTheRightOperands) {
  CMatrix const plain;
  CMatrix const left = Mirrored(CMatrix(), 1.0);
  CMatrix const right = Mirrored(CMatrix(), 2.0);
  CMatrix const angleOnly = [] {
    CMatrix m;
    m.SetMirrorAngle(3.0);  // an angle without the flag does not count
    return m;
  }();

  struct Case {
    CMatrix a, b;
    bool flag;
    double angle;
  } const cases[] = {
      {plain, plain, false, 0.0}, {left, plain, true, 0.0},       {plain, right, true, 2.0},
      {left, right, true, 2.0},   {plain, angleOnly, false, 0.0}, {left, angleOnly, true, 3.0},
  };
  for (Case const& c : cases) {
    CMatrix const r = c.a * c.b;
    EXPECT_EQ(r.GetMirrorFlag(), c.flag);
    EXPECT_EQ(r.GetMirrorAngle(), c.angle);
  }
}

// ---- determinant -----------------------------------------------------------------------------

TEST(CMatrix, DeterminantOfTheFullArrayView) {
  struct Case {
    Flat m;
    double det;
  } const cases[] = {
      {IdentityFlat(), 1},
      {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 5}, 5},    // the corner counts
      {{0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, -1},   // a row swap
      {{2, 0, 0, 1, 0, 3, 0, 0, 0, 0, 4, 0, 1, 0, 0, 5}, 108},  // 3·4·(2·5 − 1·1)
      {{1, 2, 3, 4, 0, 1, 2, 3, 0, 0, 1, 2, 9, 9, 9, 1}, -8},   // column 3 and row 3 mix
  };
  for (Case const& c : cases) {
    EXPECT_DOUBLE_EQ(FromFlat(c.m).GetValue(), c.det);
  }
}

TEST(CMatrix, DeterminantIsTheDocumentedExpansionToTheLastBit) {
  SeededInputs rnd(31);
  double const inf = std::numeric_limits<double>::infinity();
  for (int n = 0; n < 4000; ++n) {
    Flat v{};
    for (double& x : v) x = rnd.Uniform(-1, 1);
    if (n % 2 == 0) v[3] = v[7] = v[11] = 0, v[15] = 1;  // affine, as most matrices are
    if (n % 8 == 0) {
      for (double& x : v) x = std::round(2 * x);  // small integers: zero determinants, signed
    }
    if (n % 16 == 2) v[12 + rnd.Index(3)] = (n % 32 == 2) ? inf : std::nan("");
    if (n % 16 == 4) v[rnd.Index(3) * 4 + rnd.Index(3)] = -inf;
    ASSERT_TRUE(SameBits(FromFlat(v).GetValue(), ReferenceDeterminant(v))) << n;
  }
  // Near-singular: the documented expansion gives about -1.0000253e-12, just past the math
  // tolerance, so the matrix can be inverted; another grouping of the terms gave -9.99998e-13.
  Flat const nearSingular = {
      -0.41892857461065147, -0.77695922870890022, 0.02424351636899913,  -0.98936478365375413,
      0.2158254510412676,   0.5952734541942557,   0.90148872674111846,  -0.46994908590983553,
      0.20192821267101024,  -0.53891981856598603, -0.53593872217609406, -0.62563302438320201,
      0.41775366371317785,  0.056353635627169621, 0.36555000456440356,  -1.0955821102925423};
  EXPECT_LE(FromFlat(nearSingular).GetValue(), -1e-12);
  CMatrix m = FromFlat(nearSingular);
  EXPECT_EQ(m.Inverse(), Norv::ERR_OK);
}

// ---- inverse ---------------------------------------------------------------------------------

TEST(CMatrix, InverseOfScalingAboutAPoint) {
  CMatrix m = FromFlat({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1});
  EXPECT_EQ(m.Inverse(), Norv::ERR_OK);
  ExpectFlatNear(m, {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, -0.5, -1, -1.5, 1}, 1e-15);
}

TEST(CMatrix, InverseInvertsTheCornerAndKeepsMirrorMembers) {
  Flat v = IdentityFlat();
  v[15] = 2;
  CMatrix m = Mirrored(FromFlat(v), 0.75);
  EXPECT_EQ(m.Inverse(), Norv::ERR_OK);
  v[15] = 0.5;
  ExpectFlatNear(m, v, 1e-15);
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0.75);
}

TEST(CMatrix, GetInverseLeavesTheSourceAndCarriesItsMirrorMembers) {
  Flat const v = {2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 2, 4, 8, 1};
  CMatrix const m = Mirrored(FromFlat(v), 0.75);
  CMatrix out;
  ASSERT_EQ(m.GetInverse(out), Norv::ERR_OK);
  ExpectFlatEq(out, {0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 0.125, 0, -1, -1, -1, 1});
  EXPECT_TRUE(out.GetMirrorFlag());
  EXPECT_EQ(out.GetMirrorAngle(), 0.75);
  ExpectFlatEq(m, v);
  CMatrix self = m;  // into itself, as Inverse does
  ASSERT_EQ(self.GetInverse(self), Norv::ERR_OK);
  ExpectFlatEq(self, ToFlat(out));
}

TEST(CMatrix, InverseNeedsPivotingForAZeroLeadingElement) {
  CMatrix m = FromFlat({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 3, 4, 5, 1});
  EXPECT_EQ(m.Inverse(), Norv::ERR_OK);
  // The inverse of "turn a quarter about Z, then move by (3, 4, 5)": move back, turn back.
  ExpectFlatNear(m, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -4, 3, -5, 1}, 1e-15);
}

TEST(CMatrix, InverseFailsAndChangesNothing) {
  double const s = 1e-5;  // s³ = 1e-15 is below the math tolerance 1e-12
  Flat const cases[] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 1},  // zero axes
      {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1},  // determinant too small
      // Determinant 1e3 is fine, but the first pivot 1e-17 is below math × 0.0001.
      {1e-17, 0, 0, 0, 0, 1e20, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
  };
  for (Flat const& c : cases) {
    CMatrix m = Mirrored(FromFlat(c), 0.5);
    EXPECT_EQ(m.Inverse(), Norv::ERR_FAIL);
    ExpectFlatEq(m, c);
    EXPECT_TRUE(m.GetMirrorFlag());
  }
}

// ---- transpose, Unit, comparisons ------------------------------------------------------------

TEST(CMatrix, TransposeSwapsTranslationAndFourthColumn) {
  CMatrix m = Mirrored(CMatrix(XYZ(1, 2, 3)), 0.5);
  EXPECT_EQ(m.Transpose(), Norv::ERR_OK);
  ExpectFlatEq(m, {1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1});
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0.5);

  CMatrix d = FromFlat(kDistinct);
  d.Transpose();
  ExpectFlatEq(d, {1, 4, 7, 13, 2, 5, 8, 14, 3, 6, 9, 15, 10, 11, 12, 16});
}

TEST(CMatrix, UnitNormalisesAxesClearsColumnThreeAndKeepsOrigin) {
  CMatrix m = Mirrored(FromFlat({2, 0, 0, 9, 0, 0, 3, 9, 0, 4, 0, 9, 5, 6, 7, 8}), 1.5);
  EXPECT_EQ(m.Unit(), Norv::ERR_OK);
  ExpectFlatEq(m, {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 5, 6, 7, 1});  // not orthogonalised
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 1.5);
}

TEST(CMatrix, UnitWithADegenerateAxisGivesTheIdentityAtTheWorldOrigin) {
  CMatrix m = Mirrored(FromFlat({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 5, 6, 7, 1}), 1.5);
  EXPECT_EQ(m.Unit(), Norv::ERR_OK);
  ExpectFlatEq(m, IdentityFlat());
  EXPECT_FALSE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0.0);
}

TEST(CMatrix, IsSameAndIsUnitAcceptADifferenceOfExactlyTheMathTolerance) {
  double const tol = MathTol();
  for (int k = 0; k < 16; ++k) {
    Flat atTol = IdentityFlat(), beyond = IdentityFlat();
    atTol[k] += (k % 5 == 0) ? 0.0 : tol;  // off-diagonal: 0 + tol is exactly tol away
    beyond[k] += 2 * tol;
    if (k % 5 != 0) {
      EXPECT_EQ(FromFlat(atTol).IsUnit(), Norv::ERR_YES) << k;
      EXPECT_EQ(FromFlat(atTol).IsSame(CMatrix()), Norv::ERR_YES) << k;
    }
    EXPECT_EQ(FromFlat(beyond).IsUnit(), Norv::ERR_OK) << k;
    EXPECT_EQ(CMatrix().IsSame(FromFlat(beyond)), Norv::ERR_OK) << k;
  }
  // Mirror members are not compared.
  EXPECT_EQ(Mirrored(CMatrix(), 1.0).IsSame(CMatrix()), Norv::ERR_YES);
  EXPECT_EQ(Mirrored(CMatrix(), 1.0).IsUnit(), Norv::ERR_YES);
  EXPECT_EQ(FromFlat(kDistinct).IsLegal(), Norv::ERR_YES);
}

// ---- frames ----------------------------------------------------------------------------------

TEST(CMatrix, FrameConstructorNormalisesAndTakesYAsZCrossX) {
  CMatrix const m(XYZ(1, 2, 3), CVector(2, 0, 0), CVector(0, 0, 3));
  ExpectFlatEq(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1});

  // X and Z are not made perpendicular; Y = Z × X is perpendicular to both.
  double const h = std::sqrt(0.5);
  CMatrix const skew(XYZ(), CVector(1, 0, 1), CVector(0, 0, 1));
  ExpectFlatNear(skew, {h, 0, h, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 1e-15);
}

TEST(CMatrix, FrameConstructorDegenerateGivesIdentityAtWorldOrigin) {
  ExpectFlatEq(CMatrix(XYZ(1, 2, 3), CVector(1, 0, 0), CVector(-2, 0, 0)), IdentityFlat());
  ExpectFlatEq(CMatrix(XYZ(1, 2, 3), CVector(0, 0, 0), CVector(0, 0, 1)), IdentityFlat());
}

TEST(CMatrix, FrameMapsLocalToWorldAndItsInverseBack) {
  SeededInputs rnd(3);
  for (int n = 0; n < 10; ++n) {
    XYZ const o = rnd.Point();
    CVector const x = rnd.Vector();
    CVector z;
    x.GetCrossProd(rnd.Vector(), z);  // perpendicular to x
    CMatrix const frame(o, x, z);
    CVector ux(x), uz(z), uy;
    ux.Unit();
    uz.Unit();
    uz.GetCrossProd(ux, uy);

    // The local point (a, b, c) is o + a·X + b·Y + c·Z in world coordinates.
    XYZ const local(1.5, -2.0, 0.25);
    XYZ const world(o.m_X + 1.5 * ux.m_X - 2.0 * uy.m_X + 0.25 * uz.m_X,
                    o.m_Y + 1.5 * ux.m_Y - 2.0 * uy.m_Y + 0.25 * uz.m_Y,
                    o.m_Z + 1.5 * ux.m_Z - 2.0 * uy.m_Z + 0.25 * uz.m_Z);
    EXPECT_COORDS_NEAR(Mapped(frame, local), world, 1e-12);
    CMatrix back(frame);
    ASSERT_EQ(back.Inverse(), Norv::ERR_OK);
    EXPECT_COORDS_NEAR(Mapped(back, world), local, 1e-12);
  }
}

// The inverse against the plain transcription of the documented Gauss–Jordan elimination with
// partial pivoting on [A | I] (pivot: first row of largest magnitude; divide the pivot row from
// column c, swap it into row c, clear below; then back substitution), whose guards refuse NaN.
// The library must succeed or fail exactly where it does; on success it must be at least as
// accurate, and for non-finite input it must give the same values.
namespace {

bool ReferenceInverse(Flat& m) {
  double a[4][4];
  ToArray(m, a);
  double inv[4][4];
  if (!elimination::Invert(a, MathTol(), MathTol() * 0.0001, inv)) return false;
  for (int k = 0; k < 16; ++k) m[k] = inv[k / 4][k % 4];
  return true;
}

using Exact = boost::multiprecision::cpp_bin_float_100;
using ExactMatrix = std::array<std::array<Exact, 4>, 4>;

ExactMatrix ToExact(Flat const& m) {
  ExactMatrix e;
  for (int k = 0; k < 16; ++k) e[k / 4][k % 4] = m[k];
  return e;
}

Exact InfNorm(ExactMatrix const& e) {
  Exact worst = 0;
  for (auto const& row : e) {
    Exact sum = 0;
    for (Exact const& x : row) sum += abs(x);
    worst = std::max(worst, sum);
  }
  return worst;
}

/// The exact inverse of the doubles m holds, by Gauss–Jordan in 100 decimal digits.
ExactMatrix ExactInverse(Flat const& m) {
  ExactMatrix w = ToExact(m), x{};
  for (int i = 0; i < 4; ++i) x[i][i] = 1;
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (abs(w[r][c]) > abs(w[p][c])) p = r;
    std::swap(w[p], w[c]);
    std::swap(x[p], x[c]);
    for (int r = 0; r < 4; ++r) {
      if (r == c) continue;
      Exact const f = w[r][c] / w[c][c];
      for (int j = 0; j < 4; ++j) w[r][j] -= f * w[c][j], x[r][j] -= f * x[c][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) x[i][j] /= w[i][i];
  return x;
}

/// κ∞(m) = ‖m‖∞·‖m⁻¹‖∞, exactly.
double Condition(Flat const& m) {
  return static_cast<double>(InfNorm(ToExact(m)) * InfNorm(ExactInverse(m)));
}

/// max(‖m·x − I‖∞, ‖x·m − I‖∞), the products formed exactly.
double Residual(Flat const& m, Flat const& x) {
  ExactMatrix const a = ToExact(m), b = ToExact(x);
  ExactMatrix right{}, left{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      right[i][j] = left[i][j] = (i == j) ? -1 : 0;
      for (int k = 0; k < 4; ++k) right[i][j] += a[i][k] * b[k][j], left[i][j] += b[i][k] * a[k][j];
    }
  return static_cast<double>(std::max(InfNorm(right), InfNorm(left)));
}

/// A seeded rotation (a unit quaternion's matrix).
std::array<std::array<double, 3>, 3> Rotation(SeededInputs& rnd) {
  double q[4], n = 0;
  do {
    n = 0;
    for (double& c : q) c = rnd.Uniform(), n += c * c;
  } while (n < 0.01 || n > 1);
  for (double& c : q) c /= std::sqrt(n);
  double const w = q[0], x = q[1], y = q[2], z = q[3];
  return {{{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
           {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
           {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}}};
}

/// An affine matrix R1·diag(s)·R2 with translation t: the conditioning set by s, the scale of the
/// model by t.
Flat Affine(SeededInputs& rnd, std::array<double, 3> const& s, double extent) {
  auto const r1 = Rotation(rnd), r2 = Rotation(rnd);
  Flat m{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) m[4 * i + j] += r1[i][k] * s[k] * r2[k][j];
  for (int j = 0; j < 3; ++j) m[12 + j] = rnd.Uniform(-extent, extent);
  m[15] = 1;
  return m;
}

/// Inverts v with the library and the transcription: the same code, the matrix unchanged on
/// failure. Returns the library's inverse (v itself on failure) and sets `ok`.
Flat InvertBoth(Flat const& v, bool& ok, Flat& reference) {
  reference = v;
  ok = ReferenceInverse(reference);
  CMatrix m = FromFlat(v);
  EXPECT_EQ(m.Inverse(), ok ? Norv::ERR_OK : Norv::ERR_FAIL);
  Flat const got = ToFlat(m);
  if (!ok) {
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(SameBits(got[k], v[k])) << k;
  }
  // Into a second matrix: the same code and the same bits, or that matrix untouched.
  Flat const sentinel = {7, 0, 0, 0, 0, 7, 0, 0, 0, 0, 7, 0, 1, 2, 3, 1};
  CMatrix out = FromFlat(sentinel);
  EXPECT_EQ(FromFlat(v).GetInverse(out), ok ? Norv::ERR_OK : Norv::ERR_FAIL);
  Flat const into = ToFlat(out);
  for (int k = 0; k < 16; ++k) EXPECT_TRUE(SameBits(into[k], ok ? got[k] : sentinel[k])) << k;
  return got;
}

}  // namespace

// Success or failure exactly as the elimination decides, near both thresholds: the determinant
// test |det| < math and the pivot test |p| < math × 0.0001, for affine matrices (the closed form
// is tried first) and general ones (the elimination always).
TEST(CMatrix, InverseDecidesAsTheElimination) {
  double const tol = MathTol();
  SeededInputs rnd(77);
  int failures = 0, successes = 0;
  for (int n = 0; n < 3000; ++n) {
    Flat v{};
    switch (n % 4) {
      case 0: {  // a uniform scale whose determinant s³ straddles the math tolerance
        double const s = std::cbrt(tol) * (1 + rnd.Uniform(-1e-6, 1e-6));
        v = Affine(rnd, {s, s, s}, rnd.Uniform(0, 1e3));
        break;
      }
      case 1: {  // widely spread axis scales: some pivot may fall below math × 0.0001
        double const e = rnd.Uniform(0, 20);
        double const a = std::pow(10.0, e), c = std::pow(10.0, -e - rnd.Uniform(-1, 1));
        v = Affine(rnd, {a, 1, c}, std::pow(10.0, rnd.Uniform(-3, 12)));
        if (n % 8 == 1) {  // the axes themselves: the pivots are the scales and the translation
          Flat const t = v;
          v = {c, 0, 0, 0, 0, a, 0, 0, 0, 0, 1, 0, t[12], t[13], t[14], 1};
        }
        break;
      }
      case 2: {  // zeros and repeated magnitudes exercise the pivot choice and its tie rule
        for (int k = 0; k < 16; ++k) {
          double const x = rnd.Uniform(-3, 3);
          v[k] = (n % 3 == 0 && k % 3 == 0) ? 0.0 : (n % 5 == 0 ? std::round(x) : x);
        }
        break;
      }
      default: {  // general matrices scaled so that the determinant straddles the tolerance
        for (double& x : v) x = rnd.Uniform(-1, 1);
        double const f = std::pow(tol / std::fabs(ReferenceDeterminant(v)), 0.25);
        for (double& x : v) x *= f * (1 + rnd.Uniform(-1e-6, 1e-6));
        break;
      }
    }
    bool ok = false;
    Flat reference;
    InvertBoth(v, ok, reference);
    (ok ? successes : failures) += 1;
  }
  // Both answers occur often enough for the comparison to mean something.
  EXPECT_GT(failures, 300);
  EXPECT_GT(successes, 300);
}

// On success the result is as accurate as the elimination's: the residual
// max(‖M·X − I‖, ‖X·M − I‖), formed exactly, stays within 2·u·κ(M) (u = 2^-53, κ the condition
// number in the ∞-norm), the bound the elimination itself keeps on these matrices, for both.
// The families: rigid motions with a uniform scale and mildly non-uniform affine matrices (the
// closed form), badly conditioned affine and general matrices (the elimination), at model
// scales 1 to 10^5.
TEST(CMatrix, InverseIsAsAccurateAsTheElimination) {
  double const u = 0x1p-53;
  SeededInputs rnd(5);
  int inverted = 0;
  for (int n = 0; n < 800; ++n) {
    int const family = n % 4;
    double const extent = std::pow(10.0, n / 4 % 6);  // 1 … 10^5
    Flat v{};
    if (family == 0) {
      double const s = std::pow(10.0, rnd.Uniform(-3, 3));
      v = Affine(rnd, {s, s, s}, extent);
    } else if (family == 1) {
      v = Affine(rnd, {rnd.Uniform(0.5, 2), rnd.Uniform(0.5, 2), rnd.Uniform(0.5, 2)}, extent);
    } else if (family == 2) {
      double const e = rnd.Uniform(0, 6);  // κ of the block up to 10^6
      v = Affine(rnd, {std::pow(10.0, e / 2), 1, std::pow(10.0, -e / 2)}, extent);
    } else {
      for (double& x : v) x = rnd.Uniform(-1, 1);
      v[4 * rnd.Index(4) + rnd.Index(4)] *= std::pow(10.0, rnd.Uniform(0, 6));
    }
    bool ok = false;
    Flat reference;
    Flat const got = InvertBoth(v, ok, reference);
    if (!ok) continue;
    ++inverted;
    double const scale = u * Condition(v);
    double const error = Residual(v, got) / scale;
    double const errorElimination = Residual(v, reference) / scale;
    EXPECT_LE(error, 2.0) << n << ", the elimination's " << errorElimination;
    EXPECT_LE(errorElimination, 2.0) << n;
  }
  EXPECT_GT(inverted, 750);
}

// Non-finite and overflowing elements: the output is the elimination's, NaN positions included.
TEST(CMatrix, InverseOfNonFiniteOrHugeElementsIsTheElimination) {
  double const inf = std::numeric_limits<double>::infinity();
  double const specials[] = {inf, -inf, std::nan(""), 1e308, -1e308, 1e-310, 0.0, 1e200};
  SeededInputs rnd(4242);
  for (int n = 0; n < 1500; ++n) {
    Flat v{};
    for (double& x : v) x = rnd.Uniform(-3, 3);
    int const col = n / 4 % 4;
    if (n % 4 == 0) {
      // A huge row: the determinant overflows, yet the elimination may be finite throughout.
      for (int j = 0; j < 4; ++j) v[4 * col + j] *= 1e300;
    } else {
      // One to three special values in one column, so that they meet as pivot candidates and
      // as multipliers of one another.
      for (int k = 0; k < n % 4; ++k) v[4 * rnd.Index(4) + col] = specials[rnd.Index(8)];
    }
    if (n % 2 == 0) v[3] = v[7] = v[11] = 0, v[15] = 1;  // affine: the closed form is tried
    bool ok = false;
    Flat reference;
    Flat const got = InvertBoth(v, ok, reference);
    // A non-finite input gives the elimination's very values; a finite one only its accuracy,
    // but then its infinities and NaNs too.
    bool const finiteInput =
        std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
    for (int k = 0; ok && k < 16; ++k) {
      if (std::isnan(reference[k])) {
        ASSERT_TRUE(std::isnan(got[k])) << n << " [" << k << "]";
      } else if (!finiteInput || !std::isfinite(reference[k])) {
        ASSERT_TRUE(SameBits(got[k], reference[k])) << n << " [" << k << "] " << got[k];
      }
    }
  }
}

TEST(CMatrix, InverseOfNonFiniteMatricesByHand) {
  double const inf = std::numeric_limits<double>::infinity();
  // The determinant 10^600 overflows to infinity and passes its test; the elimination is finite.
  CMatrix huge = FromFlat({1e300, 0, 0, 0, 0, 1e300, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  ASSERT_EQ(huge.Inverse(), Norv::ERR_OK);
  ExpectFlatEq(huge, {1e-300, 0, 0, 0, 0, 1e-300, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  // A NaN anywhere makes the determinant NaN: refused, unchanged.
  Flat withNaN = IdentityFlat();
  withNaN[13] = std::nan("");
  Flat withInf = IdentityFlat();
  withInf[6] = inf;  // inf·0 in the expansion: a NaN determinant too
  for (Flat const& v : {withNaN, withInf}) {
    CMatrix m = FromFlat(v);
    EXPECT_EQ(m.Inverse(), Norv::ERR_FAIL);
    Flat const got = ToFlat(m);
    for (int k = 0; k < 16; ++k) EXPECT_TRUE(SameBits(got[k], v[k])) << k;
  }
}

TEST(CMatrix, InverseFailsOnALaterSmallPivot) {
  // Determinant 1e3 passes; the pivot of column 1 is 1e-17, below math × 0.0001.
  Flat const v = {1e20, 0, 0, 0, 0, 1e-17, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  CMatrix m = FromFlat(v);
  EXPECT_EQ(m.Inverse(), Norv::ERR_FAIL);
  ExpectFlatEq(m, v);
}

// ---- printing and operators --------------------------------------------------------------------

TEST(CMatrix, PrintsItsSixteenValuesRowByRow) {
  std::ostringstream os;
  os << FromFlat(kDistinct);
  EXPECT_EQ(os.str(), "CMatrix(1, 2, 3, 10, 4, 5, 6, 11, 7, 8, 9, 12, 13, 14, 15, 16)");

  // Every value reads back to the same double.
  Flat const odd = {0.1, 1.0 / 3, 1e-300, -0.0, 2.5, -7, 1e20, 0, 0, 0, 1, 0, 5e-324, 0, 0, 1};
  std::ostringstream printed;
  printed << FromFlat(odd);
  std::string const text = printed.str();
  ASSERT_EQ(text.rfind("CMatrix(", 0), 0u) << text;
  char const* cursor = text.c_str() + 8;
  for (int k = 0; k < 16; ++k) {
    char* end = nullptr;
    double const value = std::strtod(cursor, &end);
    ASSERT_NE(end, cursor) << text;
    EXPECT_TRUE(SameBits(value, odd[k])) << k << ": " << text;
    cursor = end + (k < 15 ? 2 : 0);  // ", " between values
  }
  EXPECT_STREQ(cursor, ")");
}

TEST(CMatrix, PointAndVectorTimesMatrixAreTrans) {
  SeededInputs rnd(8);
  std::vector<CMatrix> const mats = RandomMatrices(6);
  for (std::size_t k = 0; k + 1 < mats.size(); ++k) {
    CMatrix const& a = mats[k];
    CMatrix const& b = mats[k + 1];
    XYZ const p = rnd.Point();
    CVector const v = rnd.Vector();
    EXPECT_COORDS_EQ(p * a, Mapped(a, p));
    EXPECT_COORDS_EQ(v * a, Mapped(a, v));
    // Row vectors: p * a * b applies a first, as the documented Trans does in turn.
    EXPECT_COORDS_EQ(p * a * b, Mapped(b, Mapped(a, p)));
    EXPECT_COORDS_EQ(v * a * b, Mapped(b, Mapped(a, v)));
  }
  // The translation moves points, not vectors.
  CMatrix const move(XYZ(1, 2, 3));
  EXPECT_COORDS_EQ(XYZ(1, 1, 1) * move, XYZ(2, 3, 4));
  EXPECT_COORDS_EQ(CVector(1, 1, 1) * move, CVector(1, 1, 1));
}
