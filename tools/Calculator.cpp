/*
 * Runs statement lines, conditions and command-line definitions through the one evaluator in
 * m_Exp, printing answers to standard output and failures through Report. Text passes through
 * Evaluate, which gathers the error code, floating-point flags and failing offset into an
 * Evaluation, and ReportFailure turns a failed one into a message placed in the user's own text.
 * Dependent variables are kept both in m_Definitions and as 'd' records of the evaluator, and
 * Recompute must refresh those a text reads before that text is evaluated. DefineDependent refuses
 * cycles, since the order that Recompute follows exists only without them.
 */
#include "Calculator.h"

#include "Functions.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdio>

namespace norvcalc {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

/// The name the evaluator's function pi is given, so that the variable pi is not hidden by
/// it: two bytes that no UTF-8 text holds. A call «pi(» is handed to the evaluator with this
/// name in its place (same length, so every offset stays).
constexpr char kPiFunction[] = "\xC0\x80";

/// Offset of the first character that is not a blank, for a caret under a whole text.
std::size_t FirstNonBlank(std::string_view text) {
  std::size_t const first = text.find_first_not_of(" \t");
  // A text of blanks alone gives 0, so the caret falls on its start.
  return first == std::string_view::npos ? 0 : first;
}

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

/// The chain of a cycle, "a -> b -> a"; a long one keeps its first and last names.
std::string CycleText(std::vector<std::string> const& path) {
  constexpr std::size_t kShownEnds = 5;
  std::string text;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // Shortening starts at 16 names: the first 5 are written, then "... (6 more)", and the jump of
    // i resumes with the last 5.
    if (path.size() > 3 * kShownEnds && i == kShownEnds) {
      text += " -> ... (" + std::to_string(path.size() - 2 * kShownEnds) + " more)";
      i = path.size() - kShownEnds;
    }
    if (i > 0) text += " -> ";
    text += path[i];
  }
  return text;
}

/// The texts that a condition side hands to the evaluator: the pieces between runs of the
/// comparison characters, with their offsets.
std::vector<Piece> ComparisonPieces(std::string_view side, std::size_t offset) {
  std::vector<Piece> pieces;
  std::size_t i = 0;
  // A run such as "<=" is skipped whole, so "a<=b" at offset 0 gives "a" at 0 and "b" at 3. Empty
  // pieces are not produced, even when a comparison character opens or closes the side.
  for (;;) {
    while (i < side.size() && std::string_view("<=>").find(side[i]) != std::string_view::npos) ++i;
    if (i == side.size()) return pieces;
    std::size_t const end = std::min(side.find_first_of("<=>", i), side.size());
    pieces.push_back({side.substr(i, end - i), offset + i});
    i = end;
  }
}

}  // namespace

Calculator::Calculator() {
  // The evaluator keeps this object's address as the callback context, so the object must stay
  // where it was built; that is why copying is deleted.
  m_Exp.SetErrorFunc(&Calculator::Collect, this);
  m_Exp.SetStrict(true);
  // Each evaluation reads its text afresh, so that the floating-point exceptions of every
  // step are raised each time (a compiled program holds 1e308*10 already folded to inf).
  m_Exp.SetCacheLimit(0);
  // pi is a variable of the tool, so that it can be assigned, and pi() the evaluator's
  // function, which would hide the variable under its own name.
  for (int i = 1;; ++i) {
    CExp::Function* function = nullptr;
    m_Exp.GetFuncIndex(i, function);
    // The function table is indexed from 1, and a pointer left null marks its end.
    if (function == nullptr) break;
    if (EqualIgnoringAsciiCase(function->name, "pi")) function->name = kPiFunction;
  }
  AddToolFunctions(m_Exp);
  m_Exp.AddValueTable('v', "pi", "", kPi, true);
  m_Exp.AddValueTable('v', "e", "", kE, true);
}

bool Calculator::SetDigits(int digits) {
  if (digits < kMinDigits || digits > kMaxDigits) return false;
  m_Digits = digits;
  return true;
}

// Static, so that it can be handed over as a plain function pointer; the context is the object
// given in the constructor. Codes are kept in the order they arrive, and Decide reports the first.
void Calculator::Collect(int code, void* context) {
  static_cast<Calculator*>(context)->m_Reported.push_back(code);
}

// --- Lines and statements --------------------------------------------------------------------

