#include <norvmath/CMatrix.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <norvmath/CFiler.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CPlane.h>

#include "Lanes.h"

namespace {

double MathTol() { return CMT::GetTol().GetMath(); }
double DistTol() { return CMT::GetTol().GetDist(); }

/// Determinant of a 4×4 array: cofactor expansion along row 0, Σj (−1)^j·a[0][j]·det(minor 0j),
/// each 3×3 minor (rows 1–3 without column j) by the library's one rule of Sarrus,
/// `CMT::GetDeterm`, so that the inverse's singularity test sees exactly that value.
inline double Det4(double const (&a)[4][4]) {
  double const* const r1 = a[1];
  double const* const r2 = a[2];
  double const* const r3 = a[3];
  auto const minor = [&](int c0, int c1, int c2) {
    return CMT::GetDeterm(r1[c0], r1[c1], r1[c2], r2[c0], r2[c1], r2[c2], r3[c0], r3[c1], r3[c2]);
  };
  return ((a[0][0] * minor(1, 2, 3) - a[0][1] * minor(0, 2, 3)) + a[0][2] * minor(0, 1, 3)) -
         a[0][3] * minor(0, 1, 2);
}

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

/// The rows of the array view from the parts of a matrix, each element read on its own (so that
/// a copy of the matrix just made with other widths still forwards from the store buffer).
void ArrayRows(CVector const& x, CVector const& y, CVector const& z, CVector const& p, XYZ const& o,
               double const& corner, Row (&rows)[4]) {
  rows[0] = {lanes::Load(x.m_X, x.m_Y), lanes::Load(x.m_Z, p.m_X)};
  rows[1] = {lanes::Load(y.m_X, y.m_Y), lanes::Load(y.m_Z, p.m_Y)};
  rows[2] = {lanes::Load(z.m_X, z.m_Y), lanes::Load(z.m_Z, p.m_Z)};
  rows[3] = {lanes::Load(o.m_X, o.m_Y), lanes::Load(o.m_Z, corner)};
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
/// whose factors are not all finite. False when a pivot's magnitude is below pivotTol.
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
    if (std::fabs(w[p][c]) < pivotTol) {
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

/// The identity with the axis block replaced by the rows (r0, r1, r2).
CMatrix AxesMatrix(double const (&r0)[3], double const (&r1)[3], double const (&r2)[3]) {
  double const a[4][4] = {{r0[0], r0[1], r0[2], 0.0},
                          {r1[0], r1[1], r1[2], 0.0},
                          {r2[0], r2[1], r2[2], 0.0},
                          {0.0, 0.0, 0.0, 1.0}};
  return CMatrix(a);
}

/// Rx(t) from its cosine and sine: a counter-clockwise turn about +X in the row convention.
CMatrix RotXMatrix(double c, double s) {
  return AxesMatrix({1.0, 0.0, 0.0}, {0.0, c, s}, {0.0, -s, c});
}
CMatrix RotYMatrix(double c, double s) {
  return AxesMatrix({c, 0.0, -s}, {0.0, 1.0, 0.0}, {s, 0.0, c});
}
CMatrix RotZMatrix(double c, double s) {
  return AxesMatrix({c, s, 0.0}, {-s, c, 0.0}, {0.0, 0.0, 1.0});
}

/// Whether t lies in the closed range [0, 2π] accepted by the turns about X and Y.
bool IsInOneTurn(double t) { return t >= 0.0 && t <= 2.0 * CMT::GetPI(); }

/// The frame of an axis: origin at the line's point, X along the line's perpendicular through
/// that point (`CLine::GetPerpLn`), Z along z; toLocal is a copy inverted (world to frame), left
/// equal to the frame when that cannot be inverted. The rotation about a line and the
/// reflection in a plane are built in it.
void AxisFrame(CLine const& axis, CVector const& z, CMatrix& toWorld, CMatrix& toLocal) {
  XYZ p;
  axis.GetPt(p);
  CLine perp;
  axis.GetPerpLn(p, perp);
  CVector q;
  perp.GetDir(q);
  toWorld = CMatrix(p, q, z);
  toLocal = toWorld;
  toLocal.Inverse();
}

/// Unit direction (a, b, c) of v and d = sqrt(b² + c²), the quantities of the alignment of v
/// with +Z. False when |v| is below dist (strictly).
bool AlignmentOf(CVector const& v, double& a, double& b, double& c, double& d) {
  double n = 0.0;
  v.GetLength(n);
  if (n < DistTol()) {
    return false;
  }
  a = v.m_X / n;
  b = v.m_Y / n;
  c = v.m_Z / n;
  d = std::sqrt(b * b + c * c);
  return true;
}

/// The matrix T(−p) · Rx(α) · Ry(β) that moves p to the origin and turns the direction of v onto
/// +Z (cos α = c/d, sin α = b/d, cos β = d, sin β = −a); Rx is left out when v lies along ±X
/// (d below dist). Written row-major into out[16]; false with out untouched when |v| < dist.
bool GetVecToZMat(XYZ const& p, CVector const& v, double* out) {
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
  if (!AlignmentOf(v, a, b, c, d)) {
    return false;
  }
  if (d >= DistTol()) {
    double const bd = b / d, cd = c / d;
    double const m[16] = {d,
                          0.0,
                          a,
                          0.0,
                          -a * b / d,
                          cd,
                          b,
                          0.0,
                          -a * c / d,
                          -bd,
                          c,
                          0.0,
                          a * (bd * p.m_Y + cd * p.m_Z) - d * p.m_X,
                          bd * p.m_Z - cd * p.m_Y,
                          -a * p.m_X - b * p.m_Y - c * p.m_Z,
                          1.0};
    std::copy(m, m + 16, out);
  } else {
    double const m[16] = {d,
                          0.0,
                          a,
                          0.0,
                          0.0,
                          1.0,
                          0.0,
                          0.0,
                          -a,
                          0.0,
                          d,
                          0.0,
                          a * p.m_Z - d * p.m_X,
                          -p.m_Y,
                          -a * p.m_X - d * p.m_Z,
                          1.0};
    std::copy(m, m + 16, out);
  }
  return true;
}

/// The inverse of `GetVecToZMat(p, v)`, built directly as Ry(β)ᵀ · Rx(α)ᵀ · T(p). False with
/// out untouched when |v| < dist.
bool GetZToVecMat(XYZ const& p, CVector const& v, CMatrix& out) {
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
  if (!AlignmentOf(v, a, b, c, d)) {
    return false;
  }
  CMatrix const ry = AxesMatrix({d, 0.0, -a}, {0.0, 1.0, 0.0}, {a, 0.0, d});
  CMatrix rx;
  if (d >= DistTol()) {
    rx = AxesMatrix({1.0, 0.0, 0.0}, {0.0, c / d, -b / d}, {0.0, b / d, c / d});
  }
  out = ry * rx * CMatrix(p);
  return true;
}

/// Turns `axis` onto v (normalised when longer than math) and carries `other1` and `other2` with
/// it by the rotation from the old axis to v; they stay when that rotation cannot be built.
void TurnAxisTo(CVector& axis, CVector& other1, CVector& other2, CVector const& v) {
  CMatrix turn;
  turn.InitToVecRotMat(axis, v);
  axis = v;
  axis.Unit();
  turn.Trans(other1);
  turn.Trans(other2);
}

}  // namespace

// -------------------------------------------------------------------------------------------------
// Construction and assignment

CMatrix::CMatrix(double const (*a)[4]) { SetArray(a); }

CMatrix::CMatrix(XYZ const& o, CVector const& x, CVector const& z) : CMatrix() {
  m_Ori = o;
  m_XAx = x;
  m_ZAx = z;
  z.GetCrossProd(x, m_YAx);
  Unit();
}

CMatrix::CMatrix(double const* values, Math::SYM kind) : CMatrix() {
  if (kind != Math::SYM_ARRAY && kind != Math::SYM_ARRAY_ALT) {
    return;
  }
  double const a[4][4] = {{values[0], values[1], values[2], values[3]},
                          {values[4], values[5], values[6], values[7]},
                          {values[8], values[9], values[10], values[11]},
                          {values[12], values[13], values[14], values[15]}};
  SetArray(a);
}

CMatrix::CMatrix(XYZ const& o, CVector const& d, Math::SYM plane) : CMatrix() {
  if (plane != Math::SYM_XY && plane != Math::SYM_YZ && plane != Math::SYM_ZX) {
    return;
  }
  m_Ori = o;
  CLine const normal(o, d);
  CLine perp;
  normal.GetPerpLn(o, perp);
  CVector q, u;
  perp.GetDir(q);
  normal.GetDir(u);
  switch (plane) {
    case Math::SYM_XY:
      m_ZAx = u;
      m_XAx = q;
      m_ZAx.GetCrossProd(m_XAx, m_YAx);
      break;
    case Math::SYM_YZ:
      m_XAx = u;
      m_YAx = q;
      m_XAx.GetCrossProd(m_YAx, m_ZAx);
      break;
    default:  // SYM_ZX
      m_YAx = u;
      m_ZAx = q;
      m_YAx.GetCrossProd(m_ZAx, m_XAx);
      break;
  }
}

Norv::ERR CMatrix::operator=(CMatrix const& m) {
  m_XAx = m.m_XAx;
  m_YAx = m.m_YAx;
  m_ZAx = m.m_ZAx;
  m_PAx = m.m_PAx;
  m_Ori = m.m_Ori;
  m_Scale = m.m_Scale;
  m_MirrorFlag = m.m_MirrorFlag;
  m_MirrorAngle = m.m_MirrorAngle;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::operator=(double const (*a)[4]) {
  SetArray(a);
  m_MirrorFlag = false;
  m_MirrorAngle = 0.0;
  return Norv::ERR_OK;
}

// -------------------------------------------------------------------------------------------------
// Access

Norv::ERR CMatrix::SetTranslate(double const& dx, double const& dy, double const& dz) {
  XYZ const ori(dx, dy, dz);  // read before the reset: the arguments may be our own members
  *this = CMatrix(ori);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::Move(XYZ const& d) {
  m_Ori.Set(m_Ori.m_X + d.m_X, m_Ori.m_Y + d.m_Y, m_Ori.m_Z + d.m_Z);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::Init() {
  *this = CMatrix();
  return Norv::ERR_OK;
}

// -------------------------------------------------------------------------------------------------
// Algebra and tests

double CMatrix::GetValue() const {
  double a[4][4];
  Get2DArray(a);
  return Det4(a);
}

Norv::ERR CMatrix::Inverse() {
  double const tol = MathTol();
  if (std::fabs(GetValue()) < tol) {
    return Norv::ERR_FAIL;
  }
  double const pivotTol = tol * 0.0001;
  Row rows[4];
  ArrayRows(m_XAx, m_YAx, m_ZAx, m_PAx, m_Ori, m_Scale, rows);
  Factors const f = Factor(rows);
  double inv[4][4];
  if (!AllFinite(f)) {
    double a[4][4];
    Get2DArray(a);
    if (!InvertFull(a, pivotTol, inv)) {
      return Norv::ERR_FAIL;
    }
  } else if (HasSmallPivot(f, pivotTol)) {
    return Norv::ERR_FAIL;
  } else {
    ApplyToIdentity(f, inv);
  }
  SetArray(inv);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::Transpose() {
  double a[4][4];
  Get2DArray(a);
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      std::swap(a[i][j], a[j][i]);
    }
  }
  SetArray(a);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::Unit() {
  // CVector::Unit divides by the length exactly when it exceeds math, and fails otherwise.
  if (m_XAx.Unit() != Norv::ERR_OK || m_YAx.Unit() != Norv::ERR_OK ||
      m_ZAx.Unit() != Norv::ERR_OK) {
    return Init();
  }
  m_PAx.Set(0.0, 0.0, 0.0);
  m_Scale = 1.0;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::IsUnit() const { return IsSame(CMatrix()); }

Norv::ERR CMatrix::IsSame(CMatrix const& m) const {
  double const tol = MathTol();
  double a[4][4], b[4][4];
  Get2DArray(a);
  m.Get2DArray(b);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (!(std::fabs(a[i][j] - b[i][j]) <= tol)) {
        return Norv::ERR_OK;
      }
    }
  }
  return Norv::ERR_YES;
}

// -------------------------------------------------------------------------------------------------
// Rotations

Norv::ERR CMatrix::RotRndX(double t) {
  if (!IsInOneTurn(t)) {
    return Norv::ERR_FAIL;
  }
  *this = *this * RotXMatrix(std::cos(t), std::sin(t));
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::RotRndY(double t) {
  if (!IsInOneTurn(t)) {
    return Norv::ERR_FAIL;
  }
  *this = *this * RotYMatrix(std::cos(t), std::sin(t));
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::RotRndZ(double t) {
  double const pi = CMT::GetPI();
  // Whole turns, truncated toward zero in floating point: defined for every finite angle (an
  // integer count would overflow for large ones); NaN and infinities come out as NaN.
  double const turns = std::trunc(t / (2.0 * pi));
  if (turns != 0.0) {
    double rest = t - 2.0 * turns * pi;
    if (t < 0.0) {
      rest += 2.0 * pi;
    }
    t = rest;
  }

  // Quarter turns get exact cosine and sine, so that axis-aligned results carry no residue.
  double const eps = CMT::GetTol().GetAngDeg();
  double c = 0.0, s = 0.0;
  if (std::fabs(t) < eps) {
    c = 1.0, s = 0.0;
  } else if (std::fabs(t - pi * 0.5) < eps) {
    c = 0.0, s = 1.0;
  } else if (std::fabs(t - pi) < eps) {
    c = -1.0, s = 0.0;
  } else if (std::fabs(t - pi * 3.0 * 0.5) < eps) {
    c = 0.0, s = -1.0;
  } else if (std::fabs(t - 2.0 * pi) < eps) {
    c = 1.0, s = 0.0;
  } else {
    c = std::cos(t), s = std::sin(t);
  }
  *this = *this * RotZMatrix(c, s);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::Rotate(double tx, double ty, double tz) {
  if (!IsInOneTurn(tx) || !IsInOneTurn(ty) || !IsInOneTurn(tz)) {
    return Norv::ERR_FAIL;
  }
  CMatrix turn;
  turn.RotRndX(tx);
  turn.RotRndY(ty);
  turn.RotRndZ(tz);
  *this = *this * turn;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::Rotate(double t, CLine const& line) {
  CVector dir;
  line.GetDir(dir);
  // Into the frame of the line (Z along it), turn about local Z, back out.
  CMatrix toWorld, toLocal;
  AxisFrame(line, dir, toWorld, toLocal);
  CMatrix turn;
  turn.RotRndZ(t);
  *this = *this * ((toLocal * turn) * toWorld);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::GetRotMat(XYZ const& p, double tx, double ty, double tz) {
  CMatrix rx, ry, rz;
  rx.RotRndX(tx);
  ry.RotRndY(ty);
  rz.RotRndZ(tz);
  XYZ const back(-p.m_X, -p.m_Y, -p.m_Z);
  *this = CMatrix(back) * rx * ry * rz * CMatrix(p);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::InitToVecRotMat(CVector const& from, CVector const& to) {
  XYZ const origin;
  double toZ[16];
  if (!GetVecToZMat(origin, to, toZ)) {
    return Norv::ERR_FAIL;
  }
  CMatrix const alignTo(toZ, Math::SYM_ARRAY);
  CVector w(from);
  alignTo.Trans(w);  // no translation in alignTo: point and vector images agree
  double fromZ[16];
  if (!GetVecToZMat(origin, w, fromZ)) {
    return Norv::ERR_FAIL;
  }
  CMatrix back;
  GetZToVecMat(origin, to, back);
  *this = alignTo * CMatrix(fromZ, Math::SYM_ARRAY) * back;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::ChangeXAxTo(CVector const& v) {
  TurnAxisTo(m_XAx, m_YAx, m_ZAx, v);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::ChangeYAxTo(CVector const& v) {
  TurnAxisTo(m_YAx, m_XAx, m_ZAx, v);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::ChangeZAxTo(CVector const& v) {
  TurnAxisTo(m_ZAx, m_XAx, m_YAx, v);
  return Norv::ERR_OK;
}

// -------------------------------------------------------------------------------------------------
// Coordinate planes, reflections and scalings

Norv::ERR CMatrix::InitToYZPlnMat() {
  *this = AxesMatrix({0.0, 0.0, 1.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::InitToZXPlnMat() {
  *this = AxesMatrix({0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}, {1.0, 0.0, 0.0});
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::InitToPtMirrorMat(XYZ const& p) {
  XYZ const ori(2.0 * p.m_X, 2.0 * p.m_Y, 2.0 * p.m_Z);
  *this = AxesMatrix({-1.0, 0.0, 0.0}, {0.0, -1.0, 0.0}, {0.0, 0.0, -1.0});
  m_Ori = ori;
  m_MirrorFlag = true;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::InitToCoordPlnMirrorMat(int a, int b, int c) {
  if (a != -1 || b != 1 || c != 1) {
    return Norv::ERR_FAIL;
  }
  *this = AxesMatrix({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, -1.0});
  m_MirrorFlag = true;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::InitToScaleMat(XYZ const& p, double s) {
  if (s <= DistTol()) {
    return Norv::ERR_FAIL;
  }
  XYZ const ori((1.0 - s) * p.m_X, (1.0 - s) * p.m_Y, (1.0 - s) * p.m_Z);
  *this = AxesMatrix({s, 0.0, 0.0}, {0.0, s, 0.0}, {0.0, 0.0, s});
  m_Ori = ori;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::GetScaleMat(XYZ const& f) {
  *this = AxesMatrix({f.m_X, 0.0, 0.0}, {0.0, f.m_Y, 0.0}, {0.0, 0.0, f.m_Z});
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::InitToScaleMat(XYZ const& p, XYZ const& f) {
  CMatrix scale;
  scale.GetScaleMat(f);
  XYZ const back(-p.m_X, -p.m_Y, -p.m_Z);
  *this = CMatrix(back) * scale * CMatrix(p);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::SetScale(double s) {
  CMatrix scale;
  if (s > DistTol()) {
    scale = AxesMatrix({s, 0.0, 0.0}, {0.0, s, 0.0}, {0.0, 0.0, s});
    scale.m_Ori.Set((1.0 - s) * m_Ori.m_X, (1.0 - s) * m_Ori.m_Y, (1.0 - s) * m_Ori.m_Z);
  }
  *this = *this * scale;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::SetScaleByPt(XYZ const& p, XYZ const& f) {
  CMatrix scale;
  scale.InitToScaleMat(p, f);
  *this = *this * scale;
  return Norv::ERR_OK;
}

// -------------------------------------------------------------------------------------------------
// Transformations about planes

Norv::ERR CMatrix::InitToPlnMirrorMat(CPlane const& pln) {
  XYZ p;
  CVector n;
  pln.GetPt(p);
  pln.GetNorm(n);
  // World to the plane's frame (Z along the normal), negate local z, back to world.
  CMatrix toWorld, toLocal;
  AxisFrame(CLine(p, n), n, toWorld, toLocal);
  CMatrix flip = AxesMatrix({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, -1.0});
  flip.m_MirrorFlag = true;
  double const angle = GetPlnToYOZAnlge(pln);
  *this = CMatrix() * toLocal * flip * toWorld;
  m_MirrorFlag = true;
  m_MirrorAngle = angle;
  return Norv::ERR_OK;
}

double CMatrix::GetPlnToYOZAnlge(CPlane const& pln) const {
  CVector n;
  pln.GetNorm(n);
  double const eps = DistTol();
  double const pi = CMT::GetPI();
  double t = 0.0;
  if (std::fabs(n.m_X) > eps) {
    t = std::atan(n.m_Y / n.m_X);
    if (n.m_X < -eps) {
      t += pi;
    }
  } else if (std::fabs(n.m_Y) > eps) {
    t = n.m_Y > 0.0 ? pi * 0.5 : pi * 3.0 * 0.5;
  }
  if (std::fabs(t) > eps && t < eps) {
    t += 2.0 * pi;
  }
  return t;
}

Norv::ERR CMatrix::InitToTriPtsMat(XYZ const& p1, XYZ const& p2, XYZ const& p3) {
  CPlane const plane(p1, p2, p3);
  CVector n;
  plane.GetNorm(n);
  double toZ[16];
  if (!GetVecToZMat(p1, n, toZ)) {
    return Norv::ERR_FAIL;
  }
  CMatrix const align(toZ, Math::SYM_ARRAY);
  double qx = p2.m_X, qy = p2.m_Y, qz = p2.m_Z;
  align.Trans(qx, qy, qz);
  double const r = std::sqrt(qx * qx + qy * qy);
  double const eps = DistTol();
  if (r < eps) {
    return Norv::ERR_FAIL;
  }
  // Turn p2's image onto +X: by minus its direction angle in the local XY plane.
  double t = CMT::GetArcCos(qx / r);
  if (qy > eps) {
    t = -t;
  }
  CMatrix turn;
  turn.RotRndZ(t);
  *this = align * turn;
  return Norv::ERR_OK;
}

// -------------------------------------------------------------------------------------------------
// Analysis and export

Norv::ERR CMatrix::MatrixDecompose(CVector& trans, CVector& scale, CMatrix& rot) const {
  CVector const t(m_Ori);
  CVector s;
  m_XAx.GetLength(s.m_X);
  m_YAx.GetLength(s.m_Y);
  m_ZAx.GetLength(s.m_Z);
  // CVector::Unit divides by the length exactly when it exceeds math, else leaves the row.
  CVector u(m_XAx), v(m_YAx), w(m_ZAx);
  u.Unit();
  v.Unit();
  w.Unit();
  CMatrix const r = AxesMatrix({u.m_X, v.m_X, w.m_X}, {u.m_Y, v.m_Y, w.m_Y}, {u.m_Z, v.m_Z, w.m_Z});
  trans = t;  // every result is computed before any is written: rot may be this matrix
  scale = s;
  rot = r;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::GetRotZAng(double* ang) const {
  double const x = m_XAx.m_X, y = m_XAx.m_Y;
  double const eps = MathTol();
  double const pi = CMT::GetPI();
  if (std::fabs(y) < eps) {
    *ang = x > 0.0 ? 0.0 : pi;
  } else if (std::fabs(x) < eps) {
    *ang = y > 0.0 ? pi * 0.5 : pi * 3.0 * 0.5;
  } else {
    double const t = std::atan(y / x);
    if (x < 0.0) {
      *ang = t + pi;
    } else {
      *ang = y > 0.0 ? t : t + 2.0 * pi;
    }
  }
  return Norv::ERR_OK;
}

double CMatrix::GetScale() const {
  double const eps = DistTol();
  double const d = std::fabs(m_YAx.m_Y) >= eps ? std::fabs(m_XAx.m_X) - std::fabs(m_YAx.m_Y)
                                               : m_YAx.m_X + m_XAx.m_Y;
  return std::fabs(d) < eps ? std::fabs(m_ZAx.m_Z) : 1.0;
}

Norv::ERR CMatrix::IsOnlyMove() const {
  double const tol = MathTol();
  double a[4][4];
  Get2DArray(a);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      double const identity = (i == j) ? 1.0 : 0.0;
      if (!(std::fabs(a[i][j] - identity) <= tol)) {
        return Norv::ERR_OK;
      }
    }
  }
  return Norv::ERR_YES;
}

Norv::ERR CMatrix::GetGlMat(double* out) const {
  double a[4][4];
  Get2DArray(a);
  for (int k = 0; k < 16; ++k) {
    out[k] = a[k / 4][k % 4];
  }
  out[15] = 1.0;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::GetPkMat(double* /*out*/) const { return Norv::ERR_OK; }

Norv::ERR CMatrix::GetGiMat(double* const out) const {
  double a[4][4];
  Get2DArray(a);
  for (int k = 0; k < 16; ++k) {
    out[k] = a[k % 4][k / 4];
  }
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::PutGiMat(double const* const in) {
  double a[4][4];
  for (int k = 0; k < 16; ++k) {
    a[k % 4][k / 4] = in[k];
  }
  SetArray(a);
  return Norv::ERR_OK;
}

// -------------------------------------------------------------------------------------------------
// Persistence

Norv::ERR CMatrix::Save(CFiler* filer) const {
  m_XAx.Save(filer);
  m_YAx.Save(filer);
  m_ZAx.Save(filer);
  m_PAx.Save(filer);
  m_Ori.Save(filer);
  filer->WriteDouble(m_Scale);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::Load(CFiler* filer) {
  m_XAx.Load(filer);
  m_YAx.Load(filer);
  m_ZAx.Load(filer);
  m_PAx.Load(filer);
  m_Ori.Load(filer);
  filer->ReadDouble(&m_Scale);
  return Norv::ERR_OK;
}
