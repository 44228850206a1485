// The rules that keep a cached program and a compiled text meaning what their text means: every
// change of what a program relies on (the reading, the variable names, the function table and
// its handed-out records, through this evaluator or a copy) is seen by the next evaluation,
// whether it is made between two runs or by a host function during a run; values are read when
// a program runs; and a program whose result address is a variable it reads gives what the
// one-pass reading gives. Each scenario runs on an evaluator with its cache and, beside it, on
// one with the cache off (every text read in one pass), and both must agree on every result.

#include <norvmath/CExp.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A host function that makes a change to the evaluator that is running it, once armed.
CExp* g_running = nullptr;
std::function<void(CExp&)> g_change;

double Hook(double x) {
  if (g_change) {
    std::function<void(CExp&)> const change = std::move(g_change);
    g_change = nullptr;
    change(*g_running);
  }
  return x;
}
double PlusOne(double x) { return x + 1.0; }
double PlusHundred(double x) { return x + 100.0; }

/// 1-based positions in the function table: the 19 built-in functions come first.
constexpr int kFF = 20;

void Build(CExp& exp) {
  exp.AddValueTable('v', "a", "", 1.0, true);
  exp.AddValueTable('v', "b", "", 2.0, true);
  exp.AddValueTable('d', "d", "a*3+ff(b)", 0.0, true);  // recomputed by UpdateSlaveVar
  exp.AddValueTable('d', "e", "e*2+a", 0.5, true);      // names itself: its result address
  exp.AddFunc(&PlusOne, "ff");
  exp.AddFunc(&Hook, "hook");
}

CExp::Function* FF(CExp& exp) {
  CExp::Function* record = nullptr;
  exp.GetFuncIndex(kFF, record);
  return record;
}

/// The value of a variable as a writable double, for a host that evaluates into it.
double& ValueOf(CExp& exp, int position) {
  CExp::_table const* record = nullptr;
  exp.GetValIndex(position, record);
  return const_cast<double&>(record->value);
}

std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

struct Change {
  char const* what;
  std::function<void(CExp&)> apply;
  bool duringRun;  // may a host function make it while a program runs
};

std::vector<Change> Changes() {
  static CExp::_table const renamed{'v', "b", "", 5.0};
  static CExp::_table const redefined{'d', "d", "b*7-ff(a)", 0.0};
  return {
      {"the reading toggled", [](CExp& e) { e.SetStrict(!e.IsStrict()); }, true},
      {"a variable in front hides a", [](CExp& e) { e.AddValueTable('v', "a", "", 50, false); },
       true},
      {"a renamed to b", [](CExp& e) { e.SetValIndex(1, &renamed); }, true},
      {"a renamed to b through a copy",
       [](CExp& e) {
         CExp copy(e);
         copy.SetValIndex(1, &renamed);
       },
       true},
      {"d defined anew", [](CExp& e) { e.SetValIndex(3, &redefined); }, true},
      {"the value of a changed", [](CExp& e) { e.SetVarValue("a", 10.0); }, true},
      {"gg added", [](CExp& e) { e.AddFunc(&PlusHundred, "gg"); }, true},
      {"ff's implementation changed", [](CExp& e) { FF(e)->func = &PlusHundred; }, true},
      {"ff takes no argument", [](CExp& e) { FF(e)->paramNum = 0; }, true},
      {"ff renamed to gg", [](CExp& e) { FF(e)->name = "gg"; }, true},
      {"radian mode", [](CExp& e) { e.exprCalExpByRadian("0", nullptr); }, false},
      {"the cache bounded to one program", [](CExp& e) { e.SetCacheLimit(1); }, true},
      {"the cache off", [](CExp& e) { e.SetCacheLimit(0); }, true},
      {"Init", [](CExp& e) { e.Init(); }, false},
  };
}

/// How a text is evaluated again and again: by the same pointer (the program cache) or through
/// a compiled handle, into a double of the host or into the value of variable a.
enum class Path { kCached, kCompiled, kCachedIntoA, kCompiledIntoA };

/// The texts; the last is also the first evaluated after a change between runs, so that it is
/// found as the text of the last call.
char const* const kTexts[] = {"2 3",       "2*3+a", "a+b*2",   "gg(2)", "ff()",
                              "sin(30)+a", "b=a*4", "1/(a-1)", "ff(2)"};
