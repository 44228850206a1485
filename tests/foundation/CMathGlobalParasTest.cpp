#include <norvmath/CMathGlobalParas.h>

#include <cmath>

#include <gtest/gtest.h>

#include "support/RecordingFiler.h"

TEST(CMathGlobalParas, DefaultValues) {
  CMathGlobalParas p;
  EXPECT_EQ(p.GetPI(), 2.0 * std::acos(0.0));
  EXPECT_EQ(p.GetInfinite(), 1e20);
  EXPECT_EQ(p.GetMaxInt(), 65530);
  EXPECT_EQ(p.GetMaxLen(), 10000.0);
  EXPECT_EQ(p.GetTol().GetDist(), 1e-6);
}

TEST(CMathGlobalParas, SetInfiniteAcceptsZeroRejectsNegative) {
  CMathGlobalParas p;
  EXPECT_EQ(p.SetInfinite(0.0), Norv::ERR_OK);
  EXPECT_EQ(p.GetInfinite(), 0.0);
  EXPECT_EQ(p.SetInfinite(-1.0), Norv::ERR_FAIL);
  EXPECT_EQ(p.GetInfinite(), 0.0);
}

TEST(CMathGlobalParas, SetMaxLenDerivesTolerances) {
  CMathGlobalParas p;
  EXPECT_EQ(p.SetMaxLen(0.0), Norv::ERR_FAIL);
  EXPECT_EQ(p.SetMaxLen(-5.0), Norv::ERR_FAIL);
  EXPECT_EQ(p.GetMaxLen(), 10000.0);
  EXPECT_EQ(p.SetMaxLen(1000.0), Norv::ERR_OK);
  EXPECT_EQ(p.GetMaxLen(), 1000.0);
  EXPECT_DOUBLE_EQ(p.GetTol().GetDist(), 1e-7);
  EXPECT_DOUBLE_EQ(p.GetTol().GetLink(), 2e-5);
}

TEST(CMathGlobalParas, CopyFromKeepsMaxLenAndRefusesNegativeInfinite) {
  CMathGlobalParas source;
  source.SetMaxLen(500.0);
  source.SetMaxInt(7);
  CMathGlobalParas target;
  target.SetInfinite(5.0);
  EXPECT_EQ(target.CopyFrom(source), Norv::ERR_OK);
  EXPECT_EQ(target.GetMaxLen(), 10000.0);
  EXPECT_EQ(target.GetMaxInt(), 7);
  EXPECT_EQ(target.GetInfinite(), 1e20);
  EXPECT_DOUBLE_EQ(target.GetTol().GetDist(), 5e-8);

  // A set with a negative infinite value can only come from a record: its value is not taken,
  // while 0 (at or above 0) is.
  CMathGlobalParas negative;
  RecordingFiler filer;
  CTol().Save(&filer);
  filer.ReplayFrom(filer.calls);
  filer.script.push_back(D(-1.0));  // infinite
  filer.script.push_back(D(3.0));   // pi
  filer.script.push_back(I(9));     // maximum integer
  negative.Load(&filer);
  ASSERT_EQ(negative.GetInfinite(), -1.0);
  target.CopyFrom(negative);
  EXPECT_EQ(target.GetInfinite(), 1e20);
  EXPECT_EQ(target.GetPI(), 3.0);
  EXPECT_EQ(target.GetMaxInt(), 9);
  CMathGlobalParas zero;
  zero.SetInfinite(0.0);
  target.CopyFrom(zero);
  EXPECT_EQ(target.GetInfinite(), 0.0);

  CMathGlobalParas copy(source);
  EXPECT_EQ(copy.GetMaxLen(), 500.0);
  CMathGlobalParas assigned;
  CMathGlobalParas& ref = (assigned = source);
  EXPECT_EQ(&ref, &assigned);
  EXPECT_EQ(assigned.GetMaxLen(), 500.0);
}

TEST(CMathGlobalParas, RecordIsTheToleranceSetInfinitePiAndMaxIntWithoutMaxLen) {
  CMathGlobalParas p;
  p.SetMaxLen(500.0);
  RecordingFiler filer;
  p.Save(&filer);
  ASSERT_EQ(filer.calls.size(), 10u);
  EXPECT_EQ(filer.calls[6], D(500.0));  // the set's own model size closes its record
  EXPECT_EQ(filer.calls[7], D(1e20));
  EXPECT_EQ(filer.calls[8], D(3.141592653589793));
  EXPECT_EQ(filer.calls[9], I(65530));

  CMathGlobalParas loaded;
  filer.ReplayFrom(filer.calls);
  loaded.Load(&filer);
  EXPECT_EQ(loaded.GetTol().GetDist(), p.GetTol().GetDist());
  EXPECT_EQ(loaded.GetMaxLen(), 10000.0);  // not part of the record
}

TEST(CMathGlobalParas, SilentFilerKeepsTheMaximumInteger) {
  CMathGlobalParas p;
  p.SetMaxInt(-12);
  RecordingFiler silent;
  p.Load(&silent);
  EXPECT_EQ(p.GetMaxInt(), -12);
}
