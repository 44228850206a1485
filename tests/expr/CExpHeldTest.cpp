// Texts compiled for a host and evaluated through their handles: the same answers as the text
// path through every change of the tables and the reading, handles that name no text, and a
// host function evaluating held texts while a program runs.

#include <norvmath/CExp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "support/ExprRuns.h"

namespace {

double Twice(double x) { return 2.0 * x; }

/// The two ways a host evaluates a text again: by its text (found in the program cache) and by
/// a handle compiled once (per text, valid for the copies made after).
enum class Path { kText, kHandle };

void PrintTo(Path path, std::ostream* os) { *os << (path == Path::kText ? "text" : "handle"); }

class Evaluator {
public:
  explicit Evaluator(Path path) : m_Path(path) {}
  double operator()(CExp& exp, char const* text, int expectedCode = 0) {
    if (m_Path == Path::kText) return Eval(exp, text, expectedCode);
    auto found = m_Handles.find(text);
    if (found == m_Handles.end()) found = m_Handles.emplace(text, exp.Compile(text)).first;
    return RunCompiled(exp, found->second, expectedCode);
  }

private:
  Path m_Path;
  std::map<std::string, CExp::Compiled> m_Handles;
};

class CExpBothPaths : public ::testing::TestWithParam<Path> {};

TEST_P(CExpBothPaths, FollowEveryChangeOfTheTables) {
  Evaluator eval(GetParam());
  CExp exp;
  exp.AddValueTable('v', "x", "", 1.0, true);
  eval(exp, "x+y", 2);
  exp.AddValueTable('v', "y", "", 10.0, true);  // an unknown name becomes known
  EXPECT_EQ(eval(exp, "x+y"), 11.0);
  exp.AddValueTable('v', "x", "", 5.0, false);  // a record at the front hides the older one
  EXPECT_EQ(eval(exp, "x+y"), 15.0);
  EXPECT_TRUE(exp.SetVarValue("y", 20.0));  // values are read when the program runs
  EXPECT_EQ(eval(exp, "x+y"), 25.0);
  CExp::_table const renamed{'v', "z", "", 1.0};
  exp.SetValIndex(1, &renamed);  // the front x becomes z: the old x is seen again
  EXPECT_EQ(eval(exp, "x+y"), 21.0);
  CExp copy(exp);  // over the same records
  EXPECT_EQ(eval(copy, "x+y"), 21.0);
  CExp::_table const hidden{'v', "w", "", 0.0};
  copy.SetValIndex(3, &hidden);  // y renamed through the copy: both see it
  eval(exp, "x+y", 2);
  eval(copy, "x+y", 2);
  exp.Init();
  eval(exp, "x+y", 2);

  eval(exp, "twice(2)", 2);
  exp.AddFunc(&Twice, "twice");
  EXPECT_EQ(eval(exp, "twice(2)"), 4.0);
  CExp::Function* record = nullptr;
  exp.GetFuncIndex(39, record);  // the second set of built-ins, then twice
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->name, "twice");
  record->paramNum = 0;  // written by the host through the record it was handed
  eval(exp, "twice(2)", 2);
  record->paramNum = 1;
  record->func = nullptr;  // read when the program runs
  eval(exp, "twice(2)", 2);
  record->func = &Twice;
  EXPECT_EQ(eval(exp, "twice(2)"), 4.0);
}

