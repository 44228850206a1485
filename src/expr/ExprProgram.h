// A compiled program and its operations, shared by the compiler, the interpreter, the cache and
// the compiled handles.

#ifndef NORVMATH_SRC_EXPR_EXPRPROGRAM_H
#define NORVMATH_SRC_EXPR_EXPRPROGRAM_H

#include <norvmath/CExp.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ExprOps.h"

namespace norvexpr {

// Operation codes. The three forms of an operator differ in where the right operand is: a
// constant, a variable or a slot.
enum Code : std::uint8_t {
  kLoadK,
  kLoadV,
  kAddK,
  kAddV,
  kAddS,
  kSubK,
  kSubV,
  kSubS,
  kMulK,
  kMulV,
  kMulS,
  kDivK,
  kDivV,
  kDivS,
  kModK,
  kModV,
  kModS,
  kPowK,
  kPowV,
  kPowS,
  kPowStrictK,  // the strict reading's power
  kPowStrictV,
  kPowStrictS,
  kPowInteger,
  kPowIntegerV,
  kSquare,
  kSquareV,
  kAddSquareV,  // d + v^2, d - v^2, d * v^2: the square of a variable as the right operand
  kSubSquareV,
  kMulSquareV,
  // Fused forms: both operands in the operation (V: variable, K: constant, S: slot).
  kDivVK,
  kDivVV,
  kDivVS,
  kDivKV,
  kDivKS,
  kAddVK,
  kAddVV,
  kAddVS,
  kAddKV,
  kAddKS,
  kSubVK,
  kSubVV,
  kSubVS,
  kSubKV,
  kSubKS,
  kMulVK,
  kMulVV,
  kMulVS,
  kMulKV,
  kMulKS,
  kNeg,
  kCallNone,
  kCallK,  // a function without argument check or angle conversion
  kCallV,
  kCallS,
  kFabsV,  // the built-in fabs, applied in place
  kFabsS,
  kSqrtV,  // the built-in sqrt, applied in place
  kSqrtS,
  kCallOneK,
  kCallOneV,
  kCallOneS,
  kFinite,  // the strict reading's check of a result
  kCheckV,  // the strict reading's check of a variable as it is read
  kPowCheck,
  kStore,
  kFail,
  kStop
};

enum Operand : std::uint8_t { kConstantOperand = 0, kVariableOperand = 1, kSlotOperand = 2 };

/// The first fused form of "+", "-", "*" or "/", or 0 for the other operators.
inline std::uint8_t FusedBase(char op) {
  switch (op) {
    case '/':
      return kDivVK;
    case '+':
      return kAddVK;
    case '-':
      return kSubVK;
    case '*':
      return kMulVK;
    default:
      return 0;
  }
}

/// Operations that can fail: the result slot must hold the partial value before them.
inline bool CanFail(std::uint8_t code) {
  return (code >= kDivK && code <= kDivKS) || code >= kCallNone;
}

inline std::uint8_t OperatorBase(char op) {
  switch (op) {
    case '+':
      return kAddK;
    case '-':
      return kSubK;
    case '*':
      return kMulK;
    case '/':
      return kDivK;
    case '%':
      return kModK;
    default:
      return kPowK;
  }
}

inline std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 32;
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

/// A hash of `length` bytes, eight at a time.
inline std::uint64_t HashText(char const* text, std::size_t length) {
  std::uint64_t h = length * 0x9E3779B97F4A7C15ull;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    h = Mix(h ^ word);
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, text + i, length - i);
  return Mix(h ^ tail);
}

/// One operation of a program. Slot 0 is the result; an operand is a constant (`k`), a
/// variable record (`var`, read when the operation runs) or a slot (`src`). The fused forms of
/// "+", "-" and "*" also take their left operand from `left` or `k`.
struct Op {
  std::uint8_t code;
  Checked kind;
  std::uint16_t dst;
  std::uint16_t src;
  std::uint8_t fault;  ///< of a FAIL: what the failure is about (`Fault`)
  std::int32_t at;     ///< offset of the token a failure of this operation reports
  union {
    double (*func)(double);  ///< the implementation of a call
    CExp::_table* left;
  };
  double k;
  CExp::_table* var;
};

/// A program of one to four operations on one variable and constants, run without the
/// interpreter: `kConstant` c, `kVariable` v, `kSum` v + c, `kDifference` v - c, `kProduct`
/// v * m, `kLinear` v * m + c, `kLinearDifference` v * m - c, `kChain` one of these first forms
/// followed by up to three additions, subtractions or multiplications by constants: the
/// operations of the program in its order.
struct ShortForm {
  enum Kind : std::uint8_t {
    kGeneral,
    kConstant,
    kVariable,
    kSum,
    kDifference,
    kProduct,
    kLinear,
    kLinearDifference,
    kChain  ///< `first`, then `steps` operations on the value with a constant each
  };
  /// Operations of a chain after its first: three or four arithmetic operations on one variable
  /// and constants, as (2.2*a+1.1)*3.3, run without the interpreter's dispatch.
  static constexpr int kMaxSteps = 3;
  Kind kind = kGeneral;
  Kind first = kGeneral;  ///< for a chain: the form of its first operation
  std::uint8_t steps = 0;
  char step[kMaxSteps] = {};  ///< '+', '-' or '*', applied to the value and k[i] in that order
  CExp::_table const* var = nullptr;
  double m = 0.0;
  double c = 0.0;
  double k[kMaxSteps] = {};

