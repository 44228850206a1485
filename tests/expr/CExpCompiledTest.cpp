// The compiled path against the one-pass reading: an evaluator with its program cache and one
// with the cache off read the same texts over the same tables, and must agree on every bit.

#include <norvmath/CExp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ExprRuns.h"

// Every allocation of the test program is counted, so that a test can show that a cache hit
// allocates nothing.
namespace {
std::size_t g_allocations = 0;
}

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its blocks from malloc, which gcc cannot see where it inlines
// a container's allocation next to these.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

/// What a host sees of one evaluator: callback codes, host function calls, in their order.
struct Log {
  std::vector<int> codes;
  std::vector<double> calls;
};

Log* g_log = nullptr;
void RecordCode(int code, void* context) { static_cast<Log*>(context)->codes.push_back(code); }
double Traced(double x) {
  g_log->calls.push_back(x);
  return x * 3.0 - 1.0;
}
double Shout(double x) {
  g_log->calls.push_back(-x);
  return std::sqrt(std::fabs(x)) + 1.0;
}

/// One evaluator and the log of what it reported.
struct Side {
  CExp exp;
  Log log;
  explicit Side(bool compiled) {
    if (!compiled) exp.SetCacheLimit(0);
    exp.SetErrorFunc(&RecordCode, &log);
  }
};

/// Random texts: mostly well formed, with every kind of fault mixed in.
class TextMaker {
public:
  explicit TextMaker(std::uint32_t seed) : m_Random(seed) {}

  int Pick(int count) { return static_cast<int>(m_Random() % static_cast<std::uint32_t>(count)); }

  std::string Expression(int depth) {
    std::string text = Operand(depth);
    int const terms = Pick(4);
    static char const* const kOps[] = {"+", "-", "*", "/", "%", "^", " + ", "*-"};
    for (int i = 0; i < terms; ++i) text += kOps[Pick(8)] + Operand(depth);
    return text;
  }

  std::string Text() {
    std::string text = Pick(5) == 0 ? std::string(Pick(2) ? "a=" : "b = ") : std::string();
    text += Expression(0);
    switch (Pick(12)) {
      case 0:
        text += ")";
        break;
      case 1:
        text += " 3";
        break;
      case 2:
        text += "+";
        break;
      case 3:
        text.insert(static_cast<std::size_t>(Pick(static_cast<int>(text.size()) + 1)), "$");
        break;
      case 4:
        text = text.substr(0, static_cast<std::size_t>(Pick(static_cast<int>(text.size()) + 1)));
        break;
      default:
        break;
    }
    return text;
  }

private:
  std::string Operand(int depth) {
    static char const* const kNumbers[] = {
        "0",     "1",      "2",        "0.5",  ".5", "1e-9", "1e5", "90",           "270",
        "1.2.3", "2x",     "0x1F",     "1e",   "3",  "1e-5", "-1",  "0.0000000001", "1e400",
        "1e308", "1e-300", "4.9e-324", "(0-2)"};
    static char const* const kNames[] = {"a", "b", "c", "tiny", "nan", "A", "zz", "big"};
    static char const* const kFuncs[] = {"sin",   "cos",   "tan",  "asin",  "acos", "atan", "sqrt",
                                         "log",   "log10", "exp",  "abs",   "sign", "TAN",  "floor",
                                         "trace", "two",   "none", "shout", "pi"};
    int const kind = depth > 3 ? Pick(2) : Pick(5);
    switch (kind) {
      case 0:
        return kNumbers[Pick(static_cast<int>(std::size(kNumbers)))];
      case 1:
        return kNames[Pick(8)];
      case 2:
        return "(" + Expression(depth + 1) + (Pick(8) ? ")" : "");
      case 3: {
        std::string call = std::string(kFuncs[Pick(19)]) + "(";
        int const args = Pick(6) == 0 ? Pick(3) : 1;
        for (int i = 0; i < args; ++i) call += (i ? "," : "") + Expression(depth + 1);
        return call + (Pick(10) ? ")" : "");
      }
      default:
        return (Pick(2) ? "-" : "+") + Operand(depth + 1);
    }
  }

  std::mt19937 m_Random;
};

