#ifndef NORVMATH_CONFIG_H
#define NORVMATH_CONFIG_H

// What every public header of norvmath shares: the export macros of the classes (generated for
// the library's build, NORVMATH_EXPORT and NORVMATH_NO_EXPORT), the visibility of inline
// virtual queries, and the version.

#include <norvmath/Version.h>
#include <norvmath/norvmath_export.h>

// An inline virtual query keeps one address across the shared library's boundary (default
// visibility, also where inline members are hidden), so that a host's compiler can compare a
// vtable slot with its own inline copy and, when they match, take the inlined body instead of
// an indirect call. Only the shared library of a GNU-style compiler needs it.
#if defined(__GNUC__) && !defined(NORVMATH_STATIC_DEFINE)
#define NORVMATH_INLINE_VISIBLE __attribute__((visibility("default")))
#else
#define NORVMATH_INLINE_VISIBLE
#endif

namespace Norv {

/// Exact equality of two doubles, as `a == b` (NaN equals nothing, 0 equals −0), written so that
/// hosts that build with -Wfloat-equal include the exact comparisons of the headers cleanly.
constexpr bool IsSameDouble(double a, double b) { return a <= b && a >= b; }

}  // namespace Norv

#endif
