#include <norvmath/XYZTs.h>

#include <cstdint>

#include <norvmath/CFiler.h>

Norv::ERR XYZTs::Save(CFiler* filer) const {
  m_Pt.Save(filer);
  filer->WriteInt(static_cast<std::int32_t>(m_ParaType));
  for (double value : m_ParaVal) filer->WriteDouble(value);
  return Norv::ERR_OK;
}

Norv::ERR XYZTs::Load(CFiler* filer) {
  m_Pt.Load(filer);
  std::int32_t tag = static_cast<std::int32_t>(m_ParaType);
  filer->ReadInt(&tag);
  m_ParaType = static_cast<Math::SYM>(tag);
  for (double& value : m_ParaVal) filer->ReadDouble(&value);
  return Norv::ERR_OK;
}
