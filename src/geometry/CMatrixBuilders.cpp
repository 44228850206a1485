#include <norvmath/CMatrix.h>

#include <algorithm>
#include <cmath>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CPlane.h>

#include "Decisions.h"
#include "Turns.h"

using norvmath_detail::DistTol;

// The builders of the matrix: frames from a direction, rotations, axis changes, coordinate-plane
// matrices, reflections, scalings, and the transformations about planes.

namespace {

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

/// Whether the axis rows of `a` are orthonormal to within 2⁻⁴⁸ in every element of R·Rᵀ − I.
bool HasOrthonormalAxes(double const (&a)[4][4]) {
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double const dot = a[i][0] * a[j][0] + a[i][1] * a[j][1] + a[i][2] * a[j][2];
      if (!(std::fabs(dot - (i == j ? 1.0 : 0.0)) <= 0x1p-48)) return false;
    }
  }
  return true;
}

/// The inverse of a rigid frame (orthonormal axis rows R, origin o): a world point w has the
/// local coordinates (w − o)·Rᵀ, so the inverse's axes are Rᵀ and its origin −o·Rᵀ. No
/// elimination is needed, so a frame far from the world's origin, whose elimination the pivot
/// threshold refuses, has one too. False, `out` untouched, when the axes are not orthonormal.
bool InvertRigidFrame(CMatrix const& frame, CMatrix& out) {
  double a[4][4];
  frame.Get2DArray(a);
  if (!HasOrthonormalAxes(a)) return false;
  double const o[3] = {a[3][0], a[3][1], a[3][2]};
  double inv[4][4] = {};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) inv[i][j] = a[j][i];
    inv[3][i] = -(o[0] * a[i][0] + o[1] * a[i][1] + o[2] * a[i][2]);
  }
  inv[3][3] = 1.0;
  out = CMatrix(inv);
  return true;
}

/// The frame of an axis: origin at the line's point, X along the line's perpendicular through
/// that point (`CLine::GetPerpLn`), Z along z; toLocal is the frame inverted (world to frame).
/// Where the elimination refuses a rigid frame (an origin so far away, 2⁵⁴ and more at the
/// default tolerances, that its pivots fall below the threshold) the transposed axes invert it;
/// a frame that is not rigid and cannot be inverted leaves toLocal equal to the frame. The
/// rotation about a line and the reflection in a plane are built in it.
void AxisFrame(CLine const& axis, CVector const& z, CMatrix& toWorld, CMatrix& toLocal) {
  XYZ p;
  axis.GetPt(p);
  CLine perp;
  axis.GetPerpLn(p, perp);
  CVector q;
  perp.GetDir(q);
  toWorld = CMatrix(p, q, z);
  toLocal = toWorld;
  if (toLocal.Inverse() != Norv::ERR_OK) InvertRigidFrame(toWorld, toLocal);
}

/// Unit direction (a, b, c) of v and d = sqrt(b² + c²), the quantities of the alignment of v
/// with +Z. False when |v| is below dist (strictly), NaN or infinite: such a vector has no
/// direction to align.
bool AlignmentOf(CVector const& v, double& a, double& b, double& c, double& d) {
  double n = 0.0;
  v.GetLength(n);
  if (!(n >= DistTol()) || !std::isfinite(n)) {
    return false;
  }
  a = v.m_X / n;
  b = v.m_Y / n;
  c = v.m_Z / n;
  d = std::sqrt(b * b + c * c);
  if (d < 0x1p-500) {
    d = std::hypot(b, c);  // the squares of tiny b and c underflow; d is 0 only when both are
  }
  return true;
}

