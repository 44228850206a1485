#ifndef NORVMATH_SRC_FOUNDATION_PRINTDOUBLE_H
#define NORVMATH_SRC_FOUNDATION_PRINTDOUBLE_H

#include <iosfwd>

#include <norvmath/Config.h>

namespace norvmath_detail {

/// Writes `value` in the shortest decimal form that reads back to the same double
/// ("0.1", "1e+20", "-0", "inf", "nan"), whatever the stream's precision and locale.
NORVMATH_NO_EXPORT void PrintDouble(std::ostream& os, double value);

/// Writes the values separated by ", ".
NORVMATH_NO_EXPORT void PrintDoubles(std::ostream& os, double const* values, int count);

}  // namespace norvmath_detail

#endif
