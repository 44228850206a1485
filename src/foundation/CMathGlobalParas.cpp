#include <norvmath/CMathGlobalParas.h>

#include <cstdint>

#include <norvmath/CFiler.h>

Norv::ERR CMathGlobalParas::CopyFrom(CMathGlobalParas const& paras) {
  m_PI = paras.m_PI;
  if (paras.m_Infinite >= 0.0) {
    m_Infinite = paras.m_Infinite;
  }
  m_Tol.CopyFrom(paras.m_Tol);
  m_MaxInt = paras.m_MaxInt;
  return Norv::ERR_OK;
}

Norv::ERR CMathGlobalParas::SetInfinite(double value) {
  if (value < 0.0) {
    return Norv::ERR_FAIL;
  }
  m_Infinite = value;
  return Norv::ERR_OK;
}

Norv::ERR CMathGlobalParas::SetTol(CTol const& tol) { return m_Tol.CopyFrom(tol); }

Norv::ERR CMathGlobalParas::SetMaxInt(int value) {
  m_MaxInt = value;
  return Norv::ERR_OK;
}

Norv::ERR CMathGlobalParas::SetMaxLen(double len) {
  if (len <= 0.0) {
    return Norv::ERR_FAIL;
  }
  m_MaxLen = len;
  m_Tol.SetMaxLen(len);
  return Norv::ERR_OK;
}

Norv::ERR CMathGlobalParas::Save(CFiler* filer) const {
  m_Tol.Save(filer);
  filer->WriteDouble(m_Infinite);
  filer->WriteDouble(m_PI);
  filer->WriteInt(m_MaxInt);
  return Norv::ERR_OK;
}

Norv::ERR CMathGlobalParas::Load(CFiler* filer) {
  m_Tol.Load(filer);
  filer->ReadDouble(&m_Infinite);
  filer->ReadDouble(&m_PI);
  std::int32_t maxInt = m_MaxInt;
  filer->ReadInt(&maxInt);
  m_MaxInt = maxInt;
  return Norv::ERR_OK;
}