TEST_P(CExpBothPaths, AStraightLineFollowsItsVariableAndTheReading) {
  Evaluator eval(GetParam());
  CExp exp;
  exp.AddValueTable('v', "x", "", 1.0, true);
  EXPECT_EQ(eval(exp, "(x*2+1)*3"), 9.0);
  EXPECT_TRUE(exp.SetVarValue("x", 2.0));
  EXPECT_EQ(eval(exp, "(x*2+1)*3"), 15.0);
  exp.AddValueTable('v', "x", "", 5.0, false);  // a record at the front hides the older one
  EXPECT_EQ(eval(exp, "(x*2+1)*3"), 33.0);
  CExp::_table const renamed{'v', "z", "", 1.0};
  exp.SetValIndex(1, &renamed);  // the front x becomes z: the old x is seen again
  EXPECT_EQ(eval(exp, "(x*2+1)*3"), 15.0);
  EXPECT_EQ(eval(exp, "x*1e308*10"), HUGE_VAL);
  exp.SetStrict(true);  // a non-finite result is an error of the strict reading
  EXPECT_EQ(eval(exp, "x*1e308*10", 11), HUGE_VAL);
  EXPECT_EQ(exp.GetError(), 11);
  EXPECT_EQ(eval(exp, "(x*2+1)*3"), 15.0);
  EXPECT_EQ(exp.GetError(), 0);  // every call of the strict reading resets it
  exp.SetStrict(false);
  exp.Init();
  eval(exp, "(x*2+1)*3", 2);
}

/// A host function that evaluates held texts of the evaluator running the program that calls
/// it, into the results they were last evaluated into (so that their programs would run).
CExp* g_host = nullptr;
CExp::Compiled g_inner[2];
double g_innerResult[2];
double Inner(double x) {
  for (int i = 0; i < 2; ++i) EXPECT_EQ(g_host->CalExp(g_inner[i], g_innerResult[i]), 0);
  return x + g_innerResult[0] + g_innerResult[1];
}

TEST(CExpCompiled, AHostFunctionEvaluatesHeldTextsWhileAProgramRuns) {
  CExp exp;
  exp.AddValueTable('v', "a", "", 3.0, true);
  exp.AddValueTable('v', "b", "", 2.0, true);
  exp.AddFunc(&Inner, "inner");
  g_host = &exp;
  g_inner[0] = exp.Compile("a*b-a/b");
  g_inner[1] = exp.Compile("a*2+1");
  double const inner[] = {4.5, 7.0};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(exp.CalExp(g_inner[i], g_innerResult[i]), 0);
    EXPECT_EQ(g_innerResult[i], inner[i]);
  }
  // The sum's left operand waits in a slot while the function runs.
  CExp::Compiled const outer = exp.Compile("b*10+inner(a)");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(RunCompiled(exp, outer), 20.0 + 3.0 + 4.5 + 7.0);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(RunCompiled(exp, g_inner[i]), inner[i]);
  g_host = nullptr;
}

TEST_P(CExpBothPaths, FollowTheAngleModeAndTheReading) {
  Evaluator eval(GetParam());
  CExp exp;
  EXPECT_NEAR(eval(exp, "sin(30)"), 0.5, 1e-15);
  exp.exprCalExpByRadian("0", nullptr);
  EXPECT_EQ(eval(exp, "sin(30)"), std::sin(30.0));
  EXPECT_EQ(eval(exp, "2 3"), 2.0);
  exp.SetStrict(true);
  eval(exp, "2 3", 2);
  EXPECT_EQ(exp.GetErrorOffset(), 2);
  exp.SetStrict(false);
  EXPECT_EQ(eval(exp, "2 3"), 2.0);
}

INSTANTIATE_TEST_SUITE_P(Paths, CExpBothPaths, ::testing::Values(Path::kText, Path::kHandle));

TEST(CExpCompiled, ACompiledTextEndsAtAZeroByte) {
  CExp exp;
  CExp::Compiled const sine = exp.Compile(std::string_view("sin(30)\0ignored", 15));
  EXPECT_NEAR(RunCompiled(exp, sine), 0.5, 1e-15);
}

