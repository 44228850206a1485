// CMatrix analysis (src/geometry/CMatrixAnalysis.cpp): decomposition, turning angle and scale,
// the exchange array layouts, and the mirror bookkeeping over every operation.

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>

#include "support/Matrices.h"
#include "support/RecordingFiler.h"

namespace {

// Taken from the library, so exact comparisons such as the quarter turn below use the same double
// as the code under test.
double const kPi = CMT::GetPI();
// Row by row: element k is row k / 4, column k % 4. Slots 3, 7 and 11 are the fourth column, 12 to
// 14 the origin, 15 is m_Scale. No value repeats, so a swapped or skipped slot shows up in a
// comparison.
Flat const kDistinct = {1, 2, 3, 10, 4, 5, 6, 11, 7, 8, 9, 12, 13, 14, 15, 16};

// Starts from -100, which no caller expects, so an angle left unwritten fails the caller's
// comparison; the result code is checked here on each call.
double RotZAng(CMatrix const& m) {
  double ang = -100;
  EXPECT_EQ(m.GetRotZAng(&ang), Norv::ERR_OK);
  return ang;
}

// The identity with its first row replaced by (x, y, 0). The row is stored as given, not
// normalised, so (1, 1) keeps length √2.
CMatrix WithXAxis(double x, double y) {
  return FromFlat({x, y, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

}  // namespace

// ---- export layouts --------------------------------------------------------------------------

TEST(CMatrix, GlLayoutIsRowMajorWithOneInTheCorner) {
  double out[16];
  EXPECT_EQ(FromFlat(kDistinct).GetGlMat(out), Norv::ERR_OK);
  // Stops before slot 15, where kDistinct holds 16 but the export writes 1.
  for (int k = 0; k < 15; ++k) EXPECT_EQ(out[k], kDistinct[k]) << k;
  EXPECT_EQ(out[15], 1.0);  // not m_Scale

  CMatrix(XYZ(1, 2, 3)).GetGlMat(out);
  EXPECT_EQ(out[12], 1);
  EXPECT_EQ(out[13], 2);
  EXPECT_EQ(out[14], 3);
}

TEST(CMatrix, GiLayoutIsTheTranspose) {
  double out[16];
  EXPECT_EQ(FromFlat(kDistinct).GetGiMat(out), Norv::ERR_OK);
  // Element 4 * row + column moves to 4 * column + row: the 10 in slot 3 arrives in slot 12, and
  // the 13 in slot 12 arrives in slot 3.
  Flat const expected = {1, 4, 7, 13, 2, 5, 8, 14, 3, 6, 9, 15, 10, 11, 12, 16};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(out[k], expected[k]) << k;

  CMatrix(XYZ(1, 2, 3)).GetGiMat(out);  // translation in the last column
  EXPECT_EQ(out[3], 1);
  EXPECT_EQ(out[7], 2);
  EXPECT_EQ(out[11], 3);
  EXPECT_EQ(out[15], 1);

  // A corner of 2 survives the Gi layout but not the Gl one. Slot 15 still holds 2 from the first
  // export when GetGlMat runs, so reading 1 there shows that it is really written.
  Flat scaled = IdentityFlat();
  scaled[15] = 2;
  FromFlat(scaled).GetGiMat(out);
  EXPECT_EQ(out[15], 2);
  FromFlat(scaled).GetGlMat(out);
  EXPECT_EQ(out[15], 1);
}

TEST(CMatrix, IdentityExportsAsTheIdentityArray) {
  double gl[16], gi[16];
  CMatrix().GetGlMat(gl);
  CMatrix().GetGiMat(gi);
  // The identity is its own transpose, so one expected array serves both layouts.
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(gl[k], IdentityFlat()[k]);
    EXPECT_EQ(gi[k], IdentityFlat()[k]);
  }
}

TEST(CMatrix, PutGiMatReadsTheGiLayoutAndKeepsMirrorMembers) {
  double gi[16];
  FromFlat(kDistinct).GetGiMat(gi);
  CMatrix m;
  // Both members get values other than false and 0 before the import, so a reset by PutGiMat would
  // be noticed.
  m.SetMirrorFlag(true);
  m.SetMirrorAngle(0.25);
  EXPECT_EQ(m.PutGiMat(gi), Norv::ERR_OK);
  ExpectFlatEq(m, kDistinct);
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0.25);

  double const singular[16] = {};  // any values are taken
  EXPECT_EQ(m.PutGiMat(singular), Norv::ERR_OK);
  ExpectFlatEq(m, Flat{});
}

TEST(CMatrix, PkLayoutWritesNothing) {
  double out[16];
  // -7 does not occur in kDistinct, so a single stored element would show. The call still reports
  // ERR_OK.
  for (double& v : out) v = -7;
  EXPECT_EQ(FromFlat(kDistinct).GetPkMat(out), Norv::ERR_OK);
  for (double v : out) EXPECT_EQ(v, -7);
}

// ---- analysis --------------------------------------------------------------------------------

TEST(CMatrix, RotZAngleOfTheXAxisRow) {
  // Angles run from 0 up to, but not including, 2π, so (0, -1) gives 3π/2 rather than -π/2. Only
  // the direction of the row counts: (1, 1) gives π/4 without being a unit vector.
  struct Case {
    double x, y, angle;
  } const cases[] = {
      {1, 0, 0},
      {0, 1, kPi / 2},
      {-1, 0, kPi},
      {0, -1, 3 * kPi / 2},
      {1, -1, 7 * kPi / 4},
      {1, 1, kPi / 4},
      {-1, 1, 3 * kPi / 4},
      {-1, -1, 5 * kPi / 4},
      {0, 0, kPi},
      {1, 1e-13, 0},  // a zero row; a component within math is zero
  };
  for (Case const& c : cases) {
    // Near 7π/4 neighbouring doubles are about 8.9e-16 apart, so 1e-15 allows an error of just one
    // step there.
    EXPECT_NEAR(RotZAng(WithXAxis(c.x, c.y)), c.angle, 1e-15) << c.x << ", " << c.y;
  }
  EXPECT_EQ(RotZAng(CMatrix()), 0.0);
  CMatrix quarter;
  quarter.RotRndZ(kPi / 2);
  EXPECT_EQ(RotZAng(quarter), kPi * 0.5);  // exactly
}

TEST(CMatrix, ScaleOfATurnWithUniformScale) {
  EXPECT_EQ(CMatrix().GetScale(), 1.0);

  CMatrix quarter;
  quarter.RotRndZ(kPi / 2);
  quarter.SetScale(3);
  EXPECT_EQ(quarter.GetScale(), 3.0);  // |y.y| below dist: the y.x + x.y test

  CMatrix turned;
  turned.RotRndZ(0.3);
  turned.SetScale(2.5);
  EXPECT_NEAR(turned.GetScale(), 2.5, 1e-15);

  // Factors 2, 3 and 4 have no common scale and the answer is 1.0, the same as for the identity. A
  // result of 1.0 therefore does not prove that a matrix is unscaled.
  CMatrix stretched;
  stretched.GetScaleMat(XYZ(2, 3, 4));
  EXPECT_EQ(stretched.GetScale(), 1.0);

  Flat scaled = IdentityFlat();
  scaled[15] = 5;  // m_Scale is not looked at
  EXPECT_EQ(FromFlat(scaled).GetScale(), 1.0);
}

TEST(CMatrix, OnlyMoveLooksAtTheFirstThreeRows) {
  double const tol = CMT::GetTol().GetMath();
  Flat v = IdentityFlat();
  v[12] = 1, v[13] = 2, v[14] = 3, v[15] = 2;  // origin and corner are not looked at
  EXPECT_EQ(FromFlat(v).IsOnlyMove(), Norv::ERR_YES);
  for (int k = 0; k < 12; ++k) {
    Flat atTol = v, beyond = v;
    // Slots 0, 5 and 10 are the diagonal. Elsewhere the expected value is 0, so tol itself can be
    // stored and must still pass: the bound is inclusive. On the diagonal 1 + tol is rounded and
    // may differ from 1 by slightly more or less than tol, so only the clear miss of 2 * tol is
    // tried there.
    if (k % 5 != 0) {
      atTol[k] = tol;
      EXPECT_EQ(FromFlat(atTol).IsOnlyMove(), Norv::ERR_YES) << k;
    }
    beyond[k] += 2 * tol;
    EXPECT_EQ(FromFlat(beyond).IsOnlyMove(), Norv::ERR_OK) << k;
  }
}

TEST(CMatrix, DecomposeIntoTranslationScalesAndTransposedBlock) {
  CMatrix m;
  m.GetScaleMat(XYZ(2, 3, 4));
  m.SetOri(XYZ(5, 6, 7));
  // Set after GetScaleMat, which clears the flag. The check on rot below then shows that the flag
  // is not carried into the decomposed block.
  m.SetMirrorFlag(true);
  CVector trans, scale;
  CMatrix rot;
  EXPECT_EQ(m.MatrixDecompose(trans, scale, rot), Norv::ERR_OK);
  // A tolerance of 0 asks for exact values.
  EXPECT_COORDS_NEAR(trans, CVector(5, 6, 7), 0);
  EXPECT_COORDS_NEAR(scale, CVector(2, 3, 4), 0);
  ExpectFlatEq(rot, IdentityFlat());
  EXPECT_FALSE(rot.GetMirrorFlag());

  CMatrix quarter;
  quarter.RotRndZ(kPi / 2);
  quarter.MatrixDecompose(trans, scale, rot);
  EXPECT_COORDS_NEAR(scale, CVector(1, 1, 1), 0);
  // The quarter turn has (0, 1, 0) as its first row. The result holds that row as its first
  // column, so its own first row reads 0, -1, 0. The scales are row lengths: the diagonal here
  // would give 0, not 1.
  ExpectFlatEq(rot, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST(CMatrix, DecomposeWithAZeroRowAndIntoItself) {
  // Rows of length 2, 3 and 0. The first two are divided by their lengths; the third yields a zero
  // column rather than NaN. The 9s in the fourth column and the corner must not reach rot, which
  // gets 0 and 1 there.
  CMatrix m = FromFlat({2, 0, 0, 9, 0, 3, 0, 9, 0, 0, 0, 9, 1, 1, 1, 9});
  CVector trans, scale;
  CMatrix rot;
  m.MatrixDecompose(trans, scale, rot);
  EXPECT_EQ(scale.m_Z, 0.0);
  ExpectFlatEq(rot, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});  // third column zero

  m.MatrixDecompose(trans, scale, m);  // the matrix is read before rot is written
  EXPECT_COORDS_NEAR(trans, CVector(1, 1, 1), 0);
  ExpectFlatEq(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1});
}

TEST(CMatrix, MirrorAccessorsStoreAsGiven) {
  CMatrix m;
  // A negative angle is neither refused nor wrapped into a turn.
  m.SetMirrorAngle(-1);
  EXPECT_EQ(m.GetMirrorAngle(), -1.0);
  m.SetMirrorFlag(true);
  EXPECT_TRUE(m.GetMirrorFlag());
  ExpectFlatEq(m, IdentityFlat());
}

// The life cycle of the mirror members: each operation applied to a matrix that carries
// (true, 1.0) leaves the flag and the angle given in the table.
TEST(CMatrix, MirrorMembersOverEveryOperation) {
  // Kept means the preset 1.0 survives, Zero that it is reset, and PlaneAngle that it is computed
  // from the mirror plane.
  enum Angle { Kept, Zero, PlaneAngle };
  struct Case {
    std::string name;
    std::function<void(CMatrix&)> op;
    bool flag;
    Angle angle;
  };
  XYZ const p(1, 2, 3);
  CVector const v(0, 1, 1);
  CLine const line(p, CVector(0, 0, 1));
  double arr[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  double const gi[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Operations that build the matrix afresh clear both members, except the mirror builders, which
  // leave the flag set. Turns and scalings keep the flag but drop the angle. The others keep both,
  // apart from Unit on a degenerate matrix. A new operation needs a row here.
  Case const cases[] = {
      {"array assign", [&](CMatrix& m) { m = arr; }, false, Zero},
      {"SetTranslate", [](CMatrix& m) { m.SetTranslate(1, 2, 3); }, false, Zero},
      {"Init", [](CMatrix& m) { m.Init(); }, false, Zero},
      {"InitToXYPlnMat", [](CMatrix& m) { m.InitToXYPlnMat(); }, false, Zero},
      {"InitToYZPlnMat", [](CMatrix& m) { m.InitToYZPlnMat(); }, false, Zero},
      {"InitToZXPlnMat", [](CMatrix& m) { m.InitToZXPlnMat(); }, false, Zero},
      {"InitToScaleMat s", [&](CMatrix& m) { m.InitToScaleMat(p, 2.0); }, false, Zero},
      {"InitToScaleMat f", [&](CMatrix& m) { m.InitToScaleMat(p, XYZ(2, 3, 4)); }, false, Zero},
      {"GetScaleMat", [](CMatrix& m) { m.GetScaleMat(XYZ(2, 3, 4)); }, false, Zero},
      {"GetRotMat", [&](CMatrix& m) { m.GetRotMat(p, 1, 1, 1); }, false, Zero},
      {"InitToVecRotMat", [&](CMatrix& m) { m.InitToVecRotMat(v, CVector(1, 0, 0)); }, false, Zero},
      {"InitToTriPtsMat",
       [](CMatrix& m) { m.InitToTriPtsMat(XYZ(0, 0, 0), XYZ(1, 0, 0), XYZ(0, 1, 0)); }, false,
       Zero},
      {"InitToPlnMirrorMat", [&](CMatrix& m) { m.InitToPlnMirrorMat(CPlane(p, v)); }, true,
       PlaneAngle},
      {"InitToPtMirrorMat", [&](CMatrix& m) { m.InitToPtMirrorMat(p); }, true, Zero},
      {"InitToCoordPlnMirrorMat", [](CMatrix& m) { m.InitToCoordPlnMirrorMat(-1, 1, 1); }, true,
       Zero},
      {"RotRndX", [](CMatrix& m) { m.RotRndX(1); }, true, Zero},
      {"RotRndY", [](CMatrix& m) { m.RotRndY(1); }, true, Zero},
      {"RotRndZ", [](CMatrix& m) { m.RotRndZ(1); }, true, Zero},
      {"Rotate 3", [](CMatrix& m) { m.Rotate(1, 1, 1); }, true, Zero},
      {"Rotate line", [&](CMatrix& m) { m.Rotate(1, line); }, true, Zero},
      {"SetScale", [](CMatrix& m) { m.SetScale(2); }, true, Zero},
      {"SetScaleByPt", [&](CMatrix& m) { m.SetScaleByPt(p, XYZ(2, 3, 4)); }, true, Zero},
      {"Unit", [](CMatrix& m) { m.Unit(); }, true, Kept},
      {"Unit degenerate",
       [](CMatrix& m) {
         // The setters and ChangeZAxTo keep the mirror members, as their own rows show, so the
         // cleared flag and angle can only come from Unit.
         m.SetPAx(CVector());
         m.SetOri(XYZ());
         m.SetMirrorFlag(true);
         CVector zero;
         m.ChangeZAxTo(zero);  // Z row zero, mirror members kept
         m.Unit();
       },
       false, Zero},
      {"Inverse", [](CMatrix& m) { m.Inverse(); }, true, Kept},
      {"Transpose", [](CMatrix& m) { m.Transpose(); }, true, Kept},
      {"Move", [&](CMatrix& m) { m.Move(p); }, true, Kept},
      {"SetOri", [&](CMatrix& m) { m.SetOri(p); }, true, Kept},
      {"SetPAx", [&](CMatrix& m) { m.SetPAx(v); }, true, Kept},
      {"ChangeXAxTo", [&](CMatrix& m) { m.ChangeXAxTo(v); }, true, Kept},
      {"ChangeYAxTo", [&](CMatrix& m) { m.ChangeYAxTo(v); }, true, Kept},
      {"ChangeZAxTo", [&](CMatrix& m) { m.ChangeZAxTo(v); }, true, Kept},
      {"PutGiMat", [&](CMatrix& m) { m.PutGiMat(gi); }, true, Kept},
  };
  // The plane (1, 2, 3) with normal (0, 1, 1): its normal projects onto +Y, angle π/2.
  for (Case const& c : cases) {
    CMatrix m(XYZ(1, 1, 1));
    // Must precede the two mirror setters: RotRndX resets the angle, which would wipe out the
    // preset 1.0.
    m.RotRndX(0.5);
    m.SetMirrorFlag(true);
    m.SetMirrorAngle(1.0);
    c.op(m);
    EXPECT_EQ(m.GetMirrorFlag(), c.flag) << c.name;
    double const expected = c.angle == Kept ? 1.0 : (c.angle == Zero ? 0.0 : kPi / 2);
    EXPECT_NEAR(m.GetMirrorAngle(), expected, 1e-15) << c.name;
  }
}
