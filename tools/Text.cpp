/*
 * Cuts calculator text into expressions, names and statement forms, and vets conditions, without
 * evaluating anything. SplitLine drops the comment and yields pieces, and ReadStatement then tells
 * what a piece asks for; the offsets of the two add up to a position in the line. Names are found
 * by one shared scan: a run goes on until EndsName accepts a character, and StartsName then tells
 * a name from a number. No state is kept between calls. Pieces and statements are views into the
 * caller's text, which must outlive them.
 */
#include "Text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace norvcalc {

namespace {

// Two full sides and the connective between them fill this exactly: 63 + 1 + 63 = 127.
constexpr std::size_t kMaxCondition = 127;
constexpr std::size_t kMaxSide = 63;

// A carriage return is not a blank here, although it ends a name.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsComparisonChar(char c) { return c == '<' || c == '=' || c == '>'; }

/// Length of the run of name characters at the start of `text`.
std::size_t RunLength(std::string_view text) {
  std::size_t length = 0;
  while (length < text.size() && !EndsName(text[length])) ++length;
  return length;
}

/// Checks the comparison operators of one side of a condition (`offset` is where it begins).
ConditionFault CheckComparison(std::string_view side, std::size_t offset) {
  std::size_t operators = 0;
  // Parentheses still open at this point; a stray ")" takes it below zero, which is not reported
  // here.
  int depth = 0;
  for (std::size_t i = 0; i < side.size();) {
    if (!IsComparisonChar(side[i])) {
      depth += side[i] == '(' ? 1 : (side[i] == ')' ? -1 : 0);
      ++i;
      continue;
    }
    // The condition is cut at its operator before any expression is read: «(1>2)» would
    // compare «(1» with «2)».
    if (depth > 0) {
      return {"'" + std::string(1, side[i]) +
                  "' inside parentheses: a comparison is not an operand; the parentheses go "
                  "around the expressions it compares",
              offset + i};
    }
    // The whole run of comparison characters is taken as one operator, so "<=" counts once and
    // "=>" is refused as a unit instead of being read as "=" and then ">".
    std::size_t end = i;
    while (end < side.size() && IsComparisonChar(side[end])) ++end;
    std::string_view const op = side.substr(i, end - i);
    if (op == "<>") {
      return {"'<>' is not an operator of conditions (there is no not-equal)", offset + i};
    }
    if (op != "<" && op != "<=" && op != ">" && op != ">=" && op != "=" && op != "==") {
      return {"'" + std::string(op) + "' is not a comparison operator", offset + i};
    }
    // For "1<2<3" the second "<" is the fault, at offset 3. A side without any operator passes.
    if (++operators > 1) return {"a comparison has at most one operator", offset + i};
    i = end;
  }
  return {};
}

/// The code point of the UTF-8 sequence at the start of `text` and its length in bytes; a byte
/// that begins no valid sequence is itself, of length 1.
char32_t DecodeUtf8(std::string_view text, std::size_t& length) {
  // `text` must not be empty. The cast keeps bytes from 0x80 up positive where char is signed.
  unsigned char const lead = static_cast<unsigned char>(text[0]);
  std::size_t const size = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // Stays 1 on each early return, so a truncated or broken sequence consumes just its lead byte.
  length = 1;
  if (size == 1 || text.size() < size) return lead;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For
  // the bytes C3 97 that gives 3, and (3 << 6) | 0x17 is 0xD7, the multiplication sign.
  char32_t point = lead & (0x3F >> (size - 1));
  for (std::size_t i = 1; i < size; ++i) {
    unsigned char const next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return lead;
    point = (point << 6) | (next & 0x3F);
  }
  length = size;
  return point;
}

/// Characters typed for an operator of the language, and the operator.
struct Lookalike {
  char32_t point;
  char const* op;
};
constexpr Lookalike kLookalikes[] = {
    {0x00D7, "*"}, {0x00B7, "*"}, {0x22C5, "*"}, {0x2217, "*"}, {0x00F7, "/"}, {0x2215, "/"},
    {0x2212, "-"}, {0x2013, "-"}, {0x2014, "-"}, {0x2010, "-"}, {0xFF0B, "+"},
};

}  // namespace

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  // Also keeps b[i] within bounds in the loop below.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool StartsName(char c) {
  // With a signed char, a byte such as 0xC3 would be negative and fail the test against 128.
  unsigned char const byte = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || byte >= 128;
}

