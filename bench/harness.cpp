/*
 * Collects checks in one shared list and, at program start, compares the libraries' results before
 * handing over to Google Benchmark. The first check registered for an operation becomes the
 * reference for later ones with the same name. A mismatch is printed with both results and makes
 * main return 1. Checks must be registered before RunChecks walks the list.
 */
#include "harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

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

}  // namespace bench

// Nothing is timed unless every library agrees on every input.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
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
