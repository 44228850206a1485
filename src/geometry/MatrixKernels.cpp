#include "MatrixKernels.h"

#include <cmath>
#include <utility>

#include "Lanes.h"

namespace matrix_kernels {
namespace {

using lanes::Mask;
using lanes::Pair;

/// A row r of a 4×4 array (the array view, or the left half of the elimination) as two pairs:
/// (a[r][0], a[r][1]) and (a[r][2], a[r][3]).
struct Row {
  Pair lo, hi;
};

using lanes::Select;
Row Select(Mask m, Row const& a, Row const& b) {
  return {lanes::Select(m, a.lo, b.lo), lanes::Select(m, a.hi, b.hi)};
}

// The inverse is Gauss–Jordan elimination with partial pivoting on W = [A | I], done in two
// passes that perform, element by element, the operations of the elimination in its order:
//  1. Factor eliminates the left half column by column. Each row is held as two Pairs and the
//     pivot row is brought up by lane masks, so choosing it takes no branch. What remains is,
//     in the row order of the end, the pivots, the multipliers f below them and the divided
//     pivot rows above them; `order` records which row of A stands at each position.
//  2. ApplyToIdentity replays those row operations on the right half, every one of them, with
//     its columns permuted by `order` so that it starts as the identity; the columns go back in
//     place when the inverse is written.
// The pivot contests equal the scan "first row of largest magnitude" only when no value is NaN,
// and the multipliers kept in the left half's zeroed slots are exact only while they are
// finite. So when a factor is not finite, InvertFull redoes the elimination element by element.

/// Exchanges entries c and p of a permutation of 0…3 held one byte per entry.
unsigned SwapEntries(unsigned order, int c, int p) {
  unsigned const d = ((order >> (8 * c)) ^ (order >> (8 * p))) & 0xFFu;
  return order ^ (d << (8 * c)) ^ (d << (8 * p));
}

// The pivot choices. A later row wins a comparison of magnitudes only when strictly larger; the
// chosen row and the row in the pivot position change places. The elements of the column are
// compared in both lanes (key[r] = (W[r][c], W[r][c])), so that every comparison is a mask of
// both lanes at once and the pivot comes out ready to divide by; afterwards key[c] is the pivot
// and key[r] the multiplier f of row r below it. Each returns the position the pivot came from.

/// Column 0: the better of the winners of (0, 1) and (2, 3). head becomes (1, W[0][1]) of the
/// pivot row, the dividend of the first division. (The larger magnitude of a pair equals the
/// one its contest keeps; with a NaN it need not, but then a factor is NaN and InvertFull
/// decides.)
int PivotColumn0(Row (&r)[4], Pair (&key)[4], Pair& head) {
  Pair const v0 = lanes::Abs(key[0]), v1 = lanes::Abs(key[1]);
  Pair const v2 = lanes::Abs(key[2]), v3 = lanes::Abs(key[3]);
  Mask const m1 = lanes::Greater(v1, v0), m3 = lanes::Greater(v3, v2);
  Mask const m23 = lanes::Greater(lanes::Max(v3, v2), lanes::Max(v1, v0));
  auto const pick = [&](auto const& x0, auto const& x1, auto const& x2, auto const& x3) {
    return Select(m23, Select(m3, x3, x2), Select(m1, x1, x0));
  };
  Pair const one = lanes::Make(1.0, 1.0);
  head = pick(lanes::Join(one, r[0].lo), lanes::Join(one, r[1].lo), lanes::Join(one, r[2].lo),
              lanes::Join(one, r[3].lo));
  Row const pivot = pick(r[0], r[1], r[2], r[3]);
  Pair const pivotKey = pick(key[0], key[1], key[2], key[3]);
  Mask const from[3] = {lanes::AndNot(m1, m23), lanes::AndNot(m23, m3), m23 & m3};  // rows 1–3
  for (int k = 1; k < 4; ++k) {
    r[k] = Select(from[k - 1], r[0], r[k]);
    key[k] = Select(from[k - 1], key[0], key[k]);
  }
  r[0] = pivot, key[0] = pivotKey;
  int const right = lanes::Bits(m23) & 1;
  return 2 * right + (lanes::Bits(right ? m3 : m1) & 1);
}

/// Column 1 among rows 1–3: row 3 when it beats rows 1 and 2, else row 2 when it beats row 1.
int PivotColumn1(Row (&r)[4], Pair (&key)[4]) {
  Pair const v1 = lanes::Abs(key[1]), v2 = lanes::Abs(key[2]), v3 = lanes::Abs(key[3]);
  Mask const m3 = lanes::Greater(v3, lanes::Max(v1, v2));
  Mask const m2 = lanes::AndNot(lanes::Greater(v2, v1), m3);
  Row const pivot = Select(m3, r[3], Select(m2, r[2], r[1]));
  Pair const pivotKey = Select(m3, key[3], Select(m2, key[2], key[1]));
  r[2] = Select(m2, r[1], r[2]), key[2] = Select(m2, key[1], key[2]);
  r[3] = Select(m3, r[1], r[3]), key[3] = Select(m3, key[1], key[3]);
  r[1] = pivot, key[1] = pivotKey;
  return 1 + (lanes::Bits(m2) & 1) + 2 * (lanes::Bits(m3) & 1);
}

/// Column 2 between rows 2 and 3. head becomes (1, W[2][3]) of the pivot row.
int PivotColumn2(Row (&r)[4], Pair (&key)[4], Pair& head) {
  Mask const m3 = lanes::Greater(lanes::Abs(key[3]), lanes::Abs(key[2]));
  Pair const one = lanes::Make(1.0, 1.0);
  head = Select(m3, lanes::Join(one, r[3].hi), lanes::Join(one, r[2].hi));
  Row const pivot = Select(m3, r[3], r[2]);
  Pair const pivotKey = Select(m3, key[3], key[2]);
  r[3] = Select(m3, r[2], r[3]), key[3] = Select(m3, key[2], key[3]);
  r[2] = pivot, key[2] = pivotKey;
  return 2 + (lanes::Bits(m3) & 1);
}

/// The left half after the elimination, rows in their final order. Row k holds the multipliers
/// of the columns before k, its pivot p_k in column k, and after it the row as it stood when it
/// became the pivot row. The divided pivot rows u_k = W[k][k+1…3] / p_k are beside them; two of
/// them carry 1/p_k in the lane they leave free, the first division of the right half.
struct Factors {
  Row w0, w1, w2, w3;
  Pair q0;         // (1/p0, u01)
  Pair u0;         // (u02, u03)
  Pair u1;         // (u12, u13)
  Pair q2;         // (1/p2, u23)
  unsigned order;  // byte k: the row of A at position k
};

/// Pass 1. At column c the pivot row is divided from column c + 1 on, and every row r below it
/// takes W[r][j] −= f·W[c][j] with f = W[r][c]. Column c of a row below keeps f exactly, for
/// pass 2: the lane is put back after the subtraction, as f − f·0 would turn a −0 into +0.
Factors Factor(Row const (&a)[4]) {
  Row r[4] = {a[0], a[1], a[2], a[3]};
  Factors f;
  unsigned order = 0x03020100u;
  Pair key[4];
  Pair head;

  for (int k = 0; k < 4; ++k) {
    key[k] = lanes::Low(r[k].lo);
  }
  order = SwapEntries(order, 0, PivotColumn0(r, key, head));
  f.q0 = head / key[0];
  f.u0 = r[0].hi / key[0];
  Pair const u0lo = lanes::ClearLane0(f.q0);
  for (int k = 1; k < 4; ++k) {
    r[k].lo = lanes::Join(key[k], r[k].lo - key[k] * u0lo);
    r[k].hi = r[k].hi - key[k] * f.u0;
    key[k] = lanes::High(r[k].lo);
  }

  order = SwapEntries(order, 1, PivotColumn1(r, key));
  f.u1 = r[1].hi / key[1];
  for (int k = 2; k < 4; ++k) {
    r[k].hi = r[k].hi - key[k] * f.u1;
    key[k] = lanes::Low(r[k].hi);
  }

  order = SwapEntries(order, 2, PivotColumn2(r, key, head));
  f.q2 = head / key[2];
  r[3].hi = lanes::Join(key[3], r[3].hi - key[3] * lanes::ClearLane0(f.q2));

  f.w0 = r[0], f.w1 = r[1], f.w2 = r[2], f.w3 = r[3];
  f.order = order;
  return f;
}

/// Whether every pivot, multiplier and divided element is finite (a sum of them that overflows
/// also answers false, which only sends the matrix to InvertFull).
bool AllFinite(Factors const& f) {
  Pair const s = f.w0.lo + f.w1.lo + f.w2.lo + f.w2.hi + f.w3.lo + f.w3.hi;
  return lanes::Finite(s + f.q0 + f.u0 + f.u1 + f.q2);
}

/// Whether a pivot's magnitude is below pivotTol (strictly).
bool HasSmallPivot(Factors const& f, double pivotTol) {
  Pair const t = lanes::Make(pivotTol, pivotTol);
  Pair const lead = lanes::Join(f.w0.lo, f.w1.lo);  // p0, p1
  Pair const tail = lanes::Join(f.w2.hi, f.w3.hi);  // p2, p3
  return lanes::Bits(lanes::Greater(t, lanes::Abs(lead)) | lanes::Greater(t, lanes::Abs(tail))) !=
         0;
}

/// Row operations of pass 2 on a row of the right half (lo = columns 0, 1; hi = columns 2, 3).
Row Divided(Row const& row, Pair p) { return {row.lo / p, row.hi / p}; }
Row MinusTimes(Row const& row, Pair f, Row const& pivotRow) {
  return {row.lo - f * pivotRow.lo, row.hi - f * pivotRow.hi};
}

/// Pass 2 on the right half, in the permuted columns, where it starts as the identity. Every
/// operation of the elimination is carried out, on the zeros too, so that each element — the
/// sign of a zero included — is the one the whole elimination computes. Forward: row c is
/// divided by p_c, then every row r below takes row r − f_rc·row c; back substitution then
/// takes row r − u_rc·row c for c = 3, 2, 1 and r = c − 1 down to 0.
void ApplyToIdentity(Factors const& f, double (&inv)[4][4]) {
  Pair const zero = lanes::Make(0.0, 0.0);
  Pair const first = lanes::Make(1.0, 0.0);
  Pair const second = lanes::Make(0.0, 1.0);
  Row r0{first, zero}, r1{second, zero}, r2{zero, first}, r3{zero, second};
  // Forward.
  r0 = Divided(r0, lanes::Low(f.w0.lo));
  r1 = MinusTimes(r1, lanes::Low(f.w1.lo), r0);
  r2 = MinusTimes(r2, lanes::Low(f.w2.lo), r0);
  r3 = MinusTimes(r3, lanes::Low(f.w3.lo), r0);
  r1 = Divided(r1, lanes::High(f.w1.lo));
  r2 = MinusTimes(r2, lanes::High(f.w2.lo), r1);
  r3 = MinusTimes(r3, lanes::High(f.w3.lo), r1);
  r2 = Divided(r2, lanes::Low(f.w2.hi));
  r3 = MinusTimes(r3, lanes::Low(f.w3.hi), r2);
  r3 = Divided(r3, lanes::High(f.w3.hi));
  // Back substitution, column 3, then 2, then 1.
  Pair const u03 = lanes::High(f.u0), u13 = lanes::High(f.u1), u23 = lanes::High(f.q2);
  r2 = MinusTimes(r2, u23, r3), r1 = MinusTimes(r1, u13, r3), r0 = MinusTimes(r0, u03, r3);
  Pair const u02 = lanes::Low(f.u0), u12 = lanes::Low(f.u1);
  r1 = MinusTimes(r1, u12, r2), r0 = MinusTimes(r0, u02, r2);
  r0 = MinusTimes(r0, lanes::High(f.q0), r1);

  // Column k of the permuted right half is column order[k] of the inverse: gather through the
  // inverse permutation, pos[order[k]] = k.
  double r[4][4];
  lanes::Store(r0.lo, r[0]), lanes::Store(r0.hi, r[0] + 2);
  lanes::Store(r1.lo, r[1]), lanes::Store(r1.hi, r[1] + 2);
  lanes::Store(r2.lo, r[2]), lanes::Store(r2.hi, r[2] + 2);
  lanes::Store(r3.lo, r[3]), lanes::Store(r3.hi, r[3] + 2);
  unsigned pos = 0;
  for (unsigned k = 0; k < 4; ++k) {
    pos |= k << (8 * ((f.order >> (8 * k)) & 0xFFu));
  }
  for (int j = 0; j < 4; ++j) {
    unsigned const k = (pos >> (8 * j)) & 0xFFu;
    for (int i = 0; i < 4; ++i) {
      inv[i][j] = r[i][k];
    }
  }
}

/// Gauss–Jordan on the whole of [A | I] with every operation carried out, for the matrices
/// whose factors are not all finite. False when a pivot's magnitude is below pivotTol or NaN.
bool InvertFull(double const (&a)[4][4], double pivotTol, double (&inv)[4][4]) {
  double w[4][8];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      w[i][j] = a[i][j];
      w[i][4 + j] = (i == j) ? 1.0 : 0.0;
    }
  }
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r) {
      if (std::fabs(w[r][c]) > std::fabs(w[p][c])) {
        p = r;
      }
    }
    if (!(std::fabs(w[p][c]) >= pivotTol)) {  // a NaN pivot is refused too
      return false;
    }
    double const pivot = w[p][c];
    for (int j = c; j < 8; ++j) {
      w[p][j] /= pivot;
    }
    std::swap(w[p], w[c]);
    for (int r = c + 1; r < 4; ++r) {
      double const f = w[r][c];
      for (int j = c + 1; j < 8; ++j) {
        w[r][j] -= f * w[c][j];
      }
      w[r][c] = 0.0;
    }
  }
  for (int c = 3; c >= 1; --c) {
    for (int r = c - 1; r >= 0; --r) {
      double const f = w[r][c];
      for (int j = c; j < 8; ++j) {
        w[r][j] -= f * w[c][j];
      }
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      inv[i][j] = w[i][4 + j];
    }
  }
  return true;
}

}  // namespace

bool InvertByElimination(double const (&a)[4][4], double detTol, double pivotTol,
                         double (&inv)[4][4]) {
  if (!(std::fabs(Det4(a)) >= detTol)) {  // a NaN determinant is refused too
    return false;
  }
  Row const rows[4] = {{lanes::Load(a[0][0], a[0][1]), lanes::Load(a[0][2], a[0][3])},
                       {lanes::Load(a[1][0], a[1][1]), lanes::Load(a[1][2], a[1][3])},
                       {lanes::Load(a[2][0], a[2][1]), lanes::Load(a[2][2], a[2][3])},
                       {lanes::Load(a[3][0], a[3][1]), lanes::Load(a[3][2], a[3][3])}};
  Factors const f = Factor(rows);
  if (!AllFinite(f)) {
    return InvertFull(a, pivotTol, inv);
  }
  if (HasSmallPivot(f, pivotTol)) {
    return false;
  }
  ApplyToIdentity(f, inv);
  return true;
}

}  // namespace matrix_kernels
