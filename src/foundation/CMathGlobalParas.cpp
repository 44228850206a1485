/*
 * Keeps a set of math parameters together with the CTol derived from them, and guards how they
 * change. Setters that can refuse a value test it before writing, so a refusal leaves the object
 * as it was. SetMaxLen also drives the tolerance object, which normally derives its tolerances
 * anew, so it replaces what an earlier SetTol stored. Load reads in the order Save writes and
 * takes over a record as a whole or not at all.
 */
#include <norvmath/CMathGlobalParas.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>

#include <norvmath/CFiler.h>

#include "PrintDouble.h"

namespace {

/// The values the infinite parameter may take: finite and not negative (NaN compares false).
bool IsTakenAsInfinite(double value) { return value >= 0.0 && std::isfinite(value); }

}  // namespace

Norv::ERR CMathGlobalParas::CopyFrom(CMathGlobalParas const& paras) {
  m_PI = paras.m_PI;
  // A value such as -1 or NaN is passed over: the present infinite value stays and the remaining
  // assignments still run.
  if (IsTakenAsInfinite(paras.m_Infinite)) {
    m_Infinite = paras.m_Infinite;
  }
  m_Tol.CopyFrom(paras.m_Tol);
  m_MaxInt = paras.m_MaxInt;
  return Norv::ERR_OK;
}

Norv::ERR CMathGlobalParas::SetInfinite(double value) {
  if (!IsTakenAsInfinite(value)) {
    return Norv::ERR_FAIL;
  }
  m_Infinite = value;
  return Norv::ERR_OK;
}

Norv::ERR CMathGlobalParas::SetTol(CTol const& tol) {
  if (tol.IsLegal() != Norv::ERR_YES) {
    return Norv::ERR_FAIL;
  }
  return m_Tol.CopyFrom(tol);
}

Norv::ERR CMathGlobalParas::SetMaxInt(int value) {
  m_MaxInt = value;
  return Norv::ERR_OK;
}

Norv::ERR CMathGlobalParas::SetMaxLen(double len) {
  // The same refusal as CTol::SetMaxLen, checked first so that neither value changes.
  if (!(len > 0.0 && std::isfinite(len))) {
    return Norv::ERR_FAIL;
  }
  m_MaxLen = len;
  // The result needs no check because len has passed the same test; len = 1000 gives a distance
  // tolerance of 1000 / 10^10 = 1e-7.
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
  CMathGlobalParas read(*this);
  // A refused tolerance does not end the reading: the later fields are still consumed, so the
  // filer moves past the whole record before the verdict.
  bool const legalTol = read.m_Tol.Load(filer) == Norv::ERR_OK;
  filer->ReadDouble(&read.m_Infinite);
  filer->ReadDouble(&read.m_PI);
  std::int32_t maxInt = m_MaxInt;
  filer->ReadInt(&maxInt);
  read.m_MaxInt = maxInt;
  if (!legalTol || !IsTakenAsInfinite(read.m_Infinite) || !std::isfinite(read.m_PI)) {
    return Norv::ERR_FAIL;
  }
  *this = read;
  return Norv::ERR_OK;
}

bool CMathGlobalParas::operator==(CMathGlobalParas const& paras) const {
  return m_PI == paras.m_PI && m_Infinite == paras.m_Infinite && m_Tol == paras.m_Tol &&
         m_MaxInt == paras.m_MaxInt && m_MaxLen == paras.m_MaxLen;
}

bool CMathGlobalParas::operator!=(CMathGlobalParas const& paras) const { return !(*this == paras); }

std::ostream& operator<<(std::ostream& os, CMathGlobalParas const& paras) {
  os << "CMathGlobalParas(pi=";
  norvmath_detail::PrintDouble(os, paras.GetPI());
  os << ", infinite=";
  norvmath_detail::PrintDouble(os, paras.GetInfinite());
  // std::to_string: the integer without the digit grouping a stream's locale may add.
  os << ", tol=" << paras.GetTol() << ", maxInt=" << std::to_string(paras.GetMaxInt())
     << ", maxLen=";
  norvmath_detail::PrintDouble(os, paras.GetMaxLen());
  return os << ')';
}
