// Drives the expression evaluator over a table built from the input: variables (some dependent on
// others), a host function, both angle modes, both readings; then expressions, conditions,
// recomputation of the dependent variables and changes to both tables, all with names and texts
// from the input. Two evaluators take every step: one keeps compiled programs, the other reads
// every text in one pass; they must agree on every value, code, offset and callback. Nothing may
// crash, hang or raise a sanitizer report, and every code stays in 0 to 11 (11, a result that is
// not finite, in the strict reading).
//
// Input: a byte for the number of variables, each variable as a type byte, a name, an expression,
// a value and a position byte; a host function name; then steps, each a byte choosing an
// operation followed by its text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <norvmath/CExp.h>

#include "FuzzInput.h"

namespace {

struct Reported {
  int last = 0;
  int count = 0;
};

void RecordError(int code, void* context) {
  auto* reported = static_cast<Reported*>(context);
  reported->last = code;
  ++reported->count;
}

/// A host function whose answer is NaN or infinite for some arguments, as real ones can be.
double HostReciprocal(double x) { return 1.0 / x; }

void CheckCode(int code) {
  FUZZ_CHECK(code >= 0 && code <= CExp::kNotFinite, "an evaluation code is 0 to 11");
}

bool Same(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::memcmp(&a, &b, sizeof a) == 0;
}

/// The evaluator with its program cache and the one that reads in one pass.
struct Pair {
  CExp compiled;
  CExp reference;
  Reported compiledReports;
  Reported referenceReports;

  Pair() {
    reference.SetCacheLimit(0);
    compiled.SetErrorFunc(&RecordError, &compiledReports);
    reference.SetErrorFunc(&RecordError, &referenceReports);
  }

  template <class Step>
  void Both(Step step) {
    step(compiled);
    step(reference);
  }

