#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "support/Coords.h"
#include "support/ScopedTol.h"

#include <norvmath/CBox.h>
#include <norvmath/CMT.h>
#include <norvmath/CMathGlobalParas.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/PrintedNumbers.h"
#include "support/RecordingFiler.h"

namespace {

void ExpectCorners(CBox const& box, XYZ const& hi, XYZ const& lo) {
  XYZ max, min;
  box.GetMaxPos(max);
  box.GetMinPos(min);
  EXPECT_DOUBLE_EQ(max.m_X, hi.m_X);
  EXPECT_DOUBLE_EQ(max.m_Y, hi.m_Y);
  EXPECT_DOUBLE_EQ(max.m_Z, hi.m_Z);
  EXPECT_DOUBLE_EQ(min.m_X, lo.m_X);
  EXPECT_DOUBLE_EQ(min.m_Y, lo.m_Y);
  EXPECT_DOUBLE_EQ(min.m_Z, lo.m_Z);
}

/// The unit box from (0, 0, 0) to (1, 1, 1).
CBox UnitBox() { return CBox(XYZ(0, 0, 0), XYZ(1, 1, 1)); }

}  // namespace

TEST(CBox, DefaultIsTheEmptyBoxAtTheCurrentInfinity) {
  double const inf = CMT::GetInfinite();
  CBox box;
  ExpectCorners(box, XYZ(-inf, -inf, -inf), XYZ(inf, inf, inf));
  EXPECT_EQ(box.IsLegal(), Norv::ERR_OK);

  box.SetMaxPosCoord(1, 1, 1);
  box.SetMinPosCoord(0, 0, 0);
  EXPECT_EQ(box.Init(), Norv::ERR_OK);
  ExpectCorners(box, XYZ(-inf, -inf, -inf), XYZ(inf, inf, inf));
}

TEST(CBox, EmptyBoxFollowsALoadedInfiniteValue) {
  // Swap the process-wide infinite value through the parameters' own record, then restore it.
  RecordingFiler original;
  CMT().Save(&original);
  std::vector<FilerCall> changed = original.calls;
  ASSERT_EQ(changed.size(), 10u);  // 7 tolerances, infinite, π, maximum integer
  ASSERT_EQ(changed[7], D(CMT::GetInfinite()));
  changed[7] = D(1e10);
  RecordingFiler load;
  load.ReplayFrom(changed);
  CMT().Load(&load);

  CBox box;
  RecordingFiler restore;
  restore.ReplayFrom(original.calls);
  CMT().Load(&restore);
  ASSERT_EQ(CMT::GetInfinite(), original.calls[7].number);

  ExpectCorners(box, XYZ(-1e10, -1e10, -1e10), XYZ(1e10, 1e10, 1e10));
}

TEST(CBox, TwoPointsSpanTheBoxWhateverTheirOrder) {
  CBox box(XYZ(3, 0, 5), XYZ(1, 4, 2));
  ExpectCorners(box, XYZ(3, 4, 5), XYZ(1, 0, 2));
  EXPECT_EQ(box.IsLegal(), Norv::ERR_YES);

  CBox copy(box);
  ExpectCorners(copy, XYZ(3, 4, 5), XYZ(1, 0, 2));
  CBox assigned;
  EXPECT_EQ(assigned = box, Norv::ERR_OK);
  ExpectCorners(assigned, XYZ(3, 4, 5), XYZ(1, 0, 2));
}

TEST(CBox, CoordinatesGoToTheRightCorner) {
  CBox box;
  box.SetMaxPosCoord(4, 5, 6);
  box.SetMinPosCoord(1, 2, 3);
  double x = 0, y = 0, z = 0;
  box.GetMaxPosCoord(&x, &y, &z);
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(z, 6);
  box.GetMinPosCoord(&x, &y, &z);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(z, 3);

  // The setters store without checking: a minimum above the maximum stays as given.
  box.SetMinPos(XYZ(9, 2, 3));
  ExpectCorners(box, XYZ(4, 5, 6), XYZ(9, 2, 3));
  EXPECT_EQ(box.IsLegal(), Norv::ERR_OK);
}

