#include "Functions.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <utility>

namespace norvcalc {

namespace {

/// The first call of a tool function that gave a result that is not a finite number for a
/// finite argument. The tool evaluates one text at a time, on one thread.
struct Fault {
  char const* name = nullptr;
  double argument = 0.0;
  double result = 0.0;
} g_Fault;

/// sign(x) of the evaluator is the ramp max(x, 0); sgn is the sign a calculator user expects.
double Sgn(double x) { return x > 0.0 ? 1.0 : (x < 0.0 ? -1.0 : x); }

constexpr ToolFunction kMath[] = {
    {"ln", "natural logarithm (log is ln too)", [](double x) { return std::log(x); }},
    {"log2", "base-2 logarithm", [](double x) { return std::log2(x); }},
    {"log1p", "ln(1+x), exact for a small x", [](double x) { return std::log1p(x); }},
    {"exp2", "2 to the power x", [](double x) { return std::exp2(x); }},
    {"expm1", "exp(x)-1, exact for a small x", [](double x) { return std::expm1(x); }},
    {"cbrt", "cube root, of negative numbers too", [](double x) { return std::cbrt(x); }},
    {"round", "nearest whole number, halves away from 0", [](double x) { return std::round(x); }},
    {"trunc", "whole part, toward 0", [](double x) { return std::trunc(x); }},
    {"sgn", "sign: -1, 0 or 1", &Sgn},
    {"asinh", "inverse hyperbolic sine", [](double x) { return std::asinh(x); }},
    {"acosh", "inverse hyperbolic cosine", [](double x) { return std::acosh(x); }},
    {"atanh", "inverse hyperbolic tangent", [](double x) { return std::atanh(x); }},
};

template <std::size_t I>
double Call(double x) {
  double const result = kMath[I].func(x);
  if (!std::isfinite(result) && std::isfinite(x) && g_Fault.name == nullptr) {
    g_Fault = Fault{kMath[I].name, x, result};
  }
  return result;
}

template <std::size_t... I>
void AddAll(CExp& exp, std::index_sequence<I...>) {
  (exp.AddFunc(&Call<I>, kMath[I].name), ...);
}

}  // namespace

ToolFunction const* ToolFunctions(std::size_t& count) {
  count = std::size(kMath);
  return kMath;
}

void AddToolFunctions(CExp& exp) { AddAll(exp, std::make_index_sequence<std::size(kMath)>()); }

void ClearFunctionFault() { g_Fault = Fault{}; }

std::string FunctionFault() {
  if (g_Fault.name == nullptr) return std::string();
  char text[80];
  std::snprintf(text, sizeof text, "%s(%.15g) is %s", g_Fault.name, g_Fault.argument,
                std::isnan(g_Fault.result) ? "NaN"
                : g_Fault.result > 0       ? "inf"
                                           : "-inf");
  return text;
}

}  // namespace norvcalc
