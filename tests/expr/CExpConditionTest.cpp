/*
 * Pins down how CExp::IsBoolTrue decides a condition text and when a failing side reaches the
 * error callback. A fixture gives each test a new evaluator with variables placed just inside and
 * just outside the comparison tolerance, and its callback collects the reported codes. Most cases
 * are table rows run through one parameterised test; the rest cover length limits, null text, an
 * attempted assignment and IsInStr.
 */
#include <norvmath/CExp.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The callback takes no context, so the codes go into a global; SetUp clears it to keep one test's
// reports out of the next.
std::vector<int> g_reported;
void Record(int code) { g_reported.push_back(code); }

class CExpCondition : public ::testing::Test {
protected:
  void SetUp() override {
    g_reported.clear();
    exp.SetErrorFunc(&Record);
    exp.AddValueTable('v', "x", "", 0.5, true);
    // The offsets bracket the tolerance: a exceeds 2 by 1e-6 and still satisfies "a<=2", while b
    // exceeds it by 2e-5 and fails "2>=b". Changing either value can void those rows.
    exp.AddValueTable('v', "a", "", 2.0 + 1e-6, true);
    exp.AddValueTable('v', "b", "", 2.0 + 2e-5, true);
    exp.AddValueTable('v', "near", "", 1.0 + 1e-6, true);
    exp.AddValueTable('v', "far", "", 1.0 + 1e-4, true);
  }
  // Positions count from 1 in table order, so 1 is x. The fallback -999.0 equals no fixture value,
  // so a missing record fails the comparison.
  double Value(int index) const {
    CExp::_table const* record = nullptr;
    exp.GetValIndex(index, record);
    return record ? record->value : -999.0;
  }
  CExp exp;
};

struct Condition {
  char const* text;
  bool expected;
  bool reports;  ///< an evaluation inside fails and reaches the callback
};

Condition const kConditions[] = {
    {"", true, false},
    {"3", true, false},
    {"x", true, false},
    {"0", false, false},
    {"-1", false, false},
    {"<", true, false},
    {"<=>", true, false},
    // Strict "<" and ">", tolerant "<=", ">=", "=".
    {"1<2", true, false},
    {"2<2", false, false},
    {"2<=2", true, false},
    {"a<=2", true, false},
    {"2<a", true, false},
    {"2>=b", false, false},
    {"b>=2", true, false},
    {"2>1", true, false},
    {"2>2", false, false},
    {"2>=2", true, false},
    {"1=near", true, false},
    {"1=far", false, false},
    {"1==1", true, false},
    {"1<>2", true, false},
    {"2<>1", false, false},
    {"1<2<0", true, false},   // a third piece is ignored
    {"2>1<0", false, false},  // "<" decides before ">": 2 < 1
    {"sin(30)=0.5", true, false},
    {"a*2 > 4", true, false},
    // Connectives, with the right part evaluated only when the left does not decide.
    {"2>1|q>5", true, false},
    {"1>2&q>5", false, false},
    {"2>1&3>2", true, false},
    {"2>1&3<2", false, false},
    {"1>2|3>2", true, false},
    {"1>2|3<2", false, false},
    {"&1>2", false, false},
    {"&2>1", true, false},
    {"1>2|", true, false},
    {"2>1&", true, false},
    // A side that fails counts with the value its evaluation left.
    {"q>-1", true, true},
    {"1/0>0", true, true},
    {"1>2|q<1", true, true},
};

void PrintTo(Condition const& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CExpConditionCases : public CExpCondition, public ::testing::WithParamInterface<Condition> {};

TEST_P(CExpConditionCases, Decides) {
  Condition const& c = GetParam();
  EXPECT_EQ(exp.IsBoolTrue(c.text), c.expected);
  // Checks only whether something was reported, not which code or how often.
  EXPECT_EQ(!g_reported.empty(), c.reports);
}

INSTANTIATE_TEST_SUITE_P(Table, CExpConditionCases, ::testing::ValuesIn(kConditions));

TEST_F(CExpCondition, TheTextIsNotModified) {
  char text[] = "a>1&b<3";
  EXPECT_TRUE(exp.IsBoolTrue(text));
  EXPECT_STREQ(text, "a>1&b<3");
}

TEST_F(CExpCondition, NullIsTheEmptyCondition) { EXPECT_TRUE(exp.IsBoolTrue(nullptr)); }

TEST_F(CExpCondition, LongConditionsAndSidesAreRefusedWithCode2) {
  // 3 + 124 = 127 characters, the longest accepted condition; one more space is refused.
  std::string const whole127 = "1<2" + std::string(124, ' ');
  EXPECT_TRUE(exp.IsBoolTrue(whole127.c_str()));
  EXPECT_TRUE(g_reported.empty());
  EXPECT_FALSE(exp.IsBoolTrue((whole127 + " ").c_str()));
  EXPECT_EQ(exp.GetError(), 2);
  EXPECT_EQ(g_reported, std::vector<int>{2});

  std::string const side63 = "2>1" + std::string(60, ' ');
  std::string const side64 = side63 + " ";
  // 63 + 1 + 63 = 127, so both sides and the whole sit exactly at their limits.
  EXPECT_TRUE(exp.IsBoolTrue((side63 + "&" + side63).c_str()));
  g_reported.clear();
  // Only 66 characters in total, so the refusal comes from the 64-character side.
  EXPECT_FALSE(exp.IsBoolTrue((side64 + "|1").c_str()));
  EXPECT_FALSE(exp.IsBoolTrue(("1|" + side64).c_str()));  // refused before the left decides
  EXPECT_EQ(g_reported, (std::vector<int>{2, 2}));

  // No terminator within reach of the limit: nothing past the 128 bytes is read.
  std::vector<char> unterminated(128, '1');
  EXPECT_FALSE(exp.IsBoolTrue(unterminated.data()));
}

TEST_F(CExpCondition, AnAssignmentInASideIsNotPossible) {
  // "=" cuts the pieces, so «x=1» compares x with 1 and x keeps its value.
  EXPECT_FALSE(exp.IsBoolTrue("x=1"));
  EXPECT_EQ(Value(1), 0.5);
}

TEST(CExpIsInStr, FindsCharactersButNotTheTerminator) {
  CExp exp;
  EXPECT_TRUE(exp.IsInStr('b', "abc"));
  EXPECT_FALSE(exp.IsInStr('d', "abc"));
  EXPECT_FALSE(exp.IsInStr('\0', "abc"));
  EXPECT_FALSE(exp.IsInStr('a', ""));
  EXPECT_FALSE(exp.IsInStr('a', nullptr));
}

}  // namespace
