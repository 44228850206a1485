// The grammar of the evaluator, written once over a backend that says what an operand is: the
// one-pass reading computes doubles as it reads, the compilation records the same operations
// in the same order into a program. Each rule reads its operands through the next rule and
// works on the token that rule leaves.
//
// A backend provides: `Dest` (an operand destination), `Dest Scratch()` (a fresh destination
// holding 0), `Free(Dest&)` (the last scratch is done), `Number`, `Variable` (false for a
// value the strict reading refuses at once), `Negate`,
// `Arith(op, left, right, offset)`, `Call(function, count, args, dest, offset)`,
// `Assign(record, result)` and `Fail(code, offset, fault)`; the operations that can fail return
// false.

#ifndef NORVMATH_SRC_EXPR_CEXPGRAMMAR_H
#define NORVMATH_SRC_EXPR_CEXPGRAMMAR_H

#include <norvmath/CExp.h>

#include "CExpImpl.h"

#include <cmath>
#include <cstring>

#include "ExprFault.h"
#include "ExprText.h"

namespace norvexpr {

// Token kinds held in m_Reader.m_TokenType.
constexpr unsigned char kEnd = 0;
constexpr unsigned char kDelimiter = 1;
constexpr unsigned char kVariable = 2;
constexpr unsigned char kNumber = 3;
constexpr unsigned char kFunction = 4;

constexpr std::size_t kMaxTokenLength = 79;
constexpr int kMaxArguments = 6;

}  // namespace norvexpr

template <class Backend>
class CExp::Impl::Grammar {
public:
  using Dest = typename Backend::Dest;

  Grammar(Impl& exp, Backend& backend) : e(exp), b(backend) {}

  /// assignment: `variable = sum`, or a sum; in the strict reading nothing may follow.
  bool Assignment(Dest& result) {
    if (e.m_Reader.m_TokenType == norvexpr::kVariable) {
      char kept[sizeof e.m_Reader.m_Token];
      std::memcpy(kept, e.m_Reader.m_Token, e.m_Reader.m_TokenLen + 1);
      std::size_t const keptLength = e.m_Reader.m_TokenLen;
      _table* const target = e.m_Reader.m_TokenVar;
      char const* const keptStart = e.m_Reader.m_TokenStart;
      if (!e.m_Reader.GetToken()) return FailToken(2);
      if (IsDelimiter('=')) {
        if (!e.m_Reader.GetToken()) return FailToken(2);
        if (!Sum(result) || !Complete()) return false;
        b.Assign(target, result);
        return true;
      }
      e.m_Reader.m_Pos = e.m_Reader.m_TokenStart;  // put the token back
      std::memcpy(e.m_Reader.m_Token, kept, keptLength + 1);
      e.m_Reader.m_TokenLen = keptLength;
      e.m_Reader.m_TokenType = norvexpr::kVariable;
      e.m_Reader.m_TokenVar = target;
      e.m_Reader.m_TokenStart = keptStart;
    }
    return Sum(result) && Complete();
  }

private:
  bool IsDelimiter(char c) const {
    return e.m_Reader.m_TokenType == norvexpr::kDelimiter && e.m_Reader.m_Token[0] == c;
  }
  bool Fail(int code, norvexpr::Fault fault) {
    return b.Fail(code, e.m_Reader.TokenOffset(), fault);
  }
  /// A token that cannot be read, for the reason the reader gives.
  bool FailToken(int code) {
    return Fail(code, static_cast<norvexpr::Fault>(e.m_Reader.m_TokenFault));
  }

  bool Complete() {
    if (!e.m_Strict || e.m_Reader.m_TokenType == norvexpr::kEnd) return true;
    bool const comparison = IsDelimiter('=');
    return Fail(2, comparison ? norvexpr::Fault::kComparison : norvexpr::Fault::kLeftOver);
  }

  /// sum: `product { (+|-) product }`.
  bool Sum(Dest& result) {
    if (!Product(result)) return false;
    Dest right = b.Scratch();
    while (e.m_Reader.m_Token[0] == '+' || e.m_Reader.m_Token[0] == '-') {
      char const op = e.m_Reader.m_Token[0];
      if (!e.m_Reader.GetToken()) return FailToken(2);
      int const at =
          e.m_Reader.TokenOffset();  // a failure of the operator is reported at its operand
      if (!Product(right) || !b.Arith(op, result, right, at)) return false;
    }
    b.Free(right);
    return true;
  }

  /// product: `power { (*|/|%) power }`.
  bool Product(Dest& result) {
    if (!Power(result)) return false;
    Dest right = b.Scratch();
    while (e.m_Reader.m_Token[0] == '*' || e.m_Reader.m_Token[0] == '/' ||
           e.m_Reader.m_Token[0] == '%') {
      char const op = e.m_Reader.m_Token[0];
      if (!e.m_Reader.GetToken()) return FailToken(2);
      int const at =
          e.m_Reader.TokenOffset();  // a failure of the operator is reported at its operand
      if (!Power(right) || !b.Arith(op, result, right, at)) return false;
    }
    b.Free(right);
    return true;
  }

