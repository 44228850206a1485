/*
 * Exercises a set of global math parameters: π, an infinite value, a maximum integer, a model size
 * and a nested tolerance set. Refusal tests check both the returned code and that the stored
 * values stay as they were, often by comparing the printed text before and after. Load tests save
 * a set into a recording filer, turn the recorded calls into a replay script, alter entries and
 * then load, so the script has to be edited between replay and load. Each test builds its own
 * sets, so none depends on the order of running.
 */
#include <norvmath/CMathGlobalParas.h>

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/PrintedNumbers.h"
#include "support/RecordingFiler.h"

TEST(CMathGlobalParas, DefaultValues) {
  CMathGlobalParas p;
  EXPECT_EQ(p.GetPI(), 2.0 * std::acos(0.0));
  EXPECT_EQ(p.GetInfinite(), 1e20);
  EXPECT_EQ(p.GetMaxInt(), 65530);
  EXPECT_EQ(p.GetMaxLen(), 10000.0);
  EXPECT_EQ(p.GetTol().GetDist(), 1e-6);
}

TEST(CMathGlobalParas, SetInfiniteAcceptsZeroAndRejectsNegative) {
  CMathGlobalParas p;
  EXPECT_EQ(p.SetInfinite(0.0), Norv::ERR_OK);
  EXPECT_EQ(p.GetInfinite(), 0.0);
  // Zero is stored first, so a refused call that reset the value to the default 1e20 would also be
  // caught.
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
  // The distance tolerance is the model size over 1e10, here 1000 / 1e10 = 1e-7, and the link
  // tolerance is 200 times that, 2e-5.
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
  // The target keeps its own model size of 10000 yet takes the tolerances derived from the
  // source's 500, as 500 / 1e10 = 5e-8 shows below. After CopyFrom the two need not agree.
  EXPECT_EQ(target.GetMaxLen(), 10000.0);
  EXPECT_EQ(target.GetMaxInt(), 7);
  EXPECT_EQ(target.GetInfinite(), 1e20);
  EXPECT_DOUBLE_EQ(target.GetTol().GetDist(), 5e-8);

  // A record cannot bring in a negative infinite value: its load is refused, and a copy of the
  // set that refused it leaves the target as it was; 0 (at or above 0) is taken.
  CMathGlobalParas negative;
  RecordingFiler filer;
  // The tolerance set fills the first seven entries; the three values pushed after the replay
  // complete the record in the order Load reads them.
  CTol().Save(&filer);
  filer.ReplayFrom(filer.calls);
  filer.script.push_back(D(-1.0));  // infinite
  filer.script.push_back(D(3.0));   // pi
  filer.script.push_back(I(9));     // maximum integer
  EXPECT_EQ(negative.Load(&filer), Norv::ERR_FAIL);
  EXPECT_TRUE(filer.script.empty());
  ASSERT_EQ(negative.GetInfinite(), 1e20);
  CMathGlobalParas zero;
  zero.SetInfinite(0.0);
  target.CopyFrom(zero);
  EXPECT_EQ(target.GetInfinite(), 0.0);

  // Unlike CopyFrom, copy construction and assignment carry the model size over too.
  CMathGlobalParas copy(source);
  EXPECT_EQ(copy.GetMaxLen(), 500.0);
  CMathGlobalParas assigned;
  CMathGlobalParas& ref = (assigned = source);
  EXPECT_EQ(&ref, &assigned);
  EXPECT_EQ(assigned.GetMaxLen(), 500.0);
}

TEST(CMathGlobalParas, SettersRefuseNaNAndInfinitiesAndChangeNothing) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf, -inf}) {
    CMathGlobalParas p;
    // The printed text covers the nested tolerances as well, so one comparison detects a change to
    // any printed member.
    std::string const before = Printed(p);
    EXPECT_EQ(p.SetInfinite(bad), Norv::ERR_FAIL) << bad;
    EXPECT_EQ(p.SetMaxLen(bad), Norv::ERR_FAIL) << bad;
    EXPECT_EQ(Printed(p), before) << bad;
  }
}

TEST(CMathGlobalParas, LoadRefusesAValueNoSetterWouldStoreAndReadsTheRecordWhole) {
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  // Positions in the record: the seven tolerances, the infinite value (7), π (8), the integer.
  struct Row {
    std::size_t position;
    double value;
  } const rows[] = {{2, nan}, {6, -inf}, {7, nan}, {7, inf}, {7, -1.0}, {8, nan}, {8, inf}};
  for (Row const& row : rows) {
    RecordingFiler filer;
    CMathGlobalParas().Save(&filer);
    filer.ReplayFrom(filer.calls);
    // Load consumes the script from the front, so a position matches its field only before loading
    // starts.
    filer.script[row.position] = D(row.value);
    // This extra value belongs to no field. It must be the one entry left, which shows that Load
    // neither stops at the bad value nor reads past the record.
    filer.script.push_back(D(42.0));
    CMathGlobalParas target;
    // With 5 instead of the default 1e20, a load that stored part of the record before failing
    // would alter the printed text.
    ASSERT_EQ(target.SetInfinite(5.0), Norv::ERR_OK);
    std::string const before = Printed(target);
    EXPECT_EQ(target.Load(&filer), Norv::ERR_FAIL) << row.position << " " << row.value;
    EXPECT_EQ(Printed(target), before);
    ASSERT_EQ(filer.script.size(), 1u);  // the record was read to its end
    EXPECT_EQ(filer.script.front(), D(42.0));
  }
  // The boundary values that the setters take: an infinite value of 0.
  RecordingFiler filer;
  CMathGlobalParas().Save(&filer);
  filer.ReplayFrom(filer.calls);
  filer.script[7] = D(0.0);
  CMathGlobalParas target;
  EXPECT_EQ(target.Load(&filer), Norv::ERR_OK);
  EXPECT_EQ(target.GetInfinite(), 0.0);
}

TEST(CMathGlobalParas, PrintsEveryParameterWithTheToleranceSetNested) {
  CMathGlobalParas p;
  EXPECT_EQ(Printed(p), "CMathGlobalParas(pi=3.141592653589793, infinite=1e+20, tol=" +
                            Printed(CTol()) + ", maxInt=65530, maxLen=10000)");
  p.SetInfinite(1e-300);
  p.SetMaxInt(-7);
  p.SetMaxLen(0.1);
  CTol const& t = p.GetTol();
  std::vector<double> const expected = {
      p.GetPI(),   1e-300,      t.GetMath(), t.GetPara(), t.GetDist(), t.GetAngRad(),
      t.GetArea(), t.GetLink(), 0.1,  // the set's own model size, from SetMaxLen
      -7,          0.1};
  EXPECT_EQ(BitsIn(Printed(p)), BitsOf(expected)) << Printed(p);
}

/// Digit grouping by threes with a comma, as some locales print integers.
struct GroupingByThrees : std::numpunct<char> {
  char do_thousands_sep() const override { return ','; }
  // The character's numeric value is the group size, so 65530 would print as 65,530 under this
  // facet.
  std::string do_grouping() const override { return "\3"; }
};

TEST(CMathGlobalParas, PrintsTheSameTextWhateverTheStreamLocale) {
  std::ostringstream grouped;
  // The locale owns the facet and deletes it with its last reference, so the bare new needs no
  // matching delete.
  grouped.imbue(std::locale(grouped.getloc(), new GroupingByThrees));
  grouped << CMathGlobalParas();
  EXPECT_EQ(grouped.str(), Printed(CMathGlobalParas()));
  EXPECT_NE(grouped.str().find("maxInt=65530,"), std::string::npos) << grouped.str();
}
