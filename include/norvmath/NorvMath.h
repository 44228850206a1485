#ifndef NORVMATH_NORVMATH_H
#define NORVMATH_NORVMATH_H

/// \file
/// Umbrella header: every public class of norvmath.

#include <norvmath/Enums.h>
#include <norvmath/CFiler.h>
#include <norvmath/CTol.h>
#include <norvmath/CMathGlobalParas.h>
#include <norvmath/CMT.h>

#endif
