#ifndef NORVMATH_SRC_GEOMETRY_LANES_H
#define NORVMATH_SRC_GEOMETRY_LANES_H

// Two doubles handled as one value, for the row operations of the matrix code. Each operation is
// the IEEE operation of C++ applied lane by lane, so a result never depends on whether the two
// lanes live in one SSE2 register or in two scalars: the SSE2 form (part of the x86-64 baseline)
// and the portable form below compute the same bits. No operation here fuses a multiply and an
// add.

// NORVMATH_LANES_PORTABLE (CMake: NORVMATH_PORTABLE_LANES, the `portable` preset) selects the
// portable form on any target, so that CI runs the suite on it.
#if !defined(NORVMATH_LANES_PORTABLE) && \
    (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define NORVMATH_LANES_SSE2 1
#include <emmintrin.h>
#else
#include <cmath>
#endif

namespace lanes {

#ifdef NORVMATH_LANES_SSE2

/// Lane 0 and lane 1.
struct Pair {
  __m128d v;
};
/// One flag per lane: all bits set or all clear.
struct Mask {
  __m128d v;
};

inline Pair Make(double l0, double l1) { return {_mm_set_pd(l1, l0)}; }
/// (a, b) read as two separate doubles, wherever they are.
inline Pair Load(double const& a, double const& b) { return {_mm_loadh_pd(_mm_load_sd(&a), &b)}; }
inline void Store(Pair a, double* out) { _mm_storeu_pd(out, a.v); }
/// Lane 0, or lane 1, into a double of its own.
inline void StoreLow(Pair a, double& out) { _mm_storel_pd(&out, a.v); }
inline void StoreHigh(Pair a, double& out) { _mm_storeh_pd(&out, a.v); }
/// x in both lanes.
inline Pair Both(double x) { return {_mm_set1_pd(x)}; }
/// Lane 0 and lane 1 as doubles.
inline double First(Pair a) { return _mm_cvtsd_f64(a.v); }
inline double Second(Pair a) { return _mm_cvtsd_f64(_mm_unpackhi_pd(a.v, a.v)); }

inline Pair operator-(Pair a, Pair b) { return {_mm_sub_pd(a.v, b.v)}; }
inline Pair operator+(Pair a, Pair b) { return {_mm_add_pd(a.v, b.v)}; }
inline Pair operator*(Pair a, Pair b) { return {_mm_mul_pd(a.v, b.v)}; }
inline Pair operator/(Pair a, Pair b) { return {_mm_div_pd(a.v, b.v)}; }
/// |a| lane by lane: the sign bits cleared by an and with the magnitude mask, which overwrites a
/// in place (an and-not with the sign mask would copy the mask for every use).
inline Pair Abs(Pair a) {
  return {_mm_and_pd(a.v, _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff)))};
}
/// The larger of a and b lane by lane (either one when they are equal; b when one is NaN).
inline Pair Max(Pair a, Pair b) { return {_mm_max_pd(a.v, b.v)}; }

/// Lane 0 of a in both lanes.
inline Pair Low(Pair a) { return {_mm_unpacklo_pd(a.v, a.v)}; }
/// Lane 1 of a in both lanes.
inline Pair High(Pair a) { return {_mm_unpackhi_pd(a.v, a.v)}; }
/// (a.0, b.1).
inline Pair Join(Pair a, Pair b) { return {_mm_move_sd(b.v, a.v)}; }
/// (0, a.1) and (a.0, 0), by masks rather than shuffles: an arithmetic operation waits longer
/// for the result of a shuffle than for that of a logical operation.
inline Pair ClearLane0(Pair a) {
  return {_mm_and_pd(a.v, _mm_castsi128_pd(_mm_set_epi64x(-1, 0)))};
}
inline Pair ClearLane1(Pair a) {
  return {_mm_and_pd(a.v, _mm_castsi128_pd(_mm_set_epi64x(0, -1)))};
}

