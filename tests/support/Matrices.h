#ifndef NORVMATH_TESTS_SUPPORT_MATRICES_H
#define NORVMATH_TESTS_SUPPORT_MATRICES_H

// Small helpers shared by the matrix tests: matrices written as 16 row-major values, element-wise
// comparison, and a fixed set of seeded random matrices for the property checks.

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include <norvmath/CMatrix.h>

#include "support/Coords.h"
#include "support/SeededInputs.h"

using Flat = std::array<double, 16>;

inline CMatrix FromFlat(Flat const& v) { return CMatrix(v.data(), Math::SYM_ARRAY); }

inline Flat ToFlat(CMatrix const& m) {
  double a[4][4];
  m.Get2DArray(a);
  Flat v{};
  for (int k = 0; k < 16; ++k) v[k] = a[k / 4][k % 4];
  return v;
}

/// Whether the array views of a and b hold the same bits (the mirror members aside).
inline bool SameArray(CMatrix const& a, CMatrix const& b) {
  double x[4][4];
  double y[4][4];
  a.Get2DArray(x);
  b.Get2DArray(y);
  return std::memcmp(x, y, sizeof x) == 0;
}

inline Flat IdentityFlat() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

/// Every element of m within tol of the expected row-major values.
inline void ExpectFlatNear(CMatrix const& m, Flat const& expected, double tol = 1e-12) {
  Flat const got = ToFlat(m);
  for (int k = 0; k < 16; ++k) {
    EXPECT_NEAR(got[k], expected[k], tol) << "element [" << k / 4 << "][" << k % 4 << "]";
  }
}

inline void ExpectFlatEq(CMatrix const& m, Flat const& expected) {
  Flat const got = ToFlat(m);
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(got[k], expected[k]) << "element [" << k / 4 << "][" << k % 4 << "]";
  }
}

inline XYZ Mapped(CMatrix const& m, XYZ p) {
  m.Trans(p);
  return p;
}

inline CVector Mapped(CMatrix const& m, CVector v) {
  m.Trans(v);
  return v;
}

/// Seeded general matrices: every element random, the corner in [0.5, 2).
inline std::vector<CMatrix> RandomMatrices(int count, unsigned seed = 20240601u) {
  SeededInputs rnd(seed);
  std::vector<CMatrix> out;
  for (int n = 0; n < count; ++n) {
    Flat v{};
    for (int k = 0; k < 15; ++k) v[k] = rnd.Uniform(-3.0, 3.0);
    v[15] = rnd.Uniform(0.5, 2.0);
    out.push_back(FromFlat(v));
  }
  return out;
}

/// Seeded affine matrices: random axis rows and origin, fourth column 0 and corner 1, so that
/// `operator*` is the plain matrix product on them.
inline std::vector<CMatrix> RandomAffine(int count, unsigned seed = 7u) {
  SeededInputs rnd(seed);
  std::vector<CMatrix> out;
  for (int n = 0; n < count; ++n) {
    Flat v{};
    for (int k = 0; k < 15; ++k) v[k] = (k % 4 == 3) ? 0.0 : rnd.Uniform(-3.0, 3.0);
    v[15] = 1.0;
    out.push_back(FromFlat(v));
  }
  return out;
}

/// The plain 4×4 product of the array views (all 16 elements, corners included).
inline Flat PlainProduct(CMatrix const& a, CMatrix const& b) {
  Flat const p = ToFlat(a), q = ToFlat(b);
  Flat c{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) c[4 * i + j] += p[4 * i + k] * q[4 * k + j];
  return c;
}

#endif
