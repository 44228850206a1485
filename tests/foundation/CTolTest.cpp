#include <norvmath/CTol.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/PrintedNumbers.h"
#include "support/RecordingFiler.h"

TEST(CTol, DefaultSetIsDerivedFromModelSize10000) {
  CTol tol;
  EXPECT_EQ(tol.GetDist(), 1e-6);
  EXPECT_DOUBLE_EQ(tol.GetPara(), 1e-10);
  EXPECT_EQ(tol.GetAngRad(), tol.GetPara());
  EXPECT_DOUBLE_EQ(tol.GetMath(), 1e-12);
  EXPECT_EQ(tol.GetArea(), 0.0001);
  EXPECT_DOUBLE_EQ(tol.GetLink(), 2e-4);
  EXPECT_NEAR(tol.GetAngDeg(), 5.7295779513e-9, 1e-18);
}

TEST(CTol, DefaultSetEqualsSetMaxLen10000) {
  CTol fresh;
  CTol derived;
  ASSERT_EQ(derived.SetDist(0.5), Norv::ERR_OK);
  ASSERT_EQ(derived.SetMaxLen(10000), Norv::ERR_OK);
  EXPECT_EQ(derived.GetDist(), fresh.GetDist());
  EXPECT_EQ(derived.GetPara(), fresh.GetPara());
  EXPECT_EQ(derived.GetMath(), fresh.GetMath());
  EXPECT_EQ(derived.GetLink(), fresh.GetLink());
}

TEST(CTol, SetDistKeepsModelSizeAndRederives) {
  CTol tol;
  ASSERT_EQ(tol.SetDist(0.001), Norv::ERR_OK);
  EXPECT_EQ(tol.GetDist(), 0.001);
  EXPECT_DOUBLE_EQ(tol.GetPara(), 1e-7);
  EXPECT_DOUBLE_EQ(tol.GetAngRad(), 1e-7);
  EXPECT_DOUBLE_EQ(tol.GetMath(), 1e-9);
  EXPECT_DOUBLE_EQ(tol.GetLink(), 0.2);
  EXPECT_EQ(tol.GetArea(), 0.0001);
  ASSERT_EQ(tol.SetMaxLen(10000), Norv::ERR_OK);
  EXPECT_EQ(tol.GetDist(), 1e-6);
}

TEST(CTol, SettersRejectNonPositiveAndChangeNothing) {
  for (double bad : {0.0, -0.0, -1.0, -1e-300}) {
    CTol tol;
    EXPECT_EQ(tol.SetDist(bad), Norv::ERR_FAIL) << bad;
    EXPECT_EQ(tol.SetMaxLen(bad), Norv::ERR_FAIL) << bad;
    EXPECT_EQ(tol.GetDist(), 1e-6);
    EXPECT_EQ(tol.GetLink(), CTol().GetLink());
  }
}

TEST(CTol, SetMaxLenWhoseDistanceUnderflowsChangesOnlyTheModelSize) {
  CTol tol;
  ASSERT_EQ(tol.SetMaxLen(1e-320), Norv::ERR_OK);  // 1e-320 / 1e10 underflows to 0
  EXPECT_EQ(tol.GetDist(), 1e-6);
  EXPECT_EQ(tol.GetPara(), CTol().GetPara());
  // The new model size is kept: a later SetDist derives from it.
  ASSERT_EQ(tol.SetDist(1e-310), Norv::ERR_OK);
  EXPECT_NEAR(tol.GetPara(), 1e10, 1e8);  // 1e-310 / 1e-320, the subnormal model size is coarse
}

TEST(CTol, CopyFromAndCopiesTakeAllMembers) {
  CTol source;
  source.SetDist(0.01);
  CTol target;
  EXPECT_EQ(target.CopyFrom(source), Norv::ERR_OK);
  EXPECT_EQ(target.GetDist(), 0.01);
  EXPECT_EQ(target.GetLink(), source.GetLink());
  EXPECT_EQ(target.CopyFrom(target), Norv::ERR_OK);
  EXPECT_EQ(target.GetDist(), 0.01);
  CTol copy(source);
  EXPECT_EQ(copy.GetMath(), source.GetMath());
  CTol assigned;
  CTol& ref = (assigned = source);
  EXPECT_EQ(&ref, &assigned);
  EXPECT_EQ(assigned.GetPara(), source.GetPara());
}

