#ifndef NORVMATH_ENUMS_H
#define NORVMATH_ENUMS_H

/// \file
/// Result codes and the shared selector enumeration. Both have a fixed 32-bit underlying type,
/// so every 32-bit value a host passes or a stored record holds is a valid value of the type.

#include <cstdint>

namespace Norv {

/// Outcome of a geometric operation.
enum ERR : std::int32_t {
  ERR_OK = 0,   ///< Success; for a predicate (`Is…`, `If…`) the answer no.
  ERR_YES = 1,  ///< For a predicate the answer yes (also `CRay::GetPerpPt` for a point on the ray).
  ERR_FAIL = 2  ///< The operation cannot be carried out; outputs are left as they were.
};

}  // namespace Norv

namespace Math {

/// Selector of a coordinate plane, a parameter kind or an array layout. Values other than the
/// named ones are valid and select each operation's "any other value" behaviour.
enum SYM : std::int32_t {
  SYM_XY = 1001,            ///< The XY plane, normal along Z.
  SYM_YZ = 1002,            ///< The YZ plane, normal along X.
  SYM_ZX = 1003,            ///< The ZX plane, normal along Y.
  SYM_PARA_DEFAULT = 1009,  ///< Default parameter tag of an `XYZTs`.
  SYM_ARRAY = 1010,         ///< A matrix taken from a row-major array of 16 values.
  SYM_ARRAY_ALT = 1011      ///< Same as `SYM_ARRAY`.
};

}  // namespace Math

#endif
