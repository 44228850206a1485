// How often the exact path of the tolerance decisions runs, and what it costs: the decision-
// bearing operations of the geometry benchmark on its own inputs, then on inputs built at the
// tolerance (points, lines and boxes whose quantity lies within a few ulps of it), each timed
// per call. `decisions --loop NAME N` runs one operation N times over the benchmark's inputs
// and nothing else, for instruction counts (perf stat, valgrind --tool=cachegrind).
//
//   decisions                     the table of rates and times
//   decisions --loop Foot 1000000 one operation, for a counter

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <norvmath/NorvMath.h>

#include "../src/geometry/Decisions.h"
#include "geometry_inputs.h"

namespace {

using bench::Geo;
using bench::J;

XYZ P(bench::V3 const& v) { return XYZ(v.x, v.y, v.z); }
CVector V(bench::V3 const& v) { return CVector(v.x, v.y, v.z); }

struct Inputs {
  std::vector<XYZ> pts;
  std::vector<CLine> lines;     // with pts
  std::vector<CLine> crossing;  // with planes
  std::vector<CPlane> planes;
  std::vector<XYZ> tri;
  std::vector<CBox> boxes;
};

Inputs FromBenchmark() {
  bench::GeoInputs const& g = Geo();
  Inputs in;
  for (std::size_t i = 0; i < g.lines.size(); ++i) {
    in.pts.push_back(P(g.pts[i]));
    in.lines.emplace_back(P(g.lines[i].p), V(g.lines[i].d));
    in.crossing.push_back(in.lines.back());
    in.planes.emplace_back(P(g.planes[i].p), V(g.planes[i].n));
    in.tri.insert(in.tri.end(), {P(g.tris[i].a), P(g.tris[i].b), P(g.tris[i].c)});
    in.boxes.emplace_back(P(g.boxes[i].lo), P(g.boxes[i].hi));
  }
  return in;
}

/// The benchmark's lines, planes and triangles moved to the tolerance: each point at the
/// distance dist·(1 + k·2⁻⁵²) from its line (k from −8 to 8), each line at an angle of about
/// dist to its plane, each third point of a triangle at about dist from the line of the other
/// two, and each box at the overlap gap from its partner.
Inputs AtTheTolerance() {
  Inputs in = FromBenchmark();
  double const tol = CMT::GetTol().GetDist();
  for (std::size_t i = 0; i < in.lines.size(); ++i) {
    CLine const& ln = in.lines[i];
    XYZ b;
    CVector d;
    ln.GetPt(b);
    ln.GetDir(d);
    CVector across = d.Cross(CVector(0.6, 0.0, 0.8));
    across.Unit();
    double const k = static_cast<double>(static_cast<int>(i % 17) - 8);
    double const h = tol * (1.0 + k * 0x1p-52);
    double const t = 100.0 * (static_cast<double>(i % 7) - 3.0);
    in.pts[i] = XYZ(b.m_X + t * d.m_X + h * across.m_X, b.m_Y + t * d.m_Y + h * across.m_Y,
                    b.m_Z + t * d.m_Z + h * across.m_Z);
    CVector n;
    in.planes[i].GetNorm(n);
    CVector along = n.Cross(d);
    along = along.Cross(n);
    along.Unit();
    in.crossing[i] = CLine(b, along + n * (tol * (1.0 + k * 0x1p-40)));
    // A side of 10⁻³, so that the angle at the first point (about 10⁻³) keeps the points
    // apart from collinear and the distance of the third point decides.
    XYZ const& a = in.tri[3 * i];
    CVector u(a, in.tri[3 * i + 1]);
    u.Unit();
    CVector off = u.Cross(CVector(0.6, 0.0, 0.8));
    off.Unit();
    in.tri[3 * i + 1] = XYZ(a.m_X + 1e-3 * u.m_X, a.m_Y + 1e-3 * u.m_Y, a.m_Z + 1e-3 * u.m_Z);
    in.tri[3 * i + 2] = XYZ(a.m_X + 5e-4 * u.m_X + h * off.m_X, a.m_Y + 5e-4 * u.m_Y + h * off.m_Y,
                            a.m_Z + 5e-4 * u.m_Z + h * off.m_Z);
  }
  double const gap = std::fmax(0.001, 1.1 * CMT::GetTol().GetLink());
  for (std::size_t i = 0; i + 1 < in.boxes.size(); i += 2) {
    XYZ lo, hi;
    in.boxes[i].GetMinPos(lo);
    in.boxes[i].GetMaxPos(hi);
    XYZ const lo2(hi.m_X + gap, lo.m_Y, lo.m_Z);
    in.boxes[i + 1] = CBox(lo2, XYZ(lo2.m_X + 1.0, hi.m_Y, hi.m_Z));
  }
  return in;
}

struct Operation {
  char const* name;
  std::function<double(Inputs const&, int)> run;
};

std::vector<Operation> Operations() {
  return {
      {"Foot",
       [](Inputs const& in, int i) {
         XYZ f;
         in.lines[i].GetPerpPt(in.pts[i], f);
         return f.m_X;
       }},
      {"IsOn", [](Inputs const& in,
                  int i) { return in.lines[i].IsOn(in.pts[i]) == Norv::ERR_YES ? 1.0 : 0.0; }},
      {"DistPtLine",
       [](Inputs const& in, int i) {
         double r = 0.0;
         in.lines[i].GetDistToPt(in.pts[i], r);
         return r;
       }},
      {"LinePlaneInsct",
       [](Inputs const& in, int i) {
         XYZ p;
         in.planes[i].GetInsctPt(in.crossing[i], p);
         return p.m_X;
       }},
      {"Plane3Pts",
       [](Inputs const& in, int i) {
         CPlane const pl(in.tri[3 * i], in.tri[3 * i + 1], in.tri[3 * i + 2]);
         CVector n;
         pl.GetNorm(n);
         return n.m_X;
       }},
      {"BoxOverlap",
       [](Inputs const& in, int i) {
         return in.boxes[i].IfIntWith(in.boxes[J(i)]) == Norv::ERR_YES ? 1.0 : 0.0;
       }},
  };
}

/// Exact decisions per call, and nanoseconds per call, over `rounds` passes.
void Measure(Operation const& op, Inputs const& in, int rounds, double& rate, double& ns) {
  int const n = static_cast<int>(in.lines.size());
  unsigned long long const before = norvmath_detail::ExactDecisionCount();
  double sink = 0.0;
  auto const start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    for (int i = 0; i < n; ++i) sink += op.run(in, i);
  }
  auto const stop = std::chrono::steady_clock::now();
  unsigned long long const exact = norvmath_detail::ExactDecisionCount() - before;
  double const calls = static_cast<double>(rounds) * n;
  rate = static_cast<double>(exact) / calls;
  ns = std::chrono::duration<double, std::nano>(stop - start).count() / calls;
  if (sink == 42.4242) std::puts("");  // keeps the results alive
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Operation> const ops = Operations();
  if (argc == 4 && std::strcmp(argv[1], "--loop") == 0) {
    Inputs const in = FromBenchmark();
    long const count = std::atol(argv[3]);
    int const n = static_cast<int>(in.lines.size());
    for (Operation const& op : ops) {
      if (op.name != std::string(argv[2])) continue;
      double sink = 0.0;
      for (long k = 0; k < count; ++k) sink += op.run(in, static_cast<int>(k % n));
      std::printf("%s x %ld: %g\n", op.name, count, sink);
      return 0;
    }
    std::fprintf(stderr, "decisions: no operation %s\n", argv[2]);
    return 2;
  }
  Inputs const bench = FromBenchmark();
  Inputs const edge = AtTheTolerance();
  std::printf(
      "| operation | exact path, benchmark inputs | ns/call | exact path, at the tolerance "
      "| ns/call |\n|---|---:|---:|---:|---:|\n");
  for (Operation const& op : ops) {
    double rateB = 0.0, nsB = 0.0, rateT = 0.0, nsT = 0.0;
    Measure(op, bench, 200, rateB, nsB);
    Measure(op, edge, 20, rateT, nsT);
    std::printf("| %s | %.4g %% | %.2f | %.4g %% | %.2f |\n", op.name, 100.0 * rateB, nsB,
                100.0 * rateT, nsT);
  }
  return 0;
}