TEST(CBox, OneInvertedAxisMakesTheBoxIllegal) {
  CBox box(XYZ(2, 2, 2), XYZ(2, 2, 2));
  EXPECT_EQ(box.IsLegal(), Norv::ERR_YES);  // a single point
  for (int axis = 0; axis < 3; ++axis) {
    CBox inverted = box;
    XYZ min(2, 2, 2);
    (axis == 0 ? min.m_X : axis == 1 ? min.m_Y : min.m_Z) = 2.5;
    inverted.SetMinPos(min);
    EXPECT_EQ(inverted.IsLegal(), Norv::ERR_OK) << "axis " << axis;
  }
}

TEST(CBox, UnionWithPointsGrowsAnEmptyBox) {
  CBox box;
  box.Union(XYZ(1, 2, 3));
  ExpectCorners(box, XYZ(1, 2, 3), XYZ(1, 2, 3));
  EXPECT_EQ(box.IsLegal(), Norv::ERR_YES);
  box.Union(XYZ(0, 5, 3));
  ExpectCorners(box, XYZ(1, 5, 3), XYZ(0, 2, 3));
  box.Union(XYZ(0.5, 3, -1));  // inside in x and y, below in z
  ExpectCorners(box, XYZ(1, 5, 3), XYZ(0, 2, -1));
}

TEST(CBox, UnionKeepsTheCornerForNaNAndForAZeroOfTheOtherSign) {
  // A coordinate replaces the corner's only when strictly beyond it: never NaN, never -0 for +0.
  double const nan = std::nan("");
  CBox box(XYZ(0, 0, 0), XYZ(1, 1, 1));
  box.Union(XYZ(nan, 0.5, nan));
  box.Union(XYZ(-0.0, -0.0, -0.0));
  CBox other;
  other.SetMaxPos(XYZ(nan, nan, nan));
  other.SetMinPos(XYZ(nan, nan, nan));
  box.Union(other);
  ExpectCorners(box, XYZ(1, 1, 1), XYZ(0, 0, 0));
  XYZ lo;
  box.GetMinPos(lo);
  EXPECT_FALSE(std::signbit(lo.m_X) || std::signbit(lo.m_Y) || std::signbit(lo.m_Z));

  CBox negative(XYZ(-0.0, -0.0, -0.0), XYZ(-0.0, -0.0, -0.0));
  negative.Union(XYZ(0.0, 0.0, 0.0));
  XYZ hi;
  negative.GetMaxPos(hi);
  EXPECT_TRUE(std::signbit(hi.m_X) && std::signbit(hi.m_Y) && std::signbit(hi.m_Z));
}

TEST(CBox, UnionWithAPointArrayInOrderAndEmptyCounts) {
  XYZ pts[] = {XYZ(0, 0, 0), XYZ(4, 1, 2), XYZ(2, 3, -1)};
  CBox box;
  box.Union(pts, 3);
  ExpectCorners(box, XYZ(4, 3, 2), XYZ(0, 0, -1));

  // The points of a read-only container.
  std::vector<XYZ> const held(pts, pts + 3);
  CBox fromHeld;
  fromHeld.Union(held.data(), static_cast<int>(held.size()));
  ExpectCorners(fromHeld, XYZ(4, 3, 2), XYZ(0, 0, -1));

  CBox unchanged = UnitBox();
  unchanged.Union(pts, 0);
  unchanged.Union(pts, -2);
  ExpectCorners(unchanged, XYZ(1, 1, 1), XYZ(0, 0, 0));
}