TEST(CTol, SettersRefuseNaNAndInfinitiesAndChangeNothing) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, -nan, inf, -inf}) {
    CTol tol;
    EXPECT_EQ(tol.SetDist(bad), Norv::ERR_FAIL) << bad;
    EXPECT_EQ(tol.SetMaxLen(bad), Norv::ERR_FAIL) << bad;
    EXPECT_EQ(Printed(tol), Printed(CTol())) << bad;
  }
}

TEST(CTol, SetDistWhoseDerivedToleranceWouldOverflowIsRefused) {
  // d = 1e300 over L = 1e-10 gives d / L = 1e310, beyond the largest double; 200 d for
  // d = 1e307 is 2e309. Neither set is taken.
  CTol tiny;
  ASSERT_EQ(tiny.SetMaxLen(1e-10), Norv::ERR_OK);
  std::string const before = Printed(tiny);
  EXPECT_EQ(tiny.SetDist(1e300), Norv::ERR_FAIL);
  EXPECT_EQ(Printed(tiny), before);
  CTol tol;
  EXPECT_EQ(tol.SetDist(1e307), Norv::ERR_FAIL);
  EXPECT_EQ(tol.GetDist(), 1e-6);
  EXPECT_EQ(tol.SetDist(1e305), Norv::ERR_OK);  // 200 d = 2e307 and d / L = 1e301 are finite
}

TEST(CTol, LoadRefusesARecordThatIsNotLegalAndReadsItWhole) {
  EXPECT_EQ(CTol().IsLegal(), Norv::ERR_YES);
  CTol current;
  ASSERT_EQ(current.SetMaxLen(5.0), Norv::ERR_OK);
  std::string const before = Printed(current);
  // Each of the seven members in turn; the value after the record is left for the next read.
  for (int member = 0; member < 7; ++member) {
    for (double bad :
         {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::infinity()}) {
      RecordingFiler filer;
      CTol().Save(&filer);
      filer.ReplayFrom(filer.calls);
      filer.script[static_cast<std::size_t>(member)] = D(bad);
      filer.script.push_back(D(42.0));
      CTol loaded(current);
      EXPECT_EQ(loaded.Load(&filer), Norv::ERR_FAIL) << "member " << member;
      EXPECT_EQ(Printed(loaded), before) << "member " << member;
      ASSERT_EQ(filer.script.size(), 1u);
      EXPECT_EQ(filer.script.front(), D(42.0));
    }
  }
  RecordingFiler good;
  CTol().Save(&good);
  good.ReplayFrom(good.calls);
  CTol loaded(current);
  EXPECT_EQ(loaded.Load(&good), Norv::ERR_OK);
  EXPECT_TRUE(loaded == CTol());
  EXPECT_TRUE(loaded != current);
}

TEST(CTol, PrintsEveryMemberInShortestRoundTripForm) {
  // The default set, its values by hand: d = 10000 / 1e10 = 1e-06 exactly rounded, d / L rounds
  // to 9.999999999999999e-11, its hundredth to 1e-12, 200 d to 0.00019999999999999998; the
  // shortest form of 0.0001 is 1e-04.
  EXPECT_EQ(Printed(CTol()),
            "CTol(math=1e-12, para=9.999999999999999e-11, dist=1e-06, ang=9.999999999999999e-11, "
            "area=1e-04, link=0.00019999999999999998, maxLen=10000)");
  CTol tol;
  ASSERT_EQ(tol.SetMaxLen(1.0 / 3.0), Norv::ERR_OK);
  ASSERT_EQ(tol.SetDist(0.1), Norv::ERR_OK);
  std::vector<double> const members = {tol.GetMath(), tol.GetPara(), tol.GetDist(), tol.GetAngRad(),
                                       tol.GetArea(), tol.GetLink(), 1.0 / 3.0};
  EXPECT_EQ(BitsIn(Printed(tol)), BitsOf(members)) << Printed(tol);
}
