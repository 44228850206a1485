// Compilation of a text into a program, the cache of programs and the evaluation entry points.
//
// The compilation walks the same grammar as the one-pass reading and records, in the order the
// reading applies them, the operations it would apply: loads of constants and variables,
// operators, calls with their checks, the assignment, and a FAIL where the reading would stop
// on the text itself (an unreadable token, a missing parenthesis, a wrong argument count).
// Operands that are a constant or a variable stay in the operation that uses them instead of
// being copied into a slot first, unless a later operation needs them in their slot.

#include <norvmath/CExp.h>

#include <algorithm>
#include <cstring>

#include "CExpCache.h"
#include "CExpGrammar.h"
#include "ExprFault.h"
#include "ExprOps.h"

namespace norvexpr {
namespace {

// Operation codes. The three forms of an operator differ in where the right operand is: a
// constant, a variable or a slot.
enum Code : std::uint8_t {
  kLoadK,
  kLoadV,
  kAddK,
  kAddV,
  kAddS,
  kSubK,
  kSubV,
  kSubS,
  kMulK,
  kMulV,
  kMulS,
  kDivK,
  kDivV,
  kDivS,
  kModK,
  kModV,
  kModS,
  kPowK,
  kPowV,
  kPowS,
  kPowStrictK,  // the strict reading's power
  kPowStrictV,
  kPowStrictS,
  kPowInteger,
  kPowIntegerV,
  kSquare,
  kSquareV,
  kAddSquareV,  // d + v^2, d - v^2, d * v^2: the square of a variable as the right operand
  kSubSquareV,
  kMulSquareV,
  // Fused forms: both operands in the operation (V: variable, K: constant, S: slot).
  kDivVK,
  kDivVV,
  kDivVS,
  kDivKV,
  kDivKS,
  kAddVK,
  kAddVV,
  kAddVS,
  kAddKV,
  kAddKS,
  kSubVK,
  kSubVV,
  kSubVS,
  kSubKV,
  kSubKS,
  kMulVK,
  kMulVV,
  kMulVS,
  kMulKV,
  kMulKS,
  kNeg,
  kCallNone,
  kCallK,  // a function without argument check or angle conversion
  kCallV,
  kCallS,
  kFabsV,  // the built-in fabs, applied in place
  kFabsS,
  kSqrtV,  // the built-in sqrt, applied in place
  kSqrtS,
  kCallOneK,
  kCallOneV,
  kCallOneS,
  kFinite,  // the strict reading's check of a result
  kCheckV,  // the strict reading's check of a variable as it is read
  kPowCheck,
  kStore,
  kFail,
  kStop
};

enum Operand : std::uint8_t { kConstant = 0, kVariableOperand = 1, kSlot = 2 };

/// The first fused form of "+", "-", "*" or "/", or 0 for the other operators.
std::uint8_t FusedBase(char op) {
  switch (op) {
    case '/':
      return kDivVK;
    case '+':
      return kAddVK;
    case '-':
      return kSubVK;
    case '*':
      return kMulVK;
    default:
      return 0;
  }
}

/// Operations that can fail: the result slot must hold the partial value before them.
bool CanFail(std::uint8_t code) { return (code >= kDivK && code <= kDivKS) || code >= kCallNone; }

std::uint8_t OperatorBase(char op) {
  switch (op) {
    case '+':
      return kAddK;
    case '-':
      return kSubK;
    case '*':
      return kMulK;
    case '/':
      return kDivK;
    case '%':
      return kModK;
    default:
      return kPowK;
  }
}

std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 32;
  h *= 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

/// A hash of `length` bytes, eight at a time.
std::uint64_t HashText(char const* text, std::size_t length) {
  std::uint64_t h = length * 0x9E3779B97F4A7C15ull;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    h = Mix(h ^ word);
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, text + i, length - i);
  return Mix(h ^ tail);
}

}  // namespace

NORVEXPR_NOINLINE bool SameLongText(char const* known, std::size_t length, char const* text) {
  return std::strlen(text) == length && SameBytes(known, text, length);
}

}  // namespace norvexpr