TEST(CBox, UnionOfBoxesIsComponentWiseAndTheEmptyBoxIsNeutral) {
  CBox box = UnitBox();
  box.Union(CBox());
  ExpectCorners(box, XYZ(1, 1, 1), XYZ(0, 0, 0));

  box.Union(CBox(XYZ(-1, 0.5, 0.5), XYZ(0.5, 3, 0.7)));
  ExpectCorners(box, XYZ(1, 3, 1), XYZ(-1, 0, 0));

  CBox empty;
  empty.Union(UnitBox());
  ExpectCorners(empty, XYZ(1, 1, 1), XYZ(0, 0, 0));
}

TEST(CBox, IfPtInIsAnXYRangeWithoutToleranceAndZIgnored) {
  CBox const box = UnitBox();
  double const d = Dist();
  struct Case {
    XYZ p;
    Norv::ERR expected;
  } const cases[] = {
      {XYZ(0.5, 0.5, 7), Norv::ERR_YES},           // z is not looked at
      {XYZ(1, 1, -3), Norv::ERR_YES},              // the maximum side is inclusive
      {XYZ(0, 0.5, 0.5), Norv::ERR_YES},           // the minimum side is inclusive
      {XYZ(1 + 0.1 * d, 0.5, 0.5), Norv::ERR_OK},  // no tolerance beyond the maximum side
      {XYZ(0.5, 1 + 0.1 * d, 0.5), Norv::ERR_OK},
      {XYZ(1 + 0.1 * d, 1, 1), Norv::ERR_OK},  // not even at the maximum corner
  };
  for (auto const& c : cases) {
    EXPECT_EQ(box.IfPtIn(c.p), c.expected) << c.p.m_X << ", " << c.p.m_Y << ", " << c.p.m_Z;
  }
}

TEST(CBox, IfPtInBeforeTheMinimumSideCountsOnlyTheCorners) {
  CBox const box = UnitBox();
  double const d = Dist();
  struct Case {
    XYZ p;
    Norv::ERR expected;
  } const cases[] = {
      {XYZ(-0.9 * d, 0, 0), Norv::ERR_YES},  // the minimum corner within d
      {XYZ(-0.9 * d, -0.9 * d, 0.9 * d), Norv::ERR_YES},
      {XYZ(-d, 0, 0), Norv::ERR_OK},  // a difference of exactly d is too much
      {XYZ(0, -d, 0), Norv::ERR_OK},
      {XYZ(-0.9 * d, 0, d), Norv::ERR_OK},      // the corner test takes z into account
      {XYZ(-0.9 * d, 0.5, 0.5), Norv::ERR_OK},  // beside the minimum side, not at a corner
      {XYZ(0.5, -0.9 * d, 0.5), Norv::ERR_OK},
  };
  for (auto const& c : cases) {
    EXPECT_EQ(box.IfPtIn(c.p), c.expected) << c.p.m_X << ", " << c.p.m_Y << ", " << c.p.m_Z;
  }
}

TEST(CBox, IfPtInCountsTheMaximumCornerBeforeTheMinimumSide) {
  // A box whose maximum corner lies before its minimum side: only the corner branch can accept.
  CBox inverted;
  inverted.SetMaxPosCoord(0, 0, 0);
  inverted.SetMinPosCoord(1, 1, 1);
  double const d = Dist();
  EXPECT_EQ(inverted.IfPtIn(XYZ(0.5 * d, 0, 0)), Norv::ERR_YES);
  EXPECT_EQ(inverted.IfPtIn(XYZ(d, 0, 0)), Norv::ERR_OK);
  EXPECT_EQ(inverted.IfPtIn(XYZ(0.5, 0.5, 0.5)), Norv::ERR_OK);
  EXPECT_EQ(inverted.IfPtIn(XYZ(1, 1, 1)), Norv::ERR_OK);  // past the minimum, beyond the maximum
}