/// a > b lane by lane (false when either is NaN).
inline Mask Greater(Pair a, Pair b) { return {_mm_cmpgt_pd(a.v, b.v)}; }
/// a == b lane by lane (+0 equals −0; false when either is NaN).
inline Mask Equal(Pair a, Pair b) { return {_mm_cmpeq_pd(a.v, b.v)}; }
inline Mask operator&(Mask a, Mask b) { return {_mm_and_pd(a.v, b.v)}; }
inline Mask operator|(Mask a, Mask b) { return {_mm_or_pd(a.v, b.v)}; }
/// a and not b.
inline Mask AndNot(Mask a, Mask b) { return {_mm_andnot_pd(b.v, a.v)}; }
/// Bit 0 the flag of lane 0, bit 1 that of lane 1.
inline int Bits(Mask m) { return _mm_movemask_pd(m.v); }
/// a where m is set, else b.
inline Pair Select(Mask m, Pair a, Pair b) {
  return {_mm_or_pd(_mm_and_pd(m.v, a.v), _mm_andnot_pd(m.v, b.v))};
}
/// Whether both lanes are finite (neither infinite nor NaN).
inline bool Finite(Pair a) {
  __m128d const d = _mm_sub_pd(a.v, a.v);  // 0 for a finite lane, NaN otherwise
  return _mm_movemask_pd(_mm_cmpunord_pd(d, d)) == 0;
}

#else

struct Pair {
  double l0, l1;
};
struct Mask {
  bool l0, l1;
};

inline Pair Make(double l0, double l1) { return {l0, l1}; }
inline Pair Load(double const& a, double const& b) { return {a, b}; }
inline void Store(Pair a, double* out) { out[0] = a.l0, out[1] = a.l1; }
inline void StoreLow(Pair a, double& out) { out = a.l0; }
inline void StoreHigh(Pair a, double& out) { out = a.l1; }
inline Pair Both(double x) { return {x, x}; }
inline double First(Pair a) { return a.l0; }
inline double Second(Pair a) { return a.l1; }

inline Pair operator-(Pair a, Pair b) { return {a.l0 - b.l0, a.l1 - b.l1}; }
inline Pair operator+(Pair a, Pair b) { return {a.l0 + b.l0, a.l1 + b.l1}; }
inline Pair operator*(Pair a, Pair b) { return {a.l0 * b.l0, a.l1 * b.l1}; }
inline Pair operator/(Pair a, Pair b) { return {a.l0 / b.l0, a.l1 / b.l1}; }
inline Pair Abs(Pair a) { return {std::fabs(a.l0), std::fabs(a.l1)}; }
inline Pair Max(Pair a, Pair b) { return {a.l0 > b.l0 ? a.l0 : b.l0, a.l1 > b.l1 ? a.l1 : b.l1}; }

inline Pair Low(Pair a) { return {a.l0, a.l0}; }
inline Pair High(Pair a) { return {a.l1, a.l1}; }
inline Pair Join(Pair a, Pair b) { return {a.l0, b.l1}; }
inline Pair ClearLane0(Pair a) { return {0.0, a.l1}; }
inline Pair ClearLane1(Pair a) { return {a.l0, 0.0}; }

inline Mask Greater(Pair a, Pair b) { return {a.l0 > b.l0, a.l1 > b.l1}; }
inline Mask Equal(Pair a, Pair b) { return {a.l0 == b.l0, a.l1 == b.l1}; }
inline Mask operator&(Mask a, Mask b) { return {a.l0 && b.l0, a.l1 && b.l1}; }
inline Mask operator|(Mask a, Mask b) { return {a.l0 || b.l0, a.l1 || b.l1}; }
inline Mask AndNot(Mask a, Mask b) { return {a.l0 && !b.l0, a.l1 && !b.l1}; }
inline int Bits(Mask m) { return (m.l0 ? 1 : 0) | (m.l1 ? 2 : 0); }
inline Pair Select(Mask m, Pair a, Pair b) { return {m.l0 ? a.l0 : b.l0, m.l1 ? a.l1 : b.l1}; }
inline bool Finite(Pair a) { return std::isfinite(a.l0) && std::isfinite(a.l1); }

#endif

}  // namespace lanes

#endif