/// The tables of the differential test. With `handOut`, two function records are handed out
/// and changed, which makes every evaluation compare them first; without, repeated texts take
/// the shortest path.
void BuildTables(CExp& exp, bool handOut) {
  exp.AddValueTable('v', "a", "", 2.0, true);
  exp.AddValueTable('v', "b", "", -3.5, true);
  exp.AddValueTable('v', "c", "", 0.25, true);
  exp.AddValueTable('v', "tiny", "", 1e-9, true);
  exp.AddValueTable('v', "nan", "", std::nan(""), true);
  exp.AddValueTable('v', "big", "", 1e300, true);
  exp.AddValueTable('d', "d", "a*2+c", 0.0, true);
  exp.AddValueTable('d', "e", "e+1", 5.0, true);  // names itself: the result is its own value
  exp.AddValueTable('d', "f", "2*f+f", 1.0, true);
  exp.AddValueTable('d', "g", "a*3-1", 0.0, true);  // a short form, run by its position
  exp.AddFunc(&Traced, "trace");
  exp.AddFunc(&Traced, "two");
  exp.AddFunc(&Traced, "none");
  exp.AddFunc(&Shout, "shout");
  if (!handOut) return;
  CExp::Function* record = nullptr;
  exp.GetFuncIndex(21, record);
  record->paramNum = 2;
  exp.GetFuncIndex(22, record);
  record->paramNum = 0;
}

void ExpectSameState(Side& compiled, Side& reference, std::string const& context) {
  SCOPED_TRACE(context);
  EXPECT_EQ(compiled.exp.GetError(), reference.exp.GetError());
  EXPECT_EQ(compiled.exp.GetErrorOffset(), reference.exp.GetErrorOffset());
  EXPECT_EQ(compiled.log.codes, reference.log.codes);
  ASSERT_EQ(compiled.log.calls.size(), reference.log.calls.size());
  for (std::size_t i = 0; i < compiled.log.calls.size(); ++i) {
    EXPECT_EQ(Bits(compiled.log.calls[i]), Bits(reference.log.calls[i]));
  }
  ASSERT_EQ(compiled.exp.GetVarCount(), reference.exp.GetVarCount());
  for (int i = 1; i <= compiled.exp.GetVarCount(); ++i) {
    CExp::_table const* x = nullptr;
    CExp::_table const* y = nullptr;
    compiled.exp.GetValIndex(i, x);
    reference.exp.GetValIndex(i, y);
    EXPECT_EQ(x->name, y->name);
    EXPECT_EQ(Bits(x->value), Bits(y->value)) << x->name;
  }
}