using norvexpr::Op;
using norvexpr::Program;

/// The backend of the compilation: a destination is a slot, and what a slot holds is known
/// while compiling: a constant or a variable not yet copied into it, or a value stored in it.
/// Before any operation that can fail, the result slot 0 is stored, so that a failure leaves
/// the partial value the one-pass reading leaves.
class CExp::Compilation {
public:
  struct Dest {
    int slot = -1;
  };

  Compilation(Program& program, CExp const& exp) : p(program), e(exp) {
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
      Op& o = Emit(norvexpr::kCheckV, 0, 0, e.TokenOffset());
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
      if (function.func == &CExp::pi) {
        At(dest) = Held{kConstant, CExp::pi(0.0), nullptr};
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
    Op& o = Emit(norvexpr::kFail, static_cast<int>(fault), 0, at);
    o.src = static_cast<std::uint16_t>(code);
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
    if (!norvexpr::IsMathFunction(func) && func != &CExp::sign && func != &CExp::pi) p.calls = true;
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
        Op& o = Emit(static_cast<std::uint8_t>(base + norvexpr::kConstant), 0, 0, 0);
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
        return Emit(static_cast<std::uint8_t>(base + norvexpr::kSlot), 0, operand.slot, 0);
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
  CExp const& e;
  std::vector<Held> held;
  int next = 1;
};

namespace norvexpr {
namespace {

/// Runs a program on `s` (at least `program.slots` doubles); returns 0 or the failure code with
/// its offset in `at` and, for a failure of the text itself, its fault in `fault`. `s[0]` holds
/// the result or the partial value.
NORVEXPR_ALWAYS_INLINE int Run(Program const& program, double* s, bool degree, int& at,
                               int& fault) {
  s[0] = program.initial;
  for (Op const* o = program.ops.data();; ++o) {
    double& d = s[o->dst];
    int code = 0;
    switch (o->code) {
      case kLoadK:
        d = o->k;
        continue;
      case kLoadV:
        d = o->var->value;
        continue;
      case kAddK:
        d = d + o->k;
        continue;
      case kAddV:
        d = d + o->var->value;
        continue;
      case kAddS:
        d = d + s[o->src];
        continue;
      case kSubK:
        d = d - o->k;
        continue;
      case kSubV:
        d = d - o->var->value;
        continue;
      case kSubS:
        d = d - s[o->src];
        continue;
      case kMulK:
        d = d * o->k;
        continue;
      case kMulV:
        d = d * o->var->value;
        continue;
      case kMulS:
        d = d * s[o->src];
        continue;
      case kDivK:
        code = Divide(d, o->k);
        break;
      case kDivV:
        code = Divide(d, o->var->value);
        break;
      case kDivS:
        code = Divide(d, s[o->src]);
        break;
      case kModK:
        code = Remainder(d, o->k);
        break;
      case kModV:
        code = Remainder(d, o->var->value);
        break;
      case kModS:
        code = Remainder(d, s[o->src]);
        break;
      case kPowK:
        code = Power(d, o->k);
        break;
      case kPowV:
        code = Power(d, o->var->value);
        break;
      case kPowS:
        code = Power(d, s[o->src]);
        break;
      case kPowStrictK:
        code = StrictPower(d, o->k);
        break;
      case kPowStrictV:
        code = StrictPower(d, o->var->value);
        break;
      case kPowStrictS:
        code = StrictPower(d, s[o->src]);
        break;
      case kPowInteger:
        code = PowerByInteger(d, o->k);
        break;
      case kPowIntegerV:
        d = o->left->value;
        code = PowerByInteger(d, o->k);
        break;
      case kSquare:
        code = Square(d);
        break;
      case kSquareV:
        d = o->left->value;
        code = Square(d);
        break;
      case kAddSquareV: {
        double x = o->left->value;
        code = Square(x);
        if (code == 0) d = d + x;
        break;
      }
      case kSubSquareV: {
        double x = o->left->value;
        code = Square(x);
        if (code == 0) d = d - x;
        break;
      }
      case kMulSquareV: {
        double x = o->left->value;
        code = Square(x);
        if (code == 0) d = d * x;
        break;
      }
      case kDivVK:
        d = o->left->value;
        code = Divide(d, o->k);
        break;
      case kDivVV:
        d = o->left->value;
        code = Divide(d, o->var->value);
        break;
      case kDivVS:
        d = o->left->value;
        code = Divide(d, s[o->src]);
        break;
      case kDivKV:
        d = o->k;
        code = Divide(d, o->var->value);
        break;
      case kDivKS:
        d = o->k;
        code = Divide(d, s[o->src]);
        break;
      case kAddVK:
        d = o->left->value + o->k;
        continue;
      case kAddVV:
        d = o->left->value + o->var->value;
        continue;
      case kAddVS:
        d = o->left->value + s[o->src];
        continue;
      case kAddKV:
        d = o->k + o->var->value;
        continue;
      case kAddKS:
        d = o->k + s[o->src];
        continue;
      case kSubVK:
        d = o->left->value - o->k;
        continue;
      case kSubVV:
        d = o->left->value - o->var->value;
        continue;
      case kSubVS:
        d = o->left->value - s[o->src];
        continue;
      case kSubKV:
        d = o->k - o->var->value;
        continue;
      case kSubKS:
        d = o->k - s[o->src];
        continue;
      case kMulVK:
        d = o->left->value * o->k;
        continue;
      case kMulVV:
        d = o->left->value * o->var->value;
        continue;
      case kMulVS:
        d = o->left->value * s[o->src];
        continue;
      case kMulKV:
        d = o->k * o->var->value;
        continue;
      case kMulKS:
        d = o->k * s[o->src];
        continue;
      case kNeg:
        d = -d;
        continue;
      case kCallNone:
        d = o->func(d);
        continue;
      case kCallK:
        d = o->func(o->k);
        continue;
      case kCallV:
        d = o->func(o->var->value);
        continue;
      case kCallS:
        d = o->func(s[o->src]);
        continue;
      case kFabsV:
        d = std::fabs(o->var->value);
        continue;
      case kFabsS:
        d = std::fabs(s[o->src]);
        continue;
      case kSqrtV:
        code = Root(o->var->value, d);
        break;
      case kSqrtS:
        code = Root(s[o->src], d);
        break;
      case kCallOneK:
        code = CheckAndCall(o->func, o->kind, o->k, d, degree);
        break;
      case kCallOneV:
        code = CheckAndCall(o->func, o->kind, o->var->value, d, degree);
        break;
      case kCallOneS:
        code = CheckAndCall(o->func, o->kind, s[o->src], d, degree);
        break;
      case kFinite:
        code = Finite(d);
        break;
      case kCheckV:
        if (std::isfinite(o->var->value)) continue;
        fault = static_cast<int>(Fault::kVariableNotFinite);
        code = CExp::kNotFinite;
        break;
      case kPowCheck:
        code =
            o->kind == Checked::kStrictPow ? StrictPowCheck(s[o->src], d) : PowCheck(s[o->src], d);
        break;
      case kStore:
        o->var->value = s[0];
        continue;
      case kFail:
        at = o->at;
        fault = o->dst;
        return o->src;
      case kStop:
        return 0;
      default:
        NORVEXPR_UNREACHABLE();
    }
    if (code != 0) {
      at = o->at;
      return code;
    }
  }
}

}  // namespace
}  // namespace norvexpr

/// A program that calls no host function runs no host code, so nothing can enter the evaluator
/// meanwhile.
NORVEXPR_ALWAYS_INLINE int CExp::Cache::RunArithmetic(CExp& exp, Program const& program,
                                                      double* result) {
  double* const s = slots.data();
  int at = -1;
  int fault = static_cast<int>(norvexpr::Fault::kOfCode);
  int const code = norvexpr::Run(program, s, exp.m_Degree, at, fault);
  *result = s[0];
  if (code == 0) {
    exp.m_ErrorOffset = -1;
    return 0;
  }
  return exp.Finish(code, at, fault, program.text.c_str());
}

NORVEXPR_ALWAYS_INLINE int CExp::Cache::RunProgram(CExp& exp, Program const& program,
                                                   double* result) {
  double* const s = slots.data();
  int at = -1;
  int fault = static_cast<int>(norvexpr::Fault::kOfCode);
  running = true;
  int const code = norvexpr::Run(program, s, exp.m_Degree, at, fault);
  running = false;
  *result = s[0];
  if (pendingClear) {
    pendingClear = false;
    Clear();
  }
  if (code == 0) {
    exp.m_ErrorOffset = -1;
    return 0;
  }
  return exp.Finish(code, at, fault, program.text.c_str());
}

// --- Cache -----------------------------------------------------------------------------------

void CExp::Cache::Clear() {
  if (running) {
    pendingClear = true;
    return;
  }
  programs.clear();
  dependents.clear();
  if (used != 0) std::fill(index.begin(), index.end(), 0);
  used = 0;
  bytes = 0;
  hits = 0;
  misses = 0;
  last = nullptr;
  lastText = nullptr;
  lastResult = nullptr;
}

Program const* CExp::Cache::Find(char const* text, std::size_t length, std::uint64_t hash) const {
  if (used == 0) return nullptr;
  std::size_t const mask = index.size() - 1;
  for (std::size_t cell = static_cast<std::size_t>(hash) & mask;; cell = (cell + 1) & mask) {
    std::uint32_t const entry = index[cell];
    if (entry == 0) return nullptr;
    Program const& program = *programs[entry - 1];
    if (program.hash == hash && program.text.size() == length &&
        std::memcmp(program.text.data(), text, length) == 0) {
      return &program;
    }
  }
}

bool CExp::Cache::Seen(std::uint64_t hash) {
  if (seen.empty()) seen.assign(kSeenCells, 0);
  std::uint64_t const mark = hash ^ seenSalt;
  // Four marks per bucket, the newest first, so that texts that meet in one bucket do not
  // keep displacing each other.
  std::size_t const buckets = seen.size() / kSeenWays;
  std::uint64_t* const bucket =
      seen.data() + (static_cast<std::size_t>(hash >> 32) & (buckets - 1)) * kSeenWays;
  for (std::size_t way = 0; way < kSeenWays; ++way) {
    if (bucket[way] == mark) return true;
  }
  std::copy_backward(bucket, bucket + kSeenWays - 1, bucket + kSeenWays);
  bucket[0] = mark;
  // Many texts seen once each: more buckets, so that a text seen again is still known then.
  if (++marked > buckets && seen.size() < kMaxSeenCells && seen.size() < 4 * limit) {
    seen.assign(seen.size() * 2, 0);
    marked = 0;
  }
  return false;
}

void CExp::Cache::Forget() {
  Clear();
  seenSalt = norvexpr::Mix(seenSalt + 0x9E3779B97F4A7C15ull);
}

bool CExp::Cache::Admit() {
  ++misses;
  if (programs.size() < limit && bytes < kMaxBytes) return true;
  // Full: start afresh only when the texts in use have changed, not for a cyclic pass over more
  // texts than the cache holds (dependent variables), which keeps hitting the ones it holds.
  if (misses <= 2 * limit || hits >= misses / 8) return false;
  Clear();
  return true;
}

Program const* CExp::Cache::Insert(std::unique_ptr<Program> program) {
  if ((used + 1) * 2 > index.size()) {
    std::size_t const capacity = index.empty() ? 64 : index.size() * 2;
    std::vector<std::uint32_t> cells(capacity, 0);
    for (std::size_t i = 0; i < programs.size(); ++i) {
      std::size_t cell = static_cast<std::size_t>(programs[i]->hash) & (capacity - 1);
      while (cells[cell] != 0) cell = (cell + 1) & (capacity - 1);
      cells[cell] = static_cast<std::uint32_t>(i + 1);
    }
    index.swap(cells);
  }
  std::size_t const mask = index.size() - 1;
  std::size_t cell = static_cast<std::size_t>(program->hash) & mask;
  while (index[cell] != 0) cell = (cell + 1) & mask;
  programs.push_back(std::move(program));
  index[cell] = static_cast<std::uint32_t>(programs.size());
  ++used;
  bytes += programs.back()->Bytes();
  if (slots.size() < programs.back()->slots) slots.resize(programs.back()->slots);
  return programs.back().get();
}

// --- Evaluation ------------------------------------------------------------------------------

// A hit on the text of the last call, with the same result address: only the text is read
// again, to confirm it; everything else the program relies on is stated by the stamp.
int CExp::CalExp(char const* text, double* result) {
  Cache& cache = *m_Cache;
  if (!cache.Hit(text, result, m_Shared->stamp)) return Evaluate(text, result);
  if (cache.lastForm.kind == norvexpr::ShortForm::kGeneral) {
    return cache.RunGeneral(*this, *cache.last, result);
  }
  if (m_Strict) m_Error = 0;
  *result = cache.lastForm.Run();
  m_ErrorOffset = -1;
  return 0;
}

NORVEXPR_NOINLINE int CExp::Cache::RunGeneral(CExp& exp, Program const& program, double* result) {
  if (exp.m_Strict) exp.m_Error = 0;
  if (!program.calls) return RunArithmetic(exp, program, result);
  return RunProgram(exp, program, result);
}

int CExp::CalExp(std::string_view text, double* result) {
  std::string& buffer = m_Cache->viewText;
  if (text.empty()) {
    buffer.clear();
  } else {
    buffer.assign(text.data(), std::min(text.size(), text.find('\0')));
  }
  return CalExp(buffer.c_str(), result);
}

int CExp::exprCalExpByDegree(char const* text, double* result) {
  m_Degree = true;
  return CalExp(text, result);
}

int CExp::exprCalExpByDegree(std::string_view text, double* result) {
  m_Degree = true;
  return CalExp(text, result);
}

int CExp::exprCalExpByRadian(char const* text, double* result) {
  m_Degree = false;
  return CalExp(text, result);
}

int CExp::exprCalExpByRadian(std::string_view text, double* result) {
  m_Degree = false;
  return CalExp(text, result);
}

NORVEXPR_NOINLINE int CExp::Finish(int code, int offset, int fault, char const* text) {
  if (code == 0) {
    m_ErrorOffset = -1;
    return 0;
  }
  m_Error = code;
  m_ErrorOffset = offset;
  norvexpr::Describe(text, code, offset, static_cast<norvexpr::Fault>(fault), m_ErrorMessage,
                     m_ErrorName);
  Error();
  return code;
}

NORVEXPR_NOINLINE int CExp::Evaluate(char const* text, double* result) {
  double discarded = 0.0;
  if (result == nullptr) result = &discarded;
  if (m_Strict) m_Error = 0;
  if (text == nullptr || *text == '\0') {
    *result = 0.0;
    return Finish(1, 0, static_cast<int>(norvexpr::Fault::kOfCode), nullptr);
  }
  return EvaluateAfresh(text, result);
}

int CExp::EvaluateAfresh(char const* text, double* result) {
  Cache& cache = *m_Cache;
  if (cache.limit == 0 || cache.running) return ReadOnce(text, result);
  SharedNames& shared = *m_Shared;
  std::uint64_t const stamp = shared.Check();
  if (cache.stamp != stamp) {
    cache.Clear();
    cache.stamp = stamp;
  }
  std::size_t const length = std::strlen(text);
  std::uint64_t const hash = norvexpr::HashText(text, length);
  Program const* program = cache.Find(text, length, hash);
  if (program != nullptr) {
    cache.CountHit();
  } else {
    if (!(cache.eager || cache.Seen(hash)) || !cache.Admit()) return ReadOnce(text, result);
    std::unique_ptr<Program> compiled = cache.Compile(*this, text, length, hash);
    if (compiled == nullptr) return ReadOnce(text, result);
    program = cache.Insert(std::move(compiled));
  }
  cache.last = program;
  cache.lastText = text;
  cache.lastKnown = program->text.data();
  cache.lastLength = program->text.size();
  cache.lastForm = program->form;
  cache.lastResult = nullptr;
  // A result that is the value of a variable the text names is seen by the one-pass reading
  // as it is written; that rare case is read in one pass.
  if (program->Names(result)) return ReadOnce(text, result);
  cache.lastResult = result;
  return cache.Run(*this, *program, result);
}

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

/// Recognises the short forms of `ShortForm` among programs that write only the result.
void FindForm(Program& p) {
  std::vector<Op> const& ops = p.ops;
  std::size_t const count = ops.size() - 1;  // before the stop
  if (ops.back().code != kStop || count == 0 || count > 2) return;
  for (std::size_t i = 0; i < count; ++i) {
    if (ops[i].dst != 0) return;
  }
  ShortForm& f = p.form;
  Op const& first = ops[0];
  if (count == 2) {
    Op const& second = ops[1];
    bool const product = first.code == kMulVK || (first.code == kMulKV && !std::isnan(first.k));
    if (!product || (second.code != kAddK && second.code != kSubK)) return;
    f.kind = second.code == kAddK ? ShortForm::kLinear : ShortForm::kLinearDifference;
    f.var = first.code == kMulVK ? first.left : first.var;
    f.m = first.k;
    f.c = second.k;
    return;
  }
  switch (first.code) {
    case kLoadK:
      f.kind = ShortForm::kConstant;
      f.c = first.k;
      return;
    case kLoadV:
      f.kind = ShortForm::kVariable;
      f.var = first.var;
      return;
    case kAddVK:
    case kSubVK:
      f.kind = first.code == kAddVK ? ShortForm::kSum : ShortForm::kDifference;
      f.var = first.left;
      f.c = first.k;
      return;
    case kAddKV:
      // The same sum either way round, unless two NaN operands meet: which one it gives depends
      // on the order.
      if (std::isnan(first.k)) return;
      f.kind = ShortForm::kSum;
      f.var = first.var;
      f.c = first.k;
      return;
    case kMulKV:
      if (std::isnan(first.k)) return;  // as for the sum
      [[fallthrough]];
    case kMulVK:
      f.kind = ShortForm::kProduct;
      f.var = first.code == kMulVK ? first.left : first.var;
      f.m = first.k;
      return;
    default:
      return;
  }
}

}  // namespace
}  // namespace norvexpr

