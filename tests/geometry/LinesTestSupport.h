#ifndef NORVMATH_TESTS_LINES_SUPPORT_H
#define NORVMATH_TESTS_LINES_SUPPORT_H

// Helpers of the line, ray and plane tests; the shared ones are in tests/support.

#include <gtest/gtest.h>

#include <cmath>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CTol.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/Coords.h"
#include "support/ScopedTol.h"
#include "support/SeededInputs.h"

constexpr double kNear = 1e-12;
constexpr double kSqrtHalf = 0.70710678118654752440;

inline XYZ PtOf(CLine const& ln) {
  XYZ p;
  ln.GetPt(p);
  return p;
}

inline CVector DirOf(CLine const& ln) {
  CVector d;
  ln.GetDir(d);
  return d;
}

/// The documented distance from `p` to `ln`, written out from the members:
/// √|v·v − t²| with v = p − base point and t = v · direction.
inline double DocumentedDist(CLine const& ln, XYZ const& p) {
  XYZ const b = PtOf(ln);
  CVector const d = DirOf(ln);
  double const vx = p.m_X - b.m_X;
  double const vy = p.m_Y - b.m_Y;
  double const vz = p.m_Z - b.m_Z;
  double const t = vx * d.m_X + vy * d.m_Y + vz * d.m_Z;
  return std::sqrt(std::fabs((vx * vx + vy * vy + vz * vz) - t * t));
}

#endif
