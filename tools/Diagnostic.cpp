/*
 * Writes failures to standard error with the offending text and a caret under the place, and
 * flushes the answers on standard output. Callers give byte offsets, while widths and caret
 * columns are counted in UTF-8 characters, so accented text still lines up. TokenLength and
 * TokenAt cut out the token that a message names.
 */
#include "Diagnostic.h"

#include "Text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace norvcalc {

namespace {

/// The widest text shown under a message, in characters; a longer one is cut around the place.
constexpr std::size_t kShownWidth = 72;
// Characters kept before the place when a long text is cut, so that the user sees what leads up to
// it.
constexpr std::size_t kShownBefore = 30;
constexpr std::size_t kMaxTokenShown = 24;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

/// Characters (UTF-8 sequences) in `text`.
std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += IsContinuationByte(c) ? 0 : 1;
  return count;
}

/// Advances `pos` by up to `count` characters.
std::size_t AdvanceChars(std::string_view text, std::size_t pos, std::size_t count) {
  while (pos < text.size() && count > 0) {
    ++pos;
    while (pos < text.size() && IsContinuationByte(text[pos])) ++pos;
    --count;
  }
  return pos;
}

/// Control characters would move the cursor or colour the terminal: they are shown as "?".
std::string Printable(std::string_view text) {
  // One byte is replaced by one "?", so the caret's column still fits.
  std::string shown(text);
  for (char& c : shown) {
    unsigned char const byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return shown;
}

}  // namespace

std::size_t TokenLength(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return 0;
  // strchr also finds the terminating zero, so a zero byte ends a token as well.
  auto const ends = [](char c) { return std::strchr("+-*/%^=(),<>&|;#: \t\r", c) != nullptr; };
  if (ends(text[offset])) return 1;
  // In a hexadecimal number "e" is a digit, not an exponent: "0x1e+3" gives the token "0x1e",
  // while "1e-9" is taken whole.
  bool const hex = text.substr(offset, 2) == "0x" || text.substr(offset, 2) == "0X";
  bool const number = !hex && ((text[offset] >= '0' && text[offset] <= '9') || text[offset] == '.');
  std::size_t i = offset + 1;
  for (; i < text.size(); ++i) {
    // The sign of an exponent belongs to a number (1e-9).
    bool const exponentSign =
        number && (text[i] == '+' || text[i] == '-') && (text[i - 1] == 'e' || text[i - 1] == 'E');
    if (ends(text[i]) && !exponentSign) break;
  }
  return i - offset;
}

std::string TokenAt(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return "the end of the text";
  std::size_t const length = TokenLength(text, offset);
  std::string_view token = text.substr(offset, length);
  bool const cut = CharCount(token) > kMaxTokenShown;
  if (cut) token = token.substr(0, AdvanceChars(token, 0, kMaxTokenShown));
  return "'" + Printable(token) + (cut ? "...'" : "'");
}

void Report(Origin const& origin, std::string const& message, std::string_view text,
            std::size_t offset) {
  std::string head = "norvcalc: ";
  if (!origin.source.empty()) head += origin.source + ":" + std::to_string(origin.line) + ": ";
  std::fprintf(stderr, "%s%s\n", head.c_str(), Printable(message).c_str());
  if (offset == kNoOffset || offset > text.size()) return;
  std::size_t start = 0;
  std::size_t end = text.size();
  std::size_t const total = CharCount(text);
  if (total > kShownWidth) {
    // kShownBefore characters before the place when there are so many, and a full width.
    std::size_t const before = CharCount(text.substr(0, offset));
    // In a text of 200 characters with the place after 100, 70 are skipped; with the place after
    // 190, the limit of 128 keeps the last 72 in view.
    std::size_t const skipped =
        std::min(before > kShownBefore ? before - kShownBefore : 0, total - kShownWidth);
    start = AdvanceChars(text, 0, skipped);
    end = AdvanceChars(text, start, kShownWidth);
  }
  std::string const lead = start > 0 ? "..." : "";
  std::string const tail = end < text.size() ? "..." : "";
  // The leading "..." shifts the caret by 3, so a place with 30 characters shown before it gets
  // column 33.
  std::size_t const column = lead.size() + CharCount(text.substr(start, offset - start));
  std::fprintf(stderr, "  %s%s%s\n  %s^\n", lead.c_str(),
               Printable(text.substr(start, end - start)).c_str(), tail.c_str(),
               std::string(column, ' ').c_str());
}

void ReportLongLine(Origin const& origin, std::string_view line, char const* rest) {
  Report(origin,
         "error: the line is longer than " + std::to_string(kMaxLineBytes) +
             " bytes, the most a line may hold" + rest,
         line, 0);
}

void FlushAnswers() {
  // ferror can tell of an earlier failed write while this flush succeeds; errno then stays 0 and
  // no system reason is added.
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return;
  int const error = errno;
  std::fprintf(stderr, "norvcalc: cannot write the answers to standard output%s%s\n",
               error != 0 ? ": " : "", error != 0 ? std::strerror(error) : "");
  // Ends the process at once, without destructors or exit handlers, with a failing status so that
  // lost answers do not pass for success.
  std::_Exit(kExitFailed);
}

}  // namespace norvcalc
