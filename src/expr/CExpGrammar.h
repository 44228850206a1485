// The grammar of the evaluator, written once over a backend that says what an operand is: the
// one-pass reading computes doubles as it reads, the compilation records the same operations
// in the same order into a program. Each rule reads its operands through the next rule and
// works on the token that rule leaves.
//
// A backend provides: `Dest` (an operand destination), `Dest Scratch()` (a fresh destination
// holding 0), `Free(Dest&)` (the last scratch is done), `Number`, `Variable`, `Negate`,
// `Arith(op, left, right, offset)`, `Call(function, count, args, dest, offset)`,
// `Assign(record, result)` and `Fail(code, offset)`; the operations that can fail return false.

#ifndef NORVMATH_SRC_EXPR_CEXPGRAMMAR_H
#define NORVMATH_SRC_EXPR_CEXPGRAMMAR_H

#include <norvmath/CExp.h>

#include <cstring>

#include "ExprText.h"

namespace norvexpr {

// Token kinds held in m_TokenType.
constexpr unsigned char kEnd = 0;
constexpr unsigned char kDelimiter = 1;
constexpr unsigned char kVariable = 2;
constexpr unsigned char kNumber = 3;
constexpr unsigned char kFunction = 4;

constexpr std::size_t kMaxTokenLength = 79;
constexpr int kMaxArguments = 6;

}  // namespace norvexpr

template <class Backend>
class CExp::Grammar {
public:
  using Dest = typename Backend::Dest;

  Grammar(CExp& exp, Backend& backend) : e(exp), b(backend) {}

  /// assignment: `variable = sum`, or a sum; in the strict reading nothing may follow.
  bool Assignment(Dest& result) {
    if (e.m_TokenType == norvexpr::kVariable) {
      char kept[sizeof e.m_Token];
      std::memcpy(kept, e.m_Token, e.m_TokenLen + 1);
      std::size_t const keptLength = e.m_TokenLen;
      _table* const target = e.m_TokenVar;
      char const* const keptStart = e.m_TokenStart;
      if (!e.GetToken()) return Fail(2);
      if (IsDelimiter('=')) {
        if (!e.GetToken()) return Fail(2);
        if (!Sum(result) || !Complete()) return false;
        b.Assign(target, result);
        return true;
      }
      e.m_Pos = e.m_TokenStart;  // put the token back
      std::memcpy(e.m_Token, kept, keptLength + 1);
      e.m_TokenLen = keptLength;
      e.m_TokenType = norvexpr::kVariable;
      e.m_TokenVar = target;
      e.m_TokenStart = keptStart;
    }
    return Sum(result) && Complete();
  }

private:
  bool IsDelimiter(char c) const {
    return e.m_TokenType == norvexpr::kDelimiter && e.m_Token[0] == c;
  }
  bool Fail(int code) { return b.Fail(code, e.TokenOffset()); }

  bool Complete() {
    if (e.m_Strict && e.m_TokenType != norvexpr::kEnd) return Fail(2);
    return true;
  }

  /// sum: `product { (+|-) product }`.
  bool Sum(Dest& result) {
    if (!Product(result)) return false;
    Dest right = b.Scratch();
    while (e.m_Token[0] == '+' || e.m_Token[0] == '-') {
      char const op = e.m_Token[0];
      if (!e.GetToken()) return Fail(2);
      int const at = e.TokenOffset();  // a failure of the operator is reported at its operand
      if (!Product(right) || !b.Arith(op, result, right, at)) return false;
    }
    b.Free(right);
    return true;
  }

  /// product: `power { (*|/|%) power }`.
  bool Product(Dest& result) {
    if (!Power(result)) return false;
    Dest right = b.Scratch();
    while (e.m_Token[0] == '*' || e.m_Token[0] == '/' || e.m_Token[0] == '%') {
      char const op = e.m_Token[0];
      if (!e.GetToken()) return Fail(2);
      int const at = e.TokenOffset();  // a failure of the operator is reported at its operand
      if (!Power(right) || !b.Arith(op, result, right, at)) return false;
    }
    b.Free(right);
    return true;
  }

  /// power: `signed { ^ signed }`, left associative.
  bool Power(Dest& result) {
    if (!Signed(result)) return false;
    Dest right = b.Scratch();
    while (e.m_Token[0] == '^') {
      if (!e.GetToken()) return Fail(2);
      int const at = e.TokenOffset();
      if (!Signed(right) || !b.Arith('^', result, right, at)) return false;
    }
    b.Free(right);
    return true;
  }

  /// signed: one optional `+` or `-`, then a call.
  bool Signed(Dest& value) {
    char op = 0;
    if (e.m_Token[0] == '+' || e.m_Token[0] == '-') {
      op = e.m_Token[0];
      if (!e.GetToken()) return Fail(2);
    }
    if (!Call(value)) return false;
    if (op == '-') b.Negate(value);
    return true;
  }

  /// call: `name ( [sum {, sum}] )`, else a group.
  bool Call(Dest& result) {
    if (e.m_TokenType != norvexpr::kFunction) return Group(result);
    Function const& function = *e.m_TokenFunc;
    int const at = e.TokenOffset();
    if (!e.GetToken()) return Fail(2);
    if (!IsDelimiter('(')) return Fail(3);
    if (!e.GetToken()) return Fail(2);
    Dest args[norvexpr::kMaxArguments]{};
    int count = 0;
    if (IsDelimiter(')')) {
      if (!e.GetToken()) return Fail(3);
    } else if (!Arguments(args, count)) {
      return false;
    }
    if (function.paramNum != count) return b.Fail(2, at);
    if (!b.Call(function, count, args, result, at)) return false;
    if (count > 0) b.Free(args[0]);
    return true;
  }

  /// `sum {, sum} )`: at most six values, one nesting level deeper.
  bool Arguments(Dest* args, int& count) {
    if (++e.m_Depth > kMaxNesting) return Fail(2);
    for (;;) {
      if (count == norvexpr::kMaxArguments) return Fail(2);
      args[count] = b.Scratch();
      if (!Sum(args[count])) return false;
      ++count;
      if (e.m_Token[0] != ',') break;
      if (!e.GetToken()) return Fail(2);
    }
    --e.m_Depth;
    if (e.m_Token[0] != ')') return Fail(3);
    if (!e.GetToken()) return Fail(3);
    return true;
  }

  /// group: `( sum )`, else a primary.
  bool Group(Dest& result) {
    if (IsDelimiter('(')) {
      if (!e.GetToken()) return Fail(2);
      if (++e.m_Depth > kMaxNesting) return Fail(2);
      if (!Sum(result)) return false;
      --e.m_Depth;
      if (e.m_Token[0] != ')') return Fail(3);
      if (!e.GetToken()) return Fail(3);
      return true;
    }
    if (!Primary(result)) return Fail(2);
    return true;
  }

  /// primary: a number or a variable. At the end of the text the destination keeps its value
  /// (an operand missing at the end), except in the strict reading.
  bool Primary(Dest& result) {
    switch (e.m_TokenType) {
      case norvexpr::kEnd:
        return !e.m_Strict;
      case norvexpr::kNumber:
        b.Number(result, norvexpr::ParseNumber(e.m_Token, e.m_TokenLen));
        return e.GetToken();
      case norvexpr::kVariable:
        b.Variable(result, e.m_TokenVar);
        return e.GetToken();
      default:
        return false;
    }
  }

  CExp& e;
  Backend& b;
};

#endif
