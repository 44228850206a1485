// The checked operations shared by the one-pass reading and the compiled programs.

#include "ExprOps.h"

#include <norvmath/CMT.h>

#include "ExprText.h"

namespace norvexpr {

namespace {

/// Tangent poles at ±90° and ±270° (±π/2, ±3π/2), compared on the angle as written; NaN
/// counts as a pole.
bool IsTangentPole(double x, bool degree) {
  double const quarter = degree ? 90.0 : 1.5707963267948966;
  double const threeQuarters = degree ? 270.0 : 4.71238898038469;
  double const magnitude = std::fabs(x);
  return !(std::fabs(magnitude - quarter) >= 1e-5 && std::fabs(magnitude - threeQuarters) >= 1e-5);
}

}  // namespace

Checked Classify(std::string const& name) {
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

int Power(double& left, double right) {
  double const a = left;
  double const b = right;
  if (std::isnan(a) || std::isnan(b)) return 10;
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
  double const above = std::ceil(b);
  if (std::fabs(b - above) < tolerance) {
    left = IntegerPower(a, above);
    return 0;
  }
  if (a < 0.0) return 10;
  left = std::pow(a, b);
  return 0;
}

int CallOne(CExp::Function const& function, Checked kind, double x, double& dest, bool degree) {
  if (function.func == nullptr) return 2;
  dest = x;
  switch (kind) {
    case Checked::kSqrt:
      if (!(x >= -1e-10)) return 7;
      if (x < 0.0) x = 0.0;  // within the tolerance of zero: the root of zero, not NaN
      break;
    case Checked::kTan:
      if (IsTangentPole(x, degree)) return 5;
      break;
    case Checked::kArcSinCos:
      if (!(x + 1.0 >= 1e-10 && x - 1.0 <= -1e-10)) return 6;
      break;
    case Checked::kLog:
      if (!(x >= 1e-10)) return 8;
      break;
    default:
      break;
  }
  bool const angleIn = kind == Checked::kSin || kind == Checked::kCos || kind == Checked::kTan;
  bool const angleOut = kind == Checked::kArcSinCos || kind == Checked::kArcTan;
  if (degree && angleIn) x = x / 180.0 * kPi;
  double value = function.func(x);
  if (degree && angleOut) value = value * 180.0 / kPi;
  dest = value;
  return 0;
}

}  // namespace norvexpr
