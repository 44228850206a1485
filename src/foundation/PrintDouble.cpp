#include "PrintDouble.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace norvmath_detail {

void PrintDouble(std::ostream& os, double value) {
  if (std::isnan(value)) {
    os << "nan";
    return;
  }
  if (std::isinf(value)) {
    os << (value < 0 ? "-inf" : "inf");
    return;
  }
  char buf[32];  // the shortest round-trip form of a double takes at most 24 characters
  std::to_chars_result const r = std::to_chars(buf, buf + sizeof buf, value);
  os.write(buf, r.ptr - buf);
}

void PrintDoubles(std::ostream& os, double const* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) os << ", ";
    PrintDouble(os, values[i]);
  }
}

}  // namespace norvmath_detail
