// The calculator of norvcalc: one evaluator, its variables, the dependent variables the tool
// orders itself, and the printing of answers and failures.

#ifndef NORVCALC_CALCULATOR_H
#define NORVCALC_CALCULATOR_H

#include "Diagnostic.h"
#include "Text.h"

#include <norvmath/CExp.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace norvcalc {

/// Significant digits of a printed value: at least 1, at most 17 (enough to give back every
/// double exactly); 15 by default.
constexpr int kMinDigits = 1;
constexpr int kMaxDigits = 17;
constexpr int kDefaultDigits = 15;

class Calculator {
public:
  /// Strict reading, degree mode, the variables pi and e.
  Calculator();
  Calculator(Calculator const&) = delete;
  Calculator& operator=(Calculator const&) = delete;

  void SetDegree(bool degree) { m_Degree = degree; }
  bool IsDegree() const { return m_Degree; }
  /// Strict reading (the default) refuses trailing text, reads C numbers with signed exponents
  /// and refuses conditions the condition grammar cannot express; lenient reading is the
  /// evaluator's documented one.
  void SetStrict(bool strict) { m_Exp.SetStrict(strict); }
  /// `digits` within kMinDigits to kMaxDigits; false (and nothing changed) otherwise.
  bool SetDigits(int digits);

  /// Runs every statement of one line («1+1; a=2 # comment»): expressions and assignments
  /// print their value, definitions «NAME := EXPR» print nothing. True when all succeeded.
  bool RunLine(Origin const& origin, std::string_view line);

  /// `--var NAME=VALUE` (silent assignment) or `--def NAME=EXPR` (definition). kExitUsage when
  /// the text is not NAME=... with a name a line can reach, kExitFailed when it fails.
  int Define(std::string_view definition, bool dependent);

  /// Decides a condition and prints true or false; false (after a report, nothing printed) when
  /// a side it evaluated failed or is not finite, or the condition cannot be expressed.
  bool Decide(Origin const& origin, std::string_view cond);

  /// Prints the variable table: name, value and, for a dependent variable, its definition.
  void PrintVariables();

private:
  struct Evaluation {
    int code = 0;
    double value = 0.0;
    std::size_t offset = kNoOffset;  ///< Of the failing token, in the evaluated text.
    bool outOfRange = false;         ///< A step overflowed, met a pole or made a NaN.
    std::string fault;               ///< A call of a tool function that did so (FunctionFault).
    std::string detail;              ///< What the failure is about, beside its code.
    /// Evaluated, and every step of it stayed a finite number.
    bool Ok() const { return code == 0 && !outOfRange && std::isfinite(value); }
  };

  bool RunStatement(Origin const& origin, std::string_view line, Piece const& piece);
  bool Assign(Origin const& origin, std::string_view line, std::string_view name,
              std::string_view expr, std::size_t exprOffset, bool print);
  bool DefineDependent(Origin const& origin, std::string_view line, std::string_view name,
                       std::string_view expr, std::size_t exprOffset);

  Evaluation Evaluate(std::string_view text);
  /// What the evaluator's last failure is about («unknown variable 'x'»), in the names the
  /// user wrote.
  std::string ErrorDetail() const;
  /// `text` as handed to the evaluator: calls of pi renamed (see the constructor).
  std::string const& EvaluatedText(std::string_view text);
  void SetAngleMode();
  /// Reports a failed evaluation of the text at `offset` in `line`, with `context` after the
  /// meaning; false.
  bool ReportFailure(Origin const& origin, std::string_view line, std::size_t offset,
                     Evaluation const& evaluation, std::string const& context = std::string());
  void PrintValue(double value) const;

  /// Recomputes, in dependency order, the dependent variables that `names` read directly or
  /// through others; false after a report at the first that fails.
  bool Recompute(Origin const& origin, std::vector<std::string> const& names);
  /// Appends to `order` the dependent variables `name` reads that are not in `seen`, each after
  /// those it reads, then `name` itself when it is dependent.
  void Order(std::string const& name, std::set<std::string>& seen,
             std::vector<std::string>& order) const;
  /// Appends to `path` a chain of definitions from `from` to `target` (both included); false
  /// when `from` does not lead to `target`.
  bool PathTo(std::string const& from, std::string const& target,
              std::vector<std::string>& path) const;
  struct Visit;
  bool Enter(std::string const& name, std::set<std::string>& seen, std::vector<Visit>& stack) const;

  bool IsFunction(std::string_view name);
  bool Exists(std::string_view name) const;
  void StoreValue(std::string_view name, double value);
  void StoreDefinition(std::string const& name, std::string const& exp);

  static void Collect(int code, void* context);

  CExp m_Exp;
  bool m_Degree = true;
  int m_Digits = kDefaultDigits;
  /// Definitions of the dependent variables, by name.
  std::map<std::string, std::string> m_Definitions;
  /// For each name that definitions read, how many of them read it.
  std::map<std::string, int> m_Readers;
  /// The text of the last evaluation.
  std::string m_Text;
  /// Codes the evaluator reported since they were last cleared.
  std::vector<int> m_Reported;
};

}  // namespace norvcalc

#endif
