#ifndef NORVMATH_TESTS_SUPPORT_ELIMINATION_H
#define NORVMATH_TESTS_SUPPORT_ELIMINATION_H

// The documented decision of the matrix inverse, written out plainly: the determinant of the
// array view by cofactor expansion along row 0 (3×3 minors by the rule of Sarrus), then
// Gauss–Jordan elimination with partial pivoting on [A | I]. Only whether it succeeds is kept:
// a faster path of the library must succeed or fail exactly where this does.

#include <cmath>
#include <utility>

#include <norvmath/CMatrix.h>

namespace elimination {

/// The 3×3 determinant of rows 1–3 of `a` without column `skip`, by the rule of Sarrus with the
/// terms in the order (a2·a6·a7 + a1·a5·a9) + a3·a4·a8 − a1·a6·a8 − a2·a4·a9 − a3·a5·a7.
inline double Minor(double const (&a)[4][4], int skip) {
  int c[3];
  for (int j = 0, k = 0; j < 4; ++j) {
    if (j != skip) c[k++] = j;
  }
  double const a1 = a[1][c[0]], a2 = a[1][c[1]], a3 = a[1][c[2]];
  double const a4 = a[2][c[0]], a5 = a[2][c[1]], a6 = a[2][c[2]];
  double const a7 = a[3][c[0]], a8 = a[3][c[1]], a9 = a[3][c[2]];
  return ((((a2 * a6 * a7 + a1 * a5 * a9) + a3 * a4 * a8) - a1 * a6 * a8) - a2 * a4 * a9) -
         a3 * a5 * a7;
}

/// Σj (−1)^j·a[0][j]·minor(0j), summed left to right.
inline double Determinant(double const (&a)[4][4]) {
  return ((a[0][0] * Minor(a, 0) - a[0][1] * Minor(a, 1)) + a[0][2] * Minor(a, 2)) -
         a[0][3] * Minor(a, 3);
}

/// Whether the documented inverse of `m` succeeds with determinant threshold `detTol` and pivot
/// threshold `pivotTol` (both strict: a value equal to its threshold passes; NaN fails).
inline bool Inverts(CMatrix const& m, double detTol, double pivotTol) {
  double a[4][4];
  m.Get2DArray(a);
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
  return true;
}

}  // namespace elimination

#endif
