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

// The help, in two parts around the table of failure codes.
char const kHelpHead[] =
    "Usage: norvcalc [OPTION | EXPR]...\n"
    "Evaluate arithmetic expressions and print their values, one a line.\n"
    "\n"
    "Options and expressions are taken in the order given; an option holds for what follows it.\n"
    "  --deg              angles of sin, cos, tan, asin, acos, atan in degrees (the default)\n"
    "  --rad              angles in radians\n"
    "  --var NAME=VALUE   define a variable; VALUE may be an expression. A failing VALUE is\n"
    "                     reported and leaves the variable as it was (undefined if new)\n"
    "  --def NAME=EXPR    define a dependent variable, recomputed before each evaluation\n"
    "  --if CONDITION     decide a condition such as 'a>b&c<=d' and print true or false\n"
    "  --                 what follows is an expression even if it begins with '-'\n"
    "  -h, --help         print this help\n"
    "NAME (blanks around it are dropped) begins with an ASCII letter or a byte of 128 or more,\n"
    "holds none of + - * / % ^ = ( ) , nor a blank, has at most 79 characters and is not the\n"
    "name of a function in any letter case.\n"
    "\n"
    "With no expression and no condition, one expression a line is read from standard input:\n"
    "with a prompt when it is a terminal (end with Ctrl-D), as a filter otherwise. Empty and\n"
    "blank lines are skipped. A line NAME=EXPR assigns to the variable NAME when it exists.\n"
    "\n"
    "Expressions: + - * / % ^ (left associative), one sign before an operand, parentheses,\n"
    "numbers such as 2, 1.5, .5, variables, and the functions acos asin atan ceil cos cosh exp\n"
    "fabs floor log log10 sin sinh sqrt tan tanh sign (max(x, 0)) abs and pi().\n"
    "Beware: 1e-5 is 1e minus 5, that is -4 (there is no exponent notation), and text after\n"
    "the last operand the grammar uses is ignored: '2 3' is 2, '1+2)' is 3.\n"
    "Conditions: one comparison (<, <=, >, >=, =) or two joined by & (and) or | (or); an\n"
    "expression alone is true when positive; = <= >= accept a difference below 1e-5.\n"
    "\n"
    "A failure prints the expression, its code and what the code means on standard error:\n";

char const kHelpTail[] =
    "Exit status: 0 when everything succeeded, 1 when an evaluation failed, 2 for a bad\n"
    "command line.\n";

struct CodeMeaning {
  int code;
  char const* meaning;
};

// The one list of failure codes, printed by the help and by every failure.
constexpr CodeMeaning kMeanings[] = {
    {1, "empty expression"},
    {2,
     "syntax error: an unreadable token or undefined name, a missing operand, a wrong number "
     "of arguments, nesting too deep, or a condition too long (over 127 characters, or a "
     "side of & or | over 63)"},
    {3, "missing '(' or ')', or an unreadable token after ')'"},
    {4, "recomputing a dependent variable failed"},
    {5, "tan of +-90 or +-270 degrees (+-pi/2 or +-3pi/2 radians)"},
    {6, "asin or acos of a value within 1e-10 of -1 or 1, or beyond"},
    {7, "sqrt of a value below -1e-10"},
    {8, "log or log10 of a value below 1e-10"},
    {9, "divisor below 1e-8 in magnitude"},
    {10,
     "power of a zero base with a negative exponent, or of a negative base with a "
     "non-integer exponent"},
};

char const* Meaning(int code) {
  for (CodeMeaning const& entry : kMeanings) {
    if (entry.code == code) return entry.meaning;
  }
  return "unknown failure";
}

/// Prints `text` after `indent` blanks, breaking it between words so that no line is wider
/// than `width`; the first line starts with `lead` in place of the blanks.
void PrintWrapped(std::string const& lead, std::size_t indent, std::string const& text,
                  std::size_t width) {
  std::string line = lead;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string const word = text.substr(start, end - start);
    if (line.size() > indent && line.size() + 1 + word.size() > width) {
      std::printf("%s\n", line.c_str());
      line.assign(indent, ' ');
    } else if (line.size() > indent) {
      line += ' ';
    }
    line += word;
    start = end + 1;
  }
  std::printf("%s\n", line.c_str());
}

void PrintHelp() {
  std::fputs(kHelpHead, stdout);
  constexpr std::size_t kIndent = 6;
  for (CodeMeaning const& entry : kMeanings) {
    std::string const number = std::to_string(entry.code);
    std::string const lead = std::string(4 - number.size(), ' ') + number + "  ";
    PrintWrapped(lead, kIndent, entry.meaning, 79);
  }
  std::fputs(kHelpTail, stdout);
}

/// Codes the evaluator reported during the current step (the callback takes no context).
std::vector<int> g_reported;
void Report(int code) { g_reported.push_back(code); }

void PrintFailure(char const* what, std::string const& text, int code) {
  std::fprintf(stderr, "norvcalc: %s '%s': error %d: %s\n", what, text.c_str(), code,
               Meaning(code));
}