void Differential(std::uint32_t seed, bool strict, bool handOut) {
  Side compiled(true);
  Side reference(false);
  BuildTables(compiled.exp, handOut);
  BuildTables(reference.exp, handOut);
  compiled.exp.SetStrict(strict);
  reference.exp.SetStrict(strict);
  TextMaker maker(seed);
  // The short forms a program may take (a variable and constants, one to four operations) and
  // fused squares, among the random texts, with infinite, NaN and signed-zero operands.
  std::vector<std::string> texts = {
      "a+1.5", "a-0.25", "1.5+b", "2.5*b", "c*3", "0.5*a+2", "c*3-1", "b", "7", "big*10-big",
      "nan*2+1", "0*b-0", "tiny*-1", "-0+a", "a*0+0",
      // chains: a first operation, then up to three more with a constant each
      "(2.2*a+1.1)*3.3", "(a+1)*2-3", "(b-0.5)*4*5", "((a*2+1)*3-4)*5", "(nan+1)*2",
      "(a-1e400)*0+1", "(big*10+1)*10", "(tiny*tiny-0)*-1", "(-0+b)*0-0", "((a*0-0)*-1)*-1",
      "(7*a)*nan-1", "((c+1)*2+3)*4+5", "(a+1)*(2)+3", "(a*1e400-1e400)*2", "(b*-1e400+1)*-0",
      // straight lines of every operation in every place, and chains longer than three
      "(a-1)*2-3", "((b-1)-2)-3", "(c*2-1)+1", "(a+1)+-0", "(b-0)*-0", "(tiny-tiny)*-1-0",
      "((big+big)-1e400)*0", "(((a+1)*2)+3)*4", "(((b-1)-2)*3)-4", "1e400", "(0-0)*-1",
      // squares of variables as right operands
      "a+b^2", "c-a^2", "a*b^2", "(a+1)*c^2", "sqrt(a^2+b^2)", "1.5*a^2+2.5*a*b-0.5*b^2", "a+nan^2",
      "a*tiny^2", "b-big^2", "-a^2*b",
      // an operand missing at the end reads the scratch slot of the square
      "8-b^2+", "8+b^2+", "8*b^2*", "a-b^2+c^2+", "a+b^2*",
      // infinite, huge and tiny exponents and bases (1e400 reads as infinity)
      "(0-2)^-1e400", "(0-2)^1e400", "b^1e400", "b^-1e400", "a^1e400", "2^1e308", "b^1e308",
      "b^-1e308", "1e400^0.5", "(0-1e400)^2", "(0-1e400)^3", "b^1e-300", "tiny^-1e308", "1e-300^2",
      "nan^0", "b^nan", "a^(0-1e400)", "(0-2)^4.9e-324"};
  std::vector<CExp::Compiled> handles;
  while (texts.size() < 400) texts.push_back(maker.Text());
  for (std::string const& text : texts) handles.push_back(compiled.exp.Compile(text));
  for (int step = 0; step < 3000; ++step) {
    std::size_t const pick = static_cast<std::size_t>(maker.Pick(400));
    std::string const& text = texts[pick];
    bool const degree = maker.Pick(2) == 0;
    Log* const logs[] = {&compiled.log, &reference.log};
    double results[2] = {0.0, 0.0};
    int codes[2] = {0, 0};
    Side* const sides[] = {&compiled, &reference};
    int const action = maker.Pick(10);
    int const repeats = 1 + maker.Pick(3);
    std::string const condition = text + (maker.Pick(2) ? "<" : ">=") + text;
    for (int s = 0; s < 2; ++s) {
      g_log = logs[s];
      CExp& exp = sides[s]->exp;
      if (action == 0) {
        codes[s] = exp.IsBoolTrue(condition.c_str());
      } else if (action == 1) {
        codes[s] = exp.UpdateSlaveVar();
      } else if (action == 2 && s == 0) {
        // The compiled text against the reference reading its text.
        degree ? exp.exprCalExpByDegree("0", nullptr) : exp.exprCalExpByRadian("0", nullptr);
        for (int again = 0; again < repeats; ++again) {
          results[s] = 7.0;
          codes[s] = exp.CalExp(handles[pick], results[s]);
        }
      } else {
        for (int again = 0; again < repeats; ++again) {  // the same text again runs at once
          results[s] = 7.0;
          codes[s] = degree ? exp.exprCalExpByDegree(text.c_str(), &results[s])
                            : exp.exprCalExpByRadian(text.c_str(), &results[s]);
        }
      }
    }
    std::string const context =
        text + " (step " + std::to_string(step) + ", action " + std::to_string(action) + ")";
    ASSERT_EQ(codes[0], codes[1]) << context;
    ASSERT_EQ(Bits(results[0]), Bits(results[1])) << context;
    ExpectSameState(compiled, reference, context);
    if (::testing::Test::HasFailure()) return;
    if (maker.Pick(50) == 0) {
      // Values change between runs without a recompilation; every evaluator sees them.
      double const value = maker.Pick(3) == 0 ? 0.0 : static_cast<double>(maker.Pick(1000)) / 7.0;
      compiled.exp.SetVarValue("c", value);
      reference.exp.SetVarValue("c", value);
    }
  }
}

TEST(CExpCompiled, AgreesBitForBitWithTheOnePassReading) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    Differential(seed, false, seed % 2 == 0);
  }
}

TEST(CExpCompiled, AgreesBitForBitInTheStrictReading) {
  for (std::uint32_t seed : {11u, 12u}) {
    SCOPED_TRACE(seed);
    Differential(seed, true, seed % 2 == 0);
  }
}

// --- Invalidation ----------------------------------------------------------------------------

double Twice(double x) { return 2.0 * x; }

TEST(CExpCompiled, RenamesThroughACopyReachBothCaches) {
  CExp first;
  first.AddValueTable('v', "p", "", 1.0, true);
  first.AddValueTable('v', "q", "", 2.0, true);
  CExp second(first);
  EXPECT_EQ(Eval(first, "p*10+q"), 12.0);
  EXPECT_EQ(Eval(second, "p*10+q"), 12.0);
  CExp::_table const renamed{'v', "q", "", 7.0};
  second.SetValIndex(1, &renamed);
  Eval(first, "p*10+q", 2);
  Eval(second, "p*10+q", 2);
  EXPECT_EQ(Eval(first, "q"), 7.0);
}

