// Compilation of a text into a program.
//
// The compilation walks the same grammar as the one-pass reading and records, in the order the
// reading applies them, the operations it would apply: loads of constants and variables,
// operators, calls with their checks, the assignment, and a FAIL where the reading would stop
// on the text itself (an unreadable token, a missing parenthesis, a wrong argument count).
// Operands that are a constant or a variable stay in the operation that uses them instead of
// being copied into a slot first, unless a later operation needs them in their slot.

#include <norvmath/CExp.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CExpCache.h"
#include "CExpGrammar.h"
#include "ExprFault.h"
#include "ExprOps.h"
#include "ExprProgram.h"

using norvexpr::Op;
using norvexpr::Program;

/// The backend of the compilation: a destination is a slot, and what a slot holds is known
/// while compiling: a constant or a variable not yet copied into it, or a value stored in it.
/// Before any operation that can fail, the result slot 0 is stored, so that a failure leaves
/// the partial value the one-pass reading leaves.
class CExp::Impl::Compilation {
public:
  struct Dest {
    int slot = -1;
  };

  Compilation(Program& program, Impl const& exp) : p(program), e(exp) {
    held.push_back(Held{kStored, 0.0, nullptr});
  }

  Dest Scratch() {
    int const slot = next++;
    if (static_cast<std::size_t>(slot) >= held.size())
      held.resize(static_cast<std::size_t>(slot) + 1);
    held[static_cast<std::size_t>(slot)] = Held{kConstant, 0.0, nullptr};
    p.slots = std::max(p.slots, static_cast<std::size_t>(next));
    return Dest{slot};
  }
  void Free(Dest& dest) { next = dest.slot; }

  void Number(Dest& dest, double value) { At(dest) = Held{kConstant, value, nullptr}; }
  bool Variable(Dest& dest, _table* record) {
    if (e.m_Strict) {
      Op& o = Emit(norvexpr::kCheckV, 0, 0, e.m_Reader.TokenOffset());
      o.var = record;
      Name(record);
    }
    At(dest) = Held{kVariable, 0.0, record};
    return true;
  }
  void Negate(Dest& value) {
    Held& h = At(value);
    if (h.kind == kConstant) {
      h.k = -h.k;
      return;
    }
    Materialize(value);
    Emit(norvexpr::kNeg, value.slot, 0, 0);
  }

  bool Arith(char op, Dest& left, Dest const& right, int at) {
    Held const l = At(left);
    Held const r = At(right);
    // Two constants: the operation gives the same bits now as when the program runs.
    double folded = l.k;
    if (l.kind == kConstant && r.kind == kConstant && op != '^' && op != '%' &&
        (e.m_Strict ? norvexpr::StrictArith(op, folded, r.k) : norvexpr::Arith(op, folded, r.k)) ==
            0) {
      At(left) = Held{kConstant, folded, nullptr};
      return true;
    }
    if (e.m_Strict) return StrictArith(op, left, right, at);
    std::uint8_t const fused = norvexpr::FusedBase(op);
    if (fused != 0 && l.kind != kStored && !(l.kind == kConstant && r.kind == kConstant)) {
      EmitFused(fused, l, r, left, right, at);
      return true;
    }
    if (op == '^' && r.kind == kConstant && norvexpr::IsPowerByInteger(r.k)) {
      bool const ofVariable = l.kind == kVariable;
      if (ofVariable) {
        WritesLeftFirst(left);
      } else {
        Materialize(left);
      }
      std::uint8_t const code = r.k == 2.0
                                    ? (ofVariable ? norvexpr::kSquareV : norvexpr::kSquare)
                                    : (ofVariable ? norvexpr::kPowIntegerV : norvexpr::kPowInteger);
      Op& o = Emit(code, left.slot, 0, at);
      o.k = r.k;
      if (ofVariable) {
        o.left = l.var;
        Name(l.var);
      }
      At(left) = Held{kStored, 0.0, nullptr};
      return true;
    }
    Materialize(left);
    Op& o = EmitOperand(norvexpr::OperatorBase(op), right);
    o.dst = Slot(left);
    o.at = at;
    return true;
  }

