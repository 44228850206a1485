#ifndef NORVMATH_TESTS_SUPPORT_PRINTEDNUMBERS_H
#define NORVMATH_TESTS_SUPPORT_PRINTEDNUMBERS_H

// Reading back what an operator<< printed: the numbers of a text such as
// "CBox(XYZ(1, 2.5, -3), XYZ(0, 0, 0))", each read with std::strtod, so that a test can check that
// every printed double gives back the very bits it was printed from.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

/// What `value << os` writes.
template <class T>
std::string Printed(T const& value) {
  std::ostringstream os;
  os << value;
  return os.str();
}

/// The numbers of `text` in order: each one starts after '(', ',' or '=' (and any spaces) and
/// ends before ',' or ')', so that digits inside names (XY2D) and names that begin like a number
/// (infinite) are not taken.
inline std::vector<double> NumbersIn(std::string const& text) {
  std::vector<double> numbers;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '(' && text[i] != ',' && text[i] != '=') continue;
    char const* start = text.c_str() + i + 1;
    while (*start == ' ') ++start;
    char* end = nullptr;
    double const value = std::strtod(start, &end);
    if (end != start && (*end == ',' || *end == ')')) numbers.push_back(value);
  }
  return numbers;
}

/// The bit pattern of a double, so that -0.0 and 0.0 differ and NaN equals itself.
inline std::uint64_t BitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

/// The bit patterns of the numbers of `text`.
inline std::vector<std::uint64_t> BitsIn(std::string const& text) {
  std::vector<std::uint64_t> bits;
  for (double value : NumbersIn(text)) bits.push_back(BitsOf(value));
  return bits;
}

/// The bit patterns of `values`.
inline std::vector<std::uint64_t> BitsOf(std::vector<double> const& values) {
  std::vector<std::uint64_t> bits;
  for (double value : values) bits.push_back(BitsOf(value));
  return bits;
}

#endif
