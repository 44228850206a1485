# Fails when a file of the foundation or of the evaluator includes a header of a layer above it:
# the geometry core, frames and boxes, the stream filer or the umbrella header.
#   cmake -DROOT=<source dir> -P CheckLayers.cmake
set(upper XYZ CVector XY2D XYZW XYZTs CMatrix CLine CRay CPlane CCoord CBox CStreamFiler NorvMath)
list(JOIN upper "|" upper_alt)
set(forbidden "#[ \t]*include[ \t]*[<\"](norvmath/)?(${upper_alt})\\.h[>\"]")

file(GLOB lower_files
  ${ROOT}/src/foundation/*
  ${ROOT}/src/expr/*
  ${ROOT}/include/norvmath/Enums.h
  ${ROOT}/include/norvmath/CTol.h
  ${ROOT}/include/norvmath/CMathGlobalParas.h
  ${ROOT}/include/norvmath/CMT.h
  ${ROOT}/include/norvmath/CFiler.h
  ${ROOT}/include/norvmath/CExp.h)
list(LENGTH lower_files count)
if(count LESS 8)
  message(FATAL_ERROR "layer check found only ${count} files under ${ROOT}")
endif()

set(violations "")
foreach(file ${lower_files})
  file(STRINGS ${file} lines REGEX "${forbidden}")
  foreach(line ${lines})
    string(APPEND violations "\n  ${file}: ${line}")
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "a lower layer includes a header of a layer above it:${violations}")
endif()
message(STATUS "checked ${count} files of the foundation and the evaluator")
