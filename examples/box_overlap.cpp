// Bounding boxes grown from points and tested for overlap, as a host culls parts before an
// exact intersection.

#include <norvmath/NorvMath.h>

#include <cstdio>

int main() {
  XYZ partA[] = {XYZ(0, 0, 0), XYZ(4, 1, 2), XYZ(2, 3, -1)};
  XYZ partB[] = {XYZ(3, 2, 0), XYZ(6, 5, 1)};
  XYZ partC[] = {XYZ(10, 10, 0), XYZ(12, 11, 0)};

  CBox a, b, c;  // empty boxes: the neutral element of the union
  a.Union(partA, 3);
  b.Union(partB, 2);
  c.Union(partC, 2);

  XYZ lo, hi;
  a.GetMinPos(lo);
  a.GetMaxPos(hi);
  std::printf("box A: (%g, %g, %g) to (%g, %g, %g)\n", lo.m_X, lo.m_Y, lo.m_Z, hi.m_X, hi.m_Y,
              hi.m_Z);

  bool const abOverlap = a.IfIntWith(b) == Norv::ERR_YES;
  bool const acOverlap = a.IfIntWith(c) == Norv::ERR_YES;
  std::printf("A and B overlap: %s\n", abOverlap ? "yes" : "no");
  std::printf("A and C overlap: %s\n", acOverlap ? "yes" : "no");

  CBox all(a);
  all.Union(b);
  all.Union(c);
  bool const containsEach =
      all.IfPtIn(partA[1]) == Norv::ERR_YES && all.IfPtIn(partC[1]) == Norv::ERR_YES;
  std::printf("the union holds every part: %s\n", containsEach ? "yes" : "no");

  // By hand: A spans x 0..4, y 0..3, B spans x 3..6, y 2..5 (they share [3,4]×[2,3]); C is far off.
  return abOverlap && !acOverlap && containsEach && lo.m_Z == -1 && hi.m_X == 4 ? 0 : 1;
}
