// The typical request of a CAD host, end to end: where does a line meet a plane, what is that
// point in a user coordinate system, and how is the plane kept in a file and read back.

#include <norvmath/NorvMath.h>

#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

bool near(XYZ const& p, double x, double y, double z) {
  return std::fabs(p.m_X - x) < 1e-9 && std::fabs(p.m_Y - y) < 1e-9 && std::fabs(p.m_Z - z) < 1e-9;
}

// The record holds the point, the normal and the four coefficients; compare what it restores.
bool samePlane(CPlane const& a, CPlane const& b) {
  XYZ pa, pb;
  XYZW ca, cb;
  a.GetPt(pa);
  b.GetPt(pb);
  a.GetPlnCoef(ca);
  b.GetPlnCoef(cb);
  return pa.IsSame(pb) == Norv::ERR_YES && ca.IsSame(cb) == Norv::ERR_YES && ca.m_W == cb.m_W;
}

}  // namespace

int main() {
  // A line through (1, 2, 10) going straight down, and the plane z = 2.
  CLine line(XYZ(1, 2, 10), CVector(0, 0, -5));  // the direction is normalised on construction
  CPlane plane(XYZ(0, 0, 2), CVector(0, 0, 3));  // so is the normal

  XYZ hit;
  if (plane.GetInsctPt(line, hit) != Norv::ERR_OK) {
    std::puts("the line is parallel to the plane");
    return 1;
  }
  std::printf("intersection in world coordinates: (%g, %g, %g)\n", hit.m_X, hit.m_Y, hit.m_Z);

  // A user coordinate system with its origin at (1, 0, 0) and its X axis along world Y.
  CCoord ucs(XYZ(1, 0, 0), CVector(0, 1, 0), CVector(0, 0, 1), Math::SYM_XY);
  ucs.SetName("workbench");
  XYZ local;
  ucs.WCSToUCS(hit, local);
  std::printf("the same point in the user coordinate system: (%g, %g, %g)\n", local.m_X, local.m_Y,
              local.m_Z);

  // Keep the plane in a byte stream and load it into another plane.
  std::stringstream file;
  {
    CStreamFiler writer(file);
    plane.Save(&writer);
    if (!writer.Good()) {
      std::puts("saving failed");
      return 1;
    }
  }
  CPlane loaded;
  CStreamFiler reader(file);
  loaded.Load(&reader);
  std::printf("plane saved in %zu bytes and loaded back: %s\n", file.str().size(),
              reader.Good() && samePlane(loaded, plane) ? "same plane" : "DIFFERENT");

  // The answers a reader can check by hand: the line meets z = 2 at (1, 2, 2); in the user
  // system (origin (1, 0, 0), X = world Y, Y = Z × X = -world X) that is (2, 0, 2).
  bool const ok = near(hit, 1, 2, 2) && near(local, 2, 0, 2) && reader.Good() &&
                  samePlane(loaded, plane) && file.str().size() == 10 * 8;
  return ok ? 0 : 1;
}
