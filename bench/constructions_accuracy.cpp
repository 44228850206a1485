// The worst errors of constructions in norvmath, Eigen and Open CASCADE on the same seeded
// inputs, against exact arithmetic (256-bit MPFR) on the doubles norvmath holds, at model
// scales 1 to 1e5: turns by large angles about a line, the rotation between two directions near
// the world axes, the frame from three points and world to local in a frame 1e5 away. A
// measuring program, not a benchmark: it prints one table ("–" where a library has no such
// construction). norvmath snaps turns within 5.7e-9 rad of a quarter turn; the random angles
// here meet no snap window.
//
//   constructions_accuracy [samples]     (default 20000 per operation and scale)

#include <Eigen/Geometry>
#include <gp_Ax1.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Quaternion.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <norvmath/CCoord.h>
#include <norvmath/CLine.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/Exact.h"
#include "support/SeededInputs.h"

namespace {

struct Row {
  std::string what;
  double worst[3] = {0, 0, 0};  // norvmath, Eigen, OCCT; points in ε·S, directions in ε
  bool has[3] = {true, true, true};
  void Add(int lib, double err) { worst[lib] = std::fmax(worst[lib], err); }
};

XYZ Plus(XYZ const& p, CVector const& v) {
  return XYZ(p.m_X + v.m_X, p.m_Y + v.m_Y, p.m_Z + v.m_Z);
}
CVector Across(SeededInputs& random, CVector const& d) {
  for (;;) {
    CVector c = d.Cross(random.UnitDirection());
    if (c.Unit() == Norv::ERR_OK) return c;
  }
}
/// A unit vector within 10^[−12, −5] rad of ±X, ±Y or ±Z.
CVector NearAxis(SeededInputs& random) {
  double const sign = random.Index(2) == 0 ? 1.0 : -1.0;
  int const k = random.Index(3);
  CVector const e(k == 0 ? sign : 0.0, k == 1 ? sign : 0.0, k == 2 ? sign : 0.0);
  CVector t = e + Across(random, e) * std::pow(10.0, random.Uniform(-12.0, -5.0));
  t.Unit();
  return t;
}
gp_Pnt Pnt(XYZ const& p) { return gp_Pnt(p.m_X, p.m_Y, p.m_Z); }
gp_Vec Vec(CVector const& v) { return gp_Vec(v.m_X, v.m_Y, v.m_Z); }
Eigen::Vector3d E(XYZ const& p) { return {p.m_X, p.m_Y, p.m_Z}; }
Eigen::Vector3d E(CVector const& v) { return {v.m_X, v.m_Y, v.m_Z}; }
XYZ P(gp_Pnt const& p) { return XYZ(p.X(), p.Y(), p.Z()); }
XYZ P(gp_Vec const& v) { return XYZ(v.X(), v.Y(), v.Z()); }
XYZ P(Eigen::Vector3d const& v) { return XYZ(v.x(), v.y(), v.z()); }

void Turn(SeededInputs& random, double scale, Row& row) {
  XYZ const b = random.Point(0.5 * scale);
  CVector const d = random.UnitDirection();
  double const t = (random.Index(2) == 0 ? 1.0 : -1.0) * std::pow(10.0, random.Uniform(2.0, 4.0));
  XYZ const p = Plus(b, CVector(random.Point(0.5 * scale)));
  ExactVec const want = exact::TurnedAbout(b, d, Cos(Exact(t)), Sin(Exact(t)), p);
  CMatrix m;
  m.Rotate(t, CLine(b, d));
  XYZ n = p;
  m.Trans(n);
  Eigen::Affine3d const e =
      Eigen::Translation3d(E(b)) * Eigen::AngleAxisd(t, E(d)) * Eigen::Translation3d(-E(b));
  gp_Trsf o;
  o.SetRotation(gp_Ax1(Pnt(b), gp_Dir(d.m_X, d.m_Y, d.m_Z)), t);
  double const unit = DBL_EPSILON * scale;
  row.Add(0, want.MaxDiff(n) / unit);
  row.Add(1, want.MaxDiff(P(Eigen::Vector3d(e * E(p)))) / unit);
  row.Add(2, want.MaxDiff(P(Pnt(p).Transformed(o))) / unit);
}

void VecRot(SeededInputs& random, int i, Row& row) {
  CVector const to = (i % 3 == 1 ? random.UnitDirection() : NearAxis(random)) * 1.5;
  CVector const from = (i % 3 == 0 ? random.UnitDirection() : NearAxis(random)) * 0.75;
  ExactVec const dir(to);
  ExactVec const want = dir * (ExactVec(from).Length() / dir.Length());
  CMatrix m;
  m.InitToVecRotMat(from, to);
  CVector n = from;
  m.Trans(n);
  Eigen::Vector3d const e = Eigen::Quaterniond::FromTwoVectors(E(from), E(to)) * E(from);
  gp_Vec const o = gp_Quaternion(Vec(from), Vec(to)).Multiply(Vec(from));
  double const unit = DBL_EPSILON * 0.75;
  row.Add(0, want.MaxDiff(XYZ(n.m_X, n.m_Y, n.m_Z)) / unit);
  row.Add(1, want.MaxDiff(P(e)) / unit);
  row.Add(2, want.MaxDiff(P(o)) / unit);
}

/// Any triangle with sides 10^[−2, 0]·S at angles of 0.3 rad or more: the images of the points
/// in the frame at p1 with Z along the stored unit normal and X along p2 − p1 across it.
void TriFrame(SeededInputs& random, double scale, Row& row) {
  XYZ const p1 = random.Point(0.5 * scale);
  CVector const u = random.UnitDirection();
  CVector const across = Across(random, u);
  double const phi = random.Uniform(0.3, 3.14159265358979 - 0.3);
  XYZ const p2 = Plus(p1, u * (scale * std::pow(10.0, random.Uniform(-2.0, 0.0))));
  XYZ const p3 = Plus(p1, (u * std::cos(phi) + across * std::sin(phi)) *
                              (scale * std::pow(10.0, random.Uniform(-2.0, 0.0))));
  CVector normal;
  CPlane(p1, p2, p3).GetNorm(normal);
  ExactVec const n = ExactVec(normal) * (Exact(1.0) / ExactVec(normal).Length());
  ExactVec const v = ExactVec(p2) - ExactVec(p1);
  ExactVec x = v - n * v.Dot(n);
  x = x * (Exact(1.0) / x.Length());
  ExactVec const y = n.Cross(x);
  CMatrix m;
  m.InitToTriPtsMat(p1, p2, p3);
  gp_Trsf o;
  o.SetTransformation(
      gp_Ax3(Pnt(p1), gp_Dir(normal.m_X, normal.m_Y, normal.m_Z), gp_Dir(Vec(CVector(p1, p2)))));
  double const unit = DBL_EPSILON * scale;
  for (XYZ const& p : {p1, p2, p3, Plus(p1, CVector(random.Point(0.5 * scale)))}) {
    ExactVec const r = ExactVec(p) - ExactVec(p1);
    ExactVec const want(r.Dot(x), r.Dot(y), r.Dot(n));
    XYZ got = p;
    m.Trans(got);
    row.Add(0, want.MaxDiff(got) / unit);
    row.Add(2, want.MaxDiff(P(Pnt(p).Transformed(o))) / unit);
  }
}

/// World to local in a frame 1e5 from the world origin, the points within S/2 of its origin:
/// Eigen and OCCT apply their stored inverse, as a matrix.
void FarFrame(SeededInputs& random, double scale, Row& row) {
  CVector const xin = random.UnitDirection();
  CCoord const frame(Plus(XYZ(), random.UnitDirection() * 1e5), xin, Across(random, xin),
                     Math::SYM_XY);
  XYZ o;
  CVector x, y, z;
  frame.GetOrigin(o);
  frame.GetXAxis(x);
  frame.GetYAxis(y);
  frame.GetZAxis(z);
  XYZ const p = Plus(o, CVector(random.Point(0.5 * scale)));
  ExactVec const want = exact::InFrame(o, x, y, z, p);
  XYZ n;
  frame.WCSToUCS(p, n);
  Eigen::Affine3d e = Eigen::Affine3d::Identity();
  e.linear().col(0) = E(x);
  e.linear().col(1) = E(y);
  e.linear().col(2) = E(z);
  e.translation() = E(o);
  Eigen::Affine3d const inv = e.inverse(Eigen::Isometry);
  gp_Trsf t;
  t.SetTransformation(gp_Ax3(Pnt(o), gp_Dir(z.m_X, z.m_Y, z.m_Z), gp_Dir(x.m_X, x.m_Y, x.m_Z)));
  double const unit = DBL_EPSILON * scale;
  row.Add(0, want.MaxDiff(n) / unit);
  row.Add(1, want.MaxDiff(P(Eigen::Vector3d(inv * E(p)))) / unit);
  row.Add(2, want.MaxDiff(P(Pnt(p).Transformed(t))) / unit);
}

}  // namespace

