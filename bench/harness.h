// Shared machinery of the benchmarks: registration of one operation of one library, the check
// that every library computes the same results before anything is timed, and main().
#ifndef NORVMATH_BENCH_HARNESS_H
#define NORVMATH_BENCH_HARNESS_H

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using Vals = std::vector<double>;

/// How a library's result becomes plain doubles for the cross-library check. Each library's
/// file specialises it for its own types, before registering operations that return them.
template <class T>
struct Out;
template <>
struct Out<double> {
  static Vals Get(double v) { return {v}; }
};
template <>
struct Out<bool> {
  static Vals Get(bool v) { return {v ? 1.0 : 0.0}; }
};

/// One operation of one library: `compute(i)` gives its results for input i, i in [0, count).
struct Check {
  std::string op;
  std::string lib;
  int count;
  double tol;
  std::function<Vals(int)> compute;
};
/// Every registered check; main() compares all libraries of each operation before timing.
std::vector<Check>& Checks();
/// Registers a check by hand (for benchmarks that are not a function of one input index).
void AddCheck(std::string op, std::string lib, int count, double tol,
              std::function<Vals(int)> compute);

/// Number of inputs every per-call benchmark cycles through: a power of two, so that the next
/// index is a mask; small enough that the inputs of all libraries stay in the L2 cache, large
/// enough that neither the branch predictor nor the compiler can learn one input.
constexpr int kInputs = 1024;

/// The matrix or frame that moves input i. A host moves many points by few matrices, so the
/// benchmarks that apply a matrix cycle through 16 of them (in the L1 cache for every library)
/// while the points run through all kInputs: the arithmetic and the calls are timed, not the
/// size of the objects that hold a matrix.
constexpr int kMovers = 16;
inline int Mover(int i) { return i & (kMovers - 1); }

/// A benchmark's body, as Google Benchmark runs it.
using Body = std::function<void(benchmark::State&)>;
/// Registers the benchmark `name`. With `counted`, `bench_* --count_instructions` can also run
/// it under callgrind for a fixed number of iterations (bodies whose setup or iterations take
/// seconds, the batches and the large tables, are not counted).
void RegisterTimed(std::string const& name, Body body, bool counted = true);

/// Registers the benchmark "op/lib" that times `f(i)` over the inputs in turn, its result
/// consumed by DoNotOptimize, and the check that compares `f(i)` with the other libraries'.
template <class F>
void Add(std::string const& op, std::string const& lib, F f, double tol = 1e-9) {
  RegisterTimed(op + "/" + lib, [f](benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
      auto r = f(i);
      benchmark::DoNotOptimize(r);
      i = (i + 1) & (kInputs - 1);
    }
    state.SetItemsProcessed(state.iterations());
  });
  using R = decltype(f(0));
  AddCheck(op, lib, kInputs, tol, [f](int i) { return Out<R>::Get(f(i)); });
}

/// Compares, for every operation, each library's results with those of the first library
/// registered for it; prints every mismatch. Returns the number of operations that differ.
int RunChecks();

/// Counts the instructions of one iteration of each counted benchmark whose name matches
/// `filter` (a regular expression), under callgrind: the dumps labelled "count <name> <n>"
/// hold the instructions of n iterations. Returns non-zero when not under callgrind.
int CountInstructions(std::string const& filter);

}  // namespace bench

#endif