TEST(CExpCompiled, FunctionChangesReachCompiledTexts) {
  CExp exp;
  Eval(exp, "twice(2)", 2);
  exp.AddFunc(&Twice, "twice");
  EXPECT_EQ(Eval(exp, "twice(2)"), 4.0);
  CExp::Function* record = nullptr;
  exp.GetFuncIndex(20, record);
  CExp copy(exp);
  EXPECT_EQ(Eval(copy, "twice(3)"), 6.0);
  record->paramNum = 0;  // written by the host through the record it was handed
  Eval(exp, "twice(2)", 2);
  Eval(copy, "twice(3)", 2);
  EXPECT_EQ(Eval(exp, "twice()"), 0.0);
  record->paramNum = 1;
  record->name = "thrice";
  Eval(exp, "twice(2)", 2);
  EXPECT_EQ(Eval(copy, "thrice(2)"), 4.0);
  record->func = nullptr;  // read when the program runs
  Eval(copy, "thrice(2)", 2);
  CExp::Function* pi = nullptr;
  exp.GetFuncIndex(18, pi);
  EXPECT_EQ(Eval(exp, "1+2+pi()"), 3.0 + 3.141592653589793);
  // The parameterless call receives its destination's value: the right operand of the sum,
  // which still holds 2.
  pi->func = &Twice;
  EXPECT_EQ(Eval(exp, "1+2+pi()"), 3.0 + 2.0 * 2.0);
}

TEST(CExpCompiled, AReusedBufferIsReadForWhatItHoldsNow) {
  CExp exp;
  char buffer[16] = "1+2";
  EXPECT_EQ(Eval(exp, buffer), 3.0);
  std::strcpy(buffer, "1+2*5");
  EXPECT_EQ(Eval(exp, buffer), 11.0);
  std::strcpy(buffer, "1");
  EXPECT_EQ(Eval(exp, buffer), 1.0);
  std::strcpy(buffer, "1+2");
  EXPECT_EQ(Eval(exp, buffer), 3.0);
  // Texts of every length class, changed in their first, middle and last byte.
  for (char const* text : {"7", "1+2*3", "10+20+30+4", "100+200+300+400"}) {
    std::strcpy(buffer, text);
    double const value = Eval(exp, buffer);
    std::size_t const length = std::strlen(text);
    for (std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
      if (buffer[at] < '1' || buffer[at] > '8') continue;
      ++buffer[at];
      EXPECT_NE(Eval(exp, buffer), value) << buffer;
      --buffer[at];
      EXPECT_EQ(Eval(exp, buffer), value) << buffer;
    }
  }
}

TEST(CExpCompiled, ABoundedCacheStillAnswersEveryText) {
  CExp exp;
  exp.SetCacheLimit(4);
  EXPECT_EQ(exp.GetCacheLimit(), 4u);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 20; ++i) {
      std::string const text = std::to_string(i) + "*2+1";
      EXPECT_EQ(Eval(exp, text.c_str()), i * 2.0 + 1.0);
    }
  }
}

TEST(CExpCompiled, ACacheHitAllocatesNothing) {
  CExp exp;
  exp.AddValueTable('v', "a", "", 1.7, true);
  exp.AddValueTable('v', "b", "", 2.9, true);
  exp.AddValueTable('d', "c", "a*b+sqrt(b)", 0.0, true);
  char const* const texts[] = {"sin(2.2*a)+cos(pi()/b)", "c=a+1", "1/0", "zz+1", "(a"};
  double result = 0.0;
  std::string_view const view("a*b+1");
  for (int i = 0; i < 2; ++i) {  // a text is compiled on its second evaluation
    for (char const* text : texts) exp.CalExp(text, &result);
    exp.IsBoolTrue("a>b&b<=3");
    exp.UpdateSlaveVar();
    exp.CalExp(view, &result);
  }
  std::size_t before = g_allocations;
  for (int i = 0; i < 100; ++i) {
    for (char const* text : texts) exp.CalExp(text, &result);
  }
  EXPECT_EQ(g_allocations, before);
  before = g_allocations;
  for (int i = 0; i < 100; ++i) exp.IsBoolTrue("a>b&b<=3");
  EXPECT_EQ(g_allocations, before);
  before = g_allocations;
  for (int i = 0; i < 100; ++i) exp.UpdateSlaveVar();
  EXPECT_EQ(g_allocations, before);
  before = g_allocations;
  for (int i = 0; i < 100; ++i) exp.CalExp(view, &result);
  EXPECT_EQ(g_allocations, before);
  CExp::Compiled const compiled = exp.Compile("sin(2.2*a)+cos(pi()/b)");
  exp.CalExp(compiled, result);
  before = g_allocations;
  for (int i = 0; i < 100; ++i) exp.CalExp(compiled, result);
  EXPECT_EQ(g_allocations, before);
}

}  // namespace
