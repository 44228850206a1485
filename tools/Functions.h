// The functions norvcalc adds to the evaluator's own: the one-argument functions of a
// calculator that the evaluator lacks (ln, round, cbrt, ...).

#ifndef NORVCALC_FUNCTIONS_H
#define NORVCALC_FUNCTIONS_H

#include <norvmath/CExp.h>

#include <cstddef>
#include <string>

namespace norvcalc {

/// One function of the tool: its name (at most 7 characters, the evaluator's bound) and what
/// it computes, for the help.
struct ToolFunction {
  char const* name;
  char const* meaning;
  double (*func)(double);
};

/// The tool's functions, in the order of the help.
ToolFunction const* ToolFunctions(std::size_t& count);

/// Adds the tool's functions to the function table of `exp`.
void AddToolFunctions(CExp& exp);

/// Forgets the argument a tool function was last given a non-finite result for.
void ClearFunctionFault();
/// «ln(0) is -inf», when a tool function gave a result that is not a finite number for a
/// finite argument since the last ClearFunctionFault (the first such call); empty otherwise.
std::string FunctionFault();

}  // namespace norvcalc

#endif
