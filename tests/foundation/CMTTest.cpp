#include <norvmath/CMT.h>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/RecordingFiler.h"

namespace {

// Restores the process-wide parameters at the end of a test that changes them.
struct RestoreParameters {
  // Has to be declared, because the deleted copy constructor suppresses the implicit default one.
  RestoreParameters() = default;
  RestoreParameters(RestoreParameters const&) = delete;
  RestoreParameters& operator=(RestoreParameters const&) = delete;
  ~RestoreParameters() {
    CMT::SetTol(CTol());
    // Also derives the distance tolerance again: 10000 / 1e10 = 1e-6, the value CTol() already
    // holds, so the two calls agree.
    CMT::SetMaxLen(10000);
    CMT::SetMaxInt(65530);
  }
};

double const kPi = 2.0 * std::acos(0.0);

}  // namespace

TEST(CMT, LoadTimeValues) {
  EXPECT_EQ(CMT::GetTol().GetDist(), 1e-6);
  EXPECT_DOUBLE_EQ(CMT::GetTol().GetMath(), 1e-12);
  // The angle tolerance is 1e-6 / 10000 = 1e-10 radians, and times 180 / pi that is about 5.73e-9
  // degrees.
  EXPECT_NEAR(CMT::GetTol().GetAngDeg(), 5.7e-9, 0.1e-9);
  EXPECT_EQ(CMT::GetMaxInt(), 65530);
  EXPECT_EQ(CMT::GetMaxLen(), 10000.0);
  EXPECT_EQ(CMT::GetInfinite(), 1e20);
  EXPECT_EQ(CMT::GetPI(), kPi);
}

TEST(CMT, SettersActOnTheProcessWideSet) {
  RestoreParameters const restore;
  EXPECT_EQ(CMT::SetMaxLen(0), Norv::ERR_FAIL);
  EXPECT_EQ(CMT::SetMaxLen(-5), Norv::ERR_FAIL);
  EXPECT_EQ(CMT::GetMaxLen(), 10000.0);
  EXPECT_EQ(CMT::SetMaxLen(1000), Norv::ERR_OK);
  // The tolerances follow the new length: 1000 / 1e10 = 1e-7, and the link tolerance is 200 times
  // that.
  EXPECT_DOUBLE_EQ(CMT::GetTol().GetDist(), 1e-7);
  EXPECT_DOUBLE_EQ(CMT::GetTol().GetLink(), 2e-5);
  EXPECT_EQ(CMT::GetMaxLen(), 1000.0);

  CTol tol;
  tol.SetDist(0.01);
  EXPECT_EQ(CMT::SetTol(tol), Norv::ERR_OK);
  EXPECT_EQ(CMT::GetTol().GetDist(), 0.01);
  EXPECT_EQ(CMT::SetTol(CMT::GetTol()), Norv::ERR_OK);
  EXPECT_EQ(CMT::GetTol().GetDist(), 0.01);

  // Unlike the length, the maximum integer may be negative.
  EXPECT_EQ(CMT::SetMaxInt(-3), Norv::ERR_OK);
  EXPECT_EQ(CMT::GetMaxInt(), -3);
}

TEST(CMT, ArcCosClampsOutsideUnitInterval) {
  // std::acos gives NaN for arguments beyond 1, so a cosine that rounding pushed slightly too far
  // must end at 0 or pi.
  EXPECT_EQ(CMT::GetArcCos(1 + 1e-7), 0.0);
  EXPECT_EQ(CMT::GetArcCos(-(1 + 1e-7)), kPi);
  EXPECT_EQ(CMT::GetArcCos(0.0), std::acos(0.0));
  EXPECT_EQ(CMT::GetArcCos(1.0), 0.0);
  EXPECT_EQ(CMT::GetArcCos(-1.0), std::acos(-1.0));
}

TEST(CMT, DetermOfIdentityAndRowSwap) {
  EXPECT_EQ(CMT::GetDeterm(1, 0, 0, 0, 1, 0, 0, 0, 1), 1.0);
  EXPECT_EQ(CMT::GetDeterm(0, 1, 0, 1, 0, 0, 0, 0, 1), -1.0);
  // rows (2,0,1),(1,3,2),(1,1,1): 2*(3-2) - 0 + 1*(1-3) = 0
  EXPECT_EQ(CMT::GetDeterm(2, 0, 1, 1, 3, 2, 1, 1, 1), 0.0);
  // rows (1,2,3),(0,1,4),(5,6,0): 1*(0-24) - 2*(0-20) + 3*(0-5) = 1
  EXPECT_EQ(CMT::GetDeterm(1, 2, 3, 0, 1, 4, 5, 6, 0), 1.0);
}

