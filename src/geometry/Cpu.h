#ifndef NORVMATH_SRC_GEOMETRY_CPU_H
#define NORVMATH_SRC_GEOMETRY_CPU_H

// Which of the processor's optional instruction sets the library's kernels may use. A kernel
// written for AVX is compiled apart (`NORVMATH_TARGET_AVX` on its function) beside its baseline
// form, which it matches bit for bit: the same IEEE operations in the same order, only more lanes
// an instruction or the three-operand encoding (no fused multiply-add: AVX has none). Where the
// compiler cannot target AVX apart (another processor, MSVC) or the portable lane code is
// chosen, `NORVMATH_HAS_AVX_KERNELS` is 0 and only the baseline exists.

#if !defined(NORVMATH_LANES_PORTABLE) && (defined(__GNUC__) || defined(__clang__)) && \
    (defined(__x86_64__) || defined(__i386__))
#define NORVMATH_HAS_AVX_KERNELS 1
#define NORVMATH_TARGET_AVX __attribute__((target("avx")))
#include <immintrin.h>

#include <cstdlib>
#else
#define NORVMATH_HAS_AVX_KERNELS 0
#endif

/// For a kernel body shared by the baseline and the AVX function: inlined into each, it is
/// compiled for each one's instruction set.
#if defined(__GNUC__) || defined(__clang__)
#define NORVMATH_KERNEL_INLINE __attribute__((always_inline)) inline
#else
#define NORVMATH_KERNEL_INLINE inline
#endif

namespace norvmath_detail {

#if NORVMATH_HAS_AVX_KERNELS
/// Whether the AVX kernels run: the processor has AVX and the system saves its registers, and
/// the environment variable NORVMATH_NO_AVX is unset or empty. Decided once per process, so that
/// every kernel of the process takes the same path; NORVMATH_NO_AVX runs the baseline kernels on
/// an AVX processor, as the test suite does to check the two against each other.
inline bool UseAvx() {
  static bool const use = [] {
    char const* const off = std::getenv("NORVMATH_NO_AVX");
    if (off != nullptr && off[0] != '\0') return false;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return use;
}
#endif

template <class Kernels, class Signature>
class AvxOrBaseline;

/// The kernel of an operation: `Kernels::Avx` where `UseAvx()` holds, `Kernels::Baseline`
/// otherwise, both of type R(A...) and giving the same bits. The choice is a flag set once, when
/// the library's static objects are initialised; a call before then (from another library's
/// static initialiser) takes the baseline. A call costs a load and a branch the processor
/// predicts beside the kernel's own call, or its jump where the kernel is out of line and its
/// result fits in registers. Without AVX kernels, `Call` is the baseline itself.
template <class Kernels, class R, class... A>
class AvxOrBaseline<Kernels, R(A...)> {
public:
  static R Call(A... a) {
#if NORVMATH_HAS_AVX_KERNELS
    if (avx_) return Kernels::Avx(a...);
#endif
    return Kernels::Baseline(a...);
  }
  /// `Call` out of line, for kernels whose result fits in registers and that are a local class
  /// of the caller: GCC does not turn a call to a function nested in the caller into a jump, but
  /// it jumps to this one, and from here to the kernel.
  [[gnu::noinline]] static R Jump(A... a) { return Call(a...); }

#if NORVMATH_HAS_AVX_KERNELS
private:
  static inline bool const avx_ = UseAvx();
#endif
};

}  // namespace norvmath_detail

#endif
