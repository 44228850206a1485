#ifndef NORVMATH_TESTS_SUPPORT_MEMBERS_H
#define NORVMATH_TESTS_SUPPORT_MEMBERS_H

// The members of lines and planes by value, for tests that compare them.

#include <norvmath/CLine.h>
#include <norvmath/CPlane.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>
#include <norvmath/XYZW.h>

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

inline XYZ PtOf(CPlane const& pl) {
  XYZ p;
  pl.GetPt(p);
  return p;
}

inline CVector NormOf(CPlane const& pl) {
  CVector n;
  pl.GetNorm(n);
  return n;
}

/// The coefficients (a, b, c, d) of a·x + b·y + c·z + d = 0 as (x, y, z, w).
inline XYZW CoefOf(CPlane const& pl) {
  XYZW coef;
  pl.GetPlnCoef(coef);
  return coef;
}

#endif