  /// power: `signed { ^ signed }`, left associative. The strict reading refuses the two forms
  /// that calculators read either way: a sign before a power and a chain of powers.
  bool Power(Dest& result) {
    bool const negated = e.m_Reader.m_Token[0] == '-';
    if (!Signed(result)) return false;
    Dest right = b.Scratch();
    for (int count = 0; e.m_Reader.m_Token[0] == '^'; ++count) {
      if (e.m_Strict && negated && count == 0) return Fail(2, norvexpr::Fault::kAmbiguousSign);
      if (e.m_Strict && count > 0) return Fail(2, norvexpr::Fault::kAmbiguousChain);
      if (!e.m_Reader.GetToken()) return FailToken(2);
      int const at = e.m_Reader.TokenOffset();
      if (!Signed(right) || !b.Arith('^', result, right, at)) return false;
    }
    b.Free(right);
    return true;
  }

  /// signed: one optional `+` or `-`, then a call.
  bool Signed(Dest& value) {
    char op = 0;
    if (e.m_Reader.m_Token[0] == '+' || e.m_Reader.m_Token[0] == '-') {
      op = e.m_Reader.m_Token[0];
      if (!e.m_Reader.GetToken()) return FailToken(2);
    }
    if (!Call(value)) return false;
    if (op == '-') b.Negate(value);
    return true;
  }

  /// call: `name ( [sum {, sum}] )`, else a group.
  bool Call(Dest& result) {
    if (e.m_Reader.m_TokenType != norvexpr::kFunction) return Group(result);
    Function const& function = *e.m_Reader.m_TokenFunc;
    int const at = e.m_Reader.TokenOffset();
    if (!e.m_Reader.GetToken()) return FailToken(2);
    if (!IsDelimiter('(')) return Fail(3, norvexpr::Fault::kNoParenthesis);
    if (!e.m_Reader.GetToken()) return FailToken(2);
    Dest args[norvexpr::kMaxArguments]{};
    int count = 0;
    if (IsDelimiter(')')) {
      if (!e.m_Reader.GetToken()) return FailToken(3);
    } else if (!Arguments(args, count)) {
      return false;
    }
    if (function.paramNum != count) return b.Fail(2, at, norvexpr::Fault::kArgumentCount);
    if (!b.Call(function, count, args, result, at)) return false;
    if (count > 0) b.Free(args[0]);
    return true;
  }

  /// `sum {, sum} )`: at most six values, one nesting level deeper.
  bool Arguments(Dest* args, int& count) {
    if (++e.m_Reader.m_Depth > kMaxNesting) return Fail(2, norvexpr::Fault::kNesting);
    for (;;) {
      if (count == norvexpr::kMaxArguments) return Fail(2, norvexpr::Fault::kTooManyArguments);
      args[count] = b.Scratch();
      if (!Sum(args[count])) return false;
      ++count;
      if (e.m_Reader.m_Token[0] != ',') break;
      if (!e.m_Reader.GetToken()) return FailToken(2);
    }
    --e.m_Reader.m_Depth;
    if (e.m_Reader.m_Token[0] != ')') return Fail(3, norvexpr::Fault::kMissingClose);
    if (!e.m_Reader.GetToken()) return FailToken(3);
    return true;
  }

  /// group: `( sum )`, else a primary.
  bool Group(Dest& result) {
    if (IsDelimiter('(')) {
      if (!e.m_Reader.GetToken()) return FailToken(2);
      if (++e.m_Reader.m_Depth > kMaxNesting) return Fail(2, norvexpr::Fault::kNesting);
      if (!Sum(result)) return false;
      --e.m_Reader.m_Depth;
      if (e.m_Reader.m_Token[0] != ')') return Fail(3, norvexpr::Fault::kMissingClose);
      if (!e.m_Reader.GetToken()) return FailToken(3);
      return true;
    }
    norvexpr::Fault const fault = Primary(result);
    if (fault == norvexpr::Fault::kNone) return true;
    bool const notFinite =
        fault == norvexpr::Fault::kNumberNotFinite || fault == norvexpr::Fault::kVariableNotFinite;
    return Fail(notFinite ? kNotFinite : 2, fault);
  }

  /// primary: a number or a variable. At the end of the text the destination keeps its value
  /// (an operand missing at the end), except in the strict reading. A number too large for a
  /// double is refused in the strict reading.
  norvexpr::Fault Primary(Dest& result) {
    switch (e.m_Reader.m_TokenType) {
      case norvexpr::kEnd:
        return e.m_Strict ? norvexpr::Fault::kMissingOperand : norvexpr::Fault::kNone;
      case norvexpr::kNumber: {
        double const value = norvexpr::ParseNumber(e.m_Reader.m_Token, e.m_Reader.m_TokenLen);
        if (e.m_Strict && !std::isfinite(value)) return norvexpr::Fault::kNumberNotFinite;
        b.Number(result, value);
        return Next();
      }
      case norvexpr::kVariable:
        if (!b.Variable(result, e.m_Reader.m_TokenVar)) return norvexpr::Fault::kVariableNotFinite;
        return Next();
      default:
        return norvexpr::Fault::kMissingOperand;
    }
  }
  norvexpr::Fault Next() {
    return e.m_Reader.GetToken() ? norvexpr::Fault::kNone
                                 : static_cast<norvexpr::Fault>(e.m_Reader.m_TokenFault);
  }

  Impl& e;
  Backend& b;
};

#endif
