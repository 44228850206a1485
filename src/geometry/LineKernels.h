#ifndef NORVMATH_SRC_GEOMETRY_LINEKERNELS_H
#define NORVMATH_SRC_GEOMETRY_LINEKERNELS_H

// Cross products that keep their relative accuracy where the plain formula cancels: the
// common normal of two nearly parallel directions, and the moment of a vector about a
// direction nearly along it. Plain doubles only: the library is built without fused
// multiply-adds, so the exact product errors come from Dekker's product with Veltkamp's split.

#include <cmath>

#include <norvmath/CVector.h>

namespace norvmath_detail {

/// The rounding error of the product p = fl(a·b): a·b − p exactly (Dekker). Exact while |a|
/// and |b| stay below about 2^995 and a·b does not underflow; otherwise inf, NaN or inexact,
/// which the callers check for.
inline double ProductError(double a, double b, double p) {
  double const split = 134217729.0;  // 2^27 + 1: halves of 26 bits
  double const ca = split * a;
  double const ah = ca - (ca - a);
  double const al = a - ah;
  double const cb = split * b;
  double const bh = cb - (cb - b);
  double const bl = b - bh;
  return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

/// a·b − c·d within about 2 ulps of its value however much the products cancel: when they do,
/// p − q is exact (Sterbenz) and only the small sum of the product errors is rounded.
inline double DiffOfProducts(double a, double b, double c, double d) {
  double const p = a * b;
  double const q = c * d;
  return (p - q) + (ProductError(a, b, p) - ProductError(c, d, q));
}

/// a × b, each component within about 2 ulps of its exact value; the plain product where the
/// exact one is out of range (components near the overflow threshold, NaN).
inline CVector AccurateCross(CVector const& a, CVector const& b) {
  CVector const c(DiffOfProducts(a.m_Y, b.m_Z, a.m_Z, b.m_Y),
                  DiffOfProducts(a.m_Z, b.m_X, a.m_X, b.m_Z),
                  DiffOfProducts(a.m_X, b.m_Y, a.m_Y, b.m_X));
  if (std::isfinite(c.m_X) && std::isfinite(c.m_Y) && std::isfinite(c.m_Z)) return c;
  return a.Cross(b);
}

/// (to − from) × e within a few ulps of its length, also where the difference of the points
/// runs nearly along e and every component of the plain product cancels: the difference is
/// split exactly into its rounded value and the rounding error (Knuth's two-sum), the rounded
/// part's products are taken exactly and the small error's plainly.
inline CVector AccurateMoment(XYZ const& from, XYZ const& to, CVector const& e) {
  double const f[3] = {from.m_X, from.m_Y, from.m_Z};
  double const t[3] = {to.m_X, to.m_Y, to.m_Z};
  double w[3];
  double err[3];
  for (int i = 0; i < 3; ++i) {
    w[i] = t[i] - f[i];
    double const back = w[i] - t[i];
    err[i] = (t[i] - (w[i] - back)) + (-f[i] - back);
  }
  return AccurateCross(CVector(w[0], w[1], w[2]), e) + CVector(err[0], err[1], err[2]).Cross(e);
}

/// Whether |v|² is 1 to within 2^-40: a direction normalised by `CVector::Unit`.
inline bool IsUnitLength(CVector const& v) { return std::fabs(v.Dot(v) - 1.0) <= 0x1p-40; }

/// d1 × d2 with an error of a few ulps of its own length, also for nearly parallel or nearly
/// opposite directions, where every component of the plain product cancels (its relative
/// error grows like 1/sin θ). For two unit directions d1 × d2 = d1 × (d2 ∓ d1): the difference
/// is short and computed with a relative error of at most 2⁻⁵³ per component, and the product
/// of d1 with it no longer cancels. Directions of other lengths (a line moved by a scaling)
/// take the exact products.
inline CVector CommonNormal(CVector const& d1, CVector const& d2) {
  if (!IsUnitLength(d1) || !IsUnitLength(d2)) return AccurateCross(d1, d2);
  CVector const toward = d1.Dot(d2) < 0.0 ? d2 + d1 : d2 - d1;
  return d1.Cross(toward);
}

}  // namespace norvmath_detail

#endif
