#ifndef NORVMATH_TESTS_SUPPORT_SCOPEDTOL_H
#define NORVMATH_TESTS_SUPPORT_SCOPEDTOL_H

#include <norvmath/CMT.h>
#include <norvmath/CTol.h>

/// Replaces the process-wide tolerance set for the life of the object, then restores it.
class ScopedTol {
public:
  explicit ScopedTol(CTol const& tol) : m_Saved(CMT::GetTol()) { CMT::SetTol(tol); }
  /// The default set with the distance tolerance `dist`.
  explicit ScopedTol(double dist) : ScopedTol(WithDist(dist)) {}
  ~ScopedTol() { CMT::SetTol(m_Saved); }
  ScopedTol(ScopedTol const&) = delete;
  ScopedTol& operator=(ScopedTol const&) = delete;

private:
  static CTol WithDist(double dist) {
    CTol tol;
    tol.SetDist(dist);
    return tol;
  }
  CTol m_Saved;
};

#endif
