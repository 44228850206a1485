#include "Help.h"

#include <norvmath/CExp.h>

#include <cstdio>
#include <string>

namespace norvcalc {

namespace {

char const kUsage[] =
    "Usage: norvcalc [OPTION | EXPR]...\n"
    "Evaluate arithmetic expressions and conditions and print their values, one a line.\n"
    "\n"
    "Options and expressions are taken in the order given; an option holds for what follows.\n"
    "  --deg             angles of sin, cos, tan, asin, acos, atan in degrees (the default)\n"
    "  --rad             angles in radians\n"
    "  --strict          strict reading (the default, see Reading)\n"
    "  --lenient         the evaluator's lenient reading (see Reading)\n"
    "  --digits N        print values with N significant digits, 1 to 17 (default 15)\n"
    "  --var NAME=EXPR   assign EXPR to the variable NAME, created when new; prints nothing\n"
    "  --def NAME=EXPR   define NAME as a dependent variable (as NAME:=EXPR)\n"
    "  --if CONDITION    decide a condition such as 'a>b&c<=d' and print true or false\n"
    "  -f FILE           run the lines of FILE ('-' for standard input)\n"
    "  --                what follows is an expression even if it begins with '-'\n"
    "  -h, --help        print this help\n"
    "\n"
    "Lines. An EXPR argument, a line of a file or of standard input and a line typed at the\n"
    "prompt are read alike: ';' separates statements, '#' starts a comment that runs to the\n"
    "end of the line, and blank statements are skipped. A statement is one of\n"
    "  EXPR              evaluate EXPR and print its value\n"
    "  NAME=EXPR         assign the value of EXPR to NAME (created when new) and print it\n"
    "  NAME:=EXPR        define NAME as a dependent variable; prints nothing\n"
    "A dependent variable is recomputed from its definition whenever a statement or a\n"
    "condition reads it, after the dependent variables it reads, whatever order they were\n"
    "defined in. A definition that would make a cycle is refused, and so is an assignment to\n"
    "a dependent variable. The variables pi (3.14159265358979) and e (2.71828182845905) are\n"
    "predefined; they may be assigned. NAME begins with an ASCII letter or a byte of 128 or\n"
    "more, holds no blank and none of + - * / % ^ = ( ) , ; # : < > & |, has at most 79\n"
    "characters, and is not the name of a function in any letter case.\n"
    "\n"
    "With no EXPR, no condition and no -f, lines are read from standard input: as a filter,\n"
    "or with a prompt when it is a terminal. At the prompt the arrow keys edit the line and\n"
    "recall the history, kept in $XDG_STATE_HOME/norvcalc/history (else\n"
    "~/.local/state/norvcalc/history), when norvcalc is built with libedit; and a line may\n"
    "be a command:\n";

char const kPromptCommands[] =
    "  help              print this help\n"
    "  vars              the variables: name, value and the definition of a dependent one\n"
    "  deg, rad          angles in degrees, in radians\n"
    "  digits N          print values with N significant digits, 1 to 17\n"
    "  quit              end the session (so does the end of input, Ctrl-D)\n";

char const kLanguage[] =
    "\n"
    "Expressions: + - * / % ^ (left associative: 2^3^2 is 64), one sign before an operand\n"
    "(binding tighter than ^: -2^2 is 4), parentheses, numbers, variables and the functions\n"
    "acos asin atan ceil cos cosh exp fabs floor log log10 sin sinh sqrt tan tanh abs and\n"
    "sign (the ramp max(x, 0)). Function names ignore letter case, variable names do not.\n"
    "Conditions: one comparison, or two joined by & (and) or | (or), the right one decided\n"
    "only when the left does not decide; a comparison is an expression (true when positive)\n"
    "or two around one of < <= > >= = (== is =); < and > are strict, <= >= = accept a\n"
    "difference below 1e-5. A condition holds at most 127 characters, each side of & or |\n"
    "at most 63. true or false is printed only when every side it evaluated succeeded.\n"
    "\n"
    "Reading. Strict (the default): a number is decimal as in C (2, 1.5, .5, 1e-3, 2.5E+4);\n"
    "the whole text must be one expression, so text after it is an error ('1,5', '2 3',\n"
    "'3mm', '0x10', '1+2)'), and so is a name or number over 79 characters; a condition with\n"
    "a second & or |, with a second comparison operator ('a>3<1') or with <> is an error.\n"
    "Lenient (--lenient), the evaluator's documented reading: evaluation stops after the\n"
    "last operand the grammar uses ('2 3' is 2, '1+2)' is 3); a number token runs up to the\n"
    "next operator or blank and is read as C's atof reads it (so '3mm' is 3, '0x10' is 16,\n"
    "'1e5' is 100000, and '1e-5' is 1e minus 5, that is -4); a longer token than 79 is cut;\n"
    "in a condition <> reads as <, and a text after a second & or | or a second operator is\n"
    "read as described by the evaluator's documentation.\n"
    "\n"
    "A failure prints, on standard error, the code and its meaning, the token it failed at\n"
    "and the text with a caret under it, with FILE:LINE: (or <stdin>:LINE:) in front for a\n"
    "file or a filter; nothing is printed on standard output for it. A result that is not a\n"
    "finite number (overflow, NaN) is a failure. The codes of the evaluator:\n";

char const kExitStatus[] =
    "Exit status: 0 when everything succeeded, 1 when a statement or a condition failed, 2\n"
    "for a bad command line or a FILE that cannot be read. At the prompt: 1 when the last\n"
    "line failed, else 0.\n";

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

}  // namespace

void PrintHelp() {
  std::fputs(kUsage, stdout);
  std::fputs(kPromptCommands, stdout);
  std::fputs(kLanguage, stdout);
  constexpr std::size_t kIndent = 6;
  for (int code = 1; code <= 10; ++code) {
    std::string const number = std::to_string(code);
    std::string const lead = std::string(4 - number.size(), ' ') + number + "  ";
    PrintWrapped(lead, kIndent, CExp::GetErrorText(code), 79);
  }
  std::fputs(kExitStatus, stdout);
}

void PrintPromptHelp() {
  std::fputs(
      "Type an expression, NAME=EXPR or NAME:=EXPR (';' between several, '#' for a\n"
      "comment), or a command:\n",
      stdout);
  std::fputs(kPromptCommands, stdout);
  std::fputs("norvcalc --help tells the whole language.\n", stdout);
}

}  // namespace norvcalc
