#include <norvmath/CMatrix.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <norvmath/CFiler.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CPlane.h>

namespace {

double MathTol() { return CMT::GetTol().GetMath(); }
double DistTol() { return CMT::GetTol().GetDist(); }

/// Determinant of a 4×4 array: cofactor expansion along row 0, each 3×3 minor (rows 1–3)
/// expanded along its first row. The six 2×2 minors of rows 2–3 are shared by the four 3×3
/// minors, so the terms of the rule of Sarrus are formed once each.
inline double Det4(double const (&a)[4][4]) {
  // s_jk = a[2][j]·a[3][k] − a[2][k]·a[3][j]
  double const s01 = a[2][0] * a[3][1] - a[2][1] * a[3][0];
  double const s02 = a[2][0] * a[3][2] - a[2][2] * a[3][0];
  double const s03 = a[2][0] * a[3][3] - a[2][3] * a[3][0];
  double const s12 = a[2][1] * a[3][2] - a[2][2] * a[3][1];
  double const s13 = a[2][1] * a[3][3] - a[2][3] * a[3][1];
  double const s23 = a[2][2] * a[3][3] - a[2][3] * a[3][2];
  // m_j = the 3×3 minor without row 0 and column j.
  double const m0 = (a[1][1] * s23 - a[1][2] * s13) + a[1][3] * s12;
  double const m1 = (a[1][0] * s23 - a[1][2] * s03) + a[1][3] * s02;
  double const m2 = (a[1][0] * s13 - a[1][1] * s03) + a[1][3] * s01;
  double const m3 = (a[1][0] * s12 - a[1][1] * s02) + a[1][2] * s01;
  return ((a[0][0] * m0 - a[0][1] * m1) + a[0][2] * m2) - a[0][3] * m3;
}

// The inverse is Gauss–Jordan elimination with partial pivoting on [A | I], done in two passes
// that perform, element by element, the same operations in the same order:
//  1. FactorColumn eliminates the left half column by column. Rows are addressed through
//     `order`, so a pivot swap exchanges two indices. The pivot stays on the diagonal, the rest
//     of the pivot row is divided by it, and each row below keeps its multiplier in column C.
//  2. ApplyToIdentity replays those row operations on the right half. Kept with its columns
//     permuted by `order`, the right half starts as the identity and stays lower triangular
//     through the forward pass, so its structural zeros need no work.

/// Column C of pass 1: the pivot is the first row from C down with the largest magnitude in
/// column C (ties keep the earlier row). False when its magnitude is below pivotTol (strictly).
template <int C>
inline bool FactorColumn(double (&u)[4][4], int (&order)[4], double pivotTol) {
  int p = C;
  for (int r = C + 1; r < 4; ++r) {
    if (std::fabs(u[order[r]][C]) > std::fabs(u[order[p]][C])) {
      p = r;
    }
  }
  if (std::fabs(u[order[p]][C]) < pivotTol) {
    return false;
  }
  std::swap(order[p], order[C]);
  double* const pivotRow = u[order[C]];
  double const pivot = pivotRow[C];
  for (int j = C + 1; j < 4; ++j) {
    pivotRow[j] /= pivot;
  }
  for (int r = C + 1; r < 4; ++r) {
    double* const row = u[order[r]];
    double const f = row[C];
    for (int j = C + 1; j < 4; ++j) {
      row[j] -= f * pivotRow[j];
    }
  }
  return true;
}

/// Pass 2: the right half of the elimination, written out element by element. On entry u holds
/// the pivots on its diagonal (rows in `order`), the multipliers below it and the divided pivot
/// rows above it; on exit inv holds the inverse.
inline void ApplyToIdentity(double const (&u)[4][4], int const (&order)[4], double (&inv)[4][4]) {
  double const* const q0 = u[order[0]];
  double const* const q1 = u[order[1]];
  double const* const q2 = u[order[2]];
  double const* const q3 = u[order[3]];
  double const p0 = q0[0], p1 = q1[1], p2 = q2[2], p3 = q3[3];
  double const l10 = q1[0], l20 = q2[0], l30 = q3[0], l21 = q2[1], l31 = q3[1], l32 = q3[2];
  double const u01 = q0[1], u02 = q0[2], u03 = q0[3], u12 = q1[2], u13 = q1[3], u23 = q2[3];

  // Forward: at step c row c is divided by its pivot, then rows below subtract f·row c.
  double r00 = 1.0 / p0;
  double r10 = 0.0 - l10 * r00, r20 = 0.0 - l20 * r00, r30 = 0.0 - l30 * r00;
  r10 /= p1;
  double r11 = 1.0 / p1;
  r20 -= l21 * r10;
  double r21 = 0.0 - l21 * r11;
  r30 -= l31 * r10;
  double r31 = 0.0 - l31 * r11;
  r20 /= p2;
  r21 /= p2;
  double r22 = 1.0 / p2;
  r30 -= l32 * r20;
  r31 -= l32 * r21;
  double r32 = 0.0 - l32 * r22;
  r30 /= p3;
  r31 /= p3;
  r32 /= p3;
  double const r33 = 1.0 / p3;

  // Back substitution, column 3, then 2, then 1.
  double r01 = 0.0, r02 = 0.0, r03 = 0.0, r12 = 0.0, r13 = 0.0, r23 = 0.0;
  r00 -= u03 * r30, r01 -= u03 * r31, r02 -= u03 * r32, r03 -= u03 * r33;
  r10 -= u13 * r30, r11 -= u13 * r31, r12 -= u13 * r32, r13 -= u13 * r33;
  r20 -= u23 * r30, r21 -= u23 * r31, r22 -= u23 * r32, r23 -= u23 * r33;
  r00 -= u02 * r20, r01 -= u02 * r21, r02 -= u02 * r22, r03 -= u02 * r23;
  r10 -= u12 * r20, r11 -= u12 * r21, r12 -= u12 * r22, r13 -= u12 * r23;
  r00 -= u01 * r10, r01 -= u01 * r11, r02 -= u01 * r12, r03 -= u01 * r13;

  // Column k of the permuted right half is column order[k] of the inverse.
  double const r[4][4] = {{r00, r01, r02, r03}, {r10, r11, r12, r13}, {r20, r21, r22, r23},
                          {r30, r31, r32, r33}};
  for (int i = 0; i < 4; ++i) {
    for (int k = 0; k < 4; ++k) {
      inv[i][order[k]] = r[i][k];
    }
  }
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
CMatrix RotXMatrix(double c, double s) { return AxesMatrix({1.0, 0.0, 0.0}, {0.0, c, s}, {0.0, -s, c}); }
CMatrix RotYMatrix(double c, double s) { return AxesMatrix({c, 0.0, -s}, {0.0, 1.0, 0.0}, {s, 0.0, c}); }
CMatrix RotZMatrix(double c, double s) { return AxesMatrix({c, s, 0.0}, {-s, c, 0.0}, {0.0, 0.0, 1.0}); }

/// Whether t lies in the closed range [0, 2π] accepted by the turns about X and Y.
bool IsInOneTurn(double t) { return t >= 0.0 && t <= 2.0 * CMT::GetPI(); }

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
    double const m[16] = {
        d,          0.0, a, 0.0,
        -a * b / d, cd,  b, 0.0,
        -a * c / d, -bd, c, 0.0,
        a * (bd * p.m_Y + cd * p.m_Z) - d * p.m_X, bd * p.m_Z - cd * p.m_Y,
        -a * p.m_X - b * p.m_Y - c * p.m_Z, 1.0};
    std::copy(m, m + 16, out);
  } else {
    double const m[16] = {
        d,   0.0, a,   0.0,
        0.0, 1.0, 0.0, 0.0,
        -a,  0.0, d,   0.0,
        a * p.m_Z - d * p.m_X, -p.m_Y, -a * p.m_X - d * p.m_Z, 1.0};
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

CMatrix CMatrix::operator*(CMatrix const& b) const {
  // Rows of b, with its corner taken as 1: the corner elements do not enter the sums.
  double const q0[4] = {b.m_XAx.m_X, b.m_XAx.m_Y, b.m_XAx.m_Z, b.m_PAx.m_X};
  double const q1[4] = {b.m_YAx.m_X, b.m_YAx.m_Y, b.m_YAx.m_Z, b.m_PAx.m_Y};
  double const q2[4] = {b.m_ZAx.m_X, b.m_ZAx.m_Y, b.m_ZAx.m_Z, b.m_PAx.m_Z};
  double const q3[4] = {b.m_Ori.m_X, b.m_Ori.m_Y, b.m_Ori.m_Z, 1.0};
  // Row i of the product: Σk p[i][k]·q_k, summed over k in order.
  auto row = [&](double p0, double p1, double p2, double p3, double (&c)[4]) {
    for (int j = 0; j < 4; ++j) {
      c[j] = p0 * q0[j] + p1 * q1[j] + p2 * q2[j] + p3 * q3[j];
    }
  };
  double c[4][4];
  row(m_XAx.m_X, m_XAx.m_Y, m_XAx.m_Z, m_PAx.m_X, c[0]);
  row(m_YAx.m_X, m_YAx.m_Y, m_YAx.m_Z, m_PAx.m_Y, c[1]);
  row(m_ZAx.m_X, m_ZAx.m_Y, m_ZAx.m_Z, m_PAx.m_Z, c[2]);
  row(m_Ori.m_X, m_Ori.m_Y, m_Ori.m_Z, 1.0, c[3]);
  c[3][3] = m_Scale * b.m_Scale;
  CMatrix result(c);
  if (m_MirrorFlag || b.m_MirrorFlag) {
    result.m_MirrorFlag = true;
    result.m_MirrorAngle += b.m_MirrorAngle;
  }
  return result;
}

double CMatrix::GetValue() const {
  double a[4][4];
  Get2DArray(a);
  return Det4(a);
}

Norv::ERR CMatrix::Inverse() {
  double const tol = MathTol();
  double u[4][4];
  Get2DArray(u);
  if (std::fabs(Det4(u)) < tol) {
    return Norv::ERR_FAIL;
  }
  double const pivotTol = tol * 0.0001;
  int order[4] = {0, 1, 2, 3};
  if (!FactorColumn<0>(u, order, pivotTol) || !FactorColumn<1>(u, order, pivotTol) ||
      !FactorColumn<2>(u, order, pivotTol) || !FactorColumn<3>(u, order, pivotTol)) {
    return Norv::ERR_FAIL;
  }
  double inv[4][4];
  ApplyToIdentity(u, order, inv);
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
  XYZ p;
  CVector dir, q;
  line.GetPt(p);
  line.GetDir(dir);
  CLine perp;
  line.GetPerpLn(p, perp);
  perp.GetDir(q);

  // Into the frame of the line (Z along it), turn about local Z, back out.
  CMatrix const toWorld(p, q, dir);
  CMatrix toLocal(toWorld);
  toLocal.Inverse();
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
  CVector n, q;
  pln.GetPt(p);
  pln.GetNorm(n);
  CLine const normal(p, n);
  CLine perp;
  normal.GetPerpLn(p, perp);
  perp.GetDir(q);

  // World to the plane's frame (Z along the normal), negate local z, back to world.
  CMatrix const toWorld(p, q, n);
  CMatrix toLocal(toWorld);
  toLocal.Inverse();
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
