// What a failure of the evaluator is about, beside its numeric code: the grammar and the
// reader name the fault where they stop, and the message a host reads is made from the fault,
// the text and the offset of the failing token, only when a failure happens.

#ifndef NORVMATH_SRC_EXPR_EXPRFAULT_H
#define NORVMATH_SRC_EXPR_EXPRFAULT_H

#include <cstdint>
#include <string>

namespace norvexpr {

enum class Fault : std::uint8_t {
  kNone,
  kOfCode,          ///< the text of the code says it all (an arithmetic check, an empty text)
  kUnknownName,     ///< a name of neither table: a variable, or a function when "(" follows
  kBadCharacter,    ///< a character that starts no token
  kComparison,      ///< "<", ">", "&", "|", "!" or "=" where an arithmetic expression goes on
  kBadNumber,       ///< strict: a number not of the C form
  kLongToken,       ///< strict: a name or number longer than the token
  kMissingOperand,  ///< an operator or the end of the text where an operand belongs
  kArgumentCount,   ///< a function called with another number of arguments than it takes
  kTooManyArguments,
  kNesting,            ///< groups and argument lists nested deeper than the limit
  kLeftOver,           ///< strict: text after a complete expression
  kNoParenthesis,      ///< a function name without "("
  kMissingClose,       ///< a ")" missing
  kAmbiguousSign,      ///< strict: a sign before a power, «-2^2»
  kAmbiguousChain,     ///< strict: a chain of powers, «2^3^2»
  kNumberNotFinite,    ///< strict: a number too large for a double
  kVariableNotFinite,  ///< strict: a variable holding an infinity or a NaN
  kLongCondition,      ///< a condition or a side of its connective over its length
  kCondition           ///< strict: a condition its grammar cannot express
};

/// The sentence and the name of a failure with `code` and `fault` at byte `offset` of `text`
/// (the whole text of the call, zero-terminated; null when there is none).
void Describe(char const* text, int code, int offset, Fault fault, std::string& message,
              std::string& name);

}  // namespace norvexpr

#endif
