// A user coordinate system from three picked points: the first is the origin, the second lies on
// the positive X axis and the third in the XY plane on the side of positive Y.

#include <norvmath/NorvMath.h>

#include <cmath>
#include <cstdio>

int main() {
  XYZ const origin(1, 1, 0), onX(1, 2, 0), inPlane(0, 1, 0);

  // InitToTriPtsMat gives the world-to-local matrix; its inverse places the frame in the world.
  CMatrix worldToLocal;
  if (worldToLocal.InitToTriPtsMat(origin, onX, inPlane) != Norv::ERR_OK) {
    std::puts("the points do not define a frame");
    return 1;
  }
  CMatrix localToWorld(worldToLocal);
  if (localToWorld.Inverse() != Norv::ERR_OK) {
    return 1;
  }
  CCoord ucs(localToWorld, Math::SYM_XY);

  XYZ o, x, y;
  ucs.WCSToUCS(origin, o);
  ucs.WCSToUCS(onX, x);
  ucs.WCSToUCS(inPlane, y);
  std::printf("origin -> (%g, %g, %g)\n", o.m_X, o.m_Y, o.m_Z);
  std::printf("second -> (%g, %g, %g)\n", x.m_X, x.m_Y, x.m_Z);
  std::printf("third  -> (%g, %g, %g)\n", y.m_X, y.m_Y, y.m_Z);

  // By hand: the X axis is world Y, the Z axis world Z, so Y is world -X: the three points become
  // (0, 0, 0), (1, 0, 0) and (0, 1, 0).
  auto near = [](XYZ const& p, double px, double py, double pz) {
    return std::fabs(p.m_X - px) < 1e-9 && std::fabs(p.m_Y - py) < 1e-9 &&
           std::fabs(p.m_Z - pz) < 1e-9;
  };
  XYZ back;
  ucs.UCSToWCS(y, back);
  return near(o, 0, 0, 0) && near(x, 1, 0, 0) && near(y, 0, 1, 0) && near(back, 0, 1, 0) ? 0 : 1;
}
