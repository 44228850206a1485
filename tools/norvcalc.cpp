// norvcalc: evaluates arithmetic expressions and conditions from the command line or from
// standard input with the norvmath evaluator.

#include <norvmath/CExp.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#define NORVCALC_ISATTY _isatty
#define NORVCALC_FILENO _fileno
#else
#include <unistd.h>
#define NORVCALC_ISATTY isatty
#define NORVCALC_FILENO fileno
#endif

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

char const kHelp[] =
    "Usage: norvcalc [OPTION | EXPR]...\n"
    "Evaluate arithmetic expressions and print their values, one a line.\n"
    "\n"
    "Options and expressions are taken in the order given; an option holds for what follows it.\n"
    "  --deg              angles of sin, cos, tan, asin, acos, atan in degrees (the default)\n"
    "  --rad              angles in radians\n"
    "  --var NAME=VALUE   define a variable; VALUE may be an expression\n"
    "  --def NAME=EXPR    define a dependent variable, recomputed before each evaluation\n"
    "  --if CONDITION     decide a condition such as 'a>b&c<=d' and print true or false\n"
    "  --                 what follows is an expression even if it begins with '-'\n"
    "  -h, --help         print this help\n"
    "\n"
    "With no expression and no condition, one expression a line is read from standard input:\n"
    "with a prompt when it is a terminal (end with Ctrl-D), as a filter otherwise. Empty lines\n"
    "are skipped. A line NAME=EXPR assigns to the variable NAME when it exists.\n"
    "\n"
    "Expressions: + - * / % ^ (left associative), one sign before an operand, parentheses,\n"
    "numbers such as 2, 1.5, .5, variables, and the functions acos asin atan ceil cos cosh exp\n"
    "fabs floor log log10 sin sinh sqrt tan tanh sign (max(x, 0)) abs and pi().\n"
    "Conditions: one comparison (<, <=, >, >=, =) or two joined by & (and) or | (or); an\n"
    "expression alone is true when positive; = <= >= accept a difference below 1e-5.\n"
    "\n"
    "A failure prints the expression, its code and what the code means on standard error:\n"
    "   1 empty expression                 6 asin or acos of a value not inside (-1, 1)\n"
    "   2 syntax error                     7 square root of a negative value\n"
    "   3 missing parenthesis              8 logarithm of a value not above zero\n"
    "   4 dependent variable failed        9 division by zero\n"
    "   5 tangent undefined (90, 270 deg) 10 power undefined\n"
    "Exit status: 0 when everything succeeded, 1 when an evaluation failed, 2 for a bad\n"
    "command line.\n";

char const* Meaning(int code) {
  switch (code) {
    case 1:
      return "empty expression";
    case 2:
      return "syntax error: unknown name, unexpected character, missing operand, wrong number "
             "of arguments, or nesting too deep";
    case 3:
      return "missing parenthesis after a function name or at the end of a group";
    case 4:
      return "a dependent variable could not be recomputed";
    case 5:
      return "tangent undefined at 90 or 270 degrees";
    case 6:
      return "asin or acos of a value not strictly between -1 and 1";
    case 7:
      return "square root of a negative value";
    case 8:
      return "logarithm of a value not above zero";
    case 9:
      return "division by zero";
    case 10:
      return "power undefined: zero to a negative power, or a negative base to a fractional one";
    default:
      return "unknown failure";
  }
}

/// Codes the evaluator reported during the current step (the callback takes no context).
std::vector<int> g_reported;
void Report(int code) { g_reported.push_back(code); }

void PrintFailure(char const* what, std::string const& text, int code) {
  std::fprintf(stderr, "norvcalc: %s '%s': error %d: %s\n", what, text.c_str(), code, Meaning(code));
}

class Calculator {
public:
  Calculator() { m_Exp.SetErrorFunc(&Report); }

  void SetDegree(bool degree) { m_Degree = degree; }

  /// Defines or redefines a variable. kExitUsage for a definition that is not NAME=..., and
  /// kExitFailed when its VALUE cannot be evaluated.
  int DefineVariable(std::string const& definition, bool dependent) {
    std::string name;
    std::string text;
    if (!Split(definition, name, text)) {
      std::fprintf(stderr, "norvcalc: '%s' is not NAME=%s\n", definition.c_str(),
                   dependent ? "EXPR" : "VALUE");
      return kExitUsage;
    }
    double value = 0.0;
    if (!dependent) {
      // Dependent variables may name variables still to come: bring them up to date as far
      // as they go, and leave failures to the evaluations that follow.
      SetAngleMode();
      m_Exp.UpdateSlaveVar();
      int const code = Evaluate(text, &value);
      if (code != 0) {
        PrintFailure("value", text, code);
        return kExitFailed;
      }
    }
    Store(name, dependent ? text : std::string(), value);
    return kExitOk;
  }

