#include <norvmath/CTol.h>

#include <cmath>

#include <gtest/gtest.h>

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

TEST(CTol, RecordIsSevenDoublesInItsOwnOrder) {
  // A default set: angle, area, distance, link, math, parallelism, model size — not the order
  // of the members.
  RecordingFiler filer;
  CTol().Save(&filer);
  double const expected[] = {1e-10, 0.0001, 1e-6, 2e-4, 1e-12, 1e-10, 10000.0};
  ASSERT_EQ(filer.calls.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(filer.calls[i].kind, FilerCall::Double) << i;
    EXPECT_NEAR(filer.calls[i].number, expected[i], expected[i] * 1e-12) << i;
  }

  // Seven distinct values load into the members named by that order, nothing is derived again,
  // and a save writes them back in the same order.
  CTol loaded;
  RecordingFiler reader;
  reader.script = {D(1), D(2), D(3), D(4), D(5), D(6), D(7)};
  loaded.Load(&reader);
  EXPECT_EQ(loaded.GetAngRad(), 1);
  EXPECT_EQ(loaded.GetArea(), 2);
  EXPECT_EQ(loaded.GetDist(), 3);
  EXPECT_EQ(loaded.GetLink(), 4);
  EXPECT_EQ(loaded.GetMath(), 5);
  EXPECT_EQ(loaded.GetPara(), 6);
  RecordingFiler writer;
  loaded.Save(&writer);
  std::vector<FilerCall> const sequence = {D(1), D(2), D(3), D(4), D(5), D(6), D(7)};
  EXPECT_EQ(writer.calls, sequence);
}

TEST(CTol, LoadFromASilentFilerKeepsEveryValue) {
  CTol tol;
  tol.SetDist(0.5);
  RecordingFiler silent;
  tol.Load(&silent);
  EXPECT_EQ(tol.GetDist(), 0.5);
  EXPECT_EQ(tol.GetLink(), 100.0);
}
