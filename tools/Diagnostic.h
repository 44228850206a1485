// Error reports of norvcalc on standard error: where the text came from, what failed, and the
// text with a caret under the failing place.

#ifndef NORVCALC_DIAGNOSTIC_H
#define NORVCALC_DIAGNOSTIC_H

#include <cstddef>
#include <string>
#include <string_view>

namespace norvcalc {

/// Exit statuses: everything succeeded, an evaluation failed (or the answers could not be
/// written), the command line is wrong (or an input cannot be read).
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

/// Where a line came from: `source` is a file name, "<stdin>", or empty for the command line
/// and the prompt (which carry no line number).
struct Origin {
  std::string source;
  long line = 0;
};

/// No place in the text to point at.
constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

/// Length of the token of the evaluator's language that begins at `offset`: one character for
/// an operator, else the run up to the next operator or blank (with the sign of an exponent).
std::size_t TokenLength(std::string_view text, std::size_t offset);

/// The token of the evaluator's language that begins at `offset`, quoted, for a message: a
/// one-character operator or the run up to the next delimiter, cut when long; "the end of the
/// text" at the end.
std::string TokenAt(std::string_view text, std::size_t offset);

/// Prints «norvcalc: [source:line: ]message» and, when `offset` is a place in `text`, the
/// text (cut around the place when long) with a caret under the place. Control characters,
/// which would move the cursor or colour the terminal, are shown as "?".
void Report(Origin const& origin, std::string const& message, std::string_view text,
            std::size_t offset);

/// Reports a line over kMaxLineBytes, shown from its start, with `rest` after the message.
void ReportLongLine(Origin const& origin, std::string_view line, char const* rest);

/// Writes out the answers printed so far. When they cannot be written (a full disk, a closed
/// pipe), reports it and ends the tool at once with kExitFailed: no later answer could be
/// written either.
void FlushAnswers();

}  // namespace norvcalc

#endif
