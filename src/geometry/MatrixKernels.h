#ifndef NORVMATH_SRC_GEOMETRY_MATRIXKERNELS_H
#define NORVMATH_SRC_GEOMETRY_MATRIXKERNELS_H

// The 4×4 kernels of CMatrix as free functions on arrays in the row-major array view
// (a[i][j] = row i, column j; the translation in row 3, the corner at [3][3]).

namespace matrix_kernels {

/// Determinant by cofactor expansion along row 0, Σj (−1)^j·a[0][j]·det(minor 0j), each 3×3
/// minor (rows 1–3 without column j) by the rule of Sarrus in the order of `CMT::GetDeterm`, the
/// terms summed left to right. The inverse's singularity test sees exactly this value.
double Det4(double const (&a)[4][4]);

/// Gauss–Jordan elimination with partial pivoting on [a | I]: at column c the first row of
/// largest magnitude is the pivot, the pivot row is divided from column c on and swapped into
/// row c, the rows below are cleared; then back substitution. False when a pivot's magnitude is
/// below pivotTol or NaN; inv is then unspecified.
bool InvertByElimination(double const (&a)[4][4], double pivotTol, double (&inv)[4][4]);

/// The closed-form inverse of an affine matrix (column 3 = (0, 0, 0, 1), every element finite)
/// whose determinant `det` (`Det4(a)`) is far enough from singular that every pivot of
/// `InvertByElimination` provably exceeds pivotTol. False, inv untouched, for every other matrix:
/// the caller then runs the elimination, so the answer never differs from the elimination's.
bool InvertAffine(double const (&a)[4][4], double det, double pivotTol, double (&inv)[4][4]);

}  // namespace matrix_kernels

#endif
