// The checked operations shared by the one-pass reading and the compiled programs.

#include "ExprOps.h"

#include <norvmath/CMT.h>

#include <cmath>

#include "ExprText.h"

namespace norvexpr {

namespace {

Checked ClassifyName(std::string const& name) {
  struct Entry {
    char const* name;
    Checked kind;
  };
  static Entry const kShort[] = {{"tan", Checked::kTan},
                                 {"sin", Checked::kSin},
                                 {"cos", Checked::kCos},
                                 {"log", Checked::kLog},
                                 {"pow", Checked::kPow}};
  static Entry const kLong[] = {{"sqrt", Checked::kSqrt},
                                {"asin", Checked::kArcSinCos},
                                {"acos", Checked::kArcSinCos},
                                {"atan", Checked::kArcTan}};
  auto find = [&name](auto const& entries) {
    for (Entry const& entry : entries) {
      if (EqualIgnoringCase(name.data(), entry.name, name.size())) return entry.kind;
    }
    return Checked::kNone;
  };
  switch (name.size()) {
    case 3:
      return find(kShort);
    case 4:
      return find(kLong);
    case 5:
      return EqualIgnoringCase(name.data(), "log10", 5) ? Checked::kLog : Checked::kNone;
    default:
      return Checked::kNone;
  }
}

}  // namespace

Checked Classify(std::string const& name, double (*func)(double), bool strict) {
  Checked const kind = ClassifyName(name);
  if (!strict) return kind;
  switch (kind) {
    case Checked::kSqrt:
      return Checked::kStrictSqrt;
    case Checked::kTan:
      return func == &BuiltInTan ? Checked::kStrictTan : Checked::kStrictNone;
    case Checked::kSin:
      return func == &BuiltInSin ? Checked::kStrictSin : Checked::kStrictNone;
    case Checked::kCos:
      return func == &BuiltInCos ? Checked::kStrictCos : Checked::kStrictNone;
    case Checked::kArcSinCos:
      if (func == &BuiltInAsin) return Checked::kStrictArcSin;
      return func == &BuiltInAcos ? Checked::kStrictArcCos : Checked::kStrictNone;
    case Checked::kArcTan:
      return func == &BuiltInAtan ? Checked::kStrictArcTan : Checked::kStrictNone;
    case Checked::kLog:
      return Checked::kStrictLog;
    case Checked::kPow:
      return Checked::kStrictPow;
    default:
      return Checked::kStrictNone;
  }
}

int Power(double& left, double right) {
  double const a = left;
  double const b = right;
  if (std::isnan(a) || std::isnan(b)) return 10;
  // Tested before the zero base, so 0 ^ 0 gives 1 instead of code 10.
  if (std::fabs(b) < 1e-9) {
    left = 1.0;
    return 0;
  }
  if (std::fabs(a) < 1e-9) {
    if (b < 0.0) return 10;
    left = 0.0;
    return 0;
  }
  double const tolerance = CMT::GetTol().GetDist();
  double const below = std::floor(b);
  if (std::fabs(b - below) < tolerance) {
    left = IntegerPower(a, below);
    return 0;
  }
  // With a tolerance of 1e-6, 2.9999999 lies 0.9999999 above its floor but 1e-7 below its ceiling,
  // so it counts as 3.
  double const above = std::ceil(b);
  if (std::fabs(b - above) < tolerance) {
    left = IntegerPower(a, above);
    return 0;
  }
  // A negative base with a fractional exponent has no real result; std::pow would give NaN.
  if (a < 0.0) return 10;
  left = std::pow(a, b);
  return 0;
}

}  // namespace norvexpr

