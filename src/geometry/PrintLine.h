#ifndef NORVMATH_SRC_GEOMETRY_PRINTLINE_H
#define NORVMATH_SRC_GEOMETRY_PRINTLINE_H

#include <ostream>

#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "../foundation/PrintDouble.h"

namespace norvmath_detail {

/// Writes `name(XYZ(x, y, z), CVector(x, y, z))`, the constructor call that rebuilds a line or a
/// ray from its point and direction, in the shortest round-trip form of every double.
inline std::ostream& PrintPointAndDir(std::ostream& os, char const* name, XYZ const& pt,
                                      CVector const& dir) {
  double const p[3] = {pt.m_X, pt.m_Y, pt.m_Z};
  double const d[3] = {dir.m_X, dir.m_Y, dir.m_Z};
  os << name << "(XYZ(";
  PrintDoubles(os, p, 3);
  os << "), CVector(";
  PrintDoubles(os, d, 3);
  return os << "))";
}

}  // namespace norvmath_detail

#endif
