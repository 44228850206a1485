// Conditions over expressions.

#include <norvmath/CExp.h>

#include "CExpCache.h"
#include "ExprFault.h"
#include "ExprText.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t kMaxCondition = 127;
constexpr std::size_t kMaxSide = 63;
constexpr int kLong = static_cast<int>(norvexpr::Fault::kLongCondition);
constexpr int kInexpressible = static_cast<int>(norvexpr::Fault::kCondition);
/// Two sides closer than this count as equal; a fixed constant, not a model tolerance.
constexpr double kEqualTolerance = 1e-5;

enum class Comparison { kEqual, kLess, kLessOrEqual, kGreater, kGreaterOrEqual };

bool IsComparisonChar(char c) { return c == '<' || c == '=' || c == '>'; }

/// The operator of a comparison: a "<" anywhere decides before a ">"; "<>" reads as "<" and
/// "==" as "=".
Comparison FindComparison(char const* text) {
  if (char const* less = std::strchr(text, '<')) {
    return less[1] == '=' ? Comparison::kLessOrEqual : Comparison::kLess;
  }
  if (char const* greater = std::strchr(text, '>')) {
    return greater[1] == '=' ? Comparison::kGreaterOrEqual : Comparison::kGreater;
  }
  return Comparison::kEqual;
}

/// Cuts the next piece between runs of "<", "=" and ">" out of `cursor`, in place; null when
/// none is left.
char* NextPiece(char*& cursor) {
  while (*cursor != '\0' && IsComparisonChar(*cursor)) ++cursor;
  if (*cursor == '\0') return nullptr;
  char* const piece = cursor;
  while (*cursor != '\0' && !IsComparisonChar(*cursor)) ++cursor;
  if (*cursor != '\0') *cursor++ = '\0';
  return piece;
}

bool Compare(Comparison op, double left, double right) {
  bool const equal = std::fabs(left - right) < kEqualTolerance;
  switch (op) {
    case Comparison::kLess:
      return left < right;
    case Comparison::kLessOrEqual:
      return equal || left < right;
    case Comparison::kGreater:
      return left > right;
    case Comparison::kGreaterOrEqual:
      return equal || left > right;
    case Comparison::kEqual:
      break;
  }
  return equal;
}

/// In the strict reading, the offset of the first thing in one comparison (`side`, `length`
/// bytes at offset `base` of the condition) that its grammar cannot express, or -1: a second
/// operator, an operator other than "<", "<=", ">", ">=", "=" and "==", or an operator with a
/// side missing, or a comparison inside parentheses (`nested`). A side of a connective may not
/// be empty either.
int InexpressibleAt(char const* side, std::size_t length, int base, bool ofConnective,
                    bool& nested) {
  if (ofConnective && length == 0) return base;
  int runs = 0;
  int depth = 0;
  for (std::size_t i = 0; i < length;) {
    if (!IsComparisonChar(side[i])) {
      depth += side[i] == '(' ? 1 : side[i] == ')' ? -1 : 0;
      ++i;
      continue;
    }
    nested = depth > 0;
    if (nested) return base + static_cast<int>(i);  // a comparison inside parentheses
    std::size_t run = i;
    while (run < length && IsComparisonChar(side[run])) ++run;
    std::string_view const op(side + i, run - i);
    int const at = base + static_cast<int>(i);
    if (++runs > 1) return at;
    if (op != "<" && op != "<=" && op != ">" && op != ">=" && op != "=" && op != "==") return at;
    if (i == 0 || run == length) return at;
    i = run;
  }
  return -1;
}

int ConditionFault(bool nested) {
  return nested ? static_cast<int>(norvexpr::Fault::kComparison) : kInexpressible;
}

}  // namespace

bool CExp::Impl::IsBoolTrue(char const* cond) {
  if (cond == nullptr) cond = "";
  return DecideCondition(cond, norvexpr::BoundedLength(cond, kMaxCondition + 1));
}

bool CExp::Impl::IsBoolTrue(std::string_view cond) {
  std::size_t const length = std::min(cond.size(), cond.find('\0'));
  return DecideCondition(length == 0 ? "" : cond.data(), std::min(length, kMaxCondition + 1));
}

bool CExp::Impl::DecideCondition(char const* cond, std::size_t length) {
  if (m_Strict) m_Error = 0;
  if (length > kMaxCondition) return Refuse(static_cast<int>(kMaxCondition), kLong);
  char work[kMaxCondition + 1];
  std::memcpy(work, cond, length);
  work[length] = '\0';
  char* const connective = std::strpbrk(work, "&|");
  int failedAt = -1;
  if (connective == nullptr) {
    if (m_Strict) {
      bool nested = false;
      int const at = InexpressibleAt(work, length, 0, false, nested);
      if (at >= 0) return Refuse(at, ConditionFault(nested), work);
    }
    bool const answer = IsSingleBoolTrue(work, work, failedAt);
    m_ErrorOffset = failedAt;
    return answer && !(m_Strict && failedAt >= 0);
  }
  std::size_t const leftLength = static_cast<std::size_t>(connective - work);
  std::size_t const rightLength = length - leftLength - 1;
  if (leftLength > kMaxSide) return Refuse(static_cast<int>(kMaxSide), kLong);
  if (rightLength > kMaxSide) return Refuse(static_cast<int>(leftLength + 1 + kMaxSide), kLong);
  if (m_Strict) {
    char const* const second = std::strpbrk(connective + 1, "&|");
    if (second != nullptr) return Refuse(static_cast<int>(second - work), kInexpressible);
    bool nested = false;
    int at = InexpressibleAt(work, leftLength, 0, true, nested);
    if (at < 0) {
      at = InexpressibleAt(connective + 1, rightLength, static_cast<int>(leftLength + 1), true,
                           nested);
    }
    if (at >= 0) return Refuse(at, ConditionFault(nested), work);
  }
  bool const isAnd = *connective == '&';
  *connective = '\0';
  bool answer = IsSingleBoolTrue(work, work, failedAt);
  // false and ..., true or ...: decided by the left part
  if (isAnd == answer && !(m_Strict && failedAt >= 0)) {
    answer = IsSingleBoolTrue(connective + 1, work, failedAt);
  }
  m_ErrorOffset = failedAt;
  return answer && !(m_Strict && failedAt >= 0);
}

bool CExp::Impl::IsSingleBoolTrue(char* cond, char const* start, int& failedAt) {
  Comparison const op = FindComparison(cond);
  char* cursor = cond;
  char* const leftText = NextPiece(cursor);
  if (leftText == nullptr) return true;
  char* const rightText = NextPiece(cursor);
  auto evaluate = [&](char const* piece, double& value) {
    if (CalExp(piece, &value) == 0) return true;
    failedAt = m_ErrorOffset + static_cast<int>(piece - start);
    return false;
  };
  double left = 0.0;
  if (!evaluate(leftText, left) && m_Strict) return false;
  if (rightText == nullptr) return left > 0.0;
  double right = 0.0;
  if (!evaluate(rightText, right) && m_Strict) return false;
  return Compare(op, left, right);
}

bool CExp::Impl::Refuse(int offset, int fault, char const* text) {
  m_Error = 2;
  m_ErrorOffset = offset;
  norvexpr::Describe(text, 2, offset, static_cast<norvexpr::Fault>(fault), m_ErrorMessage,
                     m_ErrorName);
  Error();
  return false;
}

bool CExp::Impl::IsInStr(char c, char const* s) const {
  if (c == '\0' || s == nullptr) return false;
  return std::strchr(s, c) != nullptr;
}