// Near 1e16 adjacent doubles are 2 apart, so 1e16 + 1 rounds back to 1e16. Regrouping the sum so
// that the large terms cancel first would give 1 and fail here.
TEST(CMT, DetermFollowsItsOrderOfEvaluation) {
  // a2 a6 a7 = 1 is added to a1 a5 a9 = 1e16 first and lost; a1 a6 a8 = 1e16 then cancels the
  // rest. The exact determinant is 1; the documented order gives 0.
  EXPECT_EQ(CMT::GetDeterm(1, 1, 0, 0, 1e16, 1, 1, 1e16, 1), 0.0);
}

TEST(CMT, AngIn2PiReducesToOneTurn) {
  EXPECT_DOUBLE_EQ(CMT::GetAngIn2Pi(-kPi / 2), 3 * kPi / 2);
  EXPECT_NEAR(CMT::GetAngIn2Pi(5 * kPi), kPi, 1e-12);
  EXPECT_EQ(CMT::GetAngIn2Pi(2 * kPi), 0.0);
  // A negative whole turn ends at 2 pi, not at 0, so both ends of the range can be returned.
  EXPECT_EQ(CMT::GetAngIn2Pi(-2 * kPi), 2 * kPi);
  EXPECT_EQ(CMT::GetAngIn2Pi(0.0), 0.0);
  EXPECT_EQ(CMT::GetAngIn2Pi(1.0), 1.0);
  EXPECT_EQ(CMT::GetAngIn2Pi(-1.0), 2 * kPi - 1.0);
  // Seven whole turns and a bit: 7 turns are removed.
  EXPECT_NEAR(CMT::GetAngIn2Pi(7 * 2 * kPi + 0.25), 0.25, 1e-12);
  // Removing three whole turns leaves -0.25, and one more turn is added to make it positive.
  EXPECT_NEAR(CMT::GetAngIn2Pi(-(3 * 2 * kPi + 0.25)), 2 * kPi - 0.25, 1e-12);
}

TEST(CMT, AngIn2PiBeyondA32BitTurnCountIsDefined) {
  // 1e12 radians is about 1.6e11 turns, more than a 32-bit count holds.
  double const huge = 1e12;
  double const turns = std::trunc(huge / (2 * kPi));
  EXPECT_EQ(CMT::GetAngIn2Pi(huge), huge - turns * (2 * kPi));
  // Doubles of this size lie much further apart than one turn, so no particular angle is expected,
  // only a result that is not infinite.
  double const r = CMT::GetAngIn2Pi(-1e300);
  EXPECT_FALSE(std::isinf(r));
  EXPECT_TRUE(std::isnan(CMT::GetAngIn2Pi(std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(CMT::GetAngIn2Pi(-std::numeric_limits<double>::infinity())));
  EXPECT_TRUE(std::isnan(CMT::GetAngIn2Pi(std::nan(""))));
}

TEST(CMT, SettersRefuseNaNAndInfinitiesAndChangeNothing) {
  RestoreParameters const restore;
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  for (double bad : {nan, inf, -inf}) {
    EXPECT_EQ(CMT::SetMaxLen(bad), Norv::ERR_FAIL) << bad;
    EXPECT_EQ(CMT::GetMaxLen(), 10000.0);
    EXPECT_EQ(CMT::GetTol().GetDist(), 1e-6);
  }
  // A record of NaN tolerances is refused whole: the process-wide set stays as it was.
  RecordingFiler filer;
  CMathGlobalParas().Save(&filer);
  filer.ReplayFrom(filer.calls);
  filer.script[5] = D(nan);  // the parallelism tolerance
  EXPECT_EQ(CMT().Load(&filer), Norv::ERR_FAIL);
  EXPECT_TRUE(filer.script.empty());
  EXPECT_EQ(CMT::GetTol().GetPara(), CTol().GetPara());
  EXPECT_EQ(CMT::GetTol().GetDist(), 1e-6);
}