std::string TrimBlanks(std::string const& text) {
  std::size_t const first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  std::size_t const last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringAsciiCase(std::string const& a, std::string const& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

/// The evaluator reads a name as a run from a letter (or a byte of 128 or more) up to the next
/// operator, blank or carriage return, and keeps at most 79 of its characters.
constexpr std::size_t kMaxNameLength = 79;
char const kNameEnders[] = "+-*/%^=(), \t\r";

bool StartsName(char c) {
  unsigned char const byte = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || byte >= 128;
}

/// Why recomputing the dependent variables failed: the first one that fails, and its own code.
struct DependentFailure {
  std::string name;
  std::string exp;
  int code = 0;
};

class Calculator {
public:
  Calculator() { m_Exp.SetErrorFunc(&Report); }

  void SetDegree(bool degree) { m_Degree = degree; }

  /// Defines or redefines a variable. kExitUsage for a definition that is not NAME=... with a
  /// name expressions can reach, and kExitFailed when its VALUE cannot be evaluated (the
  /// variable is then left as it was).
  int DefineVariable(std::string const& definition, bool dependent) {
    std::string name;
    std::string text;
    if (!Split(definition, name, text)) {
      std::fprintf(stderr, "norvcalc: '%s' is not NAME=%s (see --help)\n", definition.c_str(),
                   dependent ? "EXPR" : "VALUE");
      return kExitUsage;
    }
    if (char const* fault = NameFault(name)) {
      std::fprintf(stderr, "norvcalc: bad variable name '%s': %s (see --help)\n", name.c_str(),
                   fault);
      return kExitUsage;
    }
    if (dependent) return DefineDependent(name, text);
    // Dependent variables may name variables still to come: bring them up to date as far as
    // they go, and leave failures to the evaluations that follow.
    SetAngleMode();
    m_Exp.UpdateSlaveVar();
    double value = 0.0;
    int const code = Evaluate(text, &value);
    if (code != 0) {
      PrintVariableFailure(name, text, code);
      return kExitFailed;
    }
    Store(name, std::string(), value);
    return kExitOk;
  }

  /// Evaluates and prints one expression; false on failure.
  bool Calculate(std::string const& text) {
    if (!Refresh("expression", text)) return false;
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
    if (!Refresh("condition", condition)) return false;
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
    if (equal == std::string::npos) return false;
    name = TrimBlanks(definition.substr(0, equal));
    text = definition.substr(equal + 1);
    return !name.empty();
  }

  /// Why no expression could reach a variable of this name, or null when one can.
  char const* NameFault(std::string const& name) {
    if (!StartsName(name[0])) return "it must begin with an ASCII letter or a byte of 128 or more";
    if (name.find_first_of(kNameEnders) != std::string::npos) {
      return "it holds an operator or a blank, which would end it";
    }
    if (name.size() > kMaxNameLength) return "it is longer than 79 characters";
    if (IsFunctionName(name)) return "it is the name of a function, which hides it";
    return nullptr;
  }

  /// Function names ignore letter case, and a function hides a variable of its name.
  bool IsFunctionName(std::string const& name) {
    for (int i = 1;; ++i) {
      CExp::Function* function = nullptr;
      m_Exp.GetFuncIndex(i, function);
      if (function == nullptr) return false;
      if (EqualIgnoringAsciiCase(function->name, name)) return true;
    }
  }

  /// An empty EXPR would make an independent variable of value 0, so it is refused like a
  /// failing VALUE.
  int DefineDependent(std::string const& name, std::string const& exp) {
    if (exp.empty()) {
      PrintVariableFailure(name, exp, 1);
      return kExitFailed;
    }
    Store(name, exp, 0.0);
    return kExitOk;
  }

  static void PrintVariableFailure(std::string const& name, std::string const& text, int code) {
    std::fprintf(stderr, "norvcalc: variable '%s' not set: '%s': error %d: %s\n", name.c_str(),
                 text.c_str(), code, Meaning(code));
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

  /// Recomputes the dependent variables in the current angle mode before `what` `text` is
  /// evaluated; on failure reports which one failed, and why, and returns false.
  bool Refresh(char const* what, std::string const& text) {
    SetAngleMode();
    g_reported.clear();
    if (m_Exp.UpdateSlaveVar()) return true;
    DependentFailure failure = FindFailingDependent();
    if (failure.code == 0 && !g_reported.empty()) failure.code = g_reported.back();
    PrintDependentFailure(what, text, failure);
    return false;
  }

  static void PrintDependentFailure(char const* what, std::string const& text,
                                    DependentFailure const& failure) {
    std::fprintf(stderr, "norvcalc: %s '%s': error 4: %s", what, text.c_str(), Meaning(4));
    if (!failure.name.empty()) {
      std::fprintf(stderr, ": '%s' = '%s'", failure.name.c_str(), failure.exp.c_str());
    }
    if (failure.code != 0) {
      std::fprintf(stderr, " gave error %d: %s", failure.code, Meaning(failure.code));
    }
    std::fputc('\n', stderr);
  }

  /// The evaluator reports only that some dependent variable failed: evaluating them again in
  /// table order, as it does, finds the first that fails. A copy does the work so that this
  /// evaluator's state stays as the failure left it.
  DependentFailure FindFailingDependent() {
    CExp probe(m_Exp);
    DependentFailure failure;
    for (int i = 1; i <= probe.GetVarCount() && failure.code == 0; ++i) {
      CExp::_table const* record = nullptr;
      probe.GetValIndex(i, record);
      if (record == nullptr || record->exp.empty()) continue;
      double unused = 0.0;
      int const code = probe.CalExp(record->exp.c_str(), &unused);
      if (code != 0) failure = DependentFailure{record->name, record->exp, code};
    }
    return failure;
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

bool IsBlankLine(std::string const& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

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
    if (IsBlankLine(line)) continue;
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
        if (status == kExitUsage) return status;
        allOk = status == kExitOk && allOk;
      } else if (arg == "--if") {
        allOk = calculator.Decide(argv[++i]) && allOk;
        evaluated = true;
      } else if (IsHelp(arg)) {
        PrintHelp();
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
      PrintHelp();
      return kExitOk;
    }
    allOk = calculator.Calculate(arg) && allOk;
    evaluated = true;
  }
  if (!evaluated) allOk = RunLoop(calculator) && allOk;
  return allOk ? kExitOk : kExitFailed;
}