// Digits, "." and bytes from 0x80 up do not end a run, so "2.5x" and "2×3" are each a single run.
bool EndsName(char c) { return std::strchr("+-*/%^=(), \t\r;#:<>&|", c) != nullptr || c == '\0'; }

char const* NameFault(std::string_view name, bool isFunction) {
  if (name.empty() || !StartsName(name[0])) {
    return "it must begin with an ASCII letter or a byte of 128 or more";
  }
  // The run stops short of the full length exactly when some character in the name would end it.
  if (RunLength(name) != name.size()) {
    return "it holds a blank or one of + - * / % ^ = ( ) , ; # : < > & |, which would end it";
  }
  if (name.size() > kMaxNameLength) return "it is longer than 79 characters";
  if (isFunction) return "it is the name of a function, which hides it";
  return nullptr;
}

std::vector<std::string> NamesIn(std::string_view text) {
  std::vector<std::string> names;
  // The views point into `text`, not into the strings of `names`, which may move when that vector
  // grows. Names differing in letter case count as different.
  std::unordered_set<std::string_view> seen;
  for (std::size_t i = 0; i < text.size();) {
    if (EndsName(text[i])) {
      ++i;
      continue;
    }
    std::size_t const length = RunLength(text.substr(i));
    std::string_view const name = text.substr(i, length);
    // A run that begins with a digit is skipped whole, so the "x" of "2x" is not listed.
    if (StartsName(text[i]) && seen.insert(name).second) names.emplace_back(name);
    i += length;
  }
  return names;
}

std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  std::size_t last = text.size();
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::vector<Piece> SplitLine(std::string_view line) {
  line = line.substr(0, line.find('#'));
  std::vector<Piece> pieces;
  std::size_t start = 0;
  for (;;) {
    // Without a further ";" find gives npos, and min turns that into the end of the line, which
    // ends the loop.
    std::size_t const end = std::min(line.find(';', start), line.size());
    std::string_view const piece = line.substr(start, end - start);
    // The piece is stored untrimmed so that its offset matches its first byte: "1; 2" gives "1" at
    // 0 and " 2" at 2.
    if (!TrimBlanks(piece).empty()) pieces.push_back({piece, start});
    if (end == line.size()) return pieces;
    start = end + 1;
  }
}

void RenameCalls(std::string& text, std::string_view name, std::string_view replacement) {
  for (std::size_t i = 0; i < text.size();) {
    if (EndsName(text[i])) {
      ++i;
      continue;
    }
    std::size_t const length = RunLength(std::string_view(text).substr(i));
    std::size_t next = i + length;
    while (next < text.size() && IsBlank(text[next])) ++next;
    if (StartsName(text[i]) && next < text.size() && text[next] == '(' &&
        EqualIgnoringAsciiCase(std::string_view(text).substr(i, length), name)) {
      // Equal lengths are what keep `i` and `length` valid after the replacement; another length
      // would make the scan resume at the wrong place.
      text.replace(i, length, replacement);
    }
    i += length;
  }
}