bool Calculator::RunLine(Origin const& origin, std::string_view line) {
  // The "\r" of a CRLF line end is dropped first, so it counts neither toward the length limit nor
  // as part of the last statement.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.size() > kMaxLineBytes) {
    ReportLongLine(origin, line, "");
    return false;
  }
  std::size_t const zero = line.find('\0');
  if (zero != std::string_view::npos) {
    Report(origin, "error: the line holds a zero byte", line, zero);
    return false;
  }
  bool ok = true;
  // RunStatement stands left of && so that later statements still run after one has failed; with
  // ok first, the short circuit would skip them.
  for (Piece const& piece : SplitLine(line)) ok = RunStatement(origin, line, piece) && ok;
  return ok;
}

bool Calculator::RunStatement(Origin const& origin, std::string_view line, Piece const& piece) {
  Statement const statement = ReadStatement(piece.text);
  // Offsets inside the piece are moved to offsets in the whole line, because reports show the line
  // and put their caret there.
  std::size_t const exprOffset = piece.offset + statement.exprOffset;
  // The name is reachable when NameFault finds nothing against it. An assignment to an unreachable
  // name is not refused here: it falls through and is evaluated as an expression, whereas a
  // definition gets a message of its own.
  bool const reachable = statement.kind != Statement::kExpression &&
                         NameFault(statement.name, IsFunction(statement.name)) == nullptr;
  if (reachable && statement.kind == Statement::kDefinition) {
    return DefineDependent(origin, line, statement.name, statement.expr, exprOffset);
  }
  if (reachable && statement.kind == Statement::kAssignment) {
    return Assign(origin, line, statement.name, statement.expr, exprOffset, true);
  }
  if (statement.kind == Statement::kDefinition) {
    std::string const name(statement.name);
    Report(origin,
           "error: no variable can be named " + Quoted(name) + ": " +
               NameFault(name, IsFunction(name)) + " (see --help)",
           line, piece.offset + FirstNonBlank(piece.text));
    return false;
  }
  // The dependent variables this text reads must hold current values before the evaluator looks
  // them up.
  if (!Recompute(origin, NamesIn(piece.text))) return false;
  Evaluation const evaluation = Evaluate(piece.text);
  if (!evaluation.Ok()) {
    return ReportFailure(origin, line, piece.offset, evaluation);
  }
  PrintValue(evaluation.value);
  return true;
}

bool Calculator::Assign(Origin const& origin, std::string_view line, std::string_view name,
                        std::string_view expr, std::size_t exprOffset, bool print) {
  std::string const key(name);
  // A value stored under a dependent name would be overwritten by the next Recompute, so the
  // assignment is refused. The caret goes to the "=", one before the expression.
  auto const definition = m_Definitions.find(key);
  if (definition != m_Definitions.end()) {
    Report(origin,
           "error: " + Quoted(key) + " is a dependent variable (" + key +
               " := " + definition->second + "); it follows its definition and cannot be " +
               "assigned (redefine it with " + key + " := EXPR)",
           line, exprOffset > 0 ? exprOffset - 1 : 0);
    return false;
  }
  // One assignment a statement, as the evaluator reads «a=b=3»: the second "=" is text left
  // over, an error in the strict reading and not read in the lenient one (a takes b's value).
  Statement const chained = ReadStatement(expr);
  Evaluation evaluation;
  // The failure is built by hand in the form Evaluate would give it. For "a=b=3" the expression is
  // "b=3", its inner expression starts at 2, and the offset 1 marks the second "=", which is
  // offset 3 of the line.
  if (chained.kind == Statement::kAssignment && m_Exp.IsStrict()) {
    evaluation.code = 2;
    evaluation.offset = chained.exprOffset - 1;
    evaluation.detail = "a statement holds one assignment: a second '=' is text left over";
  } else {
    // Cuts the expression before the second "=": "b=3" becomes "b".
    if (chained.kind == Statement::kAssignment) expr = expr.substr(0, chained.exprOffset - 1);
    if (!Recompute(origin, NamesIn(expr))) return false;
    evaluation = Evaluate(expr);
  }
  // Nothing has been stored yet, so a failed assignment leaves the old value, or leaves the name
  // undefined; the added context tells the user which.
  if (!evaluation.Ok()) {
    return ReportFailure(origin, line, exprOffset, evaluation,
                         Quoted(key) + (Exists(key) ? " keeps its value" : " stays undefined"));
  }
  StoreValue(key, evaluation.value);
  if (print) PrintValue(evaluation.value);
  return true;
}

