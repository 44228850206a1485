// What a host drives besides evaluation: variables by name, result texts and offsets, the
// callback with a context, std::string_view calls, the strict reading and NaN arguments.

#include <norvmath/CExp.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Returns its argument unchanged, so the result of a call shows which argument the evaluator
// passed.
double Identity(double x) { return x; }

TEST(CExpVariables, AreFoundSetAndReadByExactName) {
  CExp exp;
  exp.AddValueTable('v', "x", "", 1.0, true);
  exp.AddValueTable('v', "y", "", 2.0, true);
  exp.AddValueTable('v', "y", "", 3.0, true);
  // Positions count from 1 in table order, and -1 means that no record has the name.
  EXPECT_EQ(exp.FindVar("x"), 1);
  EXPECT_EQ(exp.FindVar("y"), 2);  // the first of a name
  EXPECT_EQ(exp.FindVar("X"), -1);
  EXPECT_EQ(exp.FindVar(""), -1);
  EXPECT_EQ(exp.FindVar(std::string_view("xy", 1)), 1);
  // The odd starting value shows that a failed lookup leaves the caller's variable untouched.
  double value = -7.0;
  EXPECT_FALSE(exp.GetVarValue("z", value));
  EXPECT_EQ(value, -7.0);
  EXPECT_TRUE(exp.GetVarValue("y", value));
  EXPECT_EQ(value, 2.0);
  EXPECT_FALSE(exp.SetVarValue("z", 9.0));
  // Still 3: setting the unknown z failed and did not add a record for it.
  EXPECT_EQ(exp.GetVarCount(), 3);
  CExp copy(exp);
  EXPECT_TRUE(copy.SetVarValue("y", 9.0));  // the records are shared
  double result = 0.0;
  // The repeat covers evaluating a text already seen; both runs must read the 9 written through
  // the copy, giving 9 * 2 = 18.
  ASSERT_EQ(exp.CalExp("y*2", &result), 0);
  ASSERT_EQ(exp.CalExp("y*2", &result), 0);
  EXPECT_EQ(result, 18.0);
  CExp::_table const* third = nullptr;
  exp.GetValIndex(3, third);
  // SetVarValue wrote only to the first y, so the hidden second one keeps its 3.
  EXPECT_EQ(third->value, 3.0);
  // With false as the last argument the record goes to the front, so the new y takes position 1
  // and the older records move up by one.
  exp.AddValueTable('v', "y", "", 4.0, false);
  EXPECT_EQ(exp.FindVar("y"), 1);
}

TEST(CExpVariables, AfterSixteenVariablesEveryNameIsFoundAndAnUnknownOneFails) {
  // Sixteen names fill the first size of the name index.
  CExp exp;
  for (int i = 0; i < 16; ++i) {
    exp.AddValueTable('v', ("v" + std::to_string(i)).c_str(), "", i, true);
  }
  double result = 0.0;
  for (int i = 0; i < 16; ++i) {
    std::string const name = "v" + std::to_string(i);
    ASSERT_EQ(exp.CalExp(name.c_str(), &result), 0) << name;
    EXPECT_EQ(result, i);
    EXPECT_EQ(exp.FindVar(name), i + 1);
  }
  // With the sixteen names in place, an absent name must still end as not found, both inside an
  // expression (code 2) and in a direct lookup (-1).
  EXPECT_EQ(exp.CalExp("unknown", &result), 2);
  EXPECT_EQ(exp.FindVar("unknown"), -1);
}

TEST(CExpErrors, EveryCodeHasAText) {
  std::vector<std::string> texts;
  // kNotFinite serves as the highest code here; a code added after it needs this bound and the
  // out-of-range list below adjusted.
  for (int code = 0; code <= CExp::kNotFinite; ++code) {
    ASSERT_NE(CExp::GetErrorText(code), nullptr);
    texts.emplace_back(CExp::GetErrorText(code));
    EXPECT_FALSE(texts.back().empty());
  }
  // Compares each pair once, so two codes sharing a text would be caught.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = i + 1; j < texts.size(); ++j) EXPECT_NE(texts[i], texts[j]);
  }
  // Codes just outside the range and at the int extremes share one fallback text, which must
  // differ from the texts of the real codes, so that a host can tell them apart.
  for (int code : {-1, 12, INT_MIN, INT_MAX}) {
    ASSERT_NE(CExp::GetErrorText(code), nullptr);
    EXPECT_STREQ(CExp::GetErrorText(code), CExp::GetErrorText(-1));
    EXPECT_EQ(std::find(texts.begin(), texts.end(), CExp::GetErrorText(code)), texts.end());
  }
}