int main(int argc, char** argv) {
  int const samples = argc > 1 ? std::atoi(argv[1]) : 20000;
  std::printf("| operation | S | norvmath | Eigen | OCCT |\n|---|---|---|---|---|\n");
  for (double const scale : {1.0, 1e2, 1e3, 1e4, 1e5}) {
    SeededInputs random(static_cast<std::uint32_t>(std::log10(scale)) + 11u);
    Row turn{"turn by 1e2..1e4 rad about a line (eps*S)"};
    Row vecRot{"rotation between directions near the axes (eps)"};
    Row tri{"frame from three points (eps*S)"};
    Row far{"world to local, frame 1e5 away (eps*S)"};
    tri.has[1] = false;
    for (int i = 0; i < samples; ++i) {
      Turn(random, scale, turn);
      VecRot(random, i, vecRot);
      TriFrame(random, scale, tri);
      FarFrame(random, scale, far);
    }
    for (Row const* r : {&turn, &vecRot, &tri, &far}) {
      std::printf("| %s | %g |", r->what.c_str(), scale);
      for (int lib = 0; lib < 3; ++lib) {
        if (r->has[lib]) {
          std::printf(" %.3g |", r->worst[lib]);
        } else {
          std::printf(" – |");
        }
      }
      std::printf("\n");
    }
  }
  return 0;
}