  bool Call(Function const& function, int count, Dest* args, Dest& dest, int at) {
    norvexpr::Checked const kind = norvexpr::Classify(function.name, function.func, e.m_Strict);
    if (count == 2 && (kind == norvexpr::Checked::kPow || kind == norvexpr::Checked::kStrictPow)) {
      Materialize(args[0]);
      Materialize(args[1]);
      Op& o = Emit(norvexpr::kPowCheck, Slot(args[1]), Slot(args[0]), at);
      o.kind = kind;
    }
    if (count > 1) return true;
    if (count == 0) {
      // The built-in "pi" ignores its argument: its value is a constant for as long as the
      // record holds it (a record handed out and changed makes the program stale).
      if (function.func == &CExp::Impl::pi) {
        At(dest) = Held{kConstant, CExp::Impl::pi(0.0), nullptr};
        return true;
      }
      if (function.func == nullptr) return Fail(2, at, norvexpr::Fault::kOfCode);
      Materialize(dest);
      Op& o = Emit(norvexpr::kCallNone, Slot(dest), 0, at);
      o.func = function.func;
      Calls(function.func);
      if (e.m_Strict) Emit(norvexpr::kFinite, Slot(dest), 0, at);
      return true;
    }
    // The implementation is read now: a record that can change is compared before every run.
    if (function.func == nullptr) return Fail(2, at, norvexpr::Fault::kOfCode);
    bool const plain = kind == norvexpr::Checked::kNone;
    Op& o = EmitOperand(plain ? norvexpr::kCallK : norvexpr::kCallOneK, args[0]);
    if (function.func == &norvexpr::BuiltInFabs && plain && o.code != norvexpr::kCallK) {
      o.code = o.code == norvexpr::kCallV ? norvexpr::kFabsV : norvexpr::kFabsS;
    }
    if (function.func == &norvexpr::BuiltInSqrt && kind == norvexpr::Checked::kSqrt &&
        o.code != norvexpr::kCallOneK) {
      o.code = o.code == norvexpr::kCallOneV ? norvexpr::kSqrtV : norvexpr::kSqrtS;
    }
    Calls(function.func);
    o.dst = Slot(dest);
    o.at = at;
    o.func = function.func;
    o.kind = kind;
    At(dest) = Held{kStored, 0.0, nullptr};
    return true;
  }

  void Assign(_table* target, Dest const& result) {
    Materialize(result);
    Op& o = Emit(norvexpr::kStore, 0, 0, 0);
    o.var = target;
    Name(target);
  }

  bool Fail(int code, int at, norvexpr::Fault fault) {
    Op& o = Emit(norvexpr::kFail, 0, 0, at);
    o.src = static_cast<std::uint16_t>(code);
    o.fault = static_cast<std::uint8_t>(fault);
    return false;
  }

  void End() {
    Materialize(Dest{0});
    Emit(norvexpr::kStop, 0, 0, 0);
  }

  /// False when the program needs more slots than an operation can name.
  bool Fits() const { return p.slots <= 0xFFFF; }

private:
  enum Kind : std::uint8_t { kConstant, kVariable, kStored };
  struct Held {
    Kind kind;
    double k;
    _table* var;
  };

  Held& At(Dest const& dest) { return held[static_cast<std::size_t>(dest.slot)]; }

  /// An operator of the strict reading: the fused forms of the documented one, then a check
  /// that the result is finite; the power by the standard power function, which checks it.
  /// Every operand is finite already (numbers and variables are checked as they are read).
  bool StrictArith(char op, Dest& left, Dest const& right, int at) {
    Held const l = At(left);
    Held const r = At(right);
    std::uint8_t const fused = norvexpr::FusedBase(op);
    if (fused != 0 && l.kind != kStored && !(l.kind == kConstant && r.kind == kConstant)) {
      EmitFused(fused, l, r, left, right, at);
    } else {
      Materialize(left);
      Op& o = EmitOperand(
          op == '^' ? std::uint8_t{norvexpr::kPowStrictK} : norvexpr::OperatorBase(op), right);
      o.dst = Slot(left);
      o.at = at;
      if (op == '^') return true;
    }
    Emit(norvexpr::kFinite, left.slot, 0, at);
    return true;
  }

  /// The fused form `fused` + (VK VV VS KV KS) of an operator whose left operand is a constant
  /// or a variable, into the slot of `left`.
  void EmitFused(std::uint8_t fused, Held const& l, Held const& r, Dest& left, Dest const& right,
                 int at) {
    int const form = l.kind == kVariable ? r.kind : 3 + (r.kind == kStored ? 1 : 0);
    WritesLeftFirst(left);
    Op& o = Emit(static_cast<std::uint8_t>(fused + form), left.slot, right.slot, at);
    if (l.kind == kVariable) {
      o.left = l.var;
      Name(l.var);
    } else {
      o.k = l.k;
    }
    if (r.kind == kConstant) o.k = r.k;
    if (r.kind == kVariable) {
      o.var = r.var;
      Name(r.var);
    }
    At(left) = Held{kStored, 0.0, nullptr};
  }