struct Offset {
  char const* text;
  int code;
  // Counted in bytes from 0, with -1 for success. In "1 / (a-a)" the divisor starts at the
  // parenthesis, so the offset is 4; in "1+tan(90)" the function name starts at 2.
  int offset;
};

void PrintTo(Offset const& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// Offsets by hand: the token where the reading stopped; an operator fails at its right
// operand, a call at the function name.
Offset const kOffsets[] = {
    {"1+2", 0, -1},   {"", 1, 0},         {"1/0", 9, 2},       {"1 / (a-a)", 9, 4},
    {"1+$", 2, 2},    {"  zz", 2, 2},     {"a=$", 2, 2},       {"2*(1+", 3, 5},
    {"sin 30", 3, 4}, {"sqrt(-4)", 7, 0}, {"1+tan(90)", 5, 2}, {"pi(1)", 2, 0},
    {"0^-1", 10, 2},  {"5%0", 9, 2},      {"12\r", 2, 2},      {"(1+2)$", 3, 5},
};

class CExpErrorOffset : public ::testing::TestWithParam<Offset> {};

TEST_P(CExpErrorOffset, IsWhereTheFailingTokenStarts) {
  Offset const& c = GetParam();
  // A limit of 0 and the default limit must give the same offsets. Each gets its own evaluator, so
  // nothing kept under one limit can serve the other.
  for (std::size_t limit : {std::size_t{0}, CExp::kDefaultCacheLimit}) {
    CExp exp;
    exp.SetCacheLimit(limit);
    // Rows such as "1 / (a-a)" need a to be known; otherwise they would fail with code 2 at the
    // name instead of code 9 at the divisor.
    exp.AddValueTable('v', "a", "", 2.0, true);
    double result = 0.0;
    for (int i = 0; i < 3; ++i) {  // read, compiled, run from the cache
      EXPECT_EQ(exp.CalExp(c.text, &result), c.code);
      EXPECT_EQ(exp.GetErrorOffset(), c.offset);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CExpErrorOffset, ::testing::ValuesIn(kOffsets));

struct Detail {
  char const* text;
  // Selects the reading before the text is evaluated; "1>2" appears with strict and "1 > 2"
  // without, and both expect the same message.
  bool strict;
  int code;
  char const* message;
  // Set in the rows for unknown variables, unknown functions and wrong argument counts, and empty
  // in the others, even for "pi", where a function name is involved.
  char const* name;
};

void PrintTo(Detail const& c, std::ostream* os) {
  *os << '"' << c.text << '"' << (c.strict ? " strict" : "");
}

// The messages and names a host shows beside the code, the same whether the text is read or
// runs from the cache.
Detail const kDetails[] = {
    {"zz+1", false, 2, "unknown variable 'zz'", "zz"},
    {"2*Foo", true, 2, "unknown variable 'Foo'", "Foo"},
    {"ln(2)", true, 2, "unknown function 'ln'", "ln"},
    {"1+foo (2)", false, 2, "unknown function 'foo'", "foo"},
    {"sin(1,2)", false, 2, "wrong number of arguments for 'sin'", "sin"},
    {"pi", false, 3, "a function name without '('", ""},
    {"(1+2", true, 3, "missing ')'", ""},
    {"1+$", false, 2, "unexpected character '$'", ""},
    {"1>2", true, 2, "a comparison inside an arithmetic expression ('>')", ""},
    {"1 > 2", false, 2, "a comparison inside an arithmetic expression ('>')", ""},
    {"1=2", true, 2, "a comparison inside an arithmetic expression ('=')", ""},
    {"1 2", true, 2, "text left over after a complete expression: '2'", ""},
    {"1+", true, 2, "missing operand", ""},
    {"2x", true, 2, "malformed number '2x'", ""},
    {"1/0", false, 9, "division or remainder by a divisor below 1e-8 in magnitude", ""},
    {"", false, 1, "the expression text is empty", ""},
    {"sin(1,2,3,4,5,6,7)", false, 2, "more than 6 arguments", ""},
};

class CExpErrorDetail : public ::testing::TestWithParam<Detail> {};

TEST_P(CExpErrorDetail, SaysWhatIsWrongAndNamesIt) {
  Detail const& c = GetParam();
  CExp exp;
  exp.SetStrict(c.strict);
  for (int i = 0; i < 3; ++i) {  // read, compiled, run from the cache
    double result = 0.0;
    EXPECT_EQ(exp.CalExp(c.text, &result), c.code);
    EXPECT_EQ(exp.GetErrorMessage(), c.message);
    EXPECT_EQ(exp.GetErrorName(), c.name);
  }
  double result = 0.0;
  EXPECT_EQ(exp.CalExp("1", &result), 0);  // a success has no detail
  EXPECT_EQ(exp.GetErrorMessage(), "");
  EXPECT_EQ(exp.GetErrorName(), "");
}

INSTANTIATE_TEST_SUITE_P(Table, CExpErrorDetail, ::testing::ValuesIn(kDetails));

TEST(CExpErrors, NestingTooDeepIsNamed) {
  CExp exp;
  // One level beyond kMaxNesting. The parentheses are balanced, so depth is the only thing wrong
  // with the text.
  std::string const deep =
      std::string(CExp::kMaxNesting + 1, '(') + "1" + std::string(CExp::kMaxNesting + 1, ')');
  double result = 0.0;
  EXPECT_EQ(exp.CalExp(deep.c_str(), &result), 2);
  EXPECT_EQ(exp.GetErrorMessage(), "nesting deeper than 256 levels");
}

TEST(CExpErrors, OffsetsOfConditionsAndDependentVariables) {
  CExp exp;
  // 1<2 holds, so "&" needs the right part, and q stands at offset 4 of the whole condition, not 0
  // of its side.
  EXPECT_FALSE(exp.IsBoolTrue("1<2&q>1"));  // q fails at the start of the right part
  EXPECT_EQ(exp.GetErrorOffset(), 4);
  EXPECT_TRUE(exp.IsBoolTrue("1<2"));
  EXPECT_EQ(exp.GetErrorOffset(), -1);
  EXPECT_EQ(exp.GetError(), 2);  // the default reading keeps the stored code
  // 130 characters exceed the limit of 127, and the offset names the first byte beyond it.
  EXPECT_FALSE(exp.IsBoolTrue(std::string(130, '1').c_str()));
  EXPECT_EQ(exp.GetErrorOffset(), 127);
  // Type 'd' makes a variable that is computed from its text. The failed update reports code 4
  // rather than the division's 9, but the offset still points into the definition: the divisor of
  // "1+1/0" is at 4.
  exp.AddValueTable('d', "d", "1+1/0", 0.0, true);
  EXPECT_FALSE(exp.UpdateSlaveVar());
  EXPECT_EQ(exp.GetError(), 4);
  EXPECT_EQ(exp.GetErrorOffset(), 4);
  EXPECT_EQ(exp.GetErrorMessage(),
            "the dependent variable 'd' could not be recomputed: division or remainder by a "
            "divisor below 1e-8 in magnitude");
  EXPECT_EQ(exp.GetErrorName(), "d");
}

// Two separate lists show which kind of callback received a code.
struct Reports {
  std::vector<int> plain;
  std::vector<int> withContext;
};
// Plain gets no context pointer, so its list has to be reachable globally; the test resets it
// before use.
Reports g_reports;
void Plain(int code) { g_reports.plain.push_back(code); }
void WithContext(int code, void* context) {
  static_cast<Reports*>(context)->withContext.push_back(code);
}

TEST(CExpErrors, OneCallbackAtATimeWithOrWithoutContext) {
  g_reports = Reports{};
  Reports mine;
  CExp exp;
  double result = 0.0;
  exp.SetErrorFunc(&WithContext, &mine);
  exp.CalExp("1/0", &result);
  CExp copy(exp);  // copies carry the callback and its context
  copy.CalExp("", &result);
  // 9 from the original's division, then 1 from the copy's empty text: both wrote to the same
  // context.
  EXPECT_EQ(mine.withContext, (std::vector<int>{9, 1}));
  // Setting the plain callback replaces the one with a context: the "$" failure lands in plain
  // only, and the other list stays at two entries.
  exp.SetErrorFunc(&Plain);
  exp.CalExp("$", &result);
  EXPECT_EQ(g_reports.plain, std::vector<int>{2});
  EXPECT_EQ(mine.withContext.size(), 2u);
  exp.SetErrorFunc(&WithContext, &mine);
  exp.CalExp("sqrt(-1)", &result);
  EXPECT_EQ(g_reports.plain.size(), 1u);
  EXPECT_EQ(mine.withContext.back(), 7);
  // A null function switches reporting off even though a context is given, so the list keeps its
  // three codes 9, 1 and 7.
  exp.SetErrorFunc(nullptr, &mine);
  exp.CalExp("", &result);
  EXPECT_EQ(mine.withContext.size(), 3u);
}

TEST(CExpViews, EvaluateExactlyTheBytesOfTheView) {
  CExp exp;
  // Both views are one byte long: the name is "a" and the text "2", without the characters that
  // follow in the literals.
  exp.AddValueTable('v', std::string_view("abc", 1), std::string_view("2*x", 1), 5.0, true);
  // Seven characters, "identit", are accepted as a function name. The eight of the next call and
  // the name with a zero byte inside are refused without a record being added.
  exp.AddFunc(&Identity, std::string_view("identity", 7));
  exp.AddFunc(&Identity, std::string_view("toolong8"));
  exp.AddFunc(&Identity, std::string_view("n\0l", 3));
  CExp::Function* added = nullptr;
  // Added functions follow the built-ins, and position 20 holds "identit". Nothing at 21 means
  // that neither refused name was registered.
  exp.GetFuncIndex(21, added);
  EXPECT_EQ(added, nullptr);
  double result = 0.0;
  char const text[] = {'a', '+', '1', '0', '0'};  // not zero-terminated
  // Three bytes are "a+1", so 5 + 1 = 6; reading on would give 105.
  EXPECT_EQ(exp.CalExp(std::string_view(text, 3), &result), 0);
  EXPECT_EQ(result, 6.0);
  // The ten bytes end at the closing parenthesis, so "junk" is not part of the text.
  EXPECT_EQ(exp.CalExp(std::string_view("identit(2)junk", 10), &result), 0);
  EXPECT_EQ(result, 2.0);
  EXPECT_EQ(exp.CalExp(std::string_view("1+2\0+5", 6), &result), 0);  // a zero byte ends it
  EXPECT_EQ(result, 3.0);
  EXPECT_EQ(exp.CalExp(std::string_view(), &result), 1);
  // Nine bytes leave "acos(0)/2" and cut off "-x", where x is unknown and would fail. In radians
  // this is half of acos(0); in degrees, below, 90 / 2 = 45.
  EXPECT_EQ(exp.exprCalExpByRadian(std::string_view("acos(0)/2-x", 9), &result), 0);
  EXPECT_EQ(result, std::acos(0.0) / 2);
  EXPECT_EQ(exp.exprCalExpByDegree(std::string_view("acos(0)/2"), &result), 0);
  EXPECT_EQ(result, 45.0);
  EXPECT_TRUE(exp.IsBoolTrue(std::string_view("a>4|nothing", 3)));
  EXPECT_FALSE(exp.IsBoolTrue(std::string_view("a<4", 3)));
  // Blank but longer than 127 characters, so it is refused with code 2 and does not count as an
  // empty, true condition.
  EXPECT_FALSE(exp.IsBoolTrue(std::string(200, ' ')));
  EXPECT_EQ(exp.GetError(), 2);
}

// --- NaN arguments ---------------------------------------------------------------------------

TEST(CExpChecks, RefuseNaNWithTheirOwnCode) {
  CExp exp;
  exp.AddValueTable('v', "n", "", std::numeric_limits<double>::quiet_NaN(), true);
  // Registered with one parameter, then changed to two through its record, so that "pow(n,1)"
  // passes the argument count and reaches the check that answers 10.
  exp.AddFunc(&Identity, "pow");
  CExp::Function* pow = nullptr;
  exp.GetFuncIndex(20, pow);
  pow->paramNum = 2;
  struct {
    char const* text;
    int code;
  } const cases[] = {{"sqrt(n)", 7},   {"log(n)", 8},   {"log10(n)", 8},  {"asin(n)", 6},
                     {"acos(n)", 6},   {"tan(n)", 5},   {"1/n", 9},       {"5%n", 9},
                     {"n^2", 10},      {"2^n", 10},     {"n^0", 10},      {"pow(n,1)", 10},
                     {"pow(2,n)", 10}, {"log10(0)", 8}, {"log10(-1)", 8}, {"sin(n)", 0}};
  // Ordered comparisons with NaN are false, so a check that only refuses x < 0 would let it
  // through. "n^0" is refused too, although std::pow gives 1 for it, while sin has no such check
  // and succeeds.
  for (auto const& c : cases) {
    // The code must not depend on the angle mode, which matters most for tan, asin and acos.
    for (bool degree : {true, false}) {
      double result = 0.0;
      int const code = degree ? exp.exprCalExpByDegree(c.text, &result)
                              : exp.exprCalExpByRadian(c.text, &result);
      EXPECT_EQ(code, c.code) << c.text;
    }
  }
}

// --- Strict reading --------------------------------------------------------------------------

struct Strict {
  char const* text;
  int code;
  int offset;
  double value;  ///< the value left in the result
};

void PrintTo(Strict const& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// The strict reading takes tokens of up to 79 characters: this name is one too long, and the next
// one just fits.
std::string const kLongName(80, 'n');
std::string const kName79(79, 'n');
std::string const kDigits80(80, '1');

Strict const kStrict[] = {
    {"1e-3", 0, -1, 0.001},
    {"2.5E+4", 0, -1, 25000.0},
    {"1e+2*2", 0, -1, 200.0},
    {".5", 0, -1, 0.5},
    {"5.", 0, -1, 5.0},
    {"0x1F", 0, -1, 31.0},
    {"0X10", 0, -1, 16.0},
    {"0x1p-2", 0, -1, 0.25},
    {"1e400", CExp::kNotFinite, 0, 0.0},
    {"2*1e-400", 0, -1, 0.0},
    {"sin(30)", 0, -1, 0.5},
    {"2 3", 2, 2, 2.0},
    {"1+2)", 2, 3, 3.0},
    {"(1+2)4", 2, 5, 3.0},
    {"1+", 2, 2, 1.0},
    {"   ", 2, 3, 0.0},
    {"1e", 2, 0, 0.0},
    {"1e-", 2, 0, 0.0},
    {"2x", 2, 0, 0.0},
    {"1.2.3", 2, 0, 0.0},
    {".", 2, 0, 0.0},
    {"0x", 2, 0, 0.0},
    {"3+1e", 2, 2, 3.0},
    {"(2)1x", 3, 3, 2.0},
    {"(1+2", 3, 4, 3.0},
    {"", 1, 0, 0.0},
};

class CExpStrict : public ::testing::TestWithParam<Strict> {};

// A failing row also fixes what is left in the result: "1+2)" stops at offset 3 with 3.0, "1+"
// keeps 1.0, and a malformed "1e" leaves 0.0.
TEST_P(CExpStrict, ReadsTheCFormAndRefusesLeftOverText) {
  Strict const& c = GetParam();
  for (std::size_t limit : {std::size_t{0}, CExp::kDefaultCacheLimit}) {
    CExp exp;
    exp.SetCacheLimit(limit);
    exp.SetStrict(true);
    for (int i = 0; i < 3; ++i) {
      // Starting at -1.0 proves that the result is written even on failure, since no row expects
      // that value.
      double result = -1.0;
      EXPECT_EQ(exp.CalExp(c.text, &result), c.code);
      EXPECT_EQ(exp.GetError(), c.code == 0 ? 0 : c.code);  // every call starts at 0
      EXPECT_EQ(exp.GetErrorOffset(), c.offset);
      EXPECT_EQ(result, c.value);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, CExpStrict, ::testing::ValuesIn(kStrict));

TEST(CExpStrictReading, IsOffByDefaultAndRefusesLongNamesAndNumbers) {
  CExp exp;
  EXPECT_FALSE(exp.IsStrict());
  exp.AddValueTable('v', kName79.c_str(), "", 5.0, true);
  exp.AddValueTable('v', "a", "", 1.0, true);
  double result = 0.0;
  // The default reading ignores the text after 2; under the strict one the same text is a row of
  // kStrict with code 2.
  EXPECT_EQ(exp.CalExp("2 3", &result), 0);
  exp.SetStrict(true);
  EXPECT_TRUE(exp.IsStrict());
  EXPECT_EQ(exp.CalExp(kName79.c_str(), &result), 0);
  EXPECT_EQ(result, 5.0);
  EXPECT_EQ(exp.CalExp(kLongName.c_str(), &result), 2);
  EXPECT_EQ(exp.GetErrorOffset(), 0);
  // The offset is 2, the start of the 80-digit number, and not the place where it grows too long.
  EXPECT_EQ(exp.CalExp(("1+" + kDigits80).c_str(), &result), 2);
  EXPECT_EQ(exp.GetErrorOffset(), 2);
  // A leading point counts the "0" put before it: "0." and 77 digits fill the 79 characters.
  EXPECT_EQ(exp.CalExp(("." + std::string(77, '5')).c_str(), &result), 0);
  // One digit more makes 80 characters with the added "0", so the number is refused.
  EXPECT_EQ(exp.CalExp(("." + std::string(78, '5')).c_str(), &result), 2);
  // An assignment with text left over stores nothing.
  EXPECT_EQ(exp.CalExp("a=5 3", &result), 2);
  double a = 0.0;
  ASSERT_TRUE(exp.GetVarValue("a", a));
  EXPECT_EQ(a, 1.0);
  EXPECT_EQ(exp.CalExp("a=5", &result), 0);
  ASSERT_TRUE(exp.GetVarValue("a", a));
  EXPECT_EQ(a, 5.0);
}

struct StrictCondition {
  char const* text;
  // A refused condition is false, so only the code tells it from one that was evaluated and does
  // not hold.
  bool expected;
  int code;  ///< GetError() after the call
  int offset;
};

void PrintTo(StrictCondition const& c, std::ostream* os) { *os << '"' << c.text << '"'; }

StrictCondition const kStrictConditions[] = {
    {"1<2", true, 0, -1},       {"1>=1", true, 0, -1},      {"1==1", true, 0, -1},
    {"2", true, 0, -1},         {"", true, 0, -1},          {"2>1|q>1", true, 0, -1},
    {"1<2<3", false, 2, 3},     {"1<>2", false, 2, 1},      {"1=<2", false, 2, 1},
    {"1<2&2<3|1", false, 2, 7}, {"&1<2", false, 2, 0},      {"1<2&", false, 2, 4},
    {"<2", false, 2, 0},        {"1<", false, 2, 1},        {"q<2", false, 2, 0},
    {"1<q", false, 2, 2},       {"1<2&q", false, 2, 4},     {"1>2|2 3>1", false, 2, 6},
    {"(1>2)", false, 2, 2},     {"1<2&(2>1)", false, 2, 6},
};

class CExpStrictCondition : public ::testing::TestWithParam<StrictCondition> {};

// Strict conditions take one comparison per side and at most one connective: "1<2&2<3|1" stops at
// the "|" at offset 7. Forms that the default reading accepts, such as "1<>2" or an empty side,
// are refused. "2>1|q>1" still succeeds, because the left part decides and q is not evaluated.
TEST_P(CExpStrictCondition, RefusesWhatItsGrammarCannotExpress) {
  StrictCondition const& c = GetParam();
  CExp exp;
  exp.SetStrict(true);
  double result = 0.0;
  exp.CalExp("1/0", &result);  // an earlier failure does not show through
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(exp.IsBoolTrue(c.text), c.expected);
    EXPECT_EQ(exp.GetError(), c.code);
    EXPECT_EQ(exp.GetErrorOffset(), c.offset);
  }
}

TEST(CExpStrictReading, AComparisonInsideParenthesesIsNamed) {
  CExp exp;
  exp.SetStrict(true);
  // Both texts fail with code 2, so only the message separates a comparison inside parentheses
  // from a second comparison in a row.
  EXPECT_FALSE(exp.IsBoolTrue("(1>2)"));
  EXPECT_EQ(exp.GetErrorMessage(), "a comparison inside an arithmetic expression ('>')");
  EXPECT_FALSE(exp.IsBoolTrue("1<2<3"));
  EXPECT_EQ(exp.GetErrorMessage(), "a condition its grammar cannot express");
}

INSTANTIATE_TEST_SUITE_P(Table, CExpStrictCondition, ::testing::ValuesIn(kStrictConditions));

}  // namespace
