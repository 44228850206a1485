// A host's own static object reads the process-wide parameters during its construction, before
// main and in an order the linker chooses: the parameters must already hold their values.

#include <norvmath/CMT.h>

#include <gtest/gtest.h>

namespace {

struct HostStatic {
  double dist = CMT::GetTol().GetDist();
  double pi = CMT::GetPI();
  double infinite = CMT::GetInfinite();
  int maxInt = CMT::GetMaxInt();
  double maxLen = CMT::GetMaxLen();
};

HostStatic const hostStatic;

}  // namespace

TEST(StaticInit, HostStaticObjectSeesLoadTimeParameters) {
  EXPECT_EQ(hostStatic.dist, 1e-6);
  EXPECT_EQ(hostStatic.pi, 3.141592653589793);
  EXPECT_EQ(hostStatic.infinite, 1e20);
  EXPECT_EQ(hostStatic.maxInt, 65530);
  EXPECT_EQ(hostStatic.maxLen, 10000.0);
}
