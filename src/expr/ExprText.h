// Character classes and text helpers of the expression evaluator. Every class is decided on the
// byte value alone, whatever locale the host process has set.

#ifndef NORVMATH_SRC_EXPR_EXPRTEXT_H
#define NORVMATH_SRC_EXPR_EXPRTEXT_H

#include <array>
#include <cstddef>
#include <cstdint>

namespace norvexpr {

enum CharClass : std::uint8_t {
  kOther = 0,
  kWhite = 1 << 0,      // skipped before a token: space, tab
  kOperator = 1 << 1,   // a one-character token: + - * / % ^ = ( ) ,
  kDelim = 1 << 2,      // ends a name or number: the operators, space, tab, CR, NUL
  kNameStart = 1 << 3,  // an ASCII letter, or any byte of 128 or more
  kNumberStart = 1 << 4
};

constexpr std::array<std::uint8_t, 256> MakeClasses() {
  std::array<std::uint8_t, 256> classes{};
  for (char const* op = "+-*/%^=(),"; *op; ++op) {
    classes[static_cast<unsigned char>(*op)] = kOperator | kDelim;
  }
  classes[' '] = kWhite | kDelim;
  classes['\t'] = kWhite | kDelim;
  classes['\r'] = kDelim;
  classes[0] = kDelim;
  for (int c = 'a'; c <= 'z'; ++c) classes[static_cast<std::size_t>(c)] = kNameStart;
  for (int c = 'A'; c <= 'Z'; ++c) classes[static_cast<std::size_t>(c)] = kNameStart;
  for (int c = 128; c < 256; ++c) classes[static_cast<std::size_t>(c)] = kNameStart;
  for (int c = '0'; c <= '9'; ++c) classes[static_cast<std::size_t>(c)] = kNumberStart;
  classes['.'] = kNumberStart;
  return classes;
}

inline constexpr std::array<std::uint8_t, 256> kClasses = MakeClasses();

inline bool Is(char c, CharClass cls) {
  return (kClasses[static_cast<unsigned char>(c)] & cls) != 0;
}

inline char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

/// Letter case is ignored for ASCII letters only; other bytes compare as they are.
inline bool EqualIgnoringCase(char const* a, char const* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

/// Length of `text` if its terminator lies within the first `limit` bytes, else `limit`; never
/// reads beyond the terminator or the limit.
inline std::size_t BoundedLength(char const* text, std::size_t limit) {
  std::size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  return length;
}

/// FNV-1a over the bytes of a name.
inline std::uint64_t HashName(char const* name, std::size_t length) {
  std::uint64_t hash = 14695981039346656037ull;
  for (std::size_t i = 0; i < length; ++i) {
    hash ^= static_cast<unsigned char>(name[i]);
    hash *= 1099511628211ull;
  }
  return hash;
}

/// The value of the longest leading part of `text` (zero-terminated, `length` bytes) that reads
/// as a number, exactly as `atof` reads it in the "C" locale; 0 when there is none.
double ParseNumber(char const* text, std::size_t length);

}  // namespace norvexpr

#endif
