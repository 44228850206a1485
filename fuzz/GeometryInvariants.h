#ifndef NORVMATH_FUZZ_GEOMETRYINVARIANTS_H
#define NORVMATH_FUZZ_GEOMETRYINVARIANTS_H

// Helpers of the geometric invariants: which inputs are moderate, the size of a point, the
// allowance of rounding, and lines drawn with a direction that normalises.

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "GeometryFuzz.h"

/// Finite and small enough that no product of two coordinates overflows.
inline bool Moderate(double x) { return std::isfinite(x) && std::fabs(x) <= 1e100; }
inline bool Moderate(XYZ const& p) { return Moderate(p.m_X) && Moderate(p.m_Y) && Moderate(p.m_Z); }
inline bool Moderate(CVector const& v) {
  return Moderate(v.m_X) && Moderate(v.m_Y) && Moderate(v.m_Z);
}
/// The length of p without the underflow of its squares (below about 1e-154 `Length` gives 0,
/// which would leave no room for rounding at all).
inline double Size(XYZ const& p) { return std::hypot(p.m_X, std::hypot(p.m_Y, p.m_Z)); }

/// A few spacings of the subnormal doubles: the rounding of operations on tiny values is half a
/// spacing each, however small the inputs, while a relative allowance of a subnormal size
/// underflows to nothing.
constexpr double kSubnormalFloor = 8.0 * std::numeric_limits<double>::denorm_min();

/// The allowance of rounding for quantities computed from inputs of size `size`: a relative
/// 64 ε of the size, and the absolute floor, so that it holds at every magnitude.
inline double Rounding(double size) { return 64.0 * DBL_EPSILON * size + kSubnormalFloor; }

/// The allowance of a quantity that a decision against the tolerance `tol` let through: the
/// tolerance, its own rounding (the decision compares a rounded value with it) and that of the
/// inputs of size `size`.
inline double WithinTol(double tol, double size) { return tol + Rounding(tol) + Rounding(size); }

/// Stops the run when `value` exceeds `bound` (NaN included), showing both and the tolerance.
inline void CheckWithin(double value, double bound, char const* what) {
  if (value <= bound) return;
  std::fprintf(stderr, "value %a (%.17g) above its bound %a (%.17g); tolerance %.17g\n", value,
               value, bound, bound, CMT::GetTol().GetDist());
  FUZZ_CHECK(false, what);
}

/// The line's distance from `p`; NaN, which no bound lets through, when the line refuses it
/// (moderate inputs always have a finite distance).
inline double DistTo(CLine const& ln, XYZ const& p) {
  double dist = std::numeric_limits<double>::quiet_NaN();
  ln.GetDistToPt(p, dist);
  return dist;
}

/// A line from the input with a direction that normalises, its direction scaled by a factor in
/// [1/1024, 1024] when the input asks for it (as a scaling `Trans` leaves it).
inline bool ModerateLine(FuzzInput& in, CLine& ln) {
  XYZ const b = Pt(in);
  CVector const d = Vec(in);
  if (!Moderate(b) || !Moderate(d) || !(d.Length() > 1e-100)) return false;
  ln = CLine(b, d);
  CVector unit;
  ln.GetDir(unit);
  if (!(std::fabs(unit.Length() - 1.0) < 1e-9)) return false;
  if (in.Byte() & 1) {
    double const f = std::ldexp(1.0 + in.Byte() / 256.0, in.Range(-10, 9));
    double const m[4][4] = {{f, 0, 0, 0}, {0, f, 0, 0}, {0, 0, f, 0}, {0, 0, 0, 1}};
    ln.Trans(CMatrix(m));
    ln.SetPt(b);
  }
  return true;
}

#endif
