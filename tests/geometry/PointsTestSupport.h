#ifndef NORVMATH_TESTS_POINTS_SUPPORT_H
#define NORVMATH_TESTS_POINTS_SUPPORT_H

// Helpers shared by the point and vector tests: coordinate checks and a scoped change of the
// process-wide tolerance set.

#include <cmath>

#include <gtest/gtest.h>

#include <norvmath/CMT.h>
#include <norvmath/CTol.h>

/// Replaces the process-wide tolerances for the life of the object, then restores them.
class ScopedDistTol {
public:
  explicit ScopedDistTol(double dist) : saved_(CMT::GetTol()) {
    CTol tol;
    tol.SetDist(dist);
    CMT::SetTol(tol);
  }
  ~ScopedDistTol() { CMT::SetTol(saved_); }
  ScopedDistTol(ScopedDistTol const&) = delete;
  ScopedDistTol& operator=(ScopedDistTol const&) = delete;

private:
  CTol saved_;
};

inline double Dist() { return CMT::GetTol().GetDist(); }
inline double Above(double x) { return std::nextafter(x, 1e300); }
inline double Below(double x) { return std::nextafter(x, -1e300); }

/// Exact coordinates: for results that involve no rounding.
#define EXPECT_COORDS_EQ(p, x, y, z) \
  do {                               \
    EXPECT_EQ((p).m_X, (x));         \
    EXPECT_EQ((p).m_Y, (y));         \
    EXPECT_EQ((p).m_Z, (z));         \
  } while (0)

/// Coordinates within rounding of a few operations.
#define EXPECT_COORDS_NEAR(p, x, y, z) \
  do {                                 \
    EXPECT_NEAR((p).m_X, (x), 1e-12);  \
    EXPECT_NEAR((p).m_Y, (y), 1e-12);  \
    EXPECT_NEAR((p).m_Z, (z), 1e-12);  \
  } while (0)

#endif
