#ifndef NORVMATH_SRC_GEOMETRY_SCALEDNORM_H
#define NORVMATH_SRC_GEOMETRY_SCALEDNORM_H

// Lengths whose squares overflow (past about 1.3e154): the components are scaled by a power of
// two, which is exact (a subnormal component beside a large one loses at most half a subnormal
// spacing, far below an ulp of the length), the squares of the scaled components summed in the
// usual order and the root scaled back, so the length is as accurate as one of size 1.

#include <cmath>

namespace norvmath_detail {

/// The binary exponent e of m (m = f·2^e with f in [0.5, 1)), for a finite m > 0.
inline int ExponentOf(double m) {
  int e = 0;
  std::frexp(m, &e);
  return e;
}

/// The larger of |x|, |y|, |z|; NaN when one is NaN.
inline double MaxAbs(double x, double y, double z) {
  double const ax = std::fabs(x), ay = std::fabs(y), az = std::fabs(z);
  if (std::isnan(ax + ay + az)) return ax + ay + az;
  double const m = ax > ay ? ax : ay;
  return m > az ? m : az;
}

/// √((x² + y²) + z²) at every magnitude: the components scaled so that the largest is in
/// [0.5, 1), then the root scaled back. Infinite when the length is (or a component is), NaN
/// for a NaN component, 0 for the zero vector.
inline double ScaledNorm(double x, double y, double z) {
  double const m = MaxAbs(x, y, z);
  if (!(m > 0.0) || !std::isfinite(m)) return m;  // 0, infinite or NaN
  int const e = ExponentOf(m);
  double const sx = std::ldexp(x, -e), sy = std::ldexp(y, -e), sz = std::ldexp(z, -e);
  return std::ldexp(std::sqrt(sx * sx + sy * sy + sz * sz), e);
}

}  // namespace norvmath_detail

#endif
