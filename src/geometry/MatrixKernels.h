#ifndef NORVMATH_SRC_GEOMETRY_MATRIXKERNELS_H
#define NORVMATH_SRC_GEOMETRY_MATRIXKERNELS_H

// The 4×4 kernels of CMatrix as free functions on arrays in the row-major array view
// (a[i][j] = row i, column j; the translation in row 3, the corner at [3][3]).

#include <cmath>

#include "Cpu.h"
#include "Lanes.h"

namespace matrix_kernels {

/// The documented inverse: false when |Det4(a)| < detTol (strictly) or is NaN; otherwise
/// Gauss–Jordan elimination with partial pivoting on [a | I]: at column c the first row of
/// largest magnitude is the pivot, the pivot row is divided from column c on and swapped into
/// row c, the rows below are cleared; then back substitution. False when a pivot's magnitude is
/// below pivotTol or NaN; inv is then unspecified.
bool InvertByElimination(double const (&a)[4][4], double detTol, double pivotTol,
                         double (&inv)[4][4]);

// The determinant and the affine inverse are inline: a few dozen flops that, inlined into the
// caller, work on registers rather than on an array stored and reloaded at other widths.

namespace detail {

/// The Sarrus terms of two 3×3 minors at once, lane k holding minor k: rows 1–3 of the array,
/// columns (c0[k], c1[k], c2[k]). Each lane performs the operations of `CMT::GetDeterm` in its
/// order, so each minor has the bits of the scalar rule.
inline lanes::Pair TwoMinors(double const (&a)[4][4], int const (&c0)[2], int const (&c1)[2],
                             int const (&c2)[2]) {
  auto const at = [&](int row, int const(&col)[2]) {
    return lanes::Load(a[row][col[0]], a[row][col[1]]);
  };
  lanes::Pair const a1 = at(1, c0), a2 = at(1, c1), a3 = at(1, c2);
  lanes::Pair const a4 = at(2, c0), a5 = at(2, c1), a6 = at(2, c2);
  lanes::Pair const a7 = at(3, c0), a8 = at(3, c1), a9 = at(3, c2);
  return ((((a2 * a6 * a7 + a1 * a5 * a9) + a3 * a4 * a8) - a1 * a6 * a8) - a2 * a4 * a9) -
         a3 * a5 * a7;
}

}  // namespace detail

/// Determinant by cofactor expansion along row 0, Σj (−1)^j·a[0][j]·det(minor 0j), each 3×3
/// minor (rows 1–3 without column j) by the rule of Sarrus in the order of `CMT::GetDeterm`, the
/// terms summed left to right. The inverse's singularity test sees exactly this value.
inline double Det4(double const (&a)[4][4]) {
  // Minors 0j and 1j in one pair, 2j and 3j in the other.
  lanes::Pair const first = detail::TwoMinors(a, {1, 0}, {2, 2}, {3, 3});
  lanes::Pair const second = detail::TwoMinors(a, {0, 0}, {1, 1}, {3, 2});
  double t[4];
  lanes::Store(lanes::Load(a[0][0], a[0][1]) * first, t);
  lanes::Store(lanes::Load(a[0][2], a[0][3]) * second, t + 2);
  return ((t[0] - t[1]) + t[2]) - t[3];
}

/// Whether column 3 is (0, 0, 0, 1), a zero of either sign counting as 0; NaN is not.
inline bool HasAffineColumn(double const (&a)[4][4]) {
  lanes::Mask const top = lanes::Equal(lanes::Make(a[0][3], a[1][3]), lanes::Make(0.0, 0.0));
  lanes::Mask const bottom = lanes::Equal(lanes::Make(a[2][3], a[3][3]), lanes::Make(0.0, 1.0));
  return lanes::Bits(top & bottom) == 3;
}

/// Det4(a) for an affine matrix (column 3 = (0, 0, 0, 1)) with finite elements and a non-zero
/// determinant, by the expansion reduced to the axis block: ((b00·m0 − b01·m1) + b02·m2) with
/// m0 = b11·b22 − b12·b21, m1 = b10·b22 − b12·b20, m2 = b10·b21 − b11·b20. The Sarrus terms left
/// out hold a zero of column 3 and are exact zeros, and adding a zero changes no non-zero value,
/// so the result is Det4's to the last bit. False for every other matrix (a zero determinant
/// included, whose sign Det4 alone decides).
inline bool AffineDet4(double const (&a)[4][4], double& det) {
  if (!HasAffineColumn(a)) {
    return false;
  }
  double const m0 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
  double const m1 = a[1][0] * a[2][2] - a[1][2] * a[2][0];
  double const m2 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
  double const d = (a[0][0] * m0 - a[0][1] * m1) + a[0][2] * m2;
  // A non-finite element of the block makes d non-finite; one of the translation, t·0 NaN.
  double const t = (a[3][0] * 0.0 + a[3][1] * 0.0) + a[3][2] * 0.0;
  if (!(std::fabs(d) <= 0x1.fffffffffffffp1023) || d == 0.0 || t != 0.0) {
    return false;
  }
  det = d;
  return true;
}

/// What `InvertAffine` did.
enum class AffineInverse {
  kInverted,  ///< inv holds the inverse
  kSingular,  ///< |Det4(a)| < detTol: the elimination refuses the matrix at once
  kElsewhere  ///< not affine, not finite, or too near a threshold: inv untouched, eliminate
};

/// The closed-form inverse of an affine matrix (column 3 = (0, 0, 0, 1), every element finite)
/// far enough from singular that every pivot of `InvertByElimination` provably exceeds
/// pivotTol; its determinant is `Det4(a)` to the last bit, so the singularity test
/// |det| < detTol is decided exactly as there.
//
// Why the closed form decides as the elimination does. Let A be affine: rows 0–2 are (B_i, 0)
// with B the 3×3 axis block, row 3 is (t, 1), every element finite. Write u = 2^-53 (the unit
// roundoff), b = max |B_ij|, τ = |t_0| + |t_1| + |t_2| and D = |det|. Norms are ∞-norms.
//
// 1. The determinant. With column 3 = (0, 0, 0, 1) the Sarrus terms of Det4 that hold a zero of
//    column 3 are exact zeros (t is finite), and adding them changes no value: Det4 is
//    ((b00·m0 − b01·m1) + b02·m2) with the 2×2 minors m0 = b11·b22 − b12·b21,
//    m1 = b10·b22 − b12·b20, m2 = b10·b21 − b11·b20, each rounded as there. These minors are
//    also the cofactors of B's first column. The rounding error of det is below 31·u·b³.
//    The closed form is taken only when b³ ≤ 16·D: each cofactor is a difference of products
//    of size b², so its error relative to the inverse grows like b³/D, which the elimination's
//    does not; within this bound (any rotation with a uniform scale has b³ ≤ D, and moderately
//    non-uniform scalings pass) it is as accurate. It also gives D ≥ 2^10·u·b³, hence
//    |det A| ≥ (31/32)·D.
// 2. The inverse of B is adj(B)/det B, each cofactor at most 2b², so
//    ‖B⁻¹‖ ≤ 6b²/|det A| < 7b²/D =: β. A⁻¹ has rows (B⁻¹_i, 0) and (−t·B⁻¹, 1), so
//    ‖A⁻¹‖ ≤ K := 1 + (1 + τ)·β, and with C = diag(c_j), c_j the largest magnitude in column j
//    (c_3 = 1, c_j ≤ b + τ), ‖C·A⁻¹‖ ≤ K_C := 1 + (b + τ)·β.
// 3. The elimination in floating point. Partial pivoting keeps every multiplier at most 1 in
//    magnitude, and a row operation mixes only elements of one column, so after k steps every
//    element of column j is at most 2^k·c_j (times 1 + O(u)). The computed factors are exact
//    for a nearby matrix, L·U = P·(A + ΔA) with |L_ij| ≤ 1, U_kk the computed pivots p_k and
//    |ΔA_ij| ≤ γ_5·Σ_k 2^k·c_j (the division of the pivot row included), so ΔA = E·C with
//    ‖E‖ ≤ 4·15·γ_5 < 2^9·u.
// 4. If 2^10·u·K_C ≤ 1, then ‖E·C·A⁻¹‖ ≤ 1/2 and ‖(A + ΔA)⁻¹‖ ≤ 2K. From U⁻¹ = (A + ΔA)⁻¹·Pᵀ·L
//    and ‖L‖ ≤ 4: 1/|p_k| = |(U⁻¹)_kk| ≤ ‖U⁻¹‖ ≤ 8K. So when also 16·K·pivotTol ≤ 1, every
//    computed pivot is at least 2·pivotTol: the elimination cannot fail on this matrix, and
//    the closed form answers for it.
// The margins (31 against 32, 4·15·5 = 300 against 512, 8 against 16) also absorb the rounding
// of the tests themselves. Rigid motions with translations up to about 10^11 pass; a
// badly conditioned block or a huge translation takes the elimination.
//
// `e(i, j)` is a reference to element (i, j) where the matrix keeps it: each element is read
// where it is used rather than copied in at the start, so that the values alive across the
// tests are few and the compiler keeps them in registers. Always inlined, so that a caller
// compiled for AVX compiles it for AVX too.
template <class Elements>
NORVMATH_KERNEL_INLINE AffineInverse InvertAffine(Elements const& e, double detTol, double pivotTol,
                                                  double (&inv)[4][4]) {
  {
    lanes::Mask const top = lanes::Equal(lanes::Load(e(0, 3), e(1, 3)), lanes::Make(0.0, 0.0));
    lanes::Mask const bottom = lanes::Equal(lanes::Load(e(2, 3), e(3, 3)), lanes::Make(0.0, 1.0));
    if (lanes::Bits(top & bottom) != 3) {
      return AffineInverse::kElsewhere;
    }
  }
  using lanes::Load;
  using lanes::Pair;
  // The cofactors of B, two at a time: row i of adj(B) is (c0_i, c1_i, c2_i) with
  // c0 = B_1 × B_2, c1 = B_2 × B_0, c2 = B_0 × B_1 (B_k the rows of B).
  Pair const p1121 = Load(e(1, 1), e(2, 1)), p2202 = Load(e(2, 2), e(0, 2));
  Pair const p1222 = Load(e(1, 2), e(2, 2)), p2101 = Load(e(2, 1), e(0, 1));
  Pair const p2000 = Load(e(2, 0), e(0, 0)), p1020 = Load(e(1, 0), e(2, 0));
  Pair const row0 = p1121 * p2202 - p1222 * p2101;  // (c0.x, c1.x)
  Pair const row1 = p1222 * p2000 - p1020 * p2202;  // (c0.y, c1.y)
  Pair const row2 = p1020 * p2101 - p1121 * p2000;  // (c0.z, c1.z)
  // Step 1 above: the minors of Det4 are m0 = c0.x, m1 = −c0.y, m2 = c0.z, and
  // b00·m0 − b01·m1 is b00·c0.x + b01·c0.y to the last bit.
  double const det =
      (e(0, 0) * lanes::First(row0) + e(0, 1) * lanes::First(row1)) + e(0, 2) * lanes::First(row2);
  double const d = std::fabs(det);
  if (d < detTol) {
    return AffineInverse::kSingular;
  }

  // b and τ; every element finite (a NaN fails these tests, or makes det NaN, which fails the
  // next ones), and small enough that no product of three of them, nor a bound, overflows.
  // The magnitudes are taken two at a time, the first two of each row as they lie in memory.
  // (No pair read here straddles two 16-byte halves of a row: a matrix copied just before the
  // call is then read back from the stores of the copy without a stall.)
  Pair const big = lanes::Max(
      lanes::Max(lanes::Abs(Load(e(0, 0), e(0, 1))), lanes::Abs(Load(e(1, 0), e(1, 1)))),
      lanes::Max(
          lanes::Abs(Load(e(2, 0), e(2, 1))),
          lanes::Max(lanes::Abs(Load(e(0, 2), e(1, 2))), lanes::Abs(Load(e(2, 2), e(2, 0))))));
  double const b = lanes::First(lanes::Max(big, lanes::High(big)));
  Pair const t01 = lanes::Abs(Load(e(3, 0), e(3, 1)));
  double const tau = (lanes::First(t01) + lanes::Second(t01)) + std::fabs(e(3, 2));
  // The tests of steps 1 and 4, multiplied through by D so that they need no division:
  // D·K = D + (1 + τ)·7b² and D·K_C = D + (b + τ)·7b².
  double const u = 0x1p-53;
  double const b2 = 7.0 * (b * b);
  if (!(b <= 0x1p300) || !(tau <= 0x1p300) || !(b * b * b <= 16.0 * d) ||
      !(0x1p10 * u * (d + (b + tau) * b2) <= d) ||
      !(16.0 * pivotTol * (d + (1.0 + tau) * b2) <= d)) {
    return AffineInverse::kElsewhere;
  }

  // B⁻¹ = adj(B)/det, and the translation back, −t·B⁻¹ = −(t·adj(B))/det.
  Pair const col2 = Load(e(1, 2), e(0, 2)) * Load(e(0, 1), e(1, 0)) -
                    Load(e(1, 1), e(0, 0)) * Load(e(0, 2), e(1, 2));  // (c2.x, c2.y)
  double const c2z = e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0);
  double const t0 = e(3, 0), t1 = e(3, 1), t2 = e(3, 2);
  double const r = 1.0 / det;
  Pair const rr = lanes::Make(r, r);
  Pair const x0 = row0 * rr, x1 = row1 * rr, x2 = row2 * rr;
  Pair const x3 = col2 * rr;  // (x02, x12)
  double const x22 = c2z * r;
  // −t·adj(B) is formed beside the division, then scaled: the chain waits for 1/det once.
  Pair const y01 =
      lanes::Make(0.0, 0.0) -
      ((lanes::Make(t0, t0) * row0 + lanes::Make(t1, t1) * row1) + lanes::Make(t2, t2) * row2) * rr;
  double const y2 = -(((t0 * lanes::First(col2) + t1 * lanes::Second(col2)) + t2 * c2z) * r);
  lanes::Store(x0, inv[0]);
  lanes::Store(lanes::Join(x3, lanes::Make(0.0, 0.0)), inv[0] + 2);
  lanes::Store(x1, inv[1]);
  lanes::Store(lanes::Join(lanes::High(x3), lanes::Make(0.0, 0.0)), inv[1] + 2);
  lanes::Store(x2, inv[2]);
  lanes::Store(lanes::Make(x22, 0.0), inv[2] + 2);
  lanes::Store(y01, inv[3]);
  lanes::Store(lanes::Make(y2, 1.0), inv[3] + 2);
  return AffineInverse::kInverted;
}

}  // namespace matrix_kernels

#endif
