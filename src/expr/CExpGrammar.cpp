// The reader of the evaluator and its one-pass reading: one left-to-right pass over the text
// that computes while it reads, with no allocation and no copy of the text.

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
    norvexpr::Describe(e.m_Text, code, at, fault, e.m_ErrorMessage, e.m_ErrorName);
    return false;
  }

private:
  bool Check(int code, int at) { return code == 0 || Fail(code, at, norvexpr::Fault::kOfCode); }

  Impl& e;
};

int CExp::Impl::ReadOnePass(char const* text, double* result) {
  *result = 0.0;
  m_Text = text;
  m_Pos = text;
  m_Depth = 0;
  Evaluation evaluation(*this);
  if (!GetToken()) {
    evaluation.Fail(2, TokenOffset(), static_cast<norvexpr::Fault>(m_TokenFault));
    return m_Error;
  }
  Grammar<Evaluation> grammar(*this, evaluation);
  if (!grammar.Assignment(*result)) return m_Error;
  m_ErrorOffset = -1;
  return 0;
}

int CExp::Impl::TokenOffset() const { return static_cast<int>(m_TokenStart - m_Text); }

void CExp::Impl::Error() {
  if (m_Error == 0) return;
  if (m_ErrorFunc != nullptr) {
    m_ErrorFunc(m_Error);
  } else if (m_ErrorFuncWithContext != nullptr) {
    m_ErrorFuncWithContext(m_Error, m_ErrorContext);
  }
}

// --- Tokens ----------------------------------------------------------------------------------

namespace {

/// A character of the condition grammar, which an arithmetic expression cannot hold.
bool IsComparison(char c) { return c == '<' || c == '>' || c == '&' || c == '|' || c == '!'; }

/// A token that cannot be read: false, with the reason kept for the message.
bool CantRead(std::uint8_t& kept, norvexpr::Fault fault) {
  kept = static_cast<std::uint8_t>(fault);
  return false;
}

}  // namespace

bool CExp::Impl::GetToken() {
  using norvexpr::Is;
  m_TokenType = norvexpr::kEnd;
  m_Token[0] = '\0';
  m_TokenLen = 0;
  while (Is(*m_Pos, norvexpr::kWhite)) ++m_Pos;
  m_TokenStart = m_Pos;
  char const c = *m_Pos;
  if (Is(c, norvexpr::kOperator)) {
    m_Token[0] = c;
    m_Token[1] = '\0';
    m_TokenLen = 1;
    m_TokenType = norvexpr::kDelimiter;
    ++m_Pos;
    return true;
  }
  if (Is(c, norvexpr::kNameStart)) {
    if (!ReadRun(0)) return CantRead(m_TokenFault, norvexpr::Fault::kLongToken);
    if ((m_TokenFunc = FindFunction(m_Token, m_TokenLen)) != nullptr) {
      m_TokenType = norvexpr::kFunction;
      return true;
    }
    if ((m_TokenVar = FindVariable(m_Token, m_TokenLen)) != nullptr) {
      m_TokenType = norvexpr::kVariable;
      return true;
    }
    return CantRead(m_TokenFault, norvexpr::Fault::kUnknownName);
  }
  if (Is(c, norvexpr::kNumberStart)) {
    if (m_Strict) return ReadStrictNumber();
    std::size_t length = 0;
    if (c == '.') m_Token[length++] = '0';
    ReadRun(length);
    m_TokenType = norvexpr::kNumber;
    return true;
  }
  if (c == '\0') return true;
  return CantRead(m_TokenFault,
                  IsComparison(c) ? norvexpr::Fault::kComparison : norvexpr::Fault::kBadCharacter);
}

/// Copies the run of characters up to the next delimiter into m_Token after its first `length`
/// characters. A run longer than the token is cut and its rest read as the next token; in the
/// strict reading it cannot be read (false).
bool CExp::Impl::ReadRun(std::size_t length) {
  while (length < norvexpr::kMaxTokenLength && !norvexpr::Is(*m_Pos, norvexpr::kDelim)) {
    m_Token[length++] = *m_Pos++;
  }
  m_Token[length] = '\0';
  m_TokenLen = length;
  return !(m_Strict && !norvexpr::Is(*m_Pos, norvexpr::kDelim));
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

/// The end of the run of characters of `is` from `p`; `count` adds their number.
template <class Is>
char const* Skip(char const* p, Is is, int& count) {
  while (is(*p)) {
    ++p;
    ++count;
  }
  return p;
}

/// An exponent `marker [+|-] digits` at `p`, or `p` when there is none.
char const* SkipExponent(char const* p, char lower, char upper) {
  if (*p != lower && *p != upper) return p;
  char const* q = p + 1;
  if (*q == '+' || *q == '-') ++q;
  int digits = 0;
  char const* const end = Skip(q, IsDigit, digits);
  return digits > 0 ? end : p;
}

/// The end of a number of the C form at `p` (decimal with an optional signed exponent, or
/// hexadecimal with an optional binary exponent), or null when `p` starts none.
char const* SkipCNumber(char const* p) {
  int digits = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    char const* q = Skip(p + 2, IsHexDigit, digits);
    if (*q == '.') q = Skip(q + 1, IsHexDigit, digits);
    if (digits > 0) return SkipExponent(q, 'p', 'P');
  }
  digits = 0;
  char const* q = Skip(p, IsDigit, digits);
  if (*q == '.') q = Skip(q + 1, IsDigit, digits);
  if (digits == 0) return nullptr;
  return SkipExponent(q, 'e', 'E');
}

}  // namespace

/// A number of the C form that a delimiter ends, of at most 79 characters in the token (a
/// leading point counts the "0" put before it).
bool CExp::Impl::ReadStrictNumber() {
  char const* const end = SkipCNumber(m_Pos);
  if (end == nullptr || !norvexpr::Is(*end, norvexpr::kDelim)) {
    bool const comparison = end != nullptr && IsComparison(*end);
    return CantRead(m_TokenFault,
                    comparison ? norvexpr::Fault::kComparison : norvexpr::Fault::kBadNumber);
  }
  std::size_t length = 0;
  if (*m_Pos == '.') m_Token[length++] = '0';
  std::size_t const digits = static_cast<std::size_t>(end - m_Pos);
  if (length + digits > norvexpr::kMaxTokenLength)
    return CantRead(m_TokenFault, norvexpr::Fault::kLongToken);
  std::memcpy(m_Token + length, m_Pos, digits);
  length += digits;
  m_Token[length] = '\0';
  m_TokenLen = length;
  m_Pos = end;
  m_TokenType = norvexpr::kNumber;
  return true;
}
