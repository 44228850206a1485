#ifndef NORVMATH_TESTS_SUPPORT_ELIMINATION_H
#define NORVMATH_TESTS_SUPPORT_ELIMINATION_H

// The documented inverse of a matrix, written out plainly: the determinant of the array view by
// cofactor expansion along row 0 (each 3×3 minor by the rule of Sarrus in the order of
// `CMT::GetDeterm`), then Gauss–Jordan elimination with partial pivoting on [A | I] (pivot: the
// first row of largest magnitude; the pivot row divided from column c on and swapped into row c,
// the rows below cleared; then back substitution). A faster path of the library must succeed
// or fail exactly where this does.

#include <cmath>
#include <utility>

#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>

namespace elimination {

/// Σj (−1)^j·a[0][j]·det(minor 0j), summed left to right.
inline double Determinant(double const (&a)[4][4]) {
  auto const minor = [&](int c0, int c1, int c2) {
    return CMT::GetDeterm(a[1][c0], a[1][c1], a[1][c2], a[2][c0], a[2][c1], a[2][c2], a[3][c0],
                          a[3][c1], a[3][c2]);
  };
  return ((a[0][0] * minor(1, 2, 3) - a[0][1] * minor(0, 2, 3)) + a[0][2] * minor(0, 1, 3)) -
         a[0][3] * minor(0, 1, 2);
}

/// inv = the inverse of `a`; false (inv unspecified) when |det| < detTol or a pivot's magnitude
/// is below pivotTol, both strictly, or either is NaN.
inline bool Invert(double const (&a)[4][4], double detTol, double pivotTol, double (&inv)[4][4]) {
  if (!(std::fabs(Determinant(a)) >= detTol)) return false;
  double w[4][8];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      w[i][j] = a[i][j];
      w[i][4 + j] = i == j ? 1.0 : 0.0;
    }
  }
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r) {
      if (std::fabs(w[r][c]) > std::fabs(w[p][c])) p = r;
    }
    if (!(std::fabs(w[p][c]) >= pivotTol)) return false;
    double const pivot = w[p][c];
    for (int j = c; j < 8; ++j) w[p][j] /= pivot;
    std::swap(w[p], w[c]);
    for (int r = c + 1; r < 4; ++r) {
      double const f = w[r][c];
      for (int j = c + 1; j < 8; ++j) w[r][j] -= f * w[c][j];
      w[r][c] = 0.0;
    }
  }
  for (int c = 3; c >= 1; --c) {
    for (int r = c - 1; r >= 0; --r) {
      double const f = w[r][c];
      for (int j = c; j < 8; ++j) w[r][j] -= f * w[c][j];
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) inv[i][j] = w[i][4 + j];
  }
  return true;
}

/// Whether the documented inverse of `m` succeeds with the thresholds of the current tolerance
/// set: math for the determinant, math × 0.0001 for the pivots.
inline bool Inverts(CMatrix const& m) {
  double const math = CMT::GetTol().GetMath();
  double a[4][4];
  m.Get2DArray(a);
  double inv[4][4];
  return Invert(a, math, math * 0.0001, inv);
}

}  // namespace elimination

#endif