/// The matrix T(−p) · Rx(α) · Ry(β) that moves p to the origin and turns the direction of v onto
/// +Z (cos α = c/d, sin α = b/d, cos β = d, sin β = −a). Rx is left out only when v lies exactly
/// along ±X (d = 0), where the rows without it are exact; a direction merely near ±X keeps its
/// small components, since c/d and b/d stay of unit size however small d is. Written row-major
/// into out[16]; false with out untouched when `AlignmentOf` refuses v.
bool GetVecToZMat(XYZ const& p, CVector const& v, double* out) {
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
  if (!AlignmentOf(v, a, b, c, d)) {
    return false;
  }
  if (d > 0.0) {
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
/// out untouched when `AlignmentOf` refuses v.
bool GetZToVecMat(XYZ const& p, CVector const& v, CMatrix& out) {
  double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
  if (!AlignmentOf(v, a, b, c, d)) {
    return false;
  }
  CMatrix const ry = AxesMatrix({d, 0.0, -a}, {0.0, 1.0, 0.0}, {a, 0.0, d});
  CMatrix rx;
  if (d > 0.0) {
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

namespace norvmath_detail {

CosSin SnappedTurn(double t, bool intoOneTurn) {
  double const pi = CMT::GetPI();
  double r = t;
  double c = 0.0, s = 0.0;
  bool const reduce = std::trunc(t / (2.0 * pi)) != 0.0 || (intoOneTurn && t < 0.0);
  if (reduce) {  // NaN and infinities too: their pair is NaN
    c = std::cos(t);
    s = std::sin(t);
    r = std::atan2(s, c);
    if (r < 0.0) {
      r += 2.0 * pi;
    }
  }

  // Quarter turns get exact cosine and sine, so that axis-aligned results carry no residue.
  double const eps = CMT::GetTol().GetAngDeg();
  if (std::fabs(r) < eps) {
    return {1.0, 0.0};
  }
  if (std::fabs(r - pi * 0.5) < eps) {
    return {0.0, 1.0};
  }
  if (std::fabs(r - pi) < eps) {
    return {-1.0, 0.0};
  }
  if (std::fabs(r - pi * 3.0 * 0.5) < eps) {
    return {0.0, -1.0};
  }
  if (std::fabs(r - 2.0 * pi) < eps) {
    return {1.0, 0.0};
  }
  if (reduce) {
    return {c, s};
  }
  return {std::cos(r), std::sin(r)};
}

CMatrix TurnAboutLine(CLine const& axis, CosSin turn) {
  CVector dir;
  axis.GetDir(dir);
  CMatrix toWorld, toLocal;
  AxisFrame(axis, dir, toWorld, toLocal);
  return (toLocal * RotZMatrix(turn.c, turn.s)) * toWorld;
}

}  // namespace norvmath_detail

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
  norvmath_detail::CosSin const turn = norvmath_detail::SnappedTurn(t, false);
  *this = *this * RotZMatrix(turn.c, turn.s);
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
  *this = *this * norvmath_detail::TurnAboutLine(line, norvmath_detail::SnappedTurn(t, false));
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
  if (!(s > DistTol())) {  // a NaN factor is refused too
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
  // T(−p) · S(f) · T(p) written out: the origin row (1 − f)·p in one rounding per component,
  // where the product would add −f·p to p and keep the rounding of a term of the size of p.
  GetScaleMat(f);
  m_Ori.Set((1.0 - f.m_X) * p.m_X, (1.0 - f.m_Y) * p.m_Y, (1.0 - f.m_Z) * p.m_Z);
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
  double const angle = GetPlnToYOZAngle(pln);
  *this = CMatrix() * toLocal * flip * toWorld;
  m_MirrorFlag = true;
  m_MirrorAngle = angle;
  return Norv::ERR_OK;
}

double CMatrix::GetPlnToYOZAngle(CPlane const& pln) const {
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
  // The in-plane direction towards p2 from the difference p2 − p1 turned by the alignment's
  // rotation alone: p2 moved as a point would take the translation row, of the size of the
  // model, and cancel it against a distance that may be far smaller.
  CVector q(p1, p2);
  align.Trans(q);
  double const r = std::sqrt(q.m_X * q.m_X + q.m_Y * q.m_Y);
  if (!(r >= DistTol())) {  // a NaN extent is refused too
    return Norv::ERR_FAIL;
  }
  // Turn q onto +X: by minus its direction angle in the local XY plane, taken by atan2 and so
  // with its sign whatever its size. A q along the local X axis turns by +0 or +π.
  double const angle = std::atan2(std::fabs(q.m_Y), q.m_X);
  CMatrix turn;
  turn.RotRndZ(q.m_Y > 0.0 ? -angle : angle);
  *this = align * turn;
  return Norv::ERR_OK;
}