TEST(CBox, IsInUsesThePointTestOnBothCorners) {
  CBox const outer = UnitBox();
  double const d = Dist();
  EXPECT_EQ(outer.IsIn(outer), Norv::ERR_YES);
  EXPECT_EQ(CBox(XYZ(0.2, 0.2, 0.2), XYZ(0.8, 0.8, 0.8)).IsIn(outer), Norv::ERR_YES);
  // Out on the maximum side by any amount, in x or y: not in.
  EXPECT_EQ(CBox(XYZ(0.2, 0.2, 0.2), XYZ(1 + 0.1 * d, 0.8, 0.8)).IsIn(outer), Norv::ERR_OK);
  EXPECT_EQ(CBox(XYZ(0.2, 0.2, 0.2), XYZ(0.8, 1 + 0.1 * d, 0.8)).IsIn(outer), Norv::ERR_OK);
  // Out only in z: in.
  EXPECT_EQ(CBox(XYZ(0.2, 0.2, -5), XYZ(0.8, 0.8, 5)).IsIn(outer), Norv::ERR_YES);
  // Below the minimum side the minimum corner must coincide with b's within d.
  EXPECT_EQ(CBox(XYZ(-0.5 * d, 0, 0), XYZ(0.8, 0.8, 0.8)).IsIn(outer), Norv::ERR_YES);
  EXPECT_EQ(CBox(XYZ(-d, 0, 0), XYZ(0.8, 0.8, 0.8)).IsIn(outer), Norv::ERR_OK);
  // The larger box is not in the smaller.
  EXPECT_EQ(outer.IsIn(CBox(XYZ(0.2, 0.2, 0.2), XYZ(0.8, 0.8, 0.8))), Norv::ERR_OK);
}

TEST(CBox, OverlapGapIsOneThousandthByDefault) {
  // With the default link tolerance (2e-4), t = max(0.001, 1.1 × 2e-4) = 0.001.
  CBox const a(XYZ(0, 0, 0), XYZ(1, 1, 1));
  EXPECT_EQ(a.IfIntWith(CBox(XYZ(1 + 5e-4, 0, 0), XYZ(2, 1, 1))), Norv::ERR_YES);
  EXPECT_EQ(a.IfIntWith(CBox(XYZ(1 + 2e-3, 0, 0), XYZ(2, 1, 1))), Norv::ERR_OK);
  EXPECT_EQ(a.IfIntWith(CBox(XYZ(0, 0, 5), XYZ(1, 1, 6))), Norv::ERR_YES);  // apart only in z
  EXPECT_EQ(a.IfIntWith(a), Norv::ERR_YES);
}

TEST(CBox, OverlapOnEachSideOnBothSidesOfTheGap) {
  // A box around the origin; b is placed beyond each of its four XY sides, just within and just
  // beyond the gap of 0.001 (measured from exactly representable sides at ±0.5).
  CBox const a(XYZ(-0.5, -0.5, 0), XYZ(0.5, 0.5, 1));
  struct Side {
    double dx, dy;
  } const sides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (auto const& s : sides) {
    for (double gap : {0.0009, 0.0011}) {
      double const shift = 1 + gap;
      CBox const b(XYZ(-0.5 + s.dx * shift, -0.5 + s.dy * shift, 0),
                   XYZ(0.5 + s.dx * shift, 0.5 + s.dy * shift, 1));
      Norv::ERR const expected = gap < 0.001 ? Norv::ERR_YES : Norv::ERR_OK;
      EXPECT_EQ(a.IfIntWith(b), expected) << s.dx << ", " << s.dy << " gap " << gap;
      EXPECT_EQ(b.IfIntWith(a), expected) << s.dx << ", " << s.dy << " gap " << gap;
    }
  }
}

