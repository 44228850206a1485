#ifndef NORVMATH_NORVMATH_H
#define NORVMATH_NORVMATH_H

/// \file
/// Umbrella header: every public class of norvmath.

#include <norvmath/Enums.h>
#include <norvmath/CFiler.h>
#include <norvmath/CTol.h>
#include <norvmath/CMathGlobalParas.h>
#include <norvmath/CMT.h>
#include <norvmath/XYZ.h>
#include <norvmath/CVector.h>
#include <norvmath/XY2D.h>
#include <norvmath/XYZW.h>
#include <norvmath/XYZTs.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CLine.h>
#include <norvmath/CRay.h>
#include <norvmath/CPlane.h>
#include <norvmath/CCoord.h>
#include <norvmath/CBox.h>
#include <norvmath/CExp.h>
#include <norvmath/CStreamFiler.h>

#endif
