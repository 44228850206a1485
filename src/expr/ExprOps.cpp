// The checked operations shared by the one-pass reading and the compiled programs.

#include "ExprOps.h"

#include <norvmath/CMT.h>

#include "ExprText.h"

namespace norvexpr {

// The length of the name picks the table, so a longer name such as "sinh" never matches "sin" and
// gets kNone. "log10" shares kLog, and with it the argument check of "log".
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
      // Compares exactly name.size() bytes, so an entry must stand in the table of its own length.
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
