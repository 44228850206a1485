// Drives the expression evaluator over a table built from the input: variables (some dependent on
// others), a host function, both angle modes; then expressions, conditions, recomputation of the
// dependent variables and changes to both tables, all with names and texts from the input.
// Nothing may crash, hang or raise a sanitizer report, and every code stays in 0 to 10.
//
// Input: a byte for the number of variables, each variable as a type byte, a name, an expression,
// a value and a position byte; a host function name; then steps, each a byte choosing an
// operation followed by its text.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include <norvmath/CExp.h>

#include "FuzzInput.h"

namespace {

int g_lastCallbackCode = 0;

void RecordError(int code) { g_lastCallbackCode = code; }

/// A host function whose answer is NaN or infinite for some arguments, as real ones can be.
double HostReciprocal(double x) { return 1.0 / x; }

void CheckCode(int code) { FUZZ_CHECK(code >= 0 && code <= 10, "an evaluation code is 0 to 10"); }

void BuildTables(CExp& exp, FuzzInput& in) {
  int const variables = in.Range(0, 6);
  for (int i = 0; i < variables; ++i) {
    char const type = static_cast<char>(in.Byte());
    std::string const name = in.Text(12);
    std::string const definition = in.Byte() < 0x60 ? in.Text(40) : std::string();
    double const value = in.Double();
    exp.AddValueTable(type, name.c_str(), definition.c_str(), value, in.Byte() < 0x80);
  }
  exp.AddFunc(&HostReciprocal, in.Text(10).c_str());
}

void Evaluate(CExp& exp, FuzzInput& in) {
  std::string const text = in.LongText(1200);
  double value = in.Double();
  int code = 0;
  switch (in.Range(0, 2)) {
    case 0:
      code = exp.CalExp(text.c_str(), &value);
      break;
    case 1:
      code = exp.exprCalExpByDegree(text.c_str(), &value);
      break;
    default:
      code = exp.exprCalExpByRadian(text.c_str(), in.Byte() < 0x20 ? nullptr : &value);
      break;
  }
  CheckCode(code);
  if (code != 0) FUZZ_CHECK(exp.GetError() == code, "a failure stores its code");
}

void ChangeVariable(CExp& exp, FuzzInput& in) {
  CExp::_table source{static_cast<char>(in.Byte()), in.Text(12), in.Text(40), in.Double()};
  int const index = in.Range(-1, 8);
  bool const withSource = in.Byte() >= 0x10;
  exp.SetValIndex(index, withSource ? &source : nullptr);
  CExp::_table const* record = nullptr;
  exp.GetValIndex(index, record);
  if (withSource && record != nullptr && index >= 1 && index <= exp.GetVarCount())
    FUZZ_CHECK(record->name == source.name, "SetValIndex stores the name");
}

void ChangeFunction(CExp& exp, FuzzInput& in) {
  if (in.Byte() < 0x80) {
    exp.AddFunc(in.Byte() < 0x10 ? nullptr : &HostReciprocal, in.Text(10).c_str());
    return;
  }
  CExp::Function* record = nullptr;
  exp.GetFuncIndex(in.Range(-1, 30), record);
  // A host may change the parameter count of a record it reads; the evaluator must cope.
  if (record != nullptr) record->paramNum = in.Range(-1, 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  FuzzInput in(data, size);
  CExp exp;
  exp.SetErrorFunc(&RecordError);
  BuildTables(exp, in);
  for (int step = 0; step < 16 && !in.Empty(); ++step) {
    switch (in.Range(0, 6)) {
      case 0:
      case 1:
        Evaluate(exp, in);
        break;
      case 2:
        exp.IsBoolTrue(in.Text(200).c_str());
        break;
      case 3:
        exp.UpdateSlaveVar();
        break;
      case 4:
        ChangeVariable(exp, in);
        break;
      case 5:
        ChangeFunction(exp, in);
        break;
      default: {
        CExp copy(exp);  // copies share the records: work through the copy now
        Evaluate(copy, in);
        break;
      }
    }
    CheckCode(exp.GetError());
    CheckCode(g_lastCallbackCode);
  }
  return 0;
}
