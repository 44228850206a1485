/*
 * Prints the help texts of the tool: the full help, the version line and the short list of prompt
 * commands. The wording sits in constant tables of two kinds, lists of entries and plain
 * paragraphs, which two templates walk and pass to PrintWrapped, where lines are broken to width.
 * Two lists are not typed here but fetched while printing: the tool's functions from ToolFunctions
 * and the error meanings from CExp::GetErrorText. No state is kept between calls, and the output
 * goes to standard output in the order of the calls, so that order is the layout of the help.
 */
#include "Help.h"

#include "Functions.h"
#include "Text.h"

#include <norvmath/CExp.h>
#include <norvmath/Version.h>

#include <cstdio>
#include <string>

namespace norvcalc {

namespace {

// Counted in bytes, not in columns: a character such as é takes two bytes in UTF-8, so a line
// holding one may break a little early, never late.
constexpr std::size_t kWidth = 79;

// The paragraph in kLines spells this number out in digits. Changing kMaxLineBytes stops the build
// here until both that text and this check are updated.
static_assert(kMaxLineBytes == 1048576, "the help states the longest line");

/// One entry of a list: what is typed, and what it does.
struct Entry {
  // At most 16 characters: PrintEntries puts two blanks before it and pads to 19, so 16 leaves one
  // blank before the text and a longer one would touch it or be cut.
  char const* lead;
  char const* text;
};

// Numbers and defaults quoted in these entries are plain text that nothing here checks against the
// option handling, so a change there has to be repeated by hand.
constexpr Entry kOptions[] = {
    {"--deg", "angles of sin, cos, tan, asin, acos, atan in degrees (the default)"},
    {"--rad", "angles in radians"},
    {"--strict", "the strict reading (the default), see Reading"},
    {"--lenient", "the evaluator's lenient, documented reading, see Reading"},
    {"--digits N", "print values with N significant digits, 1 to 17 (default 15)"},
    {"--var NAME=EXPR", "assign the value of EXPR to NAME, created when new; print nothing"},
    {"--def NAME=EXPR", "define NAME as a dependent variable (as NAME:=EXPR)"},
    {"--if CONDITION", "decide a condition such as 'a>b&c<=d' and print true or false"},
    {"-f FILE", "run the lines of FILE ('-' for standard input)"},
    {"--", "what follows is an expression even if it begins with '-'"},
    {"-h, --help", "print this help"},
    {"--version", "print the version of norvcalc and of the norvmath library"},
};

constexpr Entry kStatements[] = {
    {"EXPR", "evaluate EXPR and print its value"},
    {"NAME=EXPR", "assign the value of EXPR to NAME (created when new) and print it"},
    {"NAME:=EXPR", "define NAME as a dependent variable; print nothing"},
};

// Printed by both PrintHelp and PrintPromptHelp, so an edit here shows in the full help and at the
// prompt.
constexpr Entry kCommands[] = {
    {"help", "the commands of the prompt"},
    {"vars", "the variables: name, value and the definition of a dependent one"},
    {"deg, rad", "angles in degrees, in radians"},
    {"digits N", "print values with N significant digits, 1 to 17"},
    {"quit",
     "end the session (so does Ctrl-D on an empty line, the end of input); Ctrl-C "
     "drops the line being typed and keeps the session"},
};

// The last sentence ends in a colon and introduces kStatements, which PrintHelp prints right after
// it.
char const* const kLines[] = {
    "Lines. An EXPR argument, a line of a file or of standard input and a line typed at the "
    "prompt are read alike: ';' separates statements, '#' starts a comment that runs to the "
    "end of the line, and blank statements, empty arguments and blank lines are skipped. A "
    "line holds at most 1048576 bytes: a longer one is refused as it is read, and the rest of "
    "its file or input is not read. A statement is one of:",
};

// Each comma ends a paragraph, while adjacent literals without one are joined as they stand, so a
// piece must carry its own blank at the seam. An empty string prints as a blank line between
// paragraphs.
char const* const kVariables[] = {
    "A dependent variable is recomputed from its definition whenever a statement or a "
    "condition reads it, after the dependent variables it reads, whatever order they were "
    "defined in. A definition that would make a cycle is refused, and so is an assignment to "
    "a dependent variable. The variables pi (3.14159265358979) and e (2.71828182845905) are "
    "predefined and may be assigned; pi() is the evaluator's function, 3.14159265358979 "
    "whatever the variable holds. NAME begins with "
    "an ASCII letter or a byte of 128 or more, holds no blank and none of "
    "+ - * / % ^ = ( ) , ; # : < > & |, has at most 79 characters, and is not the name of a "
    "function in any letter case.",
    "",
    "With no EXPR, no --if and no -f, lines are read from standard input: as a filter, or "
    "with a prompt when it is a terminal. At the prompt the arrow keys edit the line and "
    "recall the history, kept in $XDG_STATE_HOME/norvcalc/history (else "
    "~/.local/state/norvcalc/history), when norvcalc is built with libedit; and a line may be "
    "a command:",
};

// The error numbers quoted in these paragraphs are typed by hand, unlike the table of codes, which
// is built at run time; renumbering the evaluator's errors means editing them.
char const* const kLanguage[] = {
    "Expressions: + - * / % ^ (left associative: 2^3^2 is 64 when read leniently), one sign "
    "before an operand (binding tighter than ^: -2^2 is 4 when read leniently), parentheses, "
    "numbers, variables and the functions "
    "acos asin atan ceil cos cosh exp fabs floor log log10 sin sinh sqrt tan tanh abs and "
    "sign (the ramp max(x, 0)), pi(), and the functions of norvcalc below. Function names "
    "ignore letter case, variable names do not. A function of norvcalc whose result is not a "
    "finite number (ln(0), acosh(0)) makes the statement fail.",
    "",
    "Conditions: one comparison, or two joined by & (and) or | (or), the right one decided "
    "only when the left does not decide; a comparison is an expression (true when positive) "
    "or two around one of < <= > >= = (== is =); < and > are strict, <= >= = accept a "
    "difference below 1e-5. A condition holds at most 127 characters, each side of & or | at "
    "most 63. true or false is printed only when every side it evaluated succeeded with a "
    "finite value.",
    "",
    "Reading. Strict (the default): a number is a C number, decimal (2, 1.5, .5, 1e-3, "
    "2.5E+4) or hexadecimal (0x10); the whole text must be one expression, so text after it "
    "is an error ('1,5', '2 3', '3mm', '1+2)'), and so are an operand missing at the end "
    "('1+') and a name or number over 79 characters. A condition with a second & or |, a "
    "second comparison operator ('a>3<1'), <> or an empty side is an error. As calculators "
    "read them either way, '-2^2' and '2^3^2' are errors that show both readings: write "
    "(-2)^2 or -(2^2), (2^3)^2 or 2^(3^2). A number too large for a double (1e400), and a step or "
    "a "
    "result that is not finite, are error 11. The arithmetic is a calculator's: 2^2.0000001 "
    "is 4.00000027725888, acos(-1) is 180, sin(180) is 0, tan(450) is error 5. A character "
    "that is not ASCII may be part of a name (é=2), nowhere else: '2×3' and '10−4' (a Unicode "
    "minus) are errors that show the character.",
    "",
    "Lenient (--lenient), the evaluator's documented reading: evaluation stops after the last "
    "operand the grammar uses ('2 3' is 2, '1,5' is 1, '1+2)' is 3), and an operand missing "
    "at the end keeps the running value ('1+' is 1); a number token runs up to the next "
    "operator or blank and is read as C's atof reads its start ('3mm' is 3, '0x10' is 16, "
    "'1e5' is 100000, and '1e-5' is 1e minus 5, that is -4); a longer token than 79 is cut. "
    "In a condition <> reads as <, a < anywhere decides the operator before a > ('a>3<1' is "
    "a<3), and a second & or | stays in the right side ('0|a' is a number token, 0).",
};

char const* const kFailures[] = {
    "A failure prints, on standard error, the code and its meaning, the token it failed at "
    "and the text with a caret under it, with FILE:LINE: (or <stdin>:LINE:) in front for a "
    "file or a filter, and nothing on standard output. A result that is not a finite number "
    "(overflow, NaN), a result reached through a step that was not, and a line that holds a "
    "zero byte are failures. The codes of the evaluator:",
};

// The digits repeat kExitOk, kExitFailed and kExitUsage of Diagnostic.h and must change with them.
char const* const kExitStatus[] = {
    "Exit status: 0 when everything succeeded; 1 when a statement or a condition failed or a "
    "line was too long; 1 at once, with a message, when the answers cannot be written (a full "
    "disk, a closed pipe); 2 for a bad command line, or a FILE or standard input that cannot "
    "be read (reported at once, nothing after it runs). At the prompt: 1 when the last line "
    "(or an option before the session) failed, else 0.",
};

/// Prints `text` after `indent` blanks, breaking it between words so that no line is wider
/// than kWidth; the first line starts with `lead` in place of the blanks.
void PrintWrapped(std::string const& lead, std::size_t indent, std::string const& text) {
  // A line longer than `indent` already holds a word; one of exactly `indent` bytes is still
  // empty. The lead must therefore come padded to `indent`, or the blank between words goes wrong.
  std::string line = lead;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    // The last word has no blank after it and ends with the text. `start` then becomes size + 1,
    // which ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string const word = text.substr(start, end - start);
    // With 70 bytes on the line, a word of 8 still fits (70 + 1 + 8 = 79) and one of 9 moves down.
    // The first test keeps a word too wide for any line from leaving an empty line before it: it
    // is printed whole on its own line.
    if (line.size() > indent && line.size() + 1 + word.size() > kWidth) {
      std::printf("%s\n", line.c_str());
      line.assign(indent, ' ');
    } else if (line.size() > indent) {
      line += ' ';
    }
    line += word;
    start = end + 1;
  }
  // Runs for an empty text too, which is how "" in a paragraph table becomes a blank line.
  std::printf("%s\n", line.c_str());
}

// N is deduced from the array, so a paragraph added to a table is printed without a count to
// maintain.
template <std::size_t N>
void PrintParagraphs(char const* const (&paragraphs)[N]) {
  for (char const* paragraph : paragraphs) PrintWrapped("", 0, paragraph);
}

template <std::size_t N>
void PrintEntries(Entry const (&entries)[N]) {
  constexpr std::size_t kIndent = 19;
  for (Entry const& entry : entries) {
    std::string lead = std::string("  ") + entry.lead;
    // Pads a short lead and would cut a long one: "  -f FILE" has 9 characters and gets 10 blanks,
    // so the texts of all lists start in the same column.
    lead.resize(kIndent, ' ');
    PrintWrapped(lead, kIndent, entry.text);
  }
}

}  // namespace