  /// A call of a host function: host code runs while the program runs.
  void Calls(double (*func)(double)) {
    if (!norvexpr::IsMathFunction(func) && func != &CExp::Impl::sign && func != &CExp::Impl::pi)
      p.calls = true;
  }

  /// A fused operation (and a power of a variable) first writes its left operand into its
  /// destination: in the result slot that is the partial value a failure leaves, as the
  /// reading leaves it, so the slot need not be stored before it.
  void WritesLeftFirst(Dest const& left) {
    if (left.slot == 0) At(left) = Held{kStored, 0.0, nullptr};
  }
  static std::uint16_t Slot(Dest const& dest) { return static_cast<std::uint16_t>(dest.slot); }

  Op& Emit(std::uint8_t code, int dst, int src, int at) {
    if (norvexpr::CanFail(code) && held[0].kind != kStored) Materialize(Dest{0});
    Op o{};
    o.code = code;
    o.dst = static_cast<std::uint16_t>(dst);
    o.src = static_cast<std::uint16_t>(src);
    o.at = at;
    p.ops.push_back(o);
    return p.ops.back();
  }

  /// An operation of the three operand forms, `base` being the constant form; the operand
  /// stays where it is.
  Op& EmitOperand(std::uint8_t base, Dest const& operand) {
    Held const h = At(operand);
    switch (h.kind) {
      case kConstant: {
        Op& o = Emit(static_cast<std::uint8_t>(base + norvexpr::kConstantOperand), 0, 0, 0);
        o.k = h.k;
        return o;
      }
      case kVariable: {
        Op& o = Emit(static_cast<std::uint8_t>(base + norvexpr::kVariableOperand), 0, 0, 0);
        o.var = h.var;
        Name(h.var);
        return o;
      }
      default:
        return Emit(static_cast<std::uint8_t>(base + norvexpr::kSlotOperand), 0, operand.slot, 0);
    }
  }

  void Materialize(Dest const& dest) {
    Held& h = At(dest);
    if (h.kind == kConstant) {
      Emit(norvexpr::kLoadK, dest.slot, 0, 0).k = h.k;
    } else if (h.kind == kVariable) {
      Emit(norvexpr::kLoadV, dest.slot, 0, 0).var = h.var;
      Name(h.var);
    }
    h = Held{kStored, 0.0, nullptr};
  }

  void Name(_table const* record) {
    if (std::find(p.records.begin(), p.records.end(), record) == p.records.end()) {
      p.records.push_back(record);
    }
  }

  Program& p;
  Impl const& e;
  std::vector<Held> held;
  int next = 1;
};

namespace norvexpr {
namespace {

/// True for an operation that reads the slot its `src` names.
bool ReadsSource(std::uint8_t code) {
  switch (code) {
    case kAddS:
    case kSubS:
    case kMulS:
    case kDivS:
    case kModS:
    case kPowS:
    case kPowStrictS:
    case kDivVS:
    case kDivKS:
    case kAddVS:
    case kAddKS:
    case kSubVS:
    case kSubKS:
    case kMulVS:
    case kMulKS:
    case kCallS:
    case kFabsS:
    case kSqrtS:
    case kCallOneS:
    case kPowCheck:
      return true;
    default:
      return false;
  }
}

/// True for an operation that writes its destination without reading it first.
bool OnlyWritesDestination(std::uint8_t code) {
  switch (code) {
    case kLoadK:
    case kLoadV:
    case kPowIntegerV:
    case kSquareV:
    case kCallK:
    case kCallV:
    case kCallS:
    case kFabsV:
    case kFabsS:
    case kSqrtV:
    case kSqrtS:
    case kCallOneK:
    case kCallOneV:
    case kCallOneS:
      return true;
    default:
      return code >= kDivVK && code <= kMulKS;
  }
}

/// True when the value of `slot` after operation `from` is never read: the program ends, or
/// writes the slot afresh, before any operation reads it. An operand missing at the end of the
/// text reads the scratch slot as it was left («8-r^2+» adds the square again).
bool DeadAfter(std::vector<Op> const& ops, std::size_t from, std::uint16_t slot) {
  for (std::size_t j = from + 1; j < ops.size(); ++j) {
    Op const& o = ops[j];
    if (o.code == kStop || o.code == kFail) return true;
    if (ReadsSource(o.code) && o.src == slot) return false;
    if (o.dst == slot) return OnlyWritesDestination(o.code);
  }
  return true;
}

/// The square of a variable put in a slot that only the next operation reads, as the right
/// operand of "+", "-" or "*", becomes one operation with it.
void FuseSquares(std::vector<Op>& ops) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    Op op = ops[i];
    if (op.code == kSquareV && op.dst != 0 && i + 1 < ops.size()) {
      Op const& next = ops[i + 1];
      std::uint8_t fused = 0;
      if (next.code == kAddS) fused = kAddSquareV;
      if (next.code == kSubS) fused = kSubSquareV;
      if (next.code == kMulS) fused = kMulSquareV;
      if (fused != 0 && next.src == op.dst && next.dst != op.dst && DeadAfter(ops, i + 1, op.dst)) {
        op.code = fused;
        op.dst = next.dst;
        ++i;
      }
    }
    ops[out++] = op;
  }
  ops.resize(out);
}

