// The messages of the evaluator's failures. They are written into the strings the evaluator
// keeps, whose storage is reused: a failure that repeats allocates nothing.

#include "ExprFault.h"

#include <norvmath/CExp.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "ExprText.h"

namespace norvexpr {
namespace {

/// The run of name or number characters at `at`, at most the length of a token.
std::string_view RunAt(char const* at) {
  std::size_t length = 0;
  while (length < 79 && !Is(at[length], kDelim)) ++length;
  return std::string_view(at, length);
}

/// True when the first character after `at` that is not white space is `c`.
bool NextIs(char const* at, char c) {
  while (Is(*at, kWhite)) ++at;
  return *at == c;
}

void Put(std::string& out, std::initializer_list<std::string_view> pieces) {
  out.clear();
  for (std::string_view piece : pieces) out.append(piece.data(), piece.size());
}

/// A character as a reader sees it: itself when printable ASCII, else its byte in hexadecimal.
std::string_view Shown(char const* at, char (&buffer)[8]) {
  auto const byte = static_cast<unsigned char>(*at);
  if (byte >= 0x20 && byte < 0x7F) {
    buffer[0] = '\'';
    buffer[1] = *at;
    buffer[2] = '\'';
    return std::string_view(buffer, 3);
  }
  std::snprintf(buffer, sizeof buffer, "0x%02X", byte);
  return std::string_view(buffer);
}

}  // namespace

void Describe(char const* text, int code, int offset, Fault fault, std::string& message,
              std::string& name) {
  name.clear();
  char const* at = text != nullptr && offset >= 0 ? text + offset : "";
  char shown[8];
  switch (fault) {
    case Fault::kUnknownName: {
      std::string_view const run = RunAt(at);
      name.assign(run.data(), run.size());
      bool const call = NextIs(at + run.size(), '(');
      Put(message, {call ? "unknown function '" : "unknown variable '", run, "'"});
      return;
    }
    case Fault::kBadCharacter:
      Put(message, {"unexpected character ", Shown(at, shown)});
      return;
    case Fault::kComparison:
      // The token that cannot be read may start before the comparison («1>2»).
      while (*at != '\0' && std::strchr("<>&|!=", *at) == nullptr) ++at;
      Put(message, {"a comparison inside an arithmetic expression (", Shown(at, shown), ")"});
      return;
    case Fault::kBadNumber:
      Put(message, {"malformed number '", RunAt(at), "'"});
      return;
    case Fault::kLongToken:
      Put(message, {"a name or number longer than 79 characters"});
      return;
    case Fault::kMissingOperand:
      Put(message, {"missing operand"});
      return;
    case Fault::kArgumentCount: {
      std::string_view const run = RunAt(at);
      name.assign(run.data(), run.size());
      Put(message, {"wrong number of arguments for '", run, "'"});
      return;
    }
    case Fault::kTooManyArguments:
      Put(message, {"more than 6 arguments"});
      return;
    case Fault::kNesting: {
      char depth[16];
      std::snprintf(depth, sizeof depth, "%d", CExp::kMaxNesting);
      Put(message, {"nesting deeper than ", depth, " levels"});
      return;
    }
    case Fault::kLeftOver:
      Put(message, {"text left over after a complete expression: '", RunAt(at), "'"});
      return;
    case Fault::kNoParenthesis:
      Put(message, {"a function name without '('"});
      return;
    case Fault::kMissingClose:
      Put(message, {"missing ')'"});
      return;
    case Fault::kAmbiguousSign:
      Put(message, {"ambiguous: -a^b is (-a)^b in some calculators and -(a^b) in others "
                    "(-2^2: 4 or -4); write the parentheses"});
      return;
    case Fault::kAmbiguousChain:
      Put(message, {"ambiguous: a^b^c is (a^b)^c in some calculators and a^(b^c) in others "
                    "(2^3^2: 64 or 512); write the parentheses"});
      return;
    case Fault::kNumberNotFinite:
      Put(message, {"number too large for a double: '", RunAt(at), "'"});
      return;
    case Fault::kVariableNotFinite: {
      std::string_view const run = RunAt(at);
      name.assign(run.data(), run.size());
      Put(message, {"the variable '", run, "' is not finite"});
      return;
    }
    case Fault::kLongCondition:
      Put(message, {"a condition over 127 characters, or a side of its connective over 63"});
      return;
    case Fault::kCondition:
      Put(message, {"a condition its grammar cannot express"});
      return;
    default:
      Put(message, {CExp::GetErrorText(code)});
      return;
  }
}

}  // namespace norvexpr
