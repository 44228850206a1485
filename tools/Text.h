// Reading the text of a norvcalc line: names and numbers as the evaluator cuts them, the forms
// the tool gives a meaning of its own (assignment, definition, several expressions on a line,
// comments) and the condition forms the evaluator's condition grammar can express.

#ifndef NORVCALC_TEXT_H
#define NORVCALC_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace norvcalc {

/// The evaluator keeps at most 79 characters of a name.
constexpr std::size_t kMaxNameLength = 79;

/// Longest line or argument norvcalc evaluates, in bytes: a longer one is refused (when read,
/// before it is held whole). Far below the evaluator's bound on a text (the byte offsets of
/// its failures are `int`).
constexpr std::size_t kMaxLineBytes = 1u << 20;

/// `a` and `b` are equal but for the letter case of ASCII letters (as function names match).
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

/// A name begins with an ASCII letter or a byte of 128 or more (so UTF-8 text may name things).
bool StartsName(char c);
/// A run of the evaluator ends at an operator, a blank or a carriage return; the tool also ends
/// names at the characters it reads itself (; # : and the condition characters < = > & |).
bool EndsName(char c);

/// Why no line could reach a variable of this name, or null when one can. `isFunction` tells
/// whether a function of that name (in any letter case) exists, which would hide the variable.
char const* NameFault(std::string_view name, bool isFunction);

/// The names a text reads, each once, in order of first appearance (numbers such as «2x» are
/// skipped, as the evaluator reads them as one number token).
std::vector<std::string> NamesIn(std::string_view text);

/// The text without blanks (spaces and tabs) at either end.
std::string_view TrimBlanks(std::string_view text);

/// One piece of a line: its text and its byte offset in the line.
struct Piece {
  std::string_view text;
  std::size_t offset;
};

/// The expressions of a line: the text before "#" cut at every ";"; pieces made of blanks only
/// are left out.
std::vector<Piece> SplitLine(std::string_view line);

/// What a piece asks for: an expression, an assignment «NAME = EXPR» or a definition of a
/// dependent variable «NAME := EXPR». `name` and `expr` point into the piece; `exprOffset` is
/// where `expr` begins in it.
struct Statement {
  enum Kind { kExpression, kAssignment, kDefinition } kind = kExpression;
  std::string_view name;
  std::string_view expr;
  std::size_t exprOffset = 0;
};

/// Gives each call of the function `name` in `text` (the name in any letter case, as a name
/// token, followed by blanks and "(") the name `replacement`, of the same length.
void RenameCalls(std::string& text, std::string_view name, std::string_view replacement);

/// A note on a non-ASCII character of `token` that the user may have meant as an operator
/// («'×' (U+00D7) is not an operator: write *») or that cannot be in a number; empty when
/// there is none.
std::string ForeignCharacterNote(std::string_view token);

/// Reads the form of a piece: a piece that holds ":=" is a definition of what stands before it;
/// one that begins with a name followed by "=" (not "==") an assignment; anything else an
/// expression.
Statement ReadStatement(std::string_view piece);

/// Why the condition grammar cannot express `cond`, with the offset of the offending part, or
/// an empty reason when it can. `grammar` false checks only the length limits, which hold in
/// every reading.
struct ConditionFault {
  std::string reason;
  std::size_t offset = 0;
};
ConditionFault CheckCondition(std::string_view cond, bool grammar);

}  // namespace norvcalc

#endif