/// The text whose run makes a change: the hook is its last token, so that no part of the text is
/// read after the change (a program names its records when it is compiled, where a reading in
/// one pass would find the changed names for the rest of the text).
char const* const kHookText = "ff(2)*a+hook(1)";

/// One evaluator, and how it evaluates: the evaluator with its cache runs `path`, the one
/// without reads the text into the same kind of destination. With `handOut`, the record of ff
/// is handed out for writing before anything runs.
struct Side {
  CExp exp;
  Path path;
  std::vector<CExp::Compiled> handles;
  double result = 0.0;

  Side(Path p, bool cached, bool strict, bool handOut) : path(cached ? p : Path::kCached) {
    if (!cached) exp.SetCacheLimit(0);
    Build(exp);
    if (handOut) FF(exp);
    exp.SetStrict(strict);
    if (p == Path::kCachedIntoA || p == Path::kCompiledIntoA) intoA = true;
    for (char const* text : kTexts) handles.push_back(exp.Compile(text));
    hook = exp.Compile(kHookText);
  }

  /// Code and value of one evaluation of `text` (handle `h` on a compiled path).
  std::pair<int, double> Run(char const* text, CExp::Compiled h) {
    g_running = &exp;
    double& into = intoA && exp.GetVarCount() > 0 ? ValueOf(exp, 1) : result;
    bool const compiled = path == Path::kCompiled || path == Path::kCompiledIntoA;
    int const code = compiled ? exp.CalExp(h, into) : exp.CalExp(text, &into);
    return {code, into};
  }

  bool intoA = false;
  CExp::Compiled hook;
};

void ExpectSame(std::pair<int, double> got, std::pair<int, double> want, CExp const& cached,
                CExp const& reference, std::string const& context) {
  EXPECT_EQ(got.first, want.first) << context;
  EXPECT_EQ(Bits(got.second), Bits(want.second))
      << context << " gives " << got.second << ", read once " << want.second;
  EXPECT_EQ(cached.GetError(), reference.GetError()) << context;
  EXPECT_EQ(cached.GetErrorOffset(), reference.GetErrorOffset()) << context;
}

void ExpectSame(Side& cached, Side& reference, char const* text, CExp::Compiled hc,
                CExp::Compiled hr, std::string const& context) {
  std::pair<int, double> const got = cached.Run(text, hc);
  std::pair<int, double> const want = reference.Run(text, hr);
  ExpectSame(got, want, cached.exp, reference.exp, context + ": " + text);
}

void ExpectSameAt(Side& cached, Side& reference, std::size_t i, std::string const& context) {
  ExpectSame(cached, reference, kTexts[i], cached.handles[i], reference.handles[i], context);
}

/// The dependent variables recomputed on both sides, and every variable compared.
void ExpectSameDependents(Side& cached, Side& reference, std::string const& context) {
  g_running = &cached.exp;
  bool const got = cached.exp.UpdateSlaveVar();
  g_running = &reference.exp;
  EXPECT_EQ(got, reference.exp.UpdateSlaveVar()) << context;
  EXPECT_EQ(cached.exp.GetError(), reference.exp.GetError()) << context;
  ASSERT_EQ(cached.exp.GetVarCount(), reference.exp.GetVarCount()) << context;
  for (int i = 1; i <= cached.exp.GetVarCount(); ++i) {
    CExp::_table const* x = nullptr;
    CExp::_table const* y = nullptr;
    cached.exp.GetValIndex(i, x);
    reference.exp.GetValIndex(i, y);
    EXPECT_EQ(x->name, y->name) << context;
    EXPECT_EQ(Bits(x->value), Bits(y->value)) << context << ": variable " << x->name;
  }
}

/// Every text in turn twice, with the hook's text and the dependent variables, then each three
/// times in a row: a text is compiled on its second evaluation, then found in the cache or as
/// the last call's text.
void RunAll(Side& cached, Side& reference, std::string const& context) {
  std::size_t const count = std::size(kTexts);
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < count; ++i) ExpectSameAt(cached, reference, i, context);
    ExpectSame(cached, reference, kHookText, cached.hook, reference.hook, context);
    ExpectSameDependents(cached, reference, context + ", dependents");
  }
  for (std::size_t i = 0; i < count; ++i) {
    for (int k = 0; k < 3; ++k) ExpectSameAt(cached, reference, i, context);
  }
}

