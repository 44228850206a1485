#ifndef NORVMATH_TESTS_SUPPORT_BYTESTRING_H
#define NORVMATH_TESTS_SUPPORT_BYTESTRING_H

#include <initializer_list>
#include <string>

/// A byte sequence written out by hand, as a string (the form a std::stringstream holds).
inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string out;
  for (int b : bytes) out.push_back(static_cast<char>(static_cast<unsigned char>(b)));
  return out;
}

#endif