TEST(CBox, OverlapAtExactlyTheGapAndJustBeyond) {
  // The boxes meet at 0 in x or y, so that the gap g between them is exact: at g = t they still
  // overlap (the test is strict), one ulp beyond they do not. Both orders of the pair exercise
  // all four side comparisons; both overlap tests are checked.
  for (double d : {1e-6, 1e-4}) {
    ScopedTol scoped(d);
    double const link = 1.1 * CMT::GetTol().GetLink();
    double const t = link > 0.001 ? link : 0.001;
    CBox const base(XYZ(-1, -1, 0), XYZ(0, 0, 1));
    for (double g : {t, std::nextafter(t, 1.0)}) {
      Norv::ERR const expected = g == t ? Norv::ERR_YES : Norv::ERR_OK;
      CBox const beyondX(XYZ(g, -1, 0), XYZ(1, 0, 1));
      CBox const beyondY(XYZ(-1, g, 0), XYZ(0, 1, 1));
      for (CBox const* other : {&beyondX, &beyondY}) {
        EXPECT_EQ(base.IfIntWith(*other), expected) << "d " << d << " g " << g;
        EXPECT_EQ(other->IfIntWith(base), expected) << "d " << d << " g " << g;
        EXPECT_EQ(base.IfIntWith(base, *other), expected) << "d " << d << " g " << g;
        EXPECT_EQ(other->IfIntWith(*other, base), expected) << "d " << d << " g " << g;
      }
    }
  }
}

TEST(CBox, OverlapGapGrowsWithTheLinkTolerance) {
  // d = 1e-4 gives link = 200 d = 0.02 and t = 1.1 × 0.02 = 0.022.
  ScopedTol scoped(1e-4);
  CBox const a(XYZ(0, 0, 0), XYZ(1, 1, 1));
  EXPECT_EQ(a.IfIntWith(CBox(XYZ(1.02, 0, 0), XYZ(2, 1, 1))), Norv::ERR_YES);
  EXPECT_EQ(a.IfIntWith(CBox(XYZ(1.025, 0, 0), XYZ(2, 1, 1))), Norv::ERR_OK);
}

TEST(CBox, ThreeBoxesOverlapPairwise) {
  CBox const a(XYZ(0, 0, 0), XYZ(2, 2, 1));
  CBox const b(XYZ(1, 1, 0), XYZ(3, 3, 1));
  CBox const c(XYZ(1.5, 1.5, 0), XYZ(4, 4, 1));
  CBox const farFromA(XYZ(2.5, 2.5, 0), XYZ(4, 4, 1));    // meets b, not a
  CBox const farFromB(XYZ(-3, -3, 0), XYZ(0.5, 0.5, 1));  // meets a, not b
  EXPECT_EQ(a.IfIntWith(b, c), Norv::ERR_YES);
  EXPECT_EQ(b.IfIntWith(a, farFromB), Norv::ERR_OK);  // b1 with b2 apart
  EXPECT_EQ(a.IfIntWith(b, farFromA), Norv::ERR_OK);  // this with b2 apart
  EXPECT_EQ(farFromA.IfIntWith(a, b), Norv::ERR_OK);  // this with b1 apart
}

TEST(CBox, IsSameTakesCornersWithinTheDistanceToleranceStrictly) {
  // Corners at the origin, so that offsets of d are exact.
  double const d = Dist();
  CBox const box(XYZ(0, 0, 0), XYZ(0, 0, 0));
  CBox near;
  near.SetMaxPosCoord(0.5 * d, -0.5 * d, 0.5 * d);
  near.SetMinPosCoord(-0.5 * d, 0.5 * d, -0.5 * d);
  EXPECT_EQ(box.IsSame(near), Norv::ERR_YES);
  for (int coordinate = 0; coordinate < 6; ++coordinate) {
    for (double offset : {d, -d}) {
      XYZ hi, lo;
      XYZ& corner = coordinate < 3 ? hi : lo;
      double& value = coordinate % 3 == 0   ? corner.m_X
                      : coordinate % 3 == 1 ? corner.m_Y
                                            : corner.m_Z;
      value = offset;
      CBox other;
      other.SetMaxPos(hi);
      other.SetMinPos(lo);
      EXPECT_EQ(box.IsSame(other), Norv::ERR_OK) << "coordinate " << coordinate;
    }
  }
}

