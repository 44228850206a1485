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

/// The line's own distance from `p` (`CLine::GetDistToPt` on a plain line), which the
/// three-point plane and the on-the-line decisions are documented to take.
inline double LineDist(CLine const& ln, XYZ const& p) {
  double dist = -1.0;
  ln.GetDistToPt(p, dist);
  return dist;
}

#endif