TEST(CExpCompiled, AReleasedOrForeignHandleIsTheEmptyText) {
  CExp exp;
  std::vector<int> codes;
  exp.SetErrorFunc(
      [](int code, void* log) { static_cast<std::vector<int>*>(log)->push_back(code); }, &codes);
  CExp::Compiled const none{};
  double result = 5.0;
  EXPECT_EQ(exp.CalExp(none, result), 1);
  EXPECT_EQ(result, 0.0);
  CExp::Compiled const first = exp.Compile("1+1");
  EXPECT_EQ(RunCompiled(exp, first), 2.0);
  exp.Release(first);
  RunCompiled(exp, first, 1);
  CExp::Compiled const second = exp.Compile("3*3");  // takes the released position
  EXPECT_EQ(second.index, first.index);
  RunCompiled(exp, first, 1);
  EXPECT_EQ(RunCompiled(exp, second), 9.0);
  EXPECT_EQ(exp.CalExp(CExp::Compiled{99, 0}, result), 1);
  // Handles that name no text, among them some of the live one's index plus a power of two,
  // its serial changed, and the index 0 with every serial.
  std::uint32_t const i = second.index;
  std::uint32_t const s = second.serial;
  CExp::Compiled const foreign[] = {
      {0, 1},     {0, s},        {i, s + 1},     {i + 1, s},      {i + 2, s},
      {i + 4, s}, {i + 64, s},   {i, s ^ 1u},    {UINT32_MAX, s}, {UINT32_MAX, UINT32_MAX},
      {i + 2, 0}, {1u << 31, 0}, {0, UINT32_MAX}};
  for (CExp::Compiled const& h : foreign) {
    result = 5.0;
    EXPECT_EQ(exp.CalExp(h, result), 1) << h.index << " " << h.serial;
    EXPECT_EQ(result, 0.0);
  }
  EXPECT_EQ(RunCompiled(exp, second), 9.0);
  EXPECT_EQ(RunCompiled(exp, exp.Compile(""), 1), 0.0);
  EXPECT_EQ(RunCompiled(exp, exp.Compile(nullptr), 1), 0.0);
  exp.Release(none);
  std::size_t const expected = 10 + std::size(foreign);
  EXPECT_EQ(codes.size(), expected);
  EXPECT_EQ(static_cast<std::size_t>(std::count(codes.begin(), codes.end(), 1)), expected);
}

TEST(CExpCompiled, DependentVariablesFollowChangesOfTheirDefinitions) {
  CExp exp;
  exp.AddValueTable('v', "a", "", 2.0, true);
  exp.AddValueTable('d', "b", "a*3", 0.0, true);
  double b = 0.0;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(exp.UpdateSlaveVar());
  ASSERT_TRUE(exp.GetVarValue("b", b));
  EXPECT_EQ(b, 6.0);
  CExp::_table const redefined{'d', "b", "a*4", 0.0};
  exp.SetValIndex(2, &redefined);  // a new text in the same record
  ASSERT_TRUE(exp.UpdateSlaveVar());
  ASSERT_TRUE(exp.GetVarValue("b", b));
  EXPECT_EQ(b, 8.0);
  CExp copy(exp);
  CExp::_table const renamed{'v', "c", "", 5.0};
  copy.SetValIndex(1, &renamed);  // a is gone for both
  EXPECT_FALSE(exp.UpdateSlaveVar());
  EXPECT_EQ(exp.GetError(), 4);
  CExp::_table const back{'v', "a", "", 5.0};
  copy.SetValIndex(1, &back);
  ASSERT_TRUE(exp.UpdateSlaveVar());
  ASSERT_TRUE(exp.GetVarValue("b", b));
  EXPECT_EQ(b, 20.0);
}

TEST(CExpCompiled, ADependentVariableNamingItselfReadsItsPartialValue) {
  // «2*3+f» written straight into f: f holds 6 when it is read, so f becomes 12.
  for (std::size_t limit : {std::size_t{0}, CExp::kDefaultCacheLimit}) {
    CExp exp;
    exp.SetCacheLimit(limit);
    exp.AddValueTable('d', "f", "2*3+f", 100.0, true);
    ASSERT_TRUE(exp.UpdateSlaveVar());
    ASSERT_TRUE(exp.UpdateSlaveVar());
    double value = 0.0;
    ASSERT_TRUE(exp.GetVarValue("f", value));
    EXPECT_EQ(value, 12.0);
  }
}

}  // namespace