std::string ForeignCharacterNote(std::string_view token) {
  for (std::size_t i = 0; i < token.size(); ++i) {
    if (static_cast<unsigned char>(token[i]) < 0x80) continue;
    std::size_t length = 1;
    // A byte that decodes as itself is looked up too: a lone 0xD7 is reported as byte 215 with the
    // advice to write "*".
    char32_t const point = DecodeUtf8(token.substr(i), length);
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(point));
    std::string const shown = length > 1
                                  ? "'" + std::string(token.substr(i, length)) + "' (" + code + ")"
                                  : "byte " + std::to_string(point);
    for (Lookalike const& lookalike : kLookalikes) {
      if (lookalike.point == point) {
        return shown + " is not an operator: write '" + lookalike.op + "'";
      }
    }
    bool const number = (token[0] >= '0' && token[0] <= '9') || token[0] == '.';
    if (number) return shown + " cannot be part of a number";
    // The first non-ASCII character settles the answer. In a token that is no number it may belong
    // to a name, so there is nothing to note.
    return std::string();
  }
  return std::string();
}

Statement ReadStatement(std::string_view piece) {
  Statement statement;
  // Searched before "=" is considered, and the name is not validated here: "a b := 1" is a
  // definition named "a b".
  std::size_t const define = piece.find(":=");
  if (define != std::string_view::npos) {
    // ":" means nothing else in a line: whatever stands before ":=" is meant as a name.
    statement.kind = Statement::kDefinition;
    statement.name = TrimBlanks(piece.substr(0, define));
    statement.expr = piece.substr(define + 2);
    statement.exprOffset = define + 2;
    return statement;
  }
  std::size_t i = 0;
  while (i < piece.size() && IsBlank(piece[i])) ++i;
  // The untouched statement means an expression; its `name` and `expr` stay empty.
  if (i == piece.size() || !StartsName(piece[i])) return statement;
  std::size_t const nameStart = i;
  i += RunLength(piece.substr(i));
  std::string_view const name = piece.substr(nameStart, i - nameStart);
  while (i < piece.size() && IsBlank(piece[i])) ++i;
  std::string_view const rest = piece.substr(i);
  // "x == 2" and "x <= 2" remain expressions, while "x = 5" goes on with `expr` " 5" at offset 3.
  if (rest.substr(0, 1) != "=" || rest.substr(0, 2) == "==") return statement;
  statement.kind = Statement::kAssignment;
  i += 1;
  statement.name = name;
  statement.expr = piece.substr(i);
  statement.exprOffset = i;
  return statement;
}

ConditionFault CheckCondition(std::string_view cond, bool grammar) {
  // Length limits come first because they apply even when `grammar` is false.
  if (cond.size() > kMaxCondition) {
    return {"the condition holds " + std::to_string(cond.size()) +
                " characters, over the limit of " + std::to_string(kMaxCondition),
            kMaxCondition};
  }
  std::size_t const connective = cond.find_first_of("&|");
  if (connective != std::string_view::npos) {
    std::size_t const right = connective + 1;
    std::size_t const rightLength = cond.size() - right;
    if (connective > kMaxSide) {
      return {"the side before '" + std::string(1, cond[connective]) + "' holds " +
                  std::to_string(connective) + " characters, over the limit of " +
                  std::to_string(kMaxSide),
              0};
    }
    if (rightLength > kMaxSide) {
      return {"the side after '" + std::string(1, cond[connective]) + "' holds " +
                  std::to_string(rightLength) + " characters, over the limit of " +
                  std::to_string(kMaxSide),
              right};
    }
  }
  if (!grammar) return {};
  if (connective != std::string_view::npos) {
    std::size_t const second = cond.find_first_of("&|", connective + 1);
    if (second != std::string_view::npos) {
      return {"a condition joins at most two comparisons, with one '&' or '|'", second};
    }
    for (std::string_view side : {cond.substr(0, connective), cond.substr(connective + 1)}) {
      if (TrimBlanks(side).empty()) {
        return {std::string("a side of '") + cond[connective] + "' is empty", connective};
      }
    }
    ConditionFault fault = CheckComparison(cond.substr(0, connective), 0);
    if (!fault.reason.empty()) return fault;
    // The offset of the right side is passed on so that faults count from the start of `cond`: in
    // "a<1&b=>2" the bad operator is reported at 4 + 1 = 5.
    return CheckComparison(cond.substr(connective + 1), connective + 1);
  }
  return CheckComparison(cond, 0);
}

}  // namespace norvcalc
