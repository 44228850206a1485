// The one-pass reading: one left-to-right pass over the text that computes while it reads, with
// no allocation and no copy of the text.

#include "CExpGrammar.h"

#include "ExprOps.h"

#include <cmath>
#include "ExprText.h"

/// The backend of the one-pass reading: a destination is a double, every operation is applied
/// at once and the first failure ends the reading.
class CExp::Impl::Evaluation {
public:
  using Dest = double;

  explicit Evaluation(Impl& exp) : e(exp) {}

  static double Scratch() { return 0.0; }
  static void Free(double&) {}
  static void Number(double& dest, double value) { dest = value; }
  /// A value the strict reading refuses is not read into the destination.
  bool Variable(double& dest, _table const* record) const {
    if (e.m_Strict && !std::isfinite(record->value)) return false;
    dest = record->value;
    return true;
  }
  static void Negate(double& value) { value = -value; }
  static void Assign(_table* target, double result) { target->value = result; }

  bool Arith(char op, double& left, double right, int at) {
    if (e.m_Strict) return Check(norvexpr::StrictArith(op, left, right), at);
    return Check(norvexpr::Arith(op, left, right), at);
  }

  bool Call(Function const& function, int count, double const* args, double& dest, int at) {
    norvexpr::Checked const kind = norvexpr::Classify(function.name, function.func, e.m_Strict);
    if (count == 2 && kind == norvexpr::Checked::kPow) {
      if (!Check(norvexpr::PowCheck(args[0], args[1]), at)) return false;
    }
    if (count == 2 && kind == norvexpr::Checked::kStrictPow) {
      if (!Check(norvexpr::StrictPowCheck(args[0], args[1]), at)) return false;
    }
    // A function of two or more parameters cannot be given its values: the destination stays.
    if (count > 1) return true;
    if (count == 0) {
      if (!Check(norvexpr::CallNone(function, dest), at)) return false;
      return !e.m_Strict || Check(norvexpr::Finite(dest), at);
    }
    return Check(norvexpr::CallOne(function, kind, args[0], dest, e.m_Degree), at);
  }

  bool Fail(int code, int at, norvexpr::Fault fault) {
    e.m_Error = code;
    e.m_ErrorOffset = at;
    norvexpr::Describe(e.m_Reader.m_Text, code, at, fault, e.m_ErrorMessage, e.m_ErrorName);
    return false;
  }

private:
  bool Check(int code, int at) { return code == 0 || Fail(code, at, norvexpr::Fault::kOfCode); }

  Impl& e;
};

int CExp::Impl::ReadOnePass(char const* text, double* result) {
  *result = 0.0;
  m_Reader.Start(text);
  Evaluation evaluation(*this);
  if (!m_Reader.GetToken()) {
    evaluation.Fail(2, m_Reader.TokenOffset(), static_cast<norvexpr::Fault>(m_Reader.m_TokenFault));
    return m_Error;
  }
  Grammar<Evaluation> grammar(*this, evaluation);
  if (!grammar.Assignment(*result)) return m_Error;
  m_ErrorOffset = -1;
  return 0;
}

void CExp::Impl::Error() {
  if (m_Error == 0) return;
  if (m_ErrorFunc != nullptr) {
    m_ErrorFunc(m_Error);
  } else if (m_ErrorFuncWithContext != nullptr) {
    m_ErrorFuncWithContext(m_Error, m_ErrorContext);
  }
}
