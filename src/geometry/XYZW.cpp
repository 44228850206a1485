#include <norvmath/XYZW.h>

#include <norvmath/CFiler.h>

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
