/*
 * Extends the XYZ record with a trailing w: Save and Load both run the base part first, so the
 * stream order is x, y, z, w.
 */
#include <norvmath/XYZW.h>

#include <ostream>

#include <norvmath/CFiler.h>

#include "../foundation/PrintDouble.h"

Norv::ERR XYZW::Save(CFiler* filer) const {
  XYZ::Save(filer);
  filer->WriteDouble(m_W);
  return Norv::ERR_OK;
}

Norv::ERR XYZW::Load(CFiler* filer) {
  XYZ::Load(filer);
  filer->ReadDouble(&m_W);
  return Norv::ERR_OK;
}

std::ostream& operator<<(std::ostream& os, XYZW const& p) {
  double const coords[4] = {p.m_X, p.m_Y, p.m_Z, p.m_W};
  os << "XYZW(";
  norvmath_detail::PrintDoubles(os, coords, 4);
  return os << ')';
}