TEST(CBox, ScaleAboutACentreWithoutReordering) {
  CBox box(XYZ(1, 1, 1), XYZ(3, 5, 2));
  box.Scale(2, XYZ(1, 1, 1));
  ExpectCorners(box, XYZ(5, 9, 3), XYZ(1, 1, 1));

  // A centre that is neither corner, inside the box in x and z, below it in y:
  // x (3 - 2) 2 + 2 = 4 and (1 - 2) 2 + 2 = 0; y 5 · 2 = 10 and 1 · 2 = 2;
  // z (2 - 1.5) 2 + 1.5 = 2.5 and (1 - 1.5) 2 + 1.5 = 0.5.
  CBox aside(XYZ(1, 1, 1), XYZ(3, 5, 2));
  aside.Scale(2, XYZ(2, 0, 1.5));
  ExpectCorners(aside, XYZ(4, 10, 2.5), XYZ(0, 2, 0.5));

  CBox flipped = UnitBox();
  flipped.Scale(-1, XYZ(0, 0, 0));
  ExpectCorners(flipped, XYZ(-1, -1, -1), XYZ(0, 0, 0));
  EXPECT_EQ(flipped.IsLegal(), Norv::ERR_OK);
}

TEST(CBox, EmptyBoxMovedByTheIdentityStillGrowsFromItsFirstPoint) {
  // The reason the infinite value stays finite: a point moved by a matrix takes products such as
  // 0 × I, which are 0 for I = 1e20 and would be NaN corners, which no Union repairs, for a true
  // infinity.
  ASSERT_EQ(CMathGlobalParas().SetInfinite(std::numeric_limits<double>::infinity()),
            Norv::ERR_FAIL);
  CBox moved;
  moved.Trans(CMatrix());
  ExpectCorners(moved, XYZ(-1e20, -1e20, -1e20), XYZ(1e20, 1e20, 1e20));
  moved.Union(XYZ(1, 2, 3));
  ExpectCorners(moved, XYZ(1, 2, 3), XYZ(1, 2, 3));
}

