#ifndef NORVMATH_NORVMATH_H
#define NORVMATH_NORVMATH_H

/// \file
/// Umbrella header: every public class of norvmath.

#include <norvmath/CBox.h>
#include <norvmath/CCoord.h>
#include <norvmath/CExp.h>
#include <norvmath/CFiler.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMathGlobalParas.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/CStreamFiler.h>
#include <norvmath/CTol.h>
#include <norvmath/CVector.h>
#include <norvmath/Enums.h>
#include <norvmath/XY2D.h>
#include <norvmath/XYZ.h>
#include <norvmath/XYZTs.h>
#include <norvmath/XYZW.h>

#endif
