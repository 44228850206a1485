#include <norvmath/XY2D.h>

#include <norvmath/CFiler.h>
#include <norvmath/CMatrix.h>
#include <norvmath/XYZ.h>

XY2D::XY2D(XYZ const& p) : m_X(p.m_X), m_Y(p.m_Y) {}

Norv::ERR XY2D::operator=(XYZ const& p) { return Set(p.m_X, p.m_Y); }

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

Norv::ERR XY2D::Load(CFiler* filer) {
  filer->ReadDouble(&m_X);
  filer->ReadDouble(&m_Y);
  return Norv::ERR_OK;
}