TEST(CBox, TransMapsTheCornersWithoutReordering) {
  CMatrix move(XYZ(10, 0, -1));
  CBox box = UnitBox();
  box.Trans(move);
  ExpectCorners(box, XYZ(11, 1, 0), XYZ(10, 0, -1));

  // A half turn about Z: x and y change sign, so the minimum ends above the maximum in XY.
  double const rows[4][4] = {{-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  CMatrix halfTurn(rows);
  CBox turned = UnitBox();
  turned.Trans(halfTurn);
  ExpectCorners(turned, XYZ(-1, -1, 1), XYZ(0, 0, 0));
  EXPECT_EQ(turned.IsLegal(), Norv::ERR_OK);
}

TEST(CBox, MirrorSortsTheMirroredCornersAndMayWriteItself) {
  CBox const box(XYZ(0, 0, 0), XYZ(1, 2, 3));
  CBox out;
  box.Mirror(CPlane(XYZ(2, 0, 0), CVector(1, 0, 0)), out);
  XYZ hi, lo;
  out.GetMaxPos(hi);
  out.GetMinPos(lo);
  EXPECT_COORDS_NEAR(hi, XYZ(4, 2, 3), 1e-12);
  EXPECT_COORDS_NEAR(lo, XYZ(3, 0, 0), 1e-12);
  EXPECT_EQ(out.IsLegal(), Norv::ERR_YES);
  ExpectCorners(box, XYZ(1, 2, 3), XYZ(0, 0, 0));  // the source is unchanged

  CBox self = box;
  self.Mirror(CPlane(XYZ(0, 0, 0), CVector(0, 0, 1)), self);
  self.GetMaxPos(hi);
  self.GetMinPos(lo);
  EXPECT_NEAR(hi.m_Z, 0, 1e-12);
  EXPECT_NEAR(lo.m_Z, -3, 1e-12);
  EXPECT_NEAR(hi.m_Y, 2, 1e-12);
  EXPECT_EQ(self.IsLegal(), Norv::ERR_YES);
}

TEST(CBox, MirrorInAnObliquePlaneSpansOnlyTheTwoMirroredCorners) {
  // The plane x = y through the origin swaps x and y: (0, 0, 0) stays, (1, 2, 3) goes to (2, 1, 3).
  CBox const box(XYZ(0, 0, 0), XYZ(1, 2, 3));
  CBox out;
  double const h = std::sqrt(0.5);
  box.Mirror(CPlane(XYZ(0, 0, 0), CVector(h, -h, 0)), out);
  XYZ hi, lo;
  out.GetMaxPos(hi);
  out.GetMinPos(lo);
  EXPECT_COORDS_NEAR(hi, XYZ(2, 1, 3), 1e-12);
  EXPECT_COORDS_NEAR(lo, XYZ(0, 0, 0), 1e-12);
}

TEST(CBox, DistByDirIsTheGapBetweenTheProjectedIntervals) {
  CBox const a = UnitBox();
  CBox const b(XYZ(3, 0.5, -2), XYZ(4, 3, -1));
  struct Case {
    CVector dir;
    double expected;
  } const cases[] = {
      {CVector(1, 0, 0), 2},                   // [0, 1] and [3, 4]
      {CVector(-0.001, 0, 0), 2},              // the sense and length of dir do not matter
      {CVector(0, 1, 0), 0},                   // [0, 1] and [0.5, 3] overlap
      {CVector(0, 0, 1), 1},                   // [0, 1] and [-2, -1]
      {CVector(1, 1, 0), 1.5 / std::sqrt(2)},  // [0, 2/√2] and [3.5/√2, 7/√2]
      // Mixed signs: x + y - z is least at a corner (min x, min y, max z) and greatest at
      // (max x, max y, min z), neither of them a stored corner: [-1/√3, 2/√3] and [4.5/√3, 9/√3].
      {CVector(1, 1, -1), 2.5 / std::sqrt(3)},
      {CVector(-2, -2, 2), 2.5 / std::sqrt(3)},
  };
  for (auto const& c : cases) {
    double dist = -1;
    EXPECT_EQ(a.GetMinDistByDir(b, c.dir, dist), Norv::ERR_OK);
    EXPECT_NEAR(dist, c.expected, 1e-12) << c.dir.m_X << ", " << c.dir.m_Y << ", " << c.dir.m_Z;
    double reverse = -1;
    b.GetMinDistByDir(a, c.dir, reverse);
    EXPECT_NEAR(reverse, c.expected, 1e-12);
  }

  double touching = -1;
  a.GetMinDistByDir(CBox(XYZ(1, 0, 0), XYZ(2, 1, 1)), CVector(1, 0, 0), touching);
  EXPECT_NEAR(touching, 0, 1e-12);
}

TEST(CBox, DistByDirWithATooShortDirectionLeavesTheDistance) {
  CBox const a = UnitBox();
  double dist = 42;
  EXPECT_EQ(a.GetMinDistByDir(CBox(XYZ(3, 0, 0), XYZ(4, 1, 1)), CVector(0, 0, 0), dist),
            Norv::ERR_OK);
  EXPECT_EQ(dist, 42);
}

TEST(CBox, PrintsTheMaximumCornerThenTheMinimum) {
  EXPECT_EQ(Printed(CBox(XYZ(0, -2.5, 3), XYZ(1, 2, -3))), "CBox(XYZ(1, 2, 3), XYZ(0, -2.5, -3))");
  EXPECT_EQ(Printed(CBox()), "CBox(XYZ(-1e+20, -1e+20, -1e+20), XYZ(1e+20, 1e+20, 1e+20))");
  CBox box;
  box.SetMaxPos(XYZ(0.1, 1.0 / 3.0, 1e-300));
  box.SetMinPos(XYZ(-0.0, -1e308, 5e-324));
  std::vector<double> const corners = {0.1, 1.0 / 3.0, 1e-300, -0.0, -1e308, 5e-324};
  EXPECT_EQ(BitsIn(Printed(box)), BitsOf(corners)) << Printed(box);
}