  void Agree() {
    FUZZ_CHECK(compiled.GetError() == reference.GetError(), "both readings store one code");
    FUZZ_CHECK(compiled.GetErrorOffset() == reference.GetErrorOffset(), "one offset");
    FUZZ_CHECK(compiledReports.count == referenceReports.count &&
                   compiledReports.last == referenceReports.last,
               "one callback sequence");
    FUZZ_CHECK(compiled.GetVarCount() == reference.GetVarCount(), "one variable table");
    for (int i = 1; i <= compiled.GetVarCount(); ++i) {
      CExp::_table const* x = nullptr;
      CExp::_table const* y = nullptr;
      compiled.GetValIndex(i, x);
      reference.GetValIndex(i, y);
      FUZZ_CHECK(x->name == y->name && Same(x->value, y->value), "one variable state");
    }
    CheckCode(compiled.GetError());
    CheckCode(compiledReports.last);
  }
};

void BuildTables(Pair& pair, FuzzInput& in) {
  int const variables = in.Range(0, 6);
  for (int i = 0; i < variables; ++i) {
    char const type = static_cast<char>(in.Byte());
    std::string const name = in.Text(12);
    std::string const definition = in.Byte() < 0x60 ? in.Text(40) : std::string();
    double const value = in.Double();
    bool const append = in.Byte() < 0x80;
    pair.Both([&](CExp& exp) { exp.AddValueTable(type, name, definition, value, append); });
  }
  std::string const function = in.Text(10);
  pair.Both([&](CExp& exp) { exp.AddFunc(&HostReciprocal, function.c_str()); });
}

void Evaluate(Pair& pair, FuzzInput& in) {
  std::string const text = in.LongText(1200);
  double const start = in.Double();
  int const form = in.Range(0, 3);
  bool const noResult = in.Byte() < 0x20;
  double values[2] = {start, start};
  int codes[2] = {0, 0};
  CExp* const sides[2] = {&pair.compiled, &pair.reference};
  for (int repeat = 0; repeat < 2; ++repeat) {  // the second reading runs a compiled program
    for (int s = 0; s < 2; ++s) {
      CExp& exp = *sides[s];
      double* const result = noResult ? nullptr : &values[s];
      switch (form) {
        case 0:
          codes[s] = exp.CalExp(text.c_str(), result);
          break;
        case 1:
          codes[s] = exp.exprCalExpByDegree(text.c_str(), result);
          break;
        case 2:
          codes[s] = exp.exprCalExpByRadian(text.c_str(), result);
          break;
        default:
          codes[s] = exp.CalExp(std::string_view(text), result);
          break;
      }
    }
    CheckCode(codes[0]);
    FUZZ_CHECK(codes[0] == codes[1], "both readings give one code");
    FUZZ_CHECK(Same(values[0], values[1]), "both readings give one value");
    if (codes[0] != 0)
      FUZZ_CHECK(pair.compiled.GetError() == codes[0], "a failure stores its code");
    pair.Agree();
  }
}

void ChangeVariable(Pair& pair, FuzzInput& in) {
  CExp::_table source{static_cast<char>(in.Byte()), in.Text(12), in.Text(40), in.Double()};
  int const index = in.Range(-1, 8);
  bool const withSource = in.Byte() >= 0x10;
  if (in.Byte() < 0x40) {
    pair.Both([&](CExp& exp) { exp.SetVarValue(source.name, source.value); });
    return;
  }
  pair.Both([&](CExp& exp) { exp.SetValIndex(index, withSource ? &source : nullptr); });
  CExp::_table const* record = nullptr;
  pair.compiled.GetValIndex(index, record);
  if (withSource && record != nullptr && index >= 1 && index <= pair.compiled.GetVarCount())
    FUZZ_CHECK(record->name == source.name, "SetValIndex stores the name");
}

void ChangeFunction(Pair& pair, FuzzInput& in) {
  if (in.Byte() < 0x80) {
    double (*const function)(double) = in.Byte() < 0x10 ? nullptr : &HostReciprocal;
    std::string const name = in.Text(10);
    pair.Both([&](CExp& exp) { exp.AddFunc(function, name.c_str()); });
    return;
  }
  int const index = in.Range(-1, 30);
  int const paramNum = in.Range(-1, 8);
  // A host may change the parameter count of a record it reads; the evaluator must cope.
  pair.Both([&](CExp& exp) {
    CExp::Function* record = nullptr;
    exp.GetFuncIndex(index, record);
    if (record != nullptr) record->paramNum = paramNum;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  FuzzInput in(data, size);
  Pair pair;
  BuildTables(pair, in);
  for (int step = 0; step < 16 && !in.Empty(); ++step) {
    switch (in.Range(0, 7)) {
      case 0:
      case 1:
        Evaluate(pair, in);
        break;
      case 2: {
        std::string const condition = in.Text(200);
        bool const answer = pair.compiled.IsBoolTrue(condition.c_str());
        FUZZ_CHECK(answer == pair.reference.IsBoolTrue(condition), "one answer to a condition");
        pair.Agree();
        break;
      }
      case 3: {
        bool const updated = pair.compiled.UpdateSlaveVar();
        FUZZ_CHECK(updated == pair.reference.UpdateSlaveVar(), "one recomputation");
        pair.Agree();
        break;
      }
      case 4:
        ChangeVariable(pair, in);
        break;
      case 5:
        ChangeFunction(pair, in);
        break;
      case 6: {
        bool const strict = in.Byte() < 0x80;
        pair.Both([&](CExp& exp) { exp.SetStrict(strict); });
        break;
      }
      default: {
        // Copies share the records: work through the copies now.
        Pair copies;
        copies.compiled = pair.compiled;
        copies.reference = pair.reference;
        copies.reference.SetCacheLimit(0);
        copies.compiled.SetErrorFunc(&RecordError, &copies.compiledReports);
        copies.reference.SetErrorFunc(&RecordError, &copies.referenceReports);
        Evaluate(copies, in);
        break;
      }
    }
  }
  return 0;
}
