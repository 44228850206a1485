#include <norvmath/CTol.h>

#include <norvmath/CFiler.h>
#include <norvmath/CMT.h>

Norv::ERR CTol::CopyFrom(CTol const& tol) {
  if (&tol != this) {
    *this = tol;
  }
  return Norv::ERR_OK;
}

double CTol::GetAngDeg() const { return m_Ang * 180.0 / CMT::GetPI(); }

Norv::ERR CTol::SetDist(double dist) {
  if (dist <= 0.0) {
    return Norv::ERR_FAIL;
  }
  m_Dist = dist;
  Update();
  return Norv::ERR_OK;
}

Norv::ERR CTol::SetMaxLen(double len) {
  if (len <= 0.0) {
    return Norv::ERR_FAIL;
  }
  m_MaxLen = len;
  double const dist = len / kDistPerLen;
  if (dist > 0.0) {
    m_Dist = dist;
    Update();
  }
  return Norv::ERR_OK;
}

void CTol::Update() {
  m_Para = m_Dist / m_MaxLen;
  m_Ang = m_Para;
  m_Math = m_Para / 100.0;
  m_Area = kArea;
  m_Link = m_Dist * 200.0;
}

Norv::ERR CTol::Save(CFiler* filer) const {
  filer->WriteDouble(m_Ang);
  filer->WriteDouble(m_Area);
  filer->WriteDouble(m_Dist);
  filer->WriteDouble(m_Link);
  filer->WriteDouble(m_Math);
  filer->WriteDouble(m_Para);
  filer->WriteDouble(m_MaxLen);
  return Norv::ERR_OK;
}

Norv::ERR CTol::Load(CFiler* filer) {
  filer->ReadDouble(&m_Ang);
  filer->ReadDouble(&m_Area);
  filer->ReadDouble(&m_Dist);
  filer->ReadDouble(&m_Link);
  filer->ReadDouble(&m_Math);
  filer->ReadDouble(&m_Para);
  filer->ReadDouble(&m_MaxLen);
  return Norv::ERR_OK;
}
