// Conditions over expressions, and the recomputation of dependent variables.

#include <norvmath/CExp.h>

#include "ExprText.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kMaxCondition = 127;
constexpr std::size_t kMaxSide = 63;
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

}  // namespace

bool CExp::IsBoolTrue(char const* cond) {
  if (cond == nullptr) cond = "";
  std::size_t const length = norvexpr::BoundedLength(cond, kMaxCondition + 1);
  if (length > kMaxCondition) return Refuse();
  char work[kMaxCondition + 1];
  std::memcpy(work, cond, length);
  work[length] = '\0';
  char* const connective = std::strpbrk(work, "&|");
  if (connective == nullptr) return IsSingleBoolTrue(work);
  std::size_t const leftLength = static_cast<std::size_t>(connective - work);
  if (leftLength > kMaxSide || length - leftLength - 1 > kMaxSide) return Refuse();
  bool const isAnd = *connective == '&';
  *connective = '\0';
  bool const left = IsSingleBoolTrue(work);
  if (isAnd != left) return left;  // false and ..., true or ...: decided by the left part
  return IsSingleBoolTrue(connective + 1);
}

bool CExp::IsSingleBoolTrue(char* cond) {
  Comparison const op = FindComparison(cond);
  char* cursor = cond;
  char* const leftText = NextPiece(cursor);
  if (leftText == nullptr) return true;
  char* const rightText = NextPiece(cursor);
  double left = 0.0;
  CalExp(leftText, &left);
  if (rightText == nullptr) return left > 0.0;
  double right = 0.0;
  CalExp(rightText, &right);
  return Compare(op, left, right);
}

bool CExp::Refuse() {
  m_Error = 2;
  Error();
  return false;
}

bool CExp::UpdateSlaveVar() {
  for (std::size_t i = 0; i < m_VarList.size(); ++i) {
    _table& record = *m_VarList[i];
    if (record.exp.empty()) continue;
    if (CalExp(record.exp.c_str(), &record.value) != 0) {
      m_Error = 4;
      return false;
    }
  }
  return true;
}

bool CExp::IsInStr(char c, char const* s) const {
  if (c == '\0' || s == nullptr) return false;
  return std::strchr(s, c) != nullptr;
}