bool Calculator::DefineDependent(Origin const& origin, std::string_view line, std::string_view name,
                                 std::string_view expr, std::size_t exprOffset) {
  std::string const key(name);
  std::string const exp(TrimBlanks(expr));
  if (exp.empty()) {
    Report(origin,
           "error 1: " + std::string(CExp::GetErrorText(1)) + ": " + key + " := needs an " +
               "expression",
           line, exprOffset);
    return false;
  }
  // A cycle through the new definition comes back to its name: through the definition itself,
  // or through another that reads the name.
  bool const readByOthers = m_Readers.count(key) != 0;
  for (std::string const& read : NamesIn(exp)) {
    std::vector<std::string> path{key};
    // With b := a stored, defining a := b reads b; the path starts as a, PathTo adds b and a, and
    // the message shows "a -> b -> a". An older definition of the name does not disturb the walk,
    // which stops on reaching the name.
    if ((read == key || readByOthers) && PathTo(read, key, path)) {
      Report(origin,
             "error: " + key + " := " + exp +
                 " would make the dependent variables a cycle: " + CycleText(path),
             line, exprOffset + FirstNonBlank(expr));
      return false;
    }
  }
  // The expression is stored without being evaluated, so an unknown variable in it shows up when
  // something reads the definition.
  StoreDefinition(key, exp);
  return true;
}

int Calculator::Define(std::string_view definition, bool dependent) {
  std::size_t const equal = definition.find('=');
  std::string const name(TrimBlanks(definition.substr(0, std::min(equal, definition.size()))));
  if (equal == std::string_view::npos || name.empty()) {
    // An empty Origin leaves source and line number out of the message, and kNoOffset leaves out
    // the text and caret.
    Report(Origin{},
           Quoted(definition) + " is not NAME=" + (dependent ? "EXPR" : "VALUE") + " (see --help)",
           definition, kNoOffset);
    return kExitUsage;
  }
  if (char const* fault = NameFault(name, IsFunction(name))) {
    Report(Origin{}, "bad variable name " + Quoted(name) + ": " + fault + " (see --help)",
           definition, kNoOffset);
    return kExitUsage;
  }
  std::string_view const expr = definition.substr(equal + 1);
  // The whole argument serves as the line, so carets point into it: in "x=2+3" the expression
  // starts at offset 2. The assignment prints nothing.
  bool const ok = dependent ? DefineDependent(Origin{}, definition, name, expr, equal + 1)
                            : Assign(Origin{}, definition, name, expr, equal + 1, false);
  return ok ? kExitOk : kExitFailed;
}

// --- Conditions ------------------------------------------------------------------------------

bool Calculator::Decide(Origin const& origin, std::string_view cond) {
  std::size_t const zero = cond.find('\0');
  if (zero != std::string_view::npos) {
    Report(origin, "error: the condition holds a zero byte", cond, zero);
    return false;
  }
  ConditionFault const fault = CheckCondition(cond, m_Exp.IsStrict());
  if (!fault.reason.empty()) {
    Report(origin, "error: the condition cannot be decided: " + fault.reason, cond, fault.offset);
    return false;
  }
  if (!Recompute(origin, NamesIn(cond))) return false;
  // IsBoolTrue is given no angle mode, so a throwaway evaluation first puts the evaluator into the
  // chosen one. Clearing m_Reported next ensures that the codes found afterwards come from the
  // condition itself.
  SetAngleMode();
  m_Reported.clear();
  bool const answer = m_Exp.IsBoolTrue(EvaluatedText(cond));
  if (!m_Reported.empty()) {
    Evaluation failure;
    failure.code = m_Reported.front();
    int const offset = m_Exp.GetErrorOffset();
    // A negative offset means no known place; failure.offset then stays kNoOffset and the report
    // has no caret.
    if (offset >= 0) failure.offset = static_cast<std::size_t>(offset);
    failure.detail = ErrorDetail();
    return ReportFailure(origin, cond, 0, failure, "the condition is not decided");
  }
  // The sides the answer rests on must be finite numbers: evaluate again those the evaluator
  // evaluated (the left side, and the right one when the left does not decide).
  std::size_t const connective = cond.find_first_of("&|");
  // Without a connective, substr takes the whole condition as the left side.
  std::vector<Piece> pieces = ComparisonPieces(cond.substr(0, connective), 0);
  if (connective != std::string_view::npos) {
    bool const left = m_Exp.IsBoolTrue(EvaluatedText(cond.substr(0, connective)));
    // The right side counts when "&" follows a true left side or "|" a false one. For "a>b|b>=1"
    // with a not above b, it adds "b" at offset 4 and "1" at offset 7.
    if ((cond[connective] == '&') == left) {
      for (Piece const& piece : ComparisonPieces(cond.substr(connective + 1), connective + 1)) {
        pieces.push_back(piece);
      }
    }
  }
  for (Piece const& piece : pieces) {
    Evaluation const side = Evaluate(piece.text);
    // This pass looks for sides that evaluated without a code but met an infinity or a NaN; the
    // evaluator's own errors were handled through m_Reported above.
    if (side.code == 0 && !side.Ok()) {
      return ReportFailure(origin, cond, piece.offset, side, "the condition is not decided");
    }
  }
  // Printed after all the checks, so a condition that is refused leaves nothing on standard
  // output.
  std::printf("%s\n", answer ? "true" : "false");
  FlushAnswers();
  return true;
}

