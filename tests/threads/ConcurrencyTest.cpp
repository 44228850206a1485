// Evaluators and geometry used from several threads at once, each thread on objects of its own:
// they share nothing but the read-only process-wide parameters, so every thread computes exactly
// what one thread alone computes (and ThreadSanitizer, in the tsan build, sees no race).

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <norvmath/CBox.h>
#include <norvmath/CCoord.h>
#include <norvmath/CExp.h>
#include <norvmath/CLine.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CStreamFiler.h>

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 300;

void Append(std::string& log, double value) {
  log.append(reinterpret_cast<char const*>(&value), sizeof value);
}

/// Evaluations over an evaluator of this thread's own: variables, a dependent variable,
/// assignments, conditions and both angle modes.
std::string EvaluatorWork(int seed) {
  CExp exp;
  exp.AddValueTable('v', "a", "", seed + 0.5, true);
  exp.AddValueTable('v', "b", "a*3+1", 0.0, true);
  std::string log;
  char text[64];
  for (int round = 0; round < kRounds; ++round) {
    double value = 0.0;
    std::snprintf(text, sizeof text, "a=a+%d", round % 7);
    exp.CalExp(text, &value);
    exp.UpdateSlaveVar();
    exp.exprCalExpByDegree("sin(a)*b+sqrt(abs(b))", &value);
    Append(log, value);
    exp.exprCalExpByRadian("cos(a/100)^2+tan(0.25)", &value);
    Append(log, value);
    Append(log, exp.IsBoolTrue("a>b|b>=1") ? 1.0 : 0.0);
    Append(log, exp.CalExp("1/(a-a)", &value));  // a failure: code 9, stored in this evaluator
  }
  return log;
}

/// Products and inversions of matrices, line-plane intersections, coordinate conversions, box
/// unions and a persistence round trip, all on this thread's own objects.
std::string GeometryWork(int seed) {
  std::string log;
  CBox box;
  for (int round = 0; round < kRounds; ++round) {
    double const t = 0.01 * (seed * kRounds + round);
    CMatrix m;
    m.Rotate(t, 2.0 * t, -t);
    m.Move(XYZ(t, -t, 3.0));
    CMatrix inverse(m);
    inverse.Inverse();
    CMatrix const product = m * inverse;
    double values[16];
    product.GetGiMat(values);
    for (double v : values) Append(log, v);

    CLine const line(XYZ(t, 1.0, 2.0), CVector(1.0, t, -1.0));
    CPlane const plane(XYZ(0.0, 0.0, t), CVector(t, 1.0, 1.0));
    XYZ hit;
    plane.GetInsctPt(line, hit);
    CCoord const ucs(XYZ(1.0, t, 0.0), CVector(1.0, 0.0, t), CVector(-t, 0.0, 1.0), Math::SYM_XY);
    XYZ local;
    ucs.WCSToUCS(hit, local);
    box.Union(local);
    Append(log, local.m_X);
    Append(log, local.m_Y);
    Append(log, local.m_Z);

    std::stringstream stream;
    CStreamFiler filer(stream);
    ucs.Save(&filer);
    CCoord loaded;
    loaded.Load(&filer);
    loaded.UCSToWCS(local, hit);
    Append(log, hit.m_X);
  }
  XYZ corner;
  box.GetMaxPos(corner);
  Append(log, corner.m_X);
  return log;
}

TEST(ConcurrencyTest, DistinctObjectsOnSeveralThreadsComputeAsOneThreadAlone) {
  std::vector<std::string> expectedExp, expectedGeo;
  for (int i = 0; i < kThreads; ++i) {
    expectedExp.push_back(EvaluatorWork(i));
    expectedGeo.push_back(GeometryWork(i));
  }

  std::vector<std::string> gotExp(kThreads), gotGeo(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([i, &gotExp] { gotExp[i] = EvaluatorWork(i); });
    threads.emplace_back([i, &gotGeo] { gotGeo[i] = GeometryWork(i); });
  }
  for (std::thread& t : threads) t.join();

  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(gotExp[i], expectedExp[i]) << "evaluator thread " << i;
    EXPECT_EQ(gotGeo[i], expectedGeo[i]) << "geometry thread " << i;
  }
}

TEST(ConcurrencyTest, ClonesOfOneEvaluatorRunOnSeveralThreadsAtOnce) {
  // A prototype with variables, a dependent variable, a host-visible function record handed
  // out and a compiled text; each thread takes a clone of it.
  CExp prototype;
  prototype.AddValueTable('v', "x", "", 6.0, true);
  prototype.AddValueTable('d', "y", "x*2", 0.0, true);
  CExp::Function* record = nullptr;
  prototype.GetFuncIndex(1, record);
  CExp::Compiled const handle = prototype.Compile("x+y");
  constexpr int kIncrements = 20000;
  std::vector<CExp> clones;
  for (int i = 0; i < kThreads; ++i) clones.push_back(prototype.Clone());
  std::vector<double> sums(kThreads, 0.0);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([i, handle, &clones, &sums] {
      CExp& exp = clones[static_cast<std::size_t>(i)];
      double value = 0.0;
      for (int k = 0; k < kIncrements; ++k) exp.CalExp("x=x+1", &value);
      exp.UpdateSlaveVarInOrder();
      exp.CalExp(handle, sums[static_cast<std::size_t>(i)]);
    });
  }
  for (std::thread& t : threads) t.join();
  double const x = 6.0 + kIncrements;
  for (int i = 0; i < kThreads; ++i) EXPECT_EQ(sums[static_cast<std::size_t>(i)], x + 2.0 * x);
  double original = 0.0;
  ASSERT_TRUE(prototype.GetVarValue("x", original));
  EXPECT_EQ(original, 6.0);
}

}  // namespace
