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

/// The bits of a value; every NaN counts as one, since the sign and payload of a NaN that an
/// operation on two NaNs returns depend on the order the compiler gives the operands.
std::uint64_t Bits(double v) {
  if (std::isnan(v)) return 0x7FF8000000000000ull;
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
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

/// Evaluates `text` twice, so that the second evaluation runs its program.
double Eval(CExp& exp, char const* text, int expectedCode = 0) {
  double first = -1.0;
  double second = -1.0;
  EXPECT_EQ(exp.CalExp(text, &first), expectedCode) << text;
  EXPECT_EQ(exp.CalExp(text, &second), expectedCode) << text;
  EXPECT_EQ(Bits(first), Bits(second)) << text;
  return second;
}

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

// --- Compiled texts --------------------------------------------------------------------------

/// Evaluates a compiled text twice, as the host that holds it does.
double RunCompiled(CExp& exp, CExp::Compiled handle, int expectedCode = 0) {
  double first = -1.0;
  double second = -1.0;
  EXPECT_EQ(exp.CalExp(handle, first), expectedCode);
  EXPECT_EQ(exp.CalExp(handle, second), expectedCode);
  EXPECT_EQ(Bits(first), Bits(second));
  return second;
}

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