// --- Evaluation and reports ------------------------------------------------------------------

void Calculator::SetAngleMode() { Evaluate("0"); }

// The result refers to m_Text, which the next call overwrites, so it must be used before another
// text is prepared.
std::string const& Calculator::EvaluatedText(std::string_view text) {
  m_Text.assign(text);
  RenameCalls(m_Text, "pi", kPiFunction);
  return m_Text;
}

Calculator::Evaluation Calculator::Evaluate(std::string_view text) {
  Evaluation evaluation;
  // Both records outlive a call, so they are emptied here; otherwise a fault of an earlier text
  // would be blamed on this one.
  m_Reported.clear();
  ClearFunctionFault();
  // The floating-point exceptions tell an overflow, a pole or a NaN on the way even when the
  // result is finite again (1/(1e308*10) gives 0, 1/ln(0) gives -0). The evaluator's own
  // checks refuse a division by zero, so a pole comes from a function.
  int const steps = FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;
  std::feclearexcept(steps);
  std::string const& evaluated = EvaluatedText(text);
  evaluation.code = m_Degree ? m_Exp.exprCalExpByDegree(evaluated, &evaluation.value)
                             : m_Exp.exprCalExpByRadian(evaluated, &evaluation.value);
  // The flags are read straight after the evaluation, before other floating-point work could raise
  // one.
  evaluation.outOfRange = std::fetestexcept(steps) != 0;
  evaluation.fault = FunctionFault();
  int const offset = m_Exp.GetErrorOffset();
  if (evaluation.code != 0 && offset >= 0) evaluation.offset = static_cast<std::size_t>(offset);
  if (evaluation.code != 0) evaluation.detail = ErrorDetail();
  return evaluation;
}

// Undoes the renaming of EvaluatedText for messages. The size less one leaves out the terminating
// zero, so two bytes are replaced by the two of "pi".
std::string Calculator::ErrorDetail() const {
  std::string detail = m_Exp.GetErrorMessage();
  for (std::size_t at = detail.find(kPiFunction); at != std::string::npos;
       at = detail.find(kPiFunction, at)) {
    detail.replace(at, sizeof kPiFunction - 1, "pi");
  }
  return detail;
}

bool Calculator::ReportFailure(Origin const& origin, std::string_view line, std::size_t offset,
                               Evaluation const& evaluation, std::string const& context) {
  std::string_view const text = line.substr(std::min(offset, line.size()));
  std::string const suffix = context.empty() ? std::string() : "; " + context;
  // Code 0 here means the evaluator succeeded but Ok() did not hold. A tool function's fault is
  // the most precise reason and comes first; otherwise a finite value means that a step went wrong
  // on the way, and the rest is a result that is itself infinite or NaN.
  if (evaluation.code == 0) {
    char value[32];
    std::snprintf(value, sizeof value, "%g", evaluation.value);
    std::string const what =
        !evaluation.fault.empty()
            ? evaluation.fault + ", not a finite number, so the result cannot be trusted"
        : std::isfinite(evaluation.value)
            ? "a step of the computation is not a finite number (overflow "
              "or NaN), so its result (" +
                  std::string(value) + ") cannot be trusted"
            : "the result is not a finite number (" + std::string(value) + ")";
    // No single token is known to be at fault, so the caret goes to the start of the expression.
    Report(origin, "error: " + what + suffix, line, offset + FirstNonBlank(text));
    return false;
  }
  // The evaluator counts from the start of its own text, so the offset of that text in the line is
  // added; kNoOffset must be kept as it is, not added to.
  std::size_t const place = evaluation.offset == kNoOffset ? kNoOffset : offset + evaluation.offset;
  std::string message = "error " + std::to_string(evaluation.code);
  if (place != kNoOffset) message += " at " + TokenAt(line, place);
  message += ": " + (evaluation.detail.empty() ? std::string(CExp::GetErrorText(evaluation.code))
                                               : evaluation.detail);
  if (evaluation.code == 2 && place != kNoOffset) {
    std::string const note = ForeignCharacterNote(line.substr(place, TokenLength(line, place)));
    if (!note.empty()) message += "; " + note;
  }
  // A function of the tool that gave no finite value is named with its argument.
  if (!evaluation.fault.empty()) message += "; " + evaluation.fault;
  message += suffix;
  Report(origin, message, line, place);
  return false;
}