namespace norvexpr {

int StrictPower(double& left, double right) {
  int const domain = StrictPowerDomain(left, right);
  if (domain != 0) return domain;
  left = std::pow(left, right);
  return Finite(left);
}

bool NearOddQuarterTurn(double x, double window) {
  // Beyond 2^19 quarter turns n·(π/2) is no longer exact in the first part; there the cosine,
  // whose reduction the C library makes exactly, is within 1e-16 of the distance to the pole.
  if (!(std::fabs(x) < 8e5)) return !(std::fabs(std::cos(x)) >= window);
  // π/2 in three parts of 33 bits, so that n times each of the first two is exact.
  constexpr double kPart1 = 0x1.921fb544p+0;
  constexpr double kPart2 = 0x1.0b4611a6p-34;
  constexpr double kPart3 = 0x1.3198a2ep-69;
  double const n = std::nearbyint(x * 0.63661977236758134);
  double const r = ((x - n * kPart1) - n * kPart2) - n * kPart3;
  return std::fmod(n, 2.0) != 0.0 && std::fabs(r) < window;
}

namespace {

/// An angle in degrees as 90·q + r, q in 0..3 and |r| at most 45, both exact: the whole turns
/// go by fmod (exact), and r is the difference of two doubles within a factor two of each
/// other.
struct Quadrant {
  int q;
  double r;
};

Quadrant Reduce(double degrees) {
  double const turn = std::fmod(degrees, 360.0);
  double const n = std::nearbyint(turn / 90.0);
  int const q = (static_cast<int>(n) % 4 + 4) % 4;
  return Quadrant{q, turn - n * 90.0};
}

/// sin and cos of |r| <= 45 degrees, exact at 0 and ±30 (sin ±0.5).
double SinSmall(double r) {
  if (r == 0.0) return r;
  if (std::fabs(r) == 30.0) return r > 0.0 ? 0.5 : -0.5;
  return std::sin(r / 180.0 * kPi);
}
double CosSmall(double r) { return r == 0.0 ? 1.0 : std::cos(r / 180.0 * kPi); }

/// The exact zeros of sin and tan are +0, but for ±0 itself.
double Signed(double value, double x) { return value == 0.0 ? (x == 0.0 ? x : 0.0) : value; }

double SinQuadrant(double x) {
  Quadrant const a = Reduce(x);
  switch (a.q) {
    case 0:
      return SinSmall(a.r);
    case 1:
      return CosSmall(a.r);
    case 2:
      return -SinSmall(a.r);
    default:
      return -CosSmall(a.r);
  }
}

double SinDegrees(double x) { return Signed(SinQuadrant(x), x); }

double CosDegrees(double x) {
  Quadrant const a = Reduce(x);
  switch (a.q) {
    case 0:
      return CosSmall(a.r);
    case 1:
      return 0.0 - SinSmall(a.r);  // cos(90) is +0
    case 2:
      return -CosSmall(a.r);
    default:
      return SinSmall(a.r) + 0.0;
  }
}

/// tan in degrees; false at a pole (an odd multiple of 90 exactly). Exact at multiples of 45.
bool TanDegrees(double x, double& value) {
  Quadrant const a = Reduce(x);
  double t;
  if (a.r == 0.0) {
    t = 0.0;
  } else if (std::fabs(a.r) == 45.0) {
    t = a.r > 0.0 ? 1.0 : -1.0;
  } else {
    t = std::tan(a.r / 180.0 * kPi);
  }
  if (a.q % 2 == 0) {
    value = Signed(t, x);
    return true;
  }
  if (t == 0.0) return false;
  value = -1.0 / t;
  return true;
}

/// The inverse functions in degrees, exact where the angle is a multiple of 30 or 45 degrees.
double ArcSinDegrees(double x) {
  if (x == 1.0 || x == -1.0) return 90.0 * x;
  if (x == 0.5 || x == -0.5) return 60.0 * x;
  if (x == 0.0) return x;
  return std::asin(x) * 180.0 / kPi;
}
double ArcCosDegrees(double x) {
  if (x == 1.0) return 0.0;
  if (x == -1.0) return 180.0;
  if (x == 0.0) return 90.0;
  if (x == 0.5) return 60.0;
  if (x == -0.5) return 120.0;
  return std::acos(x) * 180.0 / kPi;
}
double ArcTanDegrees(double x) {
  if (x == 1.0 || x == -1.0) return 45.0 * x;
  if (x == 0.0) return x;
  return std::atan(x) * 180.0 / kPi;
}

int Result(double value, double& dest) {
  dest = value;
  return Finite(value);
}

}  // namespace

int StrictCall(double (*func)(double), Checked kind, double x, double& dest, bool degree) {
  dest = x;
  if (!std::isfinite(x)) return CExp::kNotFinite;
  switch (kind) {
    case Checked::kStrictSin:
      return Result(degree ? SinDegrees(x) : std::sin(x), dest);
    case Checked::kStrictCos:
      return Result(degree ? CosDegrees(x) : std::cos(x), dest);
    case Checked::kStrictTan: {
      double value = 0.0;
      if (degree) {
        if (!TanDegrees(x, value)) return 5;
      } else {
        if (NearOddQuarterTurn(x, 1e-5)) return 5;
        value = std::tan(x);
      }
      return Result(value, dest);
    }
    case Checked::kStrictArcSin:
    case Checked::kStrictArcCos:
      if (!(x >= -1.0 && x <= 1.0)) return 6;
      if (kind == Checked::kStrictArcSin)
        return Result(degree ? ArcSinDegrees(x) : std::asin(x), dest);
      return Result(degree ? ArcCosDegrees(x) : std::acos(x), dest);
    case Checked::kStrictArcTan:
      return Result(degree ? ArcTanDegrees(x) : std::atan(x), dest);
    case Checked::kStrictSqrt:
      if (!(x >= -1e-10)) return 7;
      return Result(func(x < 0.0 ? 0.0 : x), dest);
    case Checked::kStrictLog:
      if (!(x >= 1e-10)) return 8;
      return Result(func(x), dest);
    default:  // a function the strict reading only checks, in degree mode converted as usual
      return Result(func(x), dest);
  }
}

}  // namespace norvexpr
