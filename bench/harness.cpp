#include "harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
// Without valgrind's headers the program runs, and refuses to count.
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(label) static_cast<void>(label)
#endif

namespace bench {

std::vector<Check>& Checks() {
  // Built on the first call, so even a static initializer in another source file can register a
  // check.
  static std::vector<Check> checks;
  return checks;
}

void AddCheck(std::string op, std::string lib, int count, double tol,
              std::function<Vals(int)> compute) {
  Checks().push_back({std::move(op), std::move(lib), count, tol, std::move(compute)});
}

namespace {

struct Registered {
  std::string name;
  Body body;
  bool counted;
};
std::vector<Registered>& All() {
  static std::vector<Registered> all;
  return all;
}

}  // namespace

void RegisterTimed(std::string const& name, Body body, bool counted) {
  benchmark::RegisterBenchmark(name.c_str(), body);
  All().push_back({name, std::move(body), counted});
}

namespace {

// Relative to the magnitude of the values, absolute below 1: the libraries sum in different
// orders, so the last bits may differ.
bool Close(double a, double b, double tol) {
  // Two NaNs agree; a NaN against a number does not.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  // With tol 1e-9, values near 1000 may differ by about 1e-6, values below 1 by 1e-9.
  return std::fabs(a - b) <= tol * std::max({1.0, std::fabs(a), std::fabs(b)});
}

std::string Show(Vals const& v) {
  std::string s = "(";
  char buf[32];
  for (std::size_t k = 0; k < v.size(); ++k) {
    // 17 significant digits tell any two different doubles apart, and the longest text with its
    // separator still fits in 32 bytes.
    std::snprintf(buf, sizeof buf, "%s%.17g", k ? ", " : "", v[k]);
    s += buf;
  }
  return s + ")";
}

// The first input on which `c` differs from `ref`, or -1.
int FirstMismatch(Check const& ref, Check const& c, Vals& a, Vals& b) {
  int const n = std::min(ref.count, c.count);
  // The looser of the two tolerances applies.
  double const tol = std::max(ref.tol, c.tol);
  for (int i = 0; i < n; ++i) {
    a = ref.compute(i);
    b = c.compute(i);
    // Differing sizes count as a mismatch and skip the loop, which would otherwise index past the
    // end of b.
    bool same = a.size() == b.size();
    for (std::size_t k = 0; same && k < a.size(); ++k) same = Close(a[k], b[k], tol);
    if (!same) return i;
  }
  return -1;
}

}  // namespace

int RunChecks() {
  std::map<std::string, Check const*> first;
  int failed = 0;
  for (Check const& c : Checks()) {
    auto it = first.find(c.op);
    if (it == first.end()) {
      // Points into the vector, so no compute function may add a check during this loop.
      first.emplace(c.op, &c);
      continue;
    }
    Vals a, b;
    int const i = FirstMismatch(*it->second, c, a, b);
    // a and b still hold the results for input i.
    if (i >= 0) {
      std::fprintf(stderr, "check failed: %s: on input %d %s gives %s but %s gives %s\n",
                   c.op.c_str(), i, it->second->lib.c_str(), Show(a).c_str(), c.lib.c_str(),
                   Show(b).c_str());
      ++failed;
    }
  }
  return failed;
}

namespace {

// Iterations of the two counted runs: whole multiples of the inputs, so that every input is
// counted alike and the difference is an average over all of them.
constexpr long kCountLo = kInputs;
constexpr long kCountHi = 5 * kInputs;

// Runs `body` for n iterations under callgrind and dumps the instructions of the run, labelled
// "count <name> <n>". Everything the body does once (its setup, the framework's timers) is in
// both runs, so the difference of the two runs over their difference of iterations is the count
// of one iteration: the operation and the loop around it (an increment, a mask, the store of
// DoNotOptimize), the same few instructions for every library.
void RegisterCounted(Registered const& r, long n, char const* label) {
  std::string const dump = "count " + r.name + " " + std::to_string(n) + " " + label;
  Body const body = r.body;
  benchmark::RegisterBenchmark((r.name + "/count_" + label).c_str(),
                               [body, dump](benchmark::State& state) {
                                 CALLGRIND_ZERO_STATS;
                                 body(state);
                                 CALLGRIND_DUMP_STATS_AT(dump.c_str());
                               })
      ->Iterations(n)
      ->Repetitions(1);
}

}  // namespace

// The instruction counts of the counted benchmarks whose names match `filter`: each runs once
// to warm whatever it caches, then for kCountLo and kCountHi iterations; bench/report.py reads
// the dumps. Refused unless the program runs under callgrind.
int CountInstructions(std::string const& filter) {
  if (!RUNNING_ON_VALGRIND) {
    std::fprintf(stderr, "--count_instructions: run under valgrind --tool=callgrind\n");
    return 1;
  }
  std::regex const re(filter);
  std::vector<Registered> const all = All();
  int n = 0;
  for (Registered const& r : all) {
    if (!r.counted || !std::regex_search(r.name, re)) continue;
    RegisterCounted(r, kCountLo, "warm");
    RegisterCounted(r, kCountLo, "lo");
    RegisterCounted(r, kCountHi, "hi");
    ++n;
  }
  benchmark::RunSpecifiedBenchmarks("/count_(warm|lo|hi)/");
  std::fprintf(stderr, "%d benchmarks counted\n", n);
  return 0;
}

}  // namespace bench

// Nothing is timed unless every library agrees on every input.
// With --count_instructions (under callgrind), the matching benchmarks are counted instead of
// timed; the timed run makes the cross-library checks.
int main(int argc, char** argv) {
  bool count = false;
  std::string filter = ".";
  int kept = 1;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--count_instructions") == 0) {
      count = true;
      continue;
    }
    if (std::strncmp(argv[k], "--benchmark_filter=", 19) == 0) filter = argv[k] + 19;
    argv[kept++] = argv[k];
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (count) return bench::CountInstructions(filter);
  int const failed = bench::RunChecks();
  if (failed != 0) {
    std::fprintf(stderr, "%d operation(s) disagree between the libraries; nothing timed\n", failed);
    return 1;
  }
  std::fprintf(stderr, "%zu operations checked on every input: all libraries agree\n",
               bench::Checks().size());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
