// Links against an installed norvmath and checks a few answers through the public headers.
#include <norvmath/NorvMath.h>

#include <cstdio>

int main() {
  if (CMT::GetTol().GetDist() != 1e-6) {
    std::puts("unexpected distance tolerance");
    return 1;
  }
  if (CMT::GetAngIn2Pi(-2.0 * CMT::GetPI()) != 2.0 * CMT::GetPI()) {
    std::puts("unexpected angle reduction");
    return 1;
  }
  std::puts("consumer: ok");
  return 0;
}