void Calculator::PrintValue(double value) const {
  // With the default 15 digits, 1/3 prints as 0.333333333333333 and 0.1 as 0.1; with 17, the
  // latter prints as 0.10000000000000001.
  std::printf("%.*g\n", m_Digits, value);
  FlushAnswers();
}

// --- Dependent variables ---------------------------------------------------------------------

bool Calculator::Recompute(Origin const& origin, std::vector<std::string> const& names) {
  // One seen set serves all the names, so a definition reached by several of them is evaluated
  // once.
  std::set<std::string> seen;
  std::vector<std::string> order;
  for (std::string const& name : names) Order(name, seen, order);
  // With b := a*2 and c := b+1, reading c gives the order b, c; storing b's value below is what
  // lets c see it. A failure stops the loop, and the values already stored stay.
  for (std::string const& name : order) {
    std::string const& exp = m_Definitions.at(name);
    Evaluation const evaluation = Evaluate(exp);
    if (!evaluation.Ok()) {
      std::string const shown = name + " := " + exp;
      // The 4 is the length of " := ": in "y := x*2" the expression starts at offset 5.
      return ReportFailure(origin, shown, name.size() + 4, evaluation,
                           "in the dependent variable " + Quoted(name));
    }
    m_Exp.SetVarValue(name, evaluation.value);
  }
  return true;
}

/// One definition on the way of a walk through the definitions: its name, the names it reads
/// and the next of them to visit. The walks keep their own stack, so that a chain of any length
/// is walked without deep recursion.
struct Calculator::Visit {
  std::string name;
  std::vector<std::string> reads;
  std::size_t next;
};

bool Calculator::Enter(std::string const& name, std::set<std::string>& seen,
                       std::vector<Visit>& stack) const {
  auto const definition = m_Definitions.find(name);
  // The name goes into seen only when it has a definition, since || stops before the insertion
  // otherwise. A name seen before is not pushed again, which bounds the walk.
  if (definition == m_Definitions.end() || !seen.insert(name).second) return false;
  stack.push_back({name, NamesIn(definition->second), 0});
  return true;
}

void Calculator::Order(std::string const& name, std::set<std::string>& seen,
                       std::vector<std::string>& order) const {
  std::vector<Visit> stack;
  Enter(name, seen, stack);
  while (!stack.empty()) {
    Visit& top = stack.back();
    if (top.next < top.reads.size()) {
      // The name is copied and top is not used after Enter, because a push may move the stack's
      // elements and leave references to them dangling.
      std::string const read = top.reads[top.next++];
      Enter(read, seen, stack);
      continue;
    }
    // A definition is appended once all it reads has been visited, which puts it after its
    // dependencies.
    order.push_back(std::move(top.name));
    stack.pop_back();
  }
}

bool Calculator::PathTo(std::string const& from, std::string const& target,
                        std::vector<std::string>& path) const {
  // Covers a definition that reads its own name directly, where there is nothing to walk.
  if (from == target) {
    path.push_back(from);
    return true;
  }
  std::set<std::string> seen;
  std::vector<Visit> stack;
  Enter(from, seen, stack);
  while (!stack.empty()) {
    Visit& top = stack.back();
    // A definition whose reads are used up does not lead to the target, so it leaves the stack.
    if (top.next == top.reads.size()) {
      stack.pop_back();
      continue;
    }
    std::string const read = top.reads[top.next++];
    if (read == target) {
      // Finished definitions have been popped, so what remains, from bottom to top, is exactly the
      // chain from the start to the one that reads the target.
      for (Visit const& visit : stack) path.push_back(visit.name);
      path.push_back(target);
      return true;
    }
    Enter(read, seen, stack);
  }
  return false;
}

