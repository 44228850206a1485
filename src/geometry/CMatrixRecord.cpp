/*
 * Stores a matrix through a filer as its separate members and restores it in the same order, while
 * printing goes through the assembled 4×4 array.
 */
#include <norvmath/CMatrix.h>

#include <ostream>

#include <norvmath/CFiler.h>

#include "../foundation/PrintDouble.h"

// The persisted record of the matrix and its printed form.

// -------------------------------------------------------------------------------------------------
// Persistence

Norv::ERR CMatrix::Save(CFiler* filer) const {
  m_XAx.Save(filer);
  m_YAx.Save(filer);
  m_ZAx.Save(filer);
  m_PAx.Save(filer);
  m_Ori.Save(filer);
  filer->WriteDouble(m_Scale);
  return Norv::ERR_OK;
}

// Must mirror the order in Save; the mirror flag and angle are not in the record and keep their
// previous values.
Norv::ERR CMatrix::Load(CFiler* filer) {
  m_XAx.Load(filer);
  m_YAx.Load(filer);
  m_ZAx.Load(filer);
  m_PAx.Load(filer);
  m_Ori.Load(filer);
  filer->ReadDouble(&m_Scale);
  return Norv::ERR_OK;
}

std::ostream& operator<<(std::ostream& os, CMatrix const& m) {
  double a[4][4];
  m.Get2DArray(a);
  os << "CMatrix(";
  // Row 0 goes out before the loop so that separators fall only between rows.
  norvmath_detail::PrintDoubles(os, a[0], 4);
  for (int i = 1; i < 4; ++i) {
    os << ", ";
    norvmath_detail::PrintDoubles(os, a[i], 4);
  }
  return os << ')';
}