  /// Evaluates and prints one expression; false on failure.
  bool Calculate(std::string const& text) {
    if (!Refresh()) return false;
    double value = 0.0;
    int const code = Evaluate(text, &value);
    if (code != 0) {
      PrintFailure("expression", text, code);
      return false;
    }
    std::printf("%.15g\n", value);
    std::fflush(stdout);
    return true;
  }

  /// Decides and prints one condition; false when an evaluation inside it failed.
  bool Decide(std::string const& condition) {
    if (!Refresh()) return false;
    g_reported.clear();
    bool const answer = m_Exp.IsBoolTrue(condition.c_str());
    std::printf("%s\n", answer ? "true" : "false");
    std::fflush(stdout);
    for (int code : g_reported) PrintFailure("condition", condition, code);
    return g_reported.empty();
  }

private:
  static bool Split(std::string const& definition, std::string& name, std::string& text) {
    std::size_t const equal = definition.find('=');
    if (equal == std::string::npos || equal == 0) return false;
    name = definition.substr(0, equal);
    text = definition.substr(equal + 1);
    return true;
  }

  int Evaluate(std::string const& text, double* value) {
    return m_Degree ? m_Exp.exprCalExpByDegree(text.c_str(), value)
                    : m_Exp.exprCalExpByRadian(text.c_str(), value);
  }

  /// The evaluator sets its angle mode as part of an evaluation; a trivial one sets it for the
  /// dependent variables.
  void SetAngleMode() {
    double unused = 0.0;
    Evaluate("0", &unused);
  }

  /// Recomputes the dependent variables in the current angle mode.
  bool Refresh() {
    SetAngleMode();
    g_reported.clear();
    if (m_Exp.UpdateSlaveVar()) return true;
    int const cause = g_reported.empty() ? 0 : g_reported.back();
    std::fprintf(stderr, "norvcalc: error 4: %s (its expression failed with error %d: %s)\n",
                 Meaning(4), cause, Meaning(cause));
    return false;
  }

  void Store(std::string const& name, std::string const& exp, double value) {
    CExp::_table const record{exp.empty() ? 'v' : 'd', name, exp, value};
    for (int i = 1; i <= m_Exp.GetVarCount(); ++i) {
      CExp::_table const* existing = nullptr;
      m_Exp.GetValIndex(i, existing);
      if (existing->name == name) {
        m_Exp.SetValIndex(i, &record);
        return;
      }
    }
    m_Exp.AddValueTable(record.type, name.c_str(), exp.c_str(), value, true);
  }

  CExp m_Exp;
  bool m_Degree = true;
};

/// Reads one expression a line; with a terminal, prompts before each.
bool RunLoop(Calculator& calculator) {
  bool const interactive = NORVCALC_ISATTY(NORVCALC_FILENO(stdin)) != 0;
  bool allOk = true;
  std::string line;
  for (;;) {
    if (interactive) {
      std::fputs("> ", stdout);
      std::fflush(stdout);
    }
    if (!std::getline(std::cin, line)) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (!calculator.Calculate(line)) allOk = false;
  }
  if (interactive) std::fputs("\n", stdout);
  return allOk;
}

bool IsHelp(std::string const& arg) { return arg == "--help" || arg == "-h"; }

}  // namespace

int main(int argc, char** argv) {
  Calculator calculator;
  bool allOk = true;
  bool evaluated = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string const arg = argv[i];
    if (!optionsEnded && arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
      bool const takesValue = arg == "--var" || arg == "--def" || arg == "--if";
      if (takesValue && i + 1 >= argc) {
        std::fprintf(stderr, "norvcalc: %s needs a value (see --help)\n", arg.c_str());
        return kExitUsage;
      }
      if (arg == "--deg" || arg == "--rad") {
        calculator.SetDegree(arg == "--deg");
      } else if (arg == "--var" || arg == "--def") {
        int const status = calculator.DefineVariable(argv[++i], arg == "--def");
        if (status != kExitOk) return status;
      } else if (arg == "--if") {
        allOk = calculator.Decide(argv[++i]) && allOk;
        evaluated = true;
      } else if (IsHelp(arg)) {
        std::fputs(kHelp, stdout);
        return kExitOk;
      } else {
        std::fprintf(stderr, "norvcalc: unknown option %s (see --help)\n", arg.c_str());
        return kExitUsage;
      }
      continue;
    }
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && IsHelp(arg)) {
      std::fputs(kHelp, stdout);
      return kExitOk;
    }
    allOk = calculator.Calculate(arg) && allOk;
    evaluated = true;
  }
  if (!evaluated) allOk = RunLoop(calculator);
  return allOk ? kExitOk : kExitFailed;
}
