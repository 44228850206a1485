// The operations of a compiled program, shared by the compiler, the interpreter and the
// cache.

#ifndef NORVMATH_SRC_EXPR_EXPRPROGRAM_H
#define NORVMATH_SRC_EXPR_EXPRPROGRAM_H

#include <cstddef>
#include <cstdint>
#include <cstring>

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

enum Operand : std::uint8_t { kConstant = 0, kVariableOperand = 1, kSlot = 2 };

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

}  // namespace norvexpr

#endif