  double Run() const { return RunForm<true>(kind); }

private:
  // One jump on the kind: the chain is a case of the same switch.
  template <bool kChains>
  double RunForm(Kind form) const {
    switch (form) {
      case kVariable:
        return var->value;
      case kSum:
        return var->value + c;
      case kDifference:
        return var->value - c;
      case kProduct:
        return var->value * m;
      case kLinear:
        return var->value * m + c;
      case kLinearDifference:
        return var->value * m - c;
      case kChain:
        if constexpr (kChains) return RunChain();
        return c;
      default:
        return c;
    }
  }
  // Each step is the interpreter's d = d + k, d - k or d * k; a chain has one step at least.
  double Step(double d, int i) const {
    return step[i] == '+' ? d + k[i] : (step[i] == '-' ? d - k[i] : d * k[i]);
  }
  NORVEXPR_ALWAYS_INLINE double RunChain() const {
    static_assert(kMaxSteps == 3, "the steps below");
    double d = Step(RunForm<false>(first), 0);
    if (steps > 1) d = Step(d, 1);
    if (steps > 2) d = Step(d, 2);
    return d;
  }
};

/// A compiled text: the operations in the order the one-pass reading applies them, ending with
/// END or FAIL, and the variable records they name (checked against the result's address).
struct Program {
  std::string text;
  std::uint64_t hash = 0;
  std::vector<Op> ops;
  std::vector<CExp::_table const*> records;
  std::size_t slots = 1;
  bool calls = false;    ///< a call of a host function: host code may run meanwhile
  double initial = 0.0;  ///< the value the result slot starts with
  ShortForm form;

  /// True when `result` is the value of a variable the program names.
  bool Names(double const* result) const {
    for (CExp::_table const* record : records) {
      if (&record->value == result) return true;
    }
    return false;
  }
  std::size_t Bytes() const {
    return sizeof(Program) + text.capacity() + ops.capacity() * sizeof(Op) +
           records.capacity() * sizeof(void*);
  }
};

/// True when the `length` bytes at `a` and `b` are equal, read as whole words where they can be
/// (every read lies inside the `length` bytes).
inline bool SameBytes(char const* a, char const* b, std::size_t length) {
  if (length >= 8) {
    std::uint64_t x;
    std::uint64_t y;
    for (std::size_t i = 0; i + 8 <= length; i += 8) {
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return false;
    }
    std::memcpy(&x, a + length - 8, 8);
    std::memcpy(&y, b + length - 8, 8);
    return x == y;
  }
  if (length >= 4) {
    std::uint32_t x;
    std::uint32_t y;
    std::uint32_t u;
    std::uint32_t v;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    std::memcpy(&u, a + length - 4, 4);
    std::memcpy(&v, b + length - 4, 4);
    return x == y && u == v;
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

/// Texts up to this length are confirmed byte by byte on a hit, without measuring them first.
constexpr std::size_t kShortText = 16;

/// `SameText` of a text longer than `kShortText`, out of the hit path.
bool SameLongText(char const* known, std::size_t length, char const* text);

/// True when the zero-terminated `text` is exactly the `length` bytes at `known` (which hold no
/// zero byte). A short
/// text is compared byte by byte from its first byte, entering the comparison at its length and
/// leaving it at the first difference, so that it is read no further than its terminator; a
/// longer one is measured by strlen first, then compared a word at a time.
inline bool SameText(char const* known, std::size_t length, char const* text) {
  switch (length) {
    case 16:
      if (text[length - 16] != known[length - 16]) return false;
      [[fallthrough]];
    case 15:
      if (text[length - 15] != known[length - 15]) return false;
      [[fallthrough]];
    case 14:
      if (text[length - 14] != known[length - 14]) return false;
      [[fallthrough]];
    case 13:
      if (text[length - 13] != known[length - 13]) return false;
      [[fallthrough]];
    case 12:
      if (text[length - 12] != known[length - 12]) return false;
      [[fallthrough]];
    case 11:
      if (text[length - 11] != known[length - 11]) return false;
      [[fallthrough]];
    case 10:
      if (text[length - 10] != known[length - 10]) return false;
      [[fallthrough]];
    case 9:
      if (text[length - 9] != known[length - 9]) return false;
      [[fallthrough]];
    case 8:
      if (text[length - 8] != known[length - 8]) return false;
      [[fallthrough]];
    case 7:
      if (text[length - 7] != known[length - 7]) return false;
      [[fallthrough]];
    case 6:
      if (text[length - 6] != known[length - 6]) return false;
      [[fallthrough]];
    case 5:
      if (text[length - 5] != known[length - 5]) return false;
      [[fallthrough]];
    case 4:
      if (text[length - 4] != known[length - 4]) return false;
      [[fallthrough]];
    case 3:
      if (text[length - 3] != known[length - 3]) return false;
      [[fallthrough]];
    case 2:
      if (text[length - 2] != known[length - 2]) return false;
      [[fallthrough]];
    case 1:
      if (text[length - 1] != known[length - 1]) return false;
      return text[length] == '\0';
    default:
      return SameLongText(known, length, text);
  }
}

inline bool SameText(std::string const& stored, char const* text) {
  return SameText(stored.data(), stored.size(), text);
}

}  // namespace norvexpr

#endif
