/*
 * Derives a family of tolerances from two values, a distance tolerance and a largest length, and
 * keeps them consistent. SetDist changes the first and SetMaxLen the second, which normally brings
 * a new distance with it; both then go through Update. SetDist and Load work on a copy that
 * replaces the object only if IsLegal accepts it, so a refusal changes nothing.
 */
#include <norvmath/CTol.h>

#include <cmath>
#include <ostream>

#include <norvmath/CFiler.h>
#include <norvmath/CMT.h>

#include "PrintDouble.h"

namespace {

/// A length that a setter may take: finite and greater than 0 (NaN compares false).
bool IsPositiveFinite(double value) { return value > 0.0 && std::isfinite(value); }

}  // namespace

Norv::ERR CTol::CopyFrom(CTol const& tol) {
  if (&tol != this) {
    *this = tol;
  }
  return Norv::ERR_OK;
}

double CTol::GetAngDeg() const { return m_Ang * 180.0 / CMT::GetPI(); }

Norv::ERR CTol::SetDist(double dist) {
  if (!IsPositiveFinite(dist)) {
    return Norv::ERR_FAIL;
  }
  // d / L or 200 d may overflow for an extreme pair: derive into a copy and keep it only if
  // every tolerance stays finite.
  CTol derived(*this);
  // With m_MaxLen = 1000, a dist of 0.001 gives para and ang 1e-6, math 1e-8 and link 0.2; a dist
  // of 1e308 makes link infinite and is refused.
  derived.m_Dist = dist;
  derived.Update();
  if (derived.IsLegal() != Norv::ERR_YES) {
    return Norv::ERR_FAIL;
  }
  *this = derived;
  return Norv::ERR_OK;
}

Norv::ERR CTol::SetMaxLen(double len) {
  if (!IsPositiveFinite(len)) {
    return Norv::ERR_FAIL;
  }
  // For a finite L > 0, L / 10^10 and (L / 10^10) / L stay finite.
  m_MaxLen = len;
  double const dist = len / kDistPerLen;
  // A tiny length can underflow here: 1e-320 / 10^10 rounds to 0. The new length is then kept with
  // the previous tolerances, since a zero distance would make the derived ones zero too.
  if (dist > 0.0) {
    m_Dist = dist;
    Update();
  }
  return Norv::ERR_OK;
}

// The answer is ERR_YES or ERR_OK, not a failure code, so callers must compare with ERR_YES. Only
// finiteness is tested; sign and the relations between the fields are not.
Norv::ERR CTol::IsLegal() const {
  bool const finite = std::isfinite(m_Math) && std::isfinite(m_Para) && std::isfinite(m_Dist) &&
                      std::isfinite(m_Ang) && std::isfinite(m_Area) && std::isfinite(m_Link) &&
                      std::isfinite(m_MaxLen);
  return finite ? Norv::ERR_YES : Norv::ERR_OK;
}

void CTol::Update() {
  // The order matters: m_Ang and m_Math are taken from the m_Para computed here, so m_Dist and
  // m_MaxLen must be set before the call.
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
  CTol read(*this);
  // The sequence must match Save field by field, and it differs from the order used for comparing
  // and printing.
  filer->ReadDouble(&read.m_Ang);
  filer->ReadDouble(&read.m_Area);
  filer->ReadDouble(&read.m_Dist);
  filer->ReadDouble(&read.m_Link);
  filer->ReadDouble(&read.m_Math);
  filer->ReadDouble(&read.m_Para);
  filer->ReadDouble(&read.m_MaxLen);
  if (read.IsLegal() != Norv::ERR_YES) return Norv::ERR_FAIL;
  *this = read;
  return Norv::ERR_OK;
}

bool CTol::operator==(CTol const& tol) const {
  return m_Math == tol.m_Math && m_Para == tol.m_Para && m_Dist == tol.m_Dist &&
         m_Ang == tol.m_Ang && m_Area == tol.m_Area && m_Link == tol.m_Link &&
         m_MaxLen == tol.m_MaxLen;
}

bool CTol::operator!=(CTol const& tol) const { return !(*this == tol); }

std::ostream& operator<<(std::ostream& os, CTol const& tol) {
  struct Field {
    char const* name;
    double value;
  } const fields[] = {{"math=", tol.GetMath()}, {"para=", tol.GetPara()},
                      {"dist=", tol.GetDist()}, {"ang=", tol.GetAngRad()},
                      {"area=", tol.GetArea()}, {"link=", tol.GetLink()}};
  os << "CTol(";
  for (Field const& field : fields) {
    os << field.name;
    norvmath_detail::PrintDouble(os, field.value);
    os << ", ";
  }
  os << "maxLen=";
  norvmath_detail::PrintDouble(os, tol.m_MaxLen);
  return os << ')';
}
