// The evaluator beside muparser: one table of typical expressions, each written in both
// spellings (norvmath calls pi as a function, muparser names the constant _pi), timed as a host
// that evaluates a typed dimension uses them (parse and evaluate once) and again and again;
// then conditions, variable lookup in large tables and the recomputation of dependent variables.
//
// norvmath keeps a compiled program per text: "OneShot" empties its cache before each call
// (a text seen for the first time: compilation and run), "OnePass" reads with the cache off,
// "Repeated" evaluates the same text again (a cache hit), "Repeated .../norvmath_compiled" a
// text the host compiled once and holds. muparser's "Repeated" evaluates the bytecode of its
// last text.
#include <muParser.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <norvmath/CExp.h>

#include "harness.h"

namespace bench {
namespace {

// The values of the variables a, b and c in every expression and condition.
constexpr double kA = 1.7, kB = 2.9, kC = 4.2;

struct Expr {
  char const* norvmath;
  char const* muparser;
};

Expr const kExprs[] = {
    {"a+1.1", "a+1.1"},
    {"2.2*a+1.1", "2.2*a+1.1"},
    {"sin(2.2*a)+cos(pi()/b)", "sin(2.2*a)+cos(_pi/b)"},
    {"sqrt(1-sin(2.2*a)+cos(pi()/b)/3.3)", "sqrt(1-sin(2.2*a)+cos(_pi/b)/3.3)"},
    {"(a^2/sin(2*pi()/b))-a/2.2", "(a^2/sin(2*_pi/b))-a/2.2"},
    {"((1.23*a^2)/b)-123.123", "((1.23*a^2)/b)-123.123"},
    {"(b+a/b)*(a-b/a)", "(b+a/b)*(a-b/a)"},
    {"1.5*a^2+2.5*a*b-0.5*b^2", "1.5*a^2+2.5*a*b-0.5*b^2"},
    {"sqrt(a^2+b^2)", "sqrt(a^2+b^2)"},
    {"atan(a/b)*180/pi()", "atan(a/b)*180/_pi"},
    {"exp(-a)*cos(b)", "exp(-a)*cos(b)"},
    {"abs(a-b)+sqrt(b)", "abs(a-b)+sqrt(b)"},
    {"log(a+b)+log10(a*b)", "ln(a+b)+log10(a*b)"},
    {"tanh(a)*cosh(b)-sinh(a)", "tanh(a)*cosh(b)-sinh(a)"},
    {"(a+b)*(a-b)/(a*a+b*b+1)", "(a+b)*(a-b)/(a*a+b*b+1)"},
    {"2*(a+b)-3*(a-b)+4*a*b/(1+b)", "2*(a+b)-3*(a-b)+4*a*b/(1+b)"},
    {"(2.2*a+1.1)*3.3", "(2.2*a+1.1)*3.3"},
};
// Conditions: norvmath's connectives are "&" and "|", its equality "="; muparser's are C's.
Expr const kConds[] = {
    {"a>b&b<=c", "a>b&&b<=c"},
    {"2*a+1<b*3", "2*a+1<b*3"},
    {"sin(a)>=0.5|b=c", "sin(a)>=0.5||b==c"},
    {"a*b>=c&c>0", "a*b>=c&&c>0"},
};
// Table sizes of the lookup and dependent-variable benchmarks.
int const kSizes[] = {10, 100, 1000, 10000, 100000};

std::string Id(char kind, std::size_t k) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%c%02zu", kind, k + 1);
  return buf;
}

// ---- muparser ------------------------------------------------------------------------------

struct MuVars {
  double a = kA, b = kB, c = kC;
};

std::unique_ptr<mu::Parser> MuParser(MuVars& v) {
  auto p = std::make_unique<mu::Parser>();
  p->DefineVar("a", &v.a);
  p->DefineVar("b", &v.b);
  p->DefineVar("c", &v.c);
  return p;
}

mu::Parser& Mu() {
  static MuVars vars;
  static std::unique_ptr<mu::Parser> p = MuParser(vars);
  return *p;
}

double MuEval(mu::Parser& p, std::string const& text) {
  p.SetExpr(text);
  return p.Eval();
}

// A host without dependent variables in its evaluator keeps a value array and evaluates each
// defining expression in turn, reading the others through variables bound to the array.
struct MuTable {
  std::vector<double> values;  // values[0] is x, values[k + 1] the k-th dependent variable
  std::vector<std::string> names, exprs;
  mu::Parser parser;
};

std::string VarName(int k) { return "v" + std::to_string(k); }
// Dependent variable k: each reads the one before it and x, so the table is a chain.
std::string DepExpr(int k) { return k == 0 ? "x*2+1" : VarName(k - 1) + "+x"; }
constexpr double kX = 1.5;

MuTable& MuTableOf(int n, bool dependent) {
  static std::map<std::pair<int, bool>, std::unique_ptr<MuTable>> tables;
  auto& t = tables[{n, dependent}];
  if (!t) {
    t = std::make_unique<MuTable>();
    t->values.resize(n + 1);
    t->values[0] = kX;
    t->parser.DefineVar("x", &t->values[0]);
    for (int k = 0; k < n; ++k) {
      t->names.push_back(VarName(k));
      t->values[k + 1] = k;
      t->parser.DefineVar(t->names.back(), &t->values[k + 1]);
      if (dependent) t->exprs.push_back(DepExpr(k));
    }
  }
  return *t;
}

void MuUpdate(MuTable& t) {
  for (std::size_t k = 0; k < t.exprs.size(); ++k) {
    t.parser.SetExpr(t.exprs[k]);
    t.values[k + 1] = t.parser.Eval();
  }
}

// ---- norvmath ------------------------------------------------------------------------------

CExp MakeExp() {
  CExp e;
  e.AddValueTable('v', "a", "", kA, true);
  e.AddValueTable('v', "b", "", kB, true);
  e.AddValueTable('v', "c", "", kC, true);
  double r;
  e.exprCalExpByRadian("0", &r);  // the mode stays set for the conditions
  return e;
}

CExp& Norv() {
  static CExp e = MakeExp();
  return e;
}

CExp& NorvOnePass() {
  static CExp e = [] {
    CExp made = MakeExp();
    made.SetCacheLimit(0);
    return made;
  }();
  return e;
}

double NorvEval(char const* text) {
  double r = 0.0;
  if (Norv().exprCalExpByRadian(text, &r) != 0) return std::nan("");
  return r;
}

CExp& NorvTableOf(int n, bool dependent) {
  static std::map<std::pair<int, bool>, std::unique_ptr<CExp>> tables;
  auto& e = tables[{n, dependent}];
  if (!e) {
    e = std::make_unique<CExp>();
    e->AddValueTable('v', "x", "", kX, true);
    for (int k = 0; k < n; ++k)
      e->AddValueTable('v', VarName(k).c_str(), dependent ? DepExpr(k).c_str() : "", k, true);
  }
  return *e;
}

// ---- registration --------------------------------------------------------------------------

// Sixteen names spread evenly over a table of n variables, first and last included.
std::vector<std::string> Probes(int n) {
  std::vector<std::string> names;
  for (int k = 0; k < 16; ++k) names.push_back(VarName(static_cast<int>(k * (n - 1L) / 15)));
  return names;
}

template <class F>
void Timed(std::string const& name, F f) {
  RegisterTimed(name, [f](benchmark::State& state) mutable {
    for (auto _ : state) benchmark::DoNotOptimize(f());
  });
}

void RegisterExpressions() {
  for (std::size_t k = 0; k < std::size(kExprs); ++k) {
    std::string const op = "OneShot/" + Id('e', k);
    std::string const mu = kExprs[k].muparser;
    Timed(op + "/muparser", [mu] { return MuEval(Mu(), mu); });
    AddCheck(op, "muparser", 1, 1e-12, [mu](int) { return Vals{MuEval(Mu(), mu)}; });
    // Repeated: muparser keeps the bytecode of its last text and evaluates only that.
    RegisterTimed(("Repeated/" + Id('e', k) + "/muparser").c_str(), [mu](benchmark::State& state) {
      Mu().SetExpr(mu);
      for (auto _ : state) benchmark::DoNotOptimize(Mu().Eval());
    });
    char const* text = kExprs[k].norvmath;
    Timed(op + "/norvmath", [text] {
      CExp& e = Norv();
      e.SetCacheLimit(0);  // empties the cache: the text is new again
      e.SetCacheLimit(CExp::kDefaultCacheLimit);
      double r;
      e.exprCalExpByRadian(text, &r);
      return r;
    });
    Timed("OnePass/" + Id('e', k) + "/norvmath", [text] {
      double r;
      NorvOnePass().exprCalExpByRadian(text, &r);
      return r;
    });
    Timed("Repeated/" + Id('e', k) + "/norvmath", [text] {
      double r;
      Norv().exprCalExpByRadian(text, &r);
      return r;
    });
    AddCheck(op, "norvmath", 1, 1e-12, [text](int) { return Vals{NorvEval(text)}; });
    // A host that holds the compiled text: nothing is read or found, the work of muparser's
    // bytecode evaluation.
    RegisterTimed(("Repeated/" + Id('e', k) + "/norvmath_compiled").c_str(),
                  [text](benchmark::State& state) {
                    CExp::Compiled const handle = Norv().Compile(text);
                    for (auto _ : state) {
                      double r;
                      Norv().CalExp(handle, r);
                      benchmark::DoNotOptimize(r);
                    }
                    Norv().Release(handle);
                  });
    AddCheck(op, "norvmath_compiled", 1, 1e-12, [text](int) {
      CExp::Compiled const handle = Norv().Compile(text);
      double r = std::nan("");
      if (Norv().CalExp(handle, r) != 0) r = std::nan("");
      Norv().Release(handle);
      return Vals{r};
    });
  }
  for (std::size_t k = 0; k < std::size(kConds); ++k) {
    std::string const op = "Cond/" + Id('c', k);
    std::string const mu = kConds[k].muparser;
    Timed(op + "/muparser", [mu] { return MuEval(Mu(), mu) != 0.0; });
    AddCheck(op, "muparser", 1, 0, [mu](int) { return Vals{MuEval(Mu(), mu) != 0.0 ? 1.0 : 0.0}; });
    char const* text = kConds[k].norvmath;
    Timed(op + "/norvmath", [text] { return Norv().IsBoolTrue(text); });
    AddCheck(op, "norvmath", 1, 0,
             [text](int) { return Vals{Norv().IsBoolTrue(text) ? 1.0 : 0.0}; });
  }
}

void RegisterTables() {
  for (int n : kSizes) {
    std::string const arg = "/" + std::to_string(n);
    auto const probes = std::make_shared<std::vector<std::string>>(Probes(n));
    Timed("VarLookup/muparser" + arg, [n, probes, i = 0]() mutable {
      i = (i + 1) & 15;
      return MuEval(MuTableOf(n, false).parser, (*probes)[i]);
    });
    AddCheck("VarLookup" + arg, "muparser", 16, 0,
             [n, probes](int i) { return Vals{MuEval(MuTableOf(n, false).parser, (*probes)[i])}; });
    RegisterTimed(("UpdateSlaveVar/muparser" + arg).c_str(),
                  [n](benchmark::State& state) {
                    MuTable& t = MuTableOf(n, true);
                    for (auto _ : state) {
                      MuUpdate(t);
                      benchmark::DoNotOptimize(t.values.data());
                    }
                    state.SetItemsProcessed(state.iterations() * n);
                  },
                  false);
    AddCheck("UpdateSlaveVar" + arg, "muparser", 16, 1e-12, [n](int i) {
      MuTable& t = MuTableOf(n, true);
      if (i == 0) MuUpdate(t);
      return Vals{t.values[1 + i * (n - 1L) / 15]};
    });
    Timed("VarLookup/norvmath" + arg, [n, probes, i = 0]() mutable {
      i = (i + 1) & 15;
      double r;
      NorvTableOf(n, false).CalExp((*probes)[i].c_str(), &r);
      return r;
    });
    AddCheck("VarLookup" + arg, "norvmath", 16, 0, [n, probes](int i) {
      double r = std::nan("");
      NorvTableOf(n, false).CalExp((*probes)[i].c_str(), &r);
      return Vals{r};
    });
    RegisterTimed(("UpdateSlaveVar/norvmath" + arg).c_str(),
                  [n](benchmark::State& state) {
                    CExp& e = NorvTableOf(n, true);
                    for (auto _ : state) benchmark::DoNotOptimize(e.UpdateSlaveVar());
                    state.SetItemsProcessed(state.iterations() * n);
                  },
                  false);
    AddCheck("UpdateSlaveVar" + arg, "norvmath", 16, 1e-12, [n](int i) {
      CExp& e = NorvTableOf(n, true);
      if (i == 0 && !e.UpdateSlaveVar()) return Vals{std::nan("")};
      CExp::_table const* rec = nullptr;
      e.GetValIndex(2 + static_cast<int>(i * (n - 1L) / 15), rec);  // 1-based, after x
      return Vals{rec ? rec->value : std::nan("")};
    });
  }
}

int Register() {
  RegisterExpressions();
  RegisterTables();
  return 0;
}

[[maybe_unused]] int const registered = Register();

}  // namespace
}  // namespace bench
