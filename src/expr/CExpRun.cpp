// The interpreter of compiled programs: it applies their operations in order, with the checks
// the one-pass reading applies, and ends with the code and offset the reading gives.

#include <norvmath/CExp.h>

#include <cmath>

#include "CExpCache.h"
#include "ExprFault.h"
#include "ExprOps.h"
#include "ExprProgram.h"

using norvexpr::Program;

namespace norvexpr {
namespace {

/// Runs a program on `s` (at least `program.slots` doubles); returns 0 or the failure code with
/// its offset in `at`, and for a failure of the text itself its fault times `kFaultUnit` added
/// to the code (kept out of the loop's state, so that the loop is what it was). `s[0]` holds
/// the result or the partial value.
constexpr int kFaultUnit = 256;

// The loop has no bound of its own. A case that cannot fail uses `continue` to go straight to the
// next operation, while one that can fail uses `break` to reach the test of `code` below the
// switch. The operations must therefore end in `kStop` or `kFail`, or the loop would read past
// their array.
NORVEXPR_ALWAYS_INLINE int Run(Program const& program, double* s, bool degree, int& at) {
  // Set before the first operation, so a program that stops or fails without writing slot 0 still
  // yields a defined result.
  s[0] = program.initial;
  for (Op const* o = program.ops.data();; ++o) {
    // Bound for every operation, even those that ignore it, so `dst` must be a valid slot in
    // `kStop`, `kFail` and `kStore` too.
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
      case kPowInteger:
        code = PowerByInteger(d, o->k);
        break;
      case kPowIntegerV:
        // The base is loaded into the slot first because the power works on `d` in place.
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
        // The square is taken in a local so that a failure leaves the running value in `d` as it
        // was. With d = 5 and a variable of 3, x becomes 9 and d becomes 14; the two cases below
        // give -4 and 45.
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
        // `d` is overwritten before slot `src` is read, so the two slots must differ. With a
        // variable of 8 and a divisor of 2 in the same slot, the division would see 8 / 8 instead
        // of 8 / 2.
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
        // Here the whole right side is read before `d` is written, so `src` may be the same slot
        // as `dst`, unlike in the divisions above.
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
        // The argument is whatever the destination slot already holds; the other call forms take
        // theirs from a constant, a variable or another slot.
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
      case kPowCheck:
        code =
            o->kind == Checked::kStrictPow ? StrictPowCheck(s[o->src], d) : PowCheck(s[o->src], d);
        break;
      case kStore:
        // The value comes from slot 0 whatever `dst` says, and operations after this one that read
        // the same variable see the new value.
        o->var->value = s[0];
        continue;
      case kFail:
        at = o->at;
        // For this operation `src` is a failure code, not a slot. Code 3 with fault 2 gives 3 +
        // 256 * 2 = 515, which the callers split again into 515 % 256 = 3 and 515 / 256 = 2. Codes
        // must stay below 256 for this to hold.
        return o->src + kFaultUnit * o->fault;
      case kStop:
        return 0;
      case kPowStrictK:
        code = StrictPower(d, o->k);
        break;
      case kPowStrictV:
        code = StrictPower(d, o->var->value);
        break;
      case kPowStrictS:
        code = StrictPower(d, s[o->src]);
        break;
      case kFinite:
        code = Finite(d);
        break;
      case kCheckV:
        // This `continue` belongs to the loop, so a finite variable passes with no slot changed.
        if (std::isfinite(o->var->value)) continue;
        code = CExp::kNotFinite + kFaultUnit * static_cast<int>(Fault::kVariableNotFinite);
        break;
      default:
        // A new operation code needs its own case above, since reaching this point is undefined.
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
NORVEXPR_ALWAYS_INLINE int CExp::Impl::Cache::RunArithmetic(Impl& exp, Program const& program,
                                                            double* result) {
  // The slots belong to the cache and are shared by its programs, so one run must end before
  // another starts on them.
  double* const s = slots.data();
  int at = -1;
  int const code = norvexpr::Run(program, s, exp.m_Degree, at);
  *result = s[0];
  if (code == 0) {
    exp.m_ErrorOffset = -1;
    return 0;
  }
  return exp.Finish(code % norvexpr::kFaultUnit, at, code / norvexpr::kFaultUnit,
                    program.text.c_str());
}

NORVEXPR_ALWAYS_INLINE int CExp::Impl::Cache::RunProgram(Impl& exp, Program const& program,
                                                         double* result) {
  double* const s = slots.data();
  int at = -1;
  // Raised only around the loop, where host functions can call back into the evaluator.
  // `RunHeldProgram` tests it and leaves the slots alone while it is set.
  running = true;
  int const code = norvexpr::Run(program, s, exp.m_Degree, at);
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
  return exp.Finish(code % norvexpr::kFaultUnit, at, code / norvexpr::kFaultUnit,
                    program.text.c_str());
}

// Takes the full interpreter without looking at the short form, and in strict mode clears the
// error code of an earlier evaluation first. Outside strict mode a success leaves the old
// `m_Error` in place.
NORVEXPR_NOINLINE int CExp::Impl::Cache::RunGeneral(Impl& exp, Program const& program,
                                                    double* result) {
  if (exp.m_Strict) exp.m_Error = 0;
  if (!program.calls) return RunArithmetic(exp, program, result);
  return RunProgram(exp, program, result);
}

int CExp::Impl::Cache::Run(Impl& exp, Program const& program, double* result) {
  // A short form gives its value directly, with no slots and no failure code, so only the error
  // offset has to be reset.
  if (program.form.kind != norvexpr::ShortForm::kGeneral) {
    *result = program.form.Run();
    exp.m_ErrorOffset = -1;
    return 0;
  }
  if (!program.calls) return RunArithmetic(exp, program, result);
  return RunProgram(exp, program, result);
}

/// A held program, `kCalls` whether it may call host functions. It does not run while another
/// program runs (a host function evaluating it): the text is read in one pass then.
template <bool kCalls>
int CExp::Impl::RunHeldProgram(void* exp, HeldHot const& hot, double& result) {
  Impl& e = *static_cast<Impl*>(exp);
  Cache& cache = e.m_Cache;
  if (cache.running) {
    // The key packs two 32-bit halves, the low one first in the handle: 0x0000000200000005 gives 5
    // and 2.
    Compiled const handle{static_cast<std::uint32_t>(hot.key),
                          static_cast<std::uint32_t>(hot.key >> 32)};
    return e.RunCompiledAfresh(handle, result);
  }
  // Comes after the nested case has returned, so an evaluation made from inside a host function
  // does not clear the code here.
  if (e.m_Strict) e.m_Error = 0;
  // `kCalls` must be true for a program that calls host functions. The other branch never raises
  // `running`, so a nested evaluation would overwrite the slots in use.
  if constexpr (kCalls) {
    return cache.RunProgram(e, *hot.program, &result);
  } else {
    return cache.RunArithmetic(e, *hot.program, &result);
  }
}

// The template is defined in this source file, so both forms are instantiated here for other files
// to link to.
template int CExp::Impl::RunHeldProgram<false>(void*, HeldHot const&, double&);
template int CExp::Impl::RunHeldProgram<true>(void*, HeldHot const&, double&);

// Success resets only the offset and leaves `m_Error` alone, which is why strict callers clear it
// before a run.
NORVEXPR_NOINLINE int CExp::Impl::Finish(int code, int offset, int fault, char const* text) {
  if (code == 0) {
    m_ErrorOffset = -1;
    return 0;
  }
  m_Error = code;
  m_ErrorOffset = offset;
  norvexpr::Describe(text, code, offset, static_cast<norvexpr::Fault>(fault), m_ErrorMessage,
                     m_ErrorName);
  // Called last, once the code, offset and description are in place for it to use.
  Error();
  return code;
}
