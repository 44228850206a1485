/*
 * Implements the out-of-line part of a 2D point: it drops z when taking a 3D point, and lifts
 * itself to z = 0 for a 4×4 transform.
 */
#include <norvmath/XY2D.h>

#include <ostream>

#include <norvmath/CFiler.h>
#include <norvmath/CMatrix.h>
#include <norvmath/XYZ.h>

#include "../foundation/PrintDouble.h"
#include "Decisions.h"

XY2D::XY2D(XYZ const& p) : m_X(p.m_X), m_Y(p.m_Y) {}

Norv::ERR XY2D::operator=(XYZ const& p) { return Set(p.m_X, p.m_Y); }

// Tests each axis separately, so offsets of 0.9 tolerance in both x and y still match, though the
// points lie about 1.27 tolerances apart. ERR_OK means "different".
Norv::ERR XY2D::IsSame(XY2D const& p) const {
  double const dist = norvmath_detail::DistTol();
  bool const same =
      norvmath_detail::DiffBelow(m_X, p.m_X, dist) && norvmath_detail::DiffBelow(m_Y, p.m_Y, dist);
  return same ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR XY2D::Trans(CMatrix const& m) {
  double x = m_X;
  double y = m_Y;
  double z = 0.0;  // the image's z is dropped
  m.Trans(x, y, z);
  return Set(x, y);
}

Norv::ERR XY2D::Save(CFiler* filer) const {
  filer->WriteDouble(m_X);
  filer->WriteDouble(m_Y);
  return Norv::ERR_OK;
}

// Must read in the order Save writes, x then y.
Norv::ERR XY2D::Load(CFiler* filer) {
  filer->ReadDouble(&m_X);
  filer->ReadDouble(&m_Y);
  return Norv::ERR_OK;
}

std::ostream& operator<<(std::ostream& os, XY2D const& p) {
  double const coords[2] = {p.m_X, p.m_Y};
  os << "XY2D(";
  norvmath_detail::PrintDoubles(os, coords, 2);
  return os << ')';
}