TEST(CExpCacheRules, EveryChangeIsSeenWhetherMadeBetweenRunsOrDuringOne) {
  for (Change const& change : Changes()) {
    for (bool const during : {false, true}) {
      if (during && !change.duringRun) continue;
      for (Path const path :
           {Path::kCached, Path::kCompiled, Path::kCachedIntoA, Path::kCompiledIntoA}) {
        for (int const variant : {0, 1, 2, 3}) {
          bool const strict = (variant & 1) != 0;
          bool const handOut = (variant & 2) != 0;
          std::string const context =
              std::string(change.what) + (during ? " during a run" : " between runs") + ", path " +
              std::to_string(static_cast<int>(path)) + (strict ? ", strict" : "") +
              (handOut ? ", ff handed out" : "");
          Side cached(path, true, strict, handOut);
          Side reference(path, false, strict, handOut);
          RunAll(cached, reference, context + ", before");
          if (during) {
            // The hook's text is a program by now: the change is made while it runs.
            g_change = change.apply;
            std::pair<int, double> const got = cached.Run(kHookText, cached.hook);
            EXPECT_FALSE(g_change) << context << ": the hook did not run";
            g_change = change.apply;
            std::pair<int, double> const want = reference.Run(kHookText, reference.hook);
            ExpectSame(got, want, cached.exp, reference.exp, context + ": the run that changes");
          } else {
            change.apply(cached.exp);
            change.apply(reference.exp);
            for (int k = 0; k < 3; ++k) {
              ExpectSameAt(cached, reference, std::size(kTexts) - 1, context + ", after");
            }
          }
          RunAll(cached, reference, context + ", after");
          g_change = nullptr;
        }
      }
    }
  }
}

// The cases by hand. (1) A host function that leaves the strict reading while a program runs:
// the strict failure of "2 3" kept in the cache must not outlive the run. (2) A compiled text
// after the reading changed between two runs. (3) A result address that is the value of a
// variable the text reads: *result starts at 0 and holds each partial value, so a is read as
// 2·3 = 6 and the sum is 12, every time. (4) A function record handed out before a text ran
// from one pointer three times, then changed: 2 + 100.
TEST(CExpCacheRules, TheRunsOfTheReportedCasesGiveTheOnePassAnswers) {
  char const* const rest = "2 3";
  char const* const hook = "hook(1)";
  CExp exp;
  Build(exp);
  g_running = &exp;
  exp.SetStrict(true);
  double result = -1.0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(exp.CalExp(rest, &result), 2);
    EXPECT_EQ(exp.CalExp(hook, &result), 0);
  }
  g_change = [](CExp& e) { e.SetStrict(false); };
  EXPECT_EQ(exp.CalExp(hook, &result), 0);
  EXPECT_FALSE(exp.IsStrict());
  EXPECT_EQ(exp.CalExp(rest, &result), 0);
  EXPECT_EQ(result, 2.0);

  exp.SetStrict(true);
  CExp::Compiled const handle = exp.Compile(rest);
  EXPECT_EQ(exp.CalExp(handle, result), 2);
  EXPECT_EQ(exp.CalExp(handle, result), 2);
  exp.SetStrict(false);
  EXPECT_EQ(exp.CalExp(handle, result), 0);
  EXPECT_EQ(result, 2.0);

  char const* const sum = "2*3+a";
  CExp::Compiled const compiled = exp.Compile(sum);
  double& a = ValueOf(exp, 1);
  for (int i = 0; i < 3; ++i) {
    a = 1.0;
    EXPECT_EQ(exp.CalExp(compiled, a), 0);
    EXPECT_EQ(a, 12.0);
    a = 1.0;
    EXPECT_EQ(exp.CalExp(sum, &a), 0);
    EXPECT_EQ(a, 12.0);
  }

  char const* const call = "ff(2)";
  CExp::Function* const record = FF(exp);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(exp.CalExp(call, &result), 0);
    EXPECT_EQ(result, 3.0);
  }
  record->func = &PlusHundred;
  EXPECT_EQ(exp.CalExp(call, &result), 0);
  EXPECT_EQ(result, 102.0);
}

}  // namespace