std::unique_ptr<Program> CExp::Cache::Compile(CExp& exp, char const* text, std::size_t length,
                                              std::uint64_t hash) {
  auto compiled = std::make_unique<Program>();
  compiled->text.assign(text, length);
  compiled->hash = hash;
  compiled->ops.reserve(length / 2 + 2);
  exp.m_Text = text;
  exp.m_Pos = text;
  exp.m_Depth = 0;
  Compilation compilation(*compiled, exp);
  if (!exp.GetToken()) {
    compilation.Fail(2, exp.TokenOffset(), static_cast<norvexpr::Fault>(exp.m_TokenFault));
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

int CExp::ReadOnce(char const* text, double* result) {
  int const code = ReadOnePass(text, result);
  if (code != 0) Error();
  return code;
}

int CExp::Cache::Run(CExp& exp, Program const& program, double* result) {
  if (program.form.kind != norvexpr::ShortForm::kGeneral) {
    *result = program.form.Run();
    exp.m_ErrorOffset = -1;
    return 0;
  }
  if (!program.calls) return RunArithmetic(exp, program, result);
  return RunProgram(exp, program, result);
}

void CExp::InvalidatePrograms() {
  ++m_Cache->epoch;
  if (!m_Cache->Empty()) m_Cache->Clear();
}

// --- Compiled texts --------------------------------------------------------------------------

void CExp::Cache::CopyKept(Cache const& other) {
  kept.reserve(other.kept.size());
  for (std::unique_ptr<KeptText> const& k : other.kept) {
    kept.push_back(std::make_unique<KeptText>(KeptText{k->text, nullptr}));
  }
  states.reserve(other.states.size());
  for (KeptState const& k : other.states) {
    KeptState copy;
    copy.serial = k.serial;
    copy.live = k.live;
    states.push_back(copy);
  }
  released = other.released;
}

CExp::Compiled CExp::Compile(char const* text) {
  return Compile(text != nullptr ? std::string_view(text) : std::string_view());
}

CExp::Compiled CExp::Compile(std::string_view text) {
  Cache& cache = *m_Cache;
  std::size_t const length = std::min(text.size(), text.find('\0'));
  // A position is reused only when no program or reading of a released text may be under way.
  std::uint32_t index;
  if (!cache.released.empty() && !cache.running && !cache.reading) {
    index = cache.released.back();
    cache.released.pop_back();
  } else {
    cache.kept.push_back(std::make_unique<Cache::KeptText>());
    cache.states.emplace_back();
    index = static_cast<std::uint32_t>(cache.kept.size());
  }
  Cache::KeptText& k = *cache.kept[index - 1];
  k.text.assign(text.data(), length);
  k.program.reset();
  Cache::KeptState& state = cache.states[index - 1];
  state.form = norvexpr::ShortForm{};
  state.program = nullptr;
  state.result = nullptr;
  state.live = true;
  return Compiled{index, state.serial};
}

void CExp::Release(Compiled handle) {
  Cache& cache = *m_Cache;
  Cache::KeptState* const state = cache.StateOf(handle);
  if (state == nullptr) return;
  state->live = false;
  ++state->serial;
  state->program = nullptr;
  if (!cache.running && !cache.reading) {
    Cache::KeptText& k = *cache.kept[handle.index - 1];
    k.program.reset();
    k.text.clear();
  }
  cache.released.push_back(handle.index);
}

int CExp::CalExp(Compiled handle, double& result) {
  Cache& cache = *m_Cache;
  Cache::KeptState const* const k = cache.StateOf(handle);
  if (k != nullptr && k->result == &result && k->stamp == m_Shared->stamp &&
      k->epoch == cache.epoch && !cache.running) {
    if (k->form.kind == norvexpr::ShortForm::kGeneral) {
      return cache.RunGeneral(*this, *k->program, &result);
    }
    if (m_Strict) m_Error = 0;
    result = k->form.Run();
    m_ErrorOffset = -1;
    return 0;
  }
  return RunCompiledAfresh(handle, result);
}

/// The compiled text is compiled again when it is stale (the handed-out function records are
/// compared first); what cannot run as a program is evaluated as its text.
NORVEXPR_NOINLINE int CExp::RunCompiledAfresh(Compiled handle, double& result) {
  Cache& cache = *m_Cache;
  Cache::KeptState* const state = cache.StateOf(handle);
  if (state == nullptr) return Evaluate(nullptr, &result);
  Cache::KeptText& k = *cache.kept[handle.index - 1];
  if (!cache.running && !k.text.empty()) {
    std::uint64_t const stamp = m_Shared->Check();
    if (k.program == nullptr || state->stamp != stamp || state->epoch != cache.epoch) {
      k.program = cache.Compile(*this, k.text.c_str(), k.text.size(), 0);
      state->program = k.program.get();
      state->form = k.program != nullptr ? k.program->form : norvexpr::ShortForm{};
      state->result = nullptr;
      state->stamp = stamp;
      state->epoch = cache.epoch;
      if (k.program != nullptr && cache.slots.size() < k.program->slots) {
        cache.slots.resize(k.program->slots);
      }
    }
    if (k.program != nullptr && !k.program->Names(&result)) {
      state->result = &result;
      if (m_Strict) m_Error = 0;
      return cache.RunProgram(*this, *k.program, &result);
    }
  }
  // Read in one pass: the text stays where it is until the reading ends.
  bool const wasReading = cache.reading;
  cache.reading = true;
  int const code = Evaluate(k.text.c_str(), &result);
  cache.reading = wasReading;
  return code;
}

void CExp::SetCacheLimit(std::size_t programs) {
  if (programs < m_Cache->limit) m_Cache->Forget();
  m_Cache->limit = programs;
}

std::size_t CExp::GetCacheLimit() const { return m_Cache->limit; }

void CExp::SetStrict(bool strict) {
  if (strict != m_Strict) InvalidatePrograms();
  m_Strict = strict;
}