// Three tables end in a colon and need their list next: kLines before kStatements, kVariables
// before kCommands, kFailures before the codes.
void PrintHelp() {
  // Printed as it stands, without PrintWrapped, so these lines have to be kept within 79 columns
  // by hand.
  std::fputs(
      "Usage: norvcalc [OPTION | EXPR]...\n"
      "Evaluate arithmetic expressions and conditions; print their values, one a line.\n"
      "\n"
      "Options and expressions are taken in the order given; an option holds for what\n"
      "follows it.\n",
      stdout);
  PrintEntries(kOptions);
  std::fputs("\n", stdout);
  PrintParagraphs(kLines);
  PrintEntries(kStatements);
  PrintParagraphs(kVariables);
  PrintEntries(kCommands);
  std::fputs("\n", stdout);
  PrintParagraphs(kLanguage);
  std::fputs("\nFunctions of norvcalc:\n", stdout);
  std::size_t count = 0;
  // This is the table AddToolFunctions registers from, so a function added there appears in the
  // help by itself.
  ToolFunction const* functions = ToolFunctions(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string lead = std::string("  ") + functions[i].name + "(x)";
    // Room for names of five characters: "  log1p(x)" takes 10 and leaves one blank. A longer name
    // needs a wider column, here and in the indent of the next line.
    lead.resize(11, ' ');
    PrintWrapped(lead, 11, functions[i].meaning);
  }
  std::fputs("\n", stdout);
  PrintParagraphs(kFailures);
  constexpr std::size_t kIndent = 6;
  // kNotFinite is the last code listed; one numbered above it would need a new bound here.
  for (int code = 1; code <= CExp::kNotFinite; ++code) {
    std::string const number = std::to_string(code);
    // Right-aligns the number in four columns and adds two blanks, which makes exactly kIndent: 3
    // + 1 + 2 for code 7, 2 + 2 + 2 for code 10.
    PrintWrapped(std::string(4 - number.size(), ' ') + number + "  ", kIndent,
                 CExp::GetErrorText(code));
  }
  PrintParagraphs(kExitStatus);
}

// The version is the one in the library headers the tool was built with.
void PrintVersion() { std::printf("norvcalc (norvmath) %s\n", NORVMATH_VERSION_STRING); }

void PrintPromptHelp() {
  PrintWrapped("", 0,
               "Type an expression, NAME=EXPR or NAME:=EXPR (';' between several, '#' before "
               "a comment), or a command:");
  PrintEntries(kCommands);
  std::fputs("norvcalc --help describes the whole language.\n", stdout);
}

}  // namespace norvcalc