/// The short form of a program's first operation, or false when it has none.
bool FindFirstForm(Op const& first, ShortForm& f) {
  switch (first.code) {
    case kLoadK:
      f.kind = ShortForm::kConstant;
      f.c = first.k;
      return true;
    case kLoadV:
      f.kind = ShortForm::kVariable;
      f.var = first.var;
      return true;
    case kAddVK:
    case kSubVK:
      f.kind = first.code == kAddVK ? ShortForm::kSum : ShortForm::kDifference;
      f.var = first.left;
      f.c = first.k;
      return true;
    case kAddKV:
      // The same sum either way round, unless two NaN operands meet: which one it gives depends
      // on the order.
      if (std::isnan(first.k)) return false;
      f.kind = ShortForm::kSum;
      f.var = first.var;
      f.c = first.k;
      return true;
    case kMulKV:
      if (std::isnan(first.k)) return false;  // as for the sum
      [[fallthrough]];
    case kMulVK:
      f.kind = ShortForm::kProduct;
      f.var = first.code == kMulVK ? first.left : first.var;
      f.m = first.k;
      return true;
    default:
      return false;
  }
}

/// '+', '-' or '*' for an operation on the result with a constant, else 0.
char StepOf(Op const& o) {
  switch (o.code) {
    case kAddK:
      return '+';
    case kSubK:
      return '-';
    case kMulK:
      return '*';
    default:
      return 0;
  }
}

/// Recognises the short forms of `ShortForm` among programs that write only the result.
void FindForm(Program& p) {
  std::vector<Op> const& ops = p.ops;
  std::size_t const count = ops.size() - 1;  // before the stop
  if (ops.back().code != kStop || count == 0 || count > 1 + ShortForm::kMaxSteps) return;
  for (std::size_t i = 0; i < count; ++i) {
    if (ops[i].dst != 0 || (i > 0 && StepOf(ops[i]) == 0)) return;
  }
  ShortForm f;
  if (!FindFirstForm(ops[0], f)) return;
  if (count == 1) {
    p.form = f;
    return;
  }
  if (count == 2 && f.kind == ShortForm::kProduct && StepOf(ops[1]) != '*') {
    f.kind = StepOf(ops[1]) == '+' ? ShortForm::kLinear : ShortForm::kLinearDifference;
    f.c = ops[1].k;
    p.form = f;
    return;
  }
  f.first = f.kind;
  f.kind = ShortForm::kChain;
  for (std::size_t i = 1; i < count; ++i) {
    f.step[f.steps] = StepOf(ops[i]);
    f.k[f.steps] = ops[i].k;
    ++f.steps;
  }
  p.form = f;
}

}  // namespace
}  // namespace norvexpr

std::unique_ptr<Program> CExp::Impl::Cache::Compile(Impl& exp, char const* text, std::size_t length,
                                                    std::uint64_t hash) {
  auto compiled = std::make_unique<Program>();
  compiled->text.assign(text, length);
  compiled->hash = hash;
  compiled->ops.reserve(length / 2 + 2);
  exp.m_Reader.Start(text);
  Compilation compilation(*compiled, exp);
  if (!exp.m_Reader.GetToken()) {
    compilation.Fail(2, exp.m_Reader.TokenOffset(),
                     static_cast<norvexpr::Fault>(exp.m_Reader.m_TokenFault));
  } else {
    Grammar<Compilation> grammar(exp, compilation);
    Compilation::Dest top{0};
    if (grammar.Assignment(top)) compilation.End();
  }
  if (!compilation.Fits() || compiled->Bytes() > Cache::kMaxProgramBytes) return nullptr;
  norvexpr::FuseSquares(compiled->ops);
  norvexpr::FindForm(*compiled);
  std::vector<Op>& ops = compiled->ops;
  if (compiled->form.kind == norvexpr::ShortForm::kGeneral && ops[0].code == norvexpr::kLoadK &&
      ops[0].dst == 0) {
    compiled->initial = ops[0].k;  // the result starts as the constant
    ops.erase(ops.begin());
  }
  return compiled;
}