void Calculator::PrintVariables() {
  struct Row {
    std::string name, value, definition;
  };
  std::vector<Row> rows;
  // The starting widths are the lengths of the headings "name" and "value".
  std::size_t nameWidth = 4;
  std::size_t valueWidth = 5;
  for (int i = 1; i <= m_Exp.GetVarCount(); ++i) {
    CExp::_table const* record = nullptr;
    m_Exp.GetValIndex(i, record);
    if (record == nullptr) continue;
    Row row{record->name, std::string(), std::string()};
    auto const definition = m_Definitions.find(record->name);
    double value = record->value;
    if (definition != m_Definitions.end()) {
      row.definition = definition->second;
      // A fresh seen set makes this row recompute its whole chain, so an error in a definition it
      // reads shows in this row too.
      std::set<std::string> seen;
      std::vector<std::string> order;
      Order(record->name, seen, order);
      for (std::string const& name : order) {
        Evaluation const evaluation = Evaluate(m_Definitions.at(name));
        // Only an error code replaces the value; an infinity or NaN is printed as it came out,
        // unlike in Recompute, which stops there.
        if (evaluation.code != 0) {
          row.value = "error " + std::to_string(evaluation.code);
          break;
        }
        m_Exp.SetVarValue(name, evaluation.value);
        // The row's own variable comes last in the order, so its value is the one that remains
        // after the loop.
        value = evaluation.value;
      }
    }
    if (row.value.empty()) {
      char text[40];
      std::snprintf(text, sizeof text, "%.*g", m_Digits, value);
      row.value = text;
    }
    nameWidth = std::max(nameWidth, row.name.size());
    valueWidth = std::max(valueWidth, row.value.size());
    rows.push_back(std::move(row));
  }
  std::printf("%-*s  %-*s  %s\n", static_cast<int>(nameWidth), "name", static_cast<int>(valueWidth),
              "value", "definition");
  for (Row const& row : rows) {
    // The 2 added to the padding matches the two blanks between the headings. The value is padded
    // only when a definition follows, so other rows have no trailing blanks.
    std::string line = row.name + std::string(nameWidth - row.name.size() + 2, ' ') + row.value;
    if (!row.definition.empty()) {
      line += std::string(valueWidth - row.value.size() + 2, ' ') + row.definition;
    }
    std::printf("%s\n", line.c_str());
  }
  FlushAnswers();
}

// --- Tables ----------------------------------------------------------------------------------

bool Calculator::IsFunction(std::string_view name) {
  for (int i = 1;; ++i) {
    CExp::Function* function = nullptr;
    m_Exp.GetFuncIndex(i, function);
    if (function == nullptr) return false;
    // The evaluator's own pi is listed under kPiFunction since the constructor ran, so it does not
    // match the name pi here.
    if (EqualIgnoringAsciiCase(function->name, name)) return true;
  }
}

bool Calculator::Exists(std::string_view name) const {
  double unused = 0.0;
  return m_Exp.GetVarValue(name, unused);
}

void Calculator::StoreValue(std::string_view name, double value) {
  // SetVarValue returning false is taken to mean that the name is not in the table yet.
  if (!m_Exp.SetVarValue(name, value)) {
    m_Exp.AddValueTable('v', name, std::string_view(), value, true);
  }
}

void Calculator::StoreDefinition(std::string const& name, std::string const& exp) {
  // The old definition's reads are taken off before the new ones are counted. Changing y := x+a to
  // y := x*2, with no other readers, drops a and x to 0 and brings x back to 1. Entries at 0 must
  // be erased, because DefineDependent tests whether the name is present, not its count.
  auto const old = m_Definitions.find(name);
  if (old != m_Definitions.end()) {
    for (std::string const& read : NamesIn(old->second)) {
      if (--m_Readers[read] == 0) m_Readers.erase(read);
    }
  }
  for (std::string const& read : NamesIn(exp)) ++m_Readers[read];
  m_Definitions[name] = exp;
  int const position = m_Exp.FindVar(name);
  // An existing variable, even an assigned one, is turned into a dependent one at its place in the
  // table. The value 0.0 is a filler until the definition is evaluated.
  if (position > 0) {
    CExp::_table const record{'d', name, exp, 0.0};
    m_Exp.SetValIndex(position, &record);
  } else {
    m_Exp.AddValueTable('d', name, exp, 0.0, true);
  }
}

}  // namespace norvcalc
