// The operations of the evaluator that both readings share: the one-pass reading applies them
// as it reads, a compiled program applies them when it runs, so both give the same bits. Each
// returns 0 or the failure code; every check is written so that NaN fails it.

#ifndef NORVMATH_SRC_EXPR_EXPROPS_H
#define NORVMATH_SRC_EXPR_EXPROPS_H

#include <norvmath/CExp.h>
#include <norvmath/CMT.h>

#include <cmath>
#include <cstdint>
#include <string>

// The hit path of an evaluation is kept short: its rare continuations are not inlined into it,
// and the interpreter is inlined where a program runs.
#if defined(__GNUC__)
#define NORVEXPR_NOINLINE __attribute__((noinline))
#define NORVEXPR_ALWAYS_INLINE __attribute__((always_inline)) inline
#define NORVEXPR_UNREACHABLE() __builtin_unreachable()
#define NORVEXPR_LIKELY(x) __builtin_expect(!!(x), 1)
#else
#define NORVEXPR_NOINLINE
#define NORVEXPR_ALWAYS_INLINE inline
#define NORVEXPR_UNREACHABLE() ((void)0)
#define NORVEXPR_LIKELY(x) (x)
#endif

namespace norvexpr {

/// The built-in names whose arguments are checked or whose angles follow the angle mode.
/// The strict kinds apply the strict reading's arithmetic: every argument and result finite,
/// exact angles in degree mode, the arc sine and cosine on the closed interval [-1, 1].
enum class Checked : std::uint8_t {
  kNone,
  kSqrt,
  kTan,
  kSin,
  kCos,
  kArcSinCos,
  kArcTan,
  kLog,
  kPow,
  kStrictNone,
  kStrictSqrt,
  kStrictTan,
  kStrictSin,
  kStrictCos,
  kStrictArcSin,
  kStrictArcCos,
  kStrictArcTan,
  kStrictLog,
  kStrictPow
};

/// The kind of a function of `name` whose implementation is `func`; in the strict reading the
/// exact angles apply to the built-in implementations only.
Checked Classify(std::string const& name, double (*func)(double), bool strict);

/// The built-in functions a program or the strict reading recognises.
double BuiltInFabs(double x);
double BuiltInSqrt(double x);
double BuiltInSin(double x);
double BuiltInCos(double x);
double BuiltInTan(double x);
double BuiltInAsin(double x);
double BuiltInAcos(double x);
double BuiltInAtan(double x);
/// True for the built-in functions of the C library: they call back into nothing.
bool IsMathFunction(double (*func)(double));

/// The checked square root of the built-in sqrt, applied in place.
inline int Root(double x, double& dest) {
  dest = x;
  if (!(x >= -1e-10)) return 7;
  dest = x < 0.0 ? 0.0 : std::sqrt(x);  // within the tolerance of zero: the root of zero
  return 0;
}

constexpr double kPi = 3.141592653589793;

inline int Divide(double& left, double right) {
  if (!(std::fabs(right) >= 1e-8)) return 9;
  left = left / right;
  return 0;
}

/// The quotient is cut toward zero in floating point, so the remainder takes the sign of the
/// left operand and no quotient can overflow an integer.
inline int Remainder(double& left, double right) {
  if (!(std::fabs(right) >= 1e-8)) return 9;
  left = left - std::trunc(left / right) * right;
  return 0;
}

/// left ^ right: an exponent within the distance tolerance of an integer counts as that
/// integer, so a negative base accepts it.
int Power(double& left, double right);

/// The strict reading's power: the standard power function, refused only for a true domain
/// fault (a zero base with a negative exponent, a negative base with an exponent that is not
/// exactly an integer) or a NaN operand (code 10), and for a result that is not finite (11).
int StrictPower(double& left, double right);

/// The strict reading's check of an operation's operands and result: 11 when one is not finite.
inline int Finite(double x) { return std::isfinite(x) ? 0 : CExp::kNotFinite; }

/// left raised to an integer n; the square is the correctly rounded product.
inline double IntegerPower(double left, double n) {
  return n == 2.0 ? left * left : std::pow(left, n);
}

/// An exponent for which `PowerByInteger` gives what `Power` gives: a finite integer not near 0
/// (an infinite exponent equals its floor, but `Power` finds no integer within the tolerance of
/// it, since inf - inf is NaN).
inline bool IsPowerByInteger(double n) {
  return std::isfinite(n) && std::fabs(n) >= 1e-9 && n == std::floor(n);
}

/// `Power` for an exponent n of `IsPowerByInteger`, without the tests that n decides.
inline int PowerByInteger(double& left, double n) {
  double const a = left;
  if (std::isnan(a)) return 10;
  if (std::fabs(a) < 1e-9) {
    if (n < 0.0) return 10;
    left = 0.0;
    return 0;
  }
  if (!(0.0 < CMT::GetTol().GetDist())) return Power(left, n);
  left = IntegerPower(a, n);
  return 0;
}

/// `PowerByInteger` for the exponent 2, its usual case tested first.
inline int Square(double& left) {
  double const a = left;
  if (!(std::fabs(a) >= 1e-9) || !(0.0 < CMT::GetTol().GetDist())) return PowerByInteger(left, 2.0);
  left = a * a;
  return 0;
}

inline int Arith(char op, double& left, double right) {
  switch (op) {
    case '+':
      left = left + right;
      return 0;
    case '-':
      left = left - right;
      return 0;
    case '*':
      left = left * right;
      return 0;
    case '/':
      return Divide(left, right);
    case '%':
      return Remainder(left, right);
    case '^':
      return Power(left, right);
    default:
      return 0;
  }
}

/// `Arith` of the strict reading: operands and result finite, the standard power.
inline int StrictArith(char op, double& left, double right) {
  if (!std::isfinite(left) || !std::isfinite(right)) return CExp::kNotFinite;
  int const code = op == '^' ? StrictPower(left, right) : Arith(op, left, right);
  return code != 0 ? code : Finite(left);
}

/// The domain of the strict power: 10 for a zero base with a negative exponent, a negative
/// base with an exponent that is not exactly an integer, or a NaN.
inline int StrictPowerDomain(double base, double exponent) {
  if (std::isnan(base) || std::isnan(exponent)) return 10;
  if (base == 0.0 && exponent < 0.0) return 10;
  if (base < 0.0 && std::isfinite(exponent) && exponent != std::trunc(exponent)) return 10;
  return 0;
}

/// The argument check of a two-argument "pow" in the strict reading.
inline int StrictPowCheck(double base, double exponent) {
  return StrictPowerDomain(base, exponent);
}

/// The argument check of a two-argument "pow".
inline int PowCheck(double base, double exponent) {
  if (std::isnan(base) || std::isnan(exponent)) return 10;
  if ((base < 1e-5 && std::fabs(exponent - std::trunc(exponent)) > 1e-5) ||
      (std::fabs(base) < 1e-5 && exponent < 1e-5)) {
    return 10;
  }
  return 0;
}

/// A parameterless function receives the destination's current value.
inline int CallNone(CExp::Function const& function, double& dest) {
  if (function.func == nullptr) return 2;
  dest = function.func(dest);
  return 0;
}

/// True when x lies within `window` of an odd multiple of π/2, x reduced exactly enough for the
/// window at every magnitude.
bool NearOddQuarterTurn(double x, double window);

/// Tangent poles: within 1e-5 of ±90° and ±270° (±π/2, ±3π/2) compared on the angle as
/// written, NaN counting as a pole; and within 1e-5 of every further odd multiple of 90° (of
/// π/2), the angle reduced exactly.
inline bool IsTangentPole(double x, bool degree) {
  double const quarter = degree ? 90.0 : 1.5707963267948966;
  double const threeQuarters = degree ? 270.0 : 4.71238898038469;
  double const magnitude = std::fabs(x);
  if (!(std::fabs(magnitude - quarter) >= 1e-5 && std::fabs(magnitude - threeQuarters) >= 1e-5)) {
    return true;
  }
  if (magnitude < (degree ? 360.0 : 6.0)) return false;  // the two windows above
  if (degree) return std::fabs(std::fmod(magnitude, 180.0) - 90.0) < 1e-5;
  return NearOddQuarterTurn(x, 1e-5);
}

/// `CheckAndCall` of a strict kind: 11 for an argument or result that is not finite, the
/// checks of the function, exact angles in degree mode.
int StrictCall(double (*func)(double), Checked kind, double x, double& dest, bool degree);

/// A function of one argument: the destination takes the argument, the checks run on it as
/// written, then the angle conversions of the mode and the call of `func` (not null).
NORVEXPR_ALWAYS_INLINE int CheckAndCall(double (*func)(double), Checked kind, double x,
                                        double& dest, bool degree) {
  dest = x;
  switch (kind) {
    case Checked::kSin:
    case Checked::kCos:
      if (degree) x = x / 180.0 * kPi;
      dest = func(x);
      return 0;
    case Checked::kTan:
      if (IsTangentPole(x, degree)) return 5;
      if (degree) x = x / 180.0 * kPi;
      dest = func(x);
      return 0;
    case Checked::kSqrt:
      if (!(x >= -1e-10)) return 7;
      if (x < 0.0) x = 0.0;  // within the tolerance of zero: the root of zero, not NaN
      dest = func == &BuiltInSqrt ? std::sqrt(x) : func(x);
      return 0;
    case Checked::kLog:
      if (!(x >= 1e-10)) return 8;
      dest = func(x);
      return 0;
    case Checked::kArcSinCos:
      if (!(x + 1.0 >= 1e-10 && x - 1.0 <= -1e-10)) return 6;
      [[fallthrough]];
    case Checked::kArcTan: {
      double const value = func(x);
      dest = degree ? value * 180.0 / kPi : value;
      return 0;
    }
    case Checked::kNone:
    case Checked::kPow:
      dest = func(x);
      return 0;
    default:
      return StrictCall(func, kind, x, dest, degree);
  }
}

/// `CheckAndCall` of the function of a record, whose implementation may be null (code 2).
inline int CallOne(CExp::Function const& function, Checked kind, double x, double& dest,
                   bool degree) {
  if (function.func == nullptr) return 2;
  return CheckAndCall(function.func, kind, x, dest, degree);
}

}  // namespace norvexpr

#endif
