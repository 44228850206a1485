// The reader of the evaluator: one token at a time, names looked up in the tables of its owner,
// with no allocation and no copy of the text.

#include <cstring>

#include "CExpGrammar.h"
#include "CExpImpl.h"
#include "ExprFault.h"
#include "ExprText.h"

namespace {

/// A character of the condition grammar, which an arithmetic expression cannot hold.
bool IsComparison(char c) { return c == '<' || c == '>' || c == '&' || c == '|' || c == '!'; }

/// A token that cannot be read: false, with the reason kept for the message.
bool CantRead(std::uint8_t& kept, norvexpr::Fault fault) {
  kept = static_cast<std::uint8_t>(fault);
  return false;
}

}  // namespace

bool CExp::Impl::Reader::GetToken() {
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
    if ((m_TokenFunc = m_Owner.FindFunction(m_Token, m_TokenLen)) != nullptr) {
      m_TokenType = norvexpr::kFunction;
      return true;
    }
    if ((m_TokenVar = m_Owner.FindVariable(m_Token, m_TokenLen)) != nullptr) {
      m_TokenType = norvexpr::kVariable;
      return true;
    }
    return CantRead(m_TokenFault, norvexpr::Fault::kUnknownName);
  }
  if (Is(c, norvexpr::kNumberStart)) {
    if (m_Owner.m_Strict) return ReadStrictNumber();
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
bool CExp::Impl::Reader::ReadRun(std::size_t length) {
  while (length < norvexpr::kMaxTokenLength && !norvexpr::Is(*m_Pos, norvexpr::kDelim)) {
    m_Token[length++] = *m_Pos++;
  }
  m_Token[length] = '\0';
  m_TokenLen = length;
  return !(m_Owner.m_Strict && !norvexpr::Is(*m_Pos, norvexpr::kDelim));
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
bool CExp::Impl::Reader::ReadStrictNumber() {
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
