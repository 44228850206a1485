// A small host built against an installed norvmath: the natural C++ of the public headers, with
// a few answers checked by hand.
#include <norvmath/NorvMath.h>
#include <norvmath/Version.h>

#include <cstdio>
#include <sstream>
#include <vector>

// Prints the reason and yields 1, so main can return this call directly as its exit status and the
// first mismatch ends the run.
static int Fail(char const* what) {
  std::printf("consumer: %s\n", what);
  return 1;
}

int main() {
  if (CMT::GetTol().GetDist() != 1e-6) return Fail("unexpected distance tolerance");
  // The compare is exact: minus one full turn has to come back as plus one full turn, not as 0.
  if (CMT::GetAngIn2Pi(-2.0 * CMT::GetPI()) != 2.0 * CMT::GetPI()) {
    return Fail("unexpected angle reduction");
  }

  CVector v(1, 2, 3);
  v += CVector(1, 1, 1);
  // The sum (2, 3, 4) doubles to (4, 6, 8); these small values are exact in binary, so the plain
  // compares below are sound.
  v *= 2.0;
  CVector const w = -(0.5 * v);  // (-2, -3, -4)
  if (w.m_X != -2 || w.m_Y != -3 || w.m_Z != -4) return Fail("vector operators");

  CMatrix move;
  move.Move(XYZ(10, 0, 0));
  XYZ const p = XYZ(1, 2, 3) * move;  // (11, 2, 3)
  std::ostringstream text;
  text << p;
  if (text.str() != "XYZ(11, 2, 3)") return Fail("point moved by a matrix, printed");

  std::vector<XYZ> const pts = {XYZ(0, 0, 0), XYZ(1, 2, 3)};
  CBox box;
  box.Union(pts.data(), static_cast<int>(pts.size()));
  if (box.IfPtIn(XYZ(0.5, 1, 1)) != Norv::ERR_YES) return Fail("box of const points");

  std::printf("consumer: ok (norvmath %s)\n", NORVMATH_VERSION_STRING);
  return 0;
}
