#ifndef NORVMATH_TESTS_SEEDEDINPUTS_H
#define NORVMATH_TESTS_SEEDEDINPUTS_H

// A fixed, portable stream of pseudo-random inputs: std::mt19937 is specified to the bit, its
// distributions are not, so values are derived from its raw output here.

#include <cstdint>
#include <cstring>
#include <random>

#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

class SeededInputs {
public:
  explicit SeededInputs(std::uint32_t seed) : m_Engine(seed) {}

  /// Uniform in [lo, hi).
  double Uniform(double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(m_Engine()) / 4294967296.0);
  }
  /// Any 64-bit pattern as a double: NaNs with payloads, infinities and subnormals included.
  double AnyBits() {
    std::uint64_t const bits = (std::uint64_t{m_Engine()} << 32) | m_Engine();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::int32_t AnyInt() { return static_cast<std::int32_t>(m_Engine() - 0x80000000u); }

  XYZ Point(double extent) {
    double const x = Uniform(-extent, extent), y = Uniform(-extent, extent);
    return XYZ(x, y, Uniform(-extent, extent));
  }
  /// A vector at least 0.1 long, so that it has a direction.
  CVector Direction() {
    for (;;) {
      double const x = Uniform(-1.0, 1.0), y = Uniform(-1.0, 1.0);
      CVector const v(x, y, Uniform(-1.0, 1.0));
      double length = 0.0;
      v.GetLength(length);
      if (length > 0.1) return v;
    }
  }

private:
  std::mt19937 m_Engine;
};

#endif
