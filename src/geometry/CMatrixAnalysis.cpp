#include <norvmath/CMatrix.h>

#include <cmath>

#include <norvmath/CMT.h>

#include "Decisions.h"

using norvmath_detail::DistTol;
using norvmath_detail::MathTol;

// Analysis and export of the matrix: decomposition, the turn about Z, the uniform scale, the
// pure-translation test and the array layouts for other software.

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
  double const block[4][4] = {{u.m_X, v.m_X, w.m_X, 0.0},
                              {u.m_Y, v.m_Y, w.m_Y, 0.0},
                              {u.m_Z, v.m_Z, w.m_Z, 0.0},
                              {0.0, 0.0, 0.0, 1.0}};
  CMatrix const r(block);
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
