#ifndef NORVMATH_TESTS_SUPPORT_SEEDEDINPUTS_H
#define NORVMATH_TESTS_SUPPORT_SEEDEDINPUTS_H

// A fixed, portable stream of pseudo-random inputs for the property checks: std::mt19937 is
// specified to the bit, its distributions are not, so values are derived from its raw output.

#include <cstdint>
#include <cstring>
#include <random>

#include <norvmath/CLine.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

class SeededInputs {
public:
  explicit SeededInputs(std::uint32_t seed) : m_Engine(seed) {}

  /// Uniform in [lo, hi).
  double Uniform(double lo = -1.0, double hi = 1.0) {
    return lo + (hi - lo) * (static_cast<double>(m_Engine()) / 4294967296.0);
  }
  /// Uniform in [0, count).
  int Index(int count) { return static_cast<int>(m_Engine() % static_cast<std::uint32_t>(count)); }
  /// Any 64-bit pattern as a double: NaNs with payloads, infinities and subnormals included.
  double AnyBits() {
    std::uint64_t const bits = (std::uint64_t{m_Engine()} << 32) | m_Engine();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::int32_t AnyInt() { return static_cast<std::int32_t>(m_Engine() - 0x80000000u); }

  /// A point in the cube [−extent, extent)³.
  XYZ Point(double extent = 10.0) {
    double const x = Uniform(-extent, extent), y = Uniform(-extent, extent);
    return XYZ(x, y, Uniform(-extent, extent));
  }
  /// A vector in the cube [−1, 1)³, of any length (zero included).
  CVector Vector() {
    double const x = Uniform(), y = Uniform();
    return CVector(x, y, Uniform());
  }
  /// A vector at least 0.1 long, so that it has a direction.
  CVector Direction() {
    for (;;) {
      CVector const v = Vector();
      if (v.Length() > 0.1) return v;
    }
  }
  /// A direction of unit length.
  CVector UnitDirection() {
    CVector v = Direction();
    v.Unit();
    return v;
  }
  /// A line through a point of the cube [−extent, extent)³.
  CLine Line(double extent = 10.0) {
    XYZ const p = Point(extent);
    return CLine(p, Direction());
  }

private:
  std::mt19937 m_Engine;
};

#endif
