#ifndef NORVMATH_TESTS_LINES_SUPPORT_H
#define NORVMATH_TESTS_LINES_SUPPORT_H

// Comparisons of points and vectors shared by the line, ray and plane tests.

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CTol.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

constexpr double kNear = 1e-12;
constexpr double kSqrtHalf = 0.70710678118654752440;

template <class A, class B>
::testing::AssertionResult CoordsNear(A const& a, B const& b, double eps) {
  if (std::fabs(a.m_X - b.m_X) <= eps && std::fabs(a.m_Y - b.m_Y) <= eps &&
      std::fabs(a.m_Z - b.m_Z) <= eps) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.m_X << ", " << a.m_Y << ", " << a.m_Z << ") vs ("
                                       << b.m_X << ", " << b.m_Y << ", " << b.m_Z << ")";
}

template <class A, class B>
::testing::AssertionResult CoordsEqual(A const& a, B const& b) {
  return CoordsNear(a, b, 0.0);
}

#define EXPECT_PT_NEAR(a, b) EXPECT_TRUE(CoordsNear((a), (b), kNear))
#define EXPECT_PT_EQ(a, b) EXPECT_TRUE(CoordsEqual((a), (b)))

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

/// Replaces the process-wide distance tolerance (the others derived from it) for the life of
/// the object, then restores the whole set.
class ScopedLinesDistTol {
public:
  explicit ScopedLinesDistTol(double dist) : m_Saved(CMT::GetTol()) {
    CTol tol;
    tol.SetDist(dist);
    CMT::SetTol(tol);
  }
  ~ScopedLinesDistTol() { CMT::SetTol(m_Saved); }
  ScopedLinesDistTol(ScopedLinesDistTol const&) = delete;
  ScopedLinesDistTol& operator=(ScopedLinesDistTol const&) = delete;

private:
  CTol m_Saved;
};

/// A value no operation produces, to pre-fill outputs that a failure must leave untouched.
inline XYZ SentinelPt() { return XYZ(-123.0, 456.0, -789.0); }

/// Reproducible random geometry for the property checks.
class RandomGeometry {
public:
  explicit RandomGeometry(unsigned seed) : m_Engine(seed) {}
  double Uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(m_Engine);
  }
  XYZ Point() { return XYZ(Uniform(-50, 50), Uniform(-50, 50), Uniform(-50, 50)); }
  CVector Direction() {
    for (;;) {
      CVector v(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
      double len = 0.0;
      v.GetLength(len);
      if (len > 0.1 && len <= 1.0) {
        v.Unit();
        return v;
      }
    }
  }
  CLine Line() {
    XYZ const p = Point();
    return CLine(p, Direction());
  }

private:
  std::mt19937 m_Engine;
};

#endif
