// The worst errors of distances, feet and angles in norvmath, Eigen and Open CASCADE on the
// same seeded inputs, against exact arithmetic (256-bit MPFR) on the doubles each library holds,
// at model scales 1 to 1e5. A measuring program, not a benchmark: it prints one table.
//
//   lines_accuracy [samples]     (default 20000 per operation and scale)

#include <Eigen/Geometry>
#include <ElCLib.hxx>
#include <gp_Dir.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <norvmath/CLine.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/Exact.h"
#include "support/SeededInputs.h"

namespace {

using Line3 = Eigen::ParametrizedLine<double, 3>;

/// One sample: a line (base point, unit direction, as norvmath holds it), a point at a drawn
/// distance from it, and a second direction at a drawn angle to the first.
struct Sample {
  XYZ b;
  CVector d;
  XYZ p;
  CVector e;
};

Sample Draw(SeededInputs& random, double scale, int i) {
  Sample s;
  s.b = random.Point(0.5 * scale);
  s.d = random.UnitDirection();
  CVector across = s.d.Cross(random.UnitDirection());
  across.Unit();
  double const offsets[] = {0.0, scale * std::pow(10.0, random.Uniform(-12.0, 0.0)), 1e-6};
  double const h = offsets[i % 3];
  double const t = random.Uniform(-0.5, 0.5) * scale;
  s.p = XYZ(s.b.m_X + t * s.d.m_X + h * across.m_X, s.b.m_Y + t * s.d.m_Y + h * across.m_Y,
            s.b.m_Z + t * s.d.m_Z + h * across.m_Z);
  double const angle = std::pow(10.0, random.Uniform(-15.0, 0.0));
  s.e = s.d + across * angle;
  if (i % 2 == 1) s.e = s.e * -1.0;
  s.e.Unit();
  return s;
}

double Err(double got, Exact const& exact) { return std::fabs((Exact(got) - exact).ToDouble()); }

struct Row {
  std::string what;
  double worst[3] = {0, 0, 0};  // norvmath, Eigen, OCCT; distances in ε·S, angles in ε
};

}  // namespace

int main(int argc, char** argv) {
  int const samples = argc > 1 ? std::atoi(argv[1]) : 20000;
  std::printf("| operation | S | norvmath | Eigen | OCCT |\n|---|---|---|---|---|\n");
  for (double const scale : {1.0, 1e2, 1e3, 1e4, 1e5}) {
    SeededInputs random(static_cast<std::uint32_t>(std::log10(scale)) + 7u);
    Row dist{"distance point-line (eps*S)"};
    Row foot{"foot of the perpendicular (eps*S)"};
    Row angle{"angle of two directions (eps)"};
    for (int i = 0; i < samples; ++i) {
      Sample const s = Draw(random, scale, i);
      // norvmath
      CLine const ln(s.b, s.d);
      double nd = 0.0;
      ln.GetDistToPt(s.p, nd);
      XYZ nf;
      ln.GetPerpPt(s.p, nf);
      double na = 0.0;
      ln.GetAngTo(CLine(s.b, s.e), na);
      // Eigen, on the same doubles
      Eigen::Vector3d const eb(s.b.m_X, s.b.m_Y, s.b.m_Z);
      Eigen::Vector3d const ed(s.d.m_X, s.d.m_Y, s.d.m_Z);
      Eigen::Vector3d const ee(s.e.m_X, s.e.m_Y, s.e.m_Z);
      Eigen::Vector3d const ep(s.p.m_X, s.p.m_Y, s.p.m_Z);
      Line3 const el(eb, ed);
      double const edist = el.distance(ep);
      Eigen::Vector3d const efoot = el.projection(ep);
      double const eang = Eigen::AngleAxisd(Eigen::Quaterniond::FromTwoVectors(ed, ee)).angle();
      // Open CASCADE: gp_Dir normalises again, so its exact answers use its own doubles
      gp_Lin const ol(gp_Pnt(s.b.m_X, s.b.m_Y, s.b.m_Z), gp_Dir(s.d.m_X, s.d.m_Y, s.d.m_Z));
      gp_Pnt const op(s.p.m_X, s.p.m_Y, s.p.m_Z);
      double const odist = ol.Distance(op);
      gp_Pnt const ofoot = ElCLib::Value(ElCLib::Parameter(ol, op), ol);
      gp_Dir const od = ol.Direction();
      gp_Dir const oe(s.e.m_X, s.e.m_Y, s.e.m_Z);
      double const oang = od.Angle(oe);
      CVector const odv(od.X(), od.Y(), od.Z());
      CVector const oev(oe.X(), oe.Y(), oe.Z());

      // Points whose distance lies within the rounding of the tolerance may go either way.
      Exact const exactDist = exact::DistToLine(s.b, s.d, s.p);
      bool const onLine = exactDist <= Exact(1e-6);
      bool const doubtful =
          std::fabs((exactDist - Exact(1e-6)).ToDouble()) <= 16 * DBL_EPSILON * scale;
      ExactVec const exactFoot = exact::Foot(s.b, s.d, s.p);
      ExactVec const occtFoot = exact::Foot(s.b, odv, s.p);
      double const unit = DBL_EPSILON * scale;
      dist.worst[0] = std::fmax(dist.worst[0], Err(nd, exact::DistToLine(s.b, s.d, s.p)) / unit);
      dist.worst[1] = std::fmax(dist.worst[1], Err(edist, exact::DistToLine(s.b, s.d, s.p)) / unit);
      dist.worst[2] = std::fmax(dist.worst[2], Err(odist, exact::DistToLine(s.b, odv, s.p)) / unit);
      // norvmath documents the point itself as the foot of a point on the line.
      if (!onLine && !doubtful)
        foot.worst[0] = std::fmax(foot.worst[0], exactFoot.MaxDiff(nf) / unit);
      foot.worst[1] =
          std::fmax(foot.worst[1], exactFoot.MaxDiff(XYZ(efoot.x(), efoot.y(), efoot.z())) / unit);
      foot.worst[2] =
          std::fmax(foot.worst[2], occtFoot.MaxDiff(XYZ(ofoot.X(), ofoot.Y(), ofoot.Z())) / unit);
      angle.worst[0] = std::fmax(angle.worst[0], Err(na, exact::Angle(s.d, s.e)) / DBL_EPSILON);
      angle.worst[1] = std::fmax(angle.worst[1], Err(eang, exact::Angle(s.d, s.e)) / DBL_EPSILON);
      angle.worst[2] = std::fmax(angle.worst[2], Err(oang, exact::Angle(odv, oev)) / DBL_EPSILON);
    }
    for (Row const* r : {&dist, &foot, &angle}) {
      std::printf("| %s | %g | %.3g | %.3g | %.3g |\n", r->what.c_str(), scale, r->worst[0],
                  r->worst[1], r->worst[2]);
    }
  }
  return 0;
}
