/*
 * Checks a point that carries a type tag and four parameter values. One helper fills an object
 * with non-default content, and two others assert either that content or the default state, so the
 * copy, reset and failure tests share the same checks.
 */
#include <norvmath/XYZTs.h>

#include "support/Coords.h"
#include "support/PrintedNumbers.h"
#include "support/RecordingFiler.h"
#include "support/ScopedTol.h"

using Norv::ERR_FAIL;
using Norv::ERR_OK;
using Norv::ERR_YES;

namespace {

// The tag, the point and the values 10 to 13 all differ from the defaults, so a field missed by a
// copy or by Init shows up.
XYZTs Tagged() {
  XYZTs t;
  t.SetParaType(Math::SYM_XY);
  t.SetPt(XYZ(1, 2, 3));
  for (int i = 0; i < 4; ++i) t.SetParaVal(i, 10.0 + i);
  return t;
}

void ExpectTagged(XYZTs const& t) {
  EXPECT_EQ(t.GetParaType(), Math::SYM_XY);
  XYZ p;
  t.GetPt(p);
  EXPECT_COORDS_EQ(p, XYZ(1.0, 2.0, 3.0));
  for (int i = 0; i < 4; ++i) {
    double v = -1;
    EXPECT_EQ(t.GetParaVal(i, v), ERR_OK);
    EXPECT_EQ(v, 10.0 + i);
  }
}

void ExpectDefault(XYZTs const& t) {
  EXPECT_EQ(t.GetParaType(), Math::SYM_PARA_DEFAULT);
  // Non-zero starting values here and in v below prove that the getters wrote the zeros.
  XYZ p(9, 9, 9);
  EXPECT_EQ(t.GetPt(p), ERR_OK);
  EXPECT_COORDS_EQ(p, XYZ(0.0, 0.0, 0.0));
  for (int i = 0; i < 4; ++i) {
    double v = -1;
    t.GetParaVal(i, v);
    EXPECT_EQ(v, 0.0);
  }
}

}  // namespace

TEST(XYZTs, NewAndInitialisedPointsHaveTheDefaultTag) {
  XYZTs fresh;
  ExpectDefault(fresh);
  EXPECT_EQ(fresh.GetParaType(), 1009);
  XYZTs t = Tagged();
  EXPECT_EQ(t.Init(), ERR_OK);
  ExpectDefault(t);
}

TEST(XYZTs, CopiesTakeTagPointAndValues) {
  XYZTs const source = Tagged();
  XYZTs copied(source);
  ExpectTagged(copied);
  XYZTs assigned;
  EXPECT_EQ(assigned = source, ERR_OK);
  ExpectTagged(assigned);
  XYZTs viaCopyFrom;
  EXPECT_EQ(viaCopyFrom.CopyFrom(source), ERR_OK);
  ExpectTagged(viaCopyFrom);
}

TEST(XYZTs, AnyTagIsStored) {
  XYZTs t;
  EXPECT_EQ(t.SetParaType(static_cast<Math::SYM>(5000)), ERR_OK);
  EXPECT_EQ(t.GetParaType(), 5000);
  EXPECT_EQ(t.IsLegal(), ERR_YES);
}

TEST(XYZTs, ParameterIndexOutsideZeroToThreeFailsAndChangesNothing) {
  XYZTs t = Tagged();
  for (int bad : {-1, 4, 1000}) {
    EXPECT_EQ(t.SetParaVal(bad, 99.0), ERR_FAIL) << bad;
    double v = -7;
    EXPECT_EQ(t.GetParaVal(bad, v), ERR_FAIL) << bad;
    EXPECT_EQ(v, -7.0);
  }
  // Repeating the full check after the failed writes shows that no index, such as 4, spilled into
  // a neighbouring field.
  ExpectTagged(t);
}

TEST(XYZTs, IsSameComparesOnlyThePoint) {
  double const d = Dist();
  // The tagged object equals a bare XYZ, so tag and values play no part; a difference of exactly d
  // already counts as different.
  XYZTs t = Tagged();
  EXPECT_EQ(t.IsSame(XYZ(1, 2, 3)), ERR_YES);
  EXPECT_EQ(XYZTs().IsSame(XYZ(0, Below(d), 0)), ERR_YES);
  EXPECT_EQ(XYZTs().IsSame(XYZ(0, d, 0)), ERR_OK);
  EXPECT_EQ(t.IsSame(XYZ(1, 2, 4)), ERR_OK);
}

TEST(XYZTs, PrintsTagPointAndValuesWithEveryDoubleExact) {
  EXPECT_EQ(Printed(Tagged()), "XYZTs(1001, XYZ(1, 2, 3), 10, 11, 12, 13)");
  EXPECT_EQ(Printed(XYZTs()), "XYZTs(1009, XYZ(0, 0, 0), 0, 0, 0, 0)");
  XYZTs t;
  // -70000 does not fit in 16 bits, so a narrowed tag would not read back.
  t.SetParaType(static_cast<Math::SYM>(-70000));
  t.SetPt(XYZ(0.1, -0.0, 1e-300));
  t.SetParaVal(3, 1.0 / 3.0);
  EXPECT_EQ(BitsIn(Printed(t)), BitsOf({-70000, 0.1, -0.0, 1e-300, 0, 0, 0, 1.0 / 3.0}));
}
