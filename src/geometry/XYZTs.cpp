/*
 * Stores and prints a point with its parameter type and values; Load must read in Save's order:
 * point, tag, values.
 */
#include <norvmath/XYZTs.h>

#include <charconv>
#include <cstdint>
#include <ostream>

#include <norvmath/CFiler.h>

#include "../foundation/PrintDouble.h"

Norv::ERR XYZTs::Save(CFiler* filer) const {
  m_Pt.Save(filer);
  filer->WriteInt(static_cast<std::int32_t>(m_ParaType));
  for (double value : m_ParaVal) filer->WriteDouble(value);
  return Norv::ERR_OK;
}

Norv::ERR XYZTs::Load(CFiler* filer) {
  m_Pt.Load(filer);
  // Starts from the current type, so the cast below has a defined value even if ReadInt leaves tag
  // unwritten.
  std::int32_t tag = static_cast<std::int32_t>(m_ParaType);
  filer->ReadInt(&tag);
  m_ParaType = static_cast<Math::SYM>(tag);
  for (double& value : m_ParaVal) filer->ReadDouble(&value);
  return Norv::ERR_OK;
}

std::ostream& operator<<(std::ostream& os, XYZTs const& t) {
  XYZ p;
  t.GetPt(p);
  double values[4] = {};
  for (int i = 0; i < 4; ++i) t.GetParaVal(i, values[i]);
  // The tag through to_chars, as the doubles, so that no locale groups its digits.
  char tag[16];
  // The longest tag, -2147483648, takes 11 characters, so 16 suffice; to_chars adds no terminator,
  // hence the explicit length in write.
  std::to_chars_result const r =
      std::to_chars(tag, tag + sizeof tag, static_cast<std::int32_t>(t.GetParaType()));
  os << "XYZTs(";
  os.write(tag, r.ptr - tag);
  os << ", " << p << ", ";
  norvmath_detail::PrintDoubles(os, values, 4);
  return os << ')';
}
