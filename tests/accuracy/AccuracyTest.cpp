// The accuracy of lines, rays, planes and angles against exact arithmetic on the very doubles
// the objects hold, at model scales from 1 to 1e5: distances, feet and intersections within
// 16 ε·S of the exact answer, angles within 16 ε or 4 ulps, and no wrong tolerance decision
// farther than 16 ε·L from the tolerance (L the size of the vectors the quantity comes from).

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>
#include <norvmath/XYZW.h>

#include "support/AccuracyTally.h"
#include "support/Exact.h"
#include "support/Members.h"
#include "support/SeededInputs.h"

namespace {

constexpr int kSamples = 600;

double Tol() { return CMT::GetTol().GetDist(); }

/// Inputs of one scale: coordinates up to S, and distances from the objects drawn as zero (on
/// the object by construction), log-uniform over [1e-12, 1]·S, or the tolerance × (1 ± 1e-6).
class Draw : public ScaledDraw {
public:
  using ScaledDraw::Scale;  // beside the scaling of a line's direction below
  using ScaledDraw::ScaledDraw;

  /// A distance of the kind `i` cycles through.
  double Offset(int i) {
    switch (i % 4) {
      case 0:
        return 0.0;
      case 1:
        return m_Scale * std::pow(10.0, m_Random.Uniform(-12.0, 0.0));
      case 2:
        return Tol() * (1.0 + 1e-6);
      default:
        return Tol() * (1.0 - 1e-6);
    }
  }
  /// b + t·d + h·u, rounded to doubles.
  static XYZ Along(XYZ const& b, CVector const& d, double t, CVector const& u, double h) {
    return XYZ(b.m_X + t * d.m_X + h * u.m_X, b.m_Y + t * d.m_Y + h * u.m_Y,
               b.m_Z + t * d.m_Z + h * u.m_Z);
  }
  /// `d` turned by about `angle` towards a perpendicular, normalised.
  CVector Turned(CVector const& d, double angle) {
    CVector t = d + Across(d) * angle;
    t.Unit();
    return t;
  }
  /// A line through a point of the cube of half-size S/2; its direction scaled by a
  /// transformation (length 3 or 1/3) when `scaled`, else of unit length.
  CLine Line(bool scaled) {
    CLine ln(Point(0.5), Unit());
    if (scaled) Scale(ln);
    return ln;
  }
  /// Moves `ln` by the scaling about its own base point, so only the direction changes.
  void Scale(CLine& ln) {
    double const f = m_Random.Index(2) == 0 ? 3.0 : 1.0 / 3.0;
    XYZ b;
    ln.GetPt(b);
    double const m[4][4] = {{f, 0, 0, 0},
                            {0, f, 0, 0},
                            {0, 0, f, 0},
                            {b.m_X * (1 - f), b.m_Y * (1 - f), b.m_Z * (1 - f), 1}};
    ln.Trans(CMatrix(m));
    ln.SetPt(b);
  }
};

double Length(XYZ const& a, XYZ const& b) { return CVector(a, b).Length(); }

/// A point along the line within half the scale of its base point, at the i-th offset across it.
XYZ NearPoint(Draw& in, CLine const& ln, int i) {
  CVector unit = DirOf(ln);
  unit.Unit();
  return Draw::Along(PtOf(ln), unit, in.Uniform(-0.5, 0.5) * in.Scale(), in.Across(unit),
                     in.Offset(i));
}

// --- The operations ---------------------------------------------------------------------------

void LineDistToPt(Draw& in, Tally& tally, bool scaled) {
  for (int i = 0; i < kSamples; ++i) {
    CLine const ln = in.Line(scaled);
    XYZ const b = PtOf(ln);
    XYZ const p = NearPoint(in, ln, i);
    Exact const exact = exact::DistToLine(b, DirOf(ln), p);
    double dist = -1.0;
    ln.GetDistToPt(p, dist);
    tally.Distance(std::fabs((Exact(dist) - exact).ToDouble()), in.Scale());
    tally.Decision(ln.IsOn(p) == Norv::ERR_YES, exact, Tol(), Length(b, p));
  }
}

void LineFoot(Draw& in, Tally& tally, bool scaled) {
  for (int i = 0; i < kSamples; ++i) {
    CLine const ln = in.Line(scaled);
    XYZ const b = PtOf(ln);
    XYZ const p = NearPoint(in, ln, i);
    Exact const dist = exact::DistToLine(b, DirOf(ln), p);
    XYZ foot;
    ln.GetPerpPt(p, foot);
    bool const isP = foot.m_X == p.m_X && foot.m_Y == p.m_Y && foot.m_Z == p.m_Z;
    tally.Decision(isP, dist, Tol(), Length(b, p));
    // Off the line the foot is the exact one; on it, the point itself.
    ExactVec const want = dist <= Exact(Tol()) ? ExactVec(p) : exact::Foot(b, DirOf(ln), p);
    double const gap = std::fabs((dist - Exact(Tol())).ToDouble());
    if (gap > 16.0 * kEps * Length(b, p)) tally.Distance(want.MaxDiff(foot), in.Scale());
  }
}

/// The perpendicular through a point off the line, from the foot towards the point.
void LinePerpLn(Draw& in, Tally& tally, bool scaled) {
  for (int i = 0; i < kSamples; ++i) {
    CLine const ln = in.Line(scaled);
    XYZ const b = PtOf(ln);
    CVector unit = DirOf(ln);
    unit.Unit();
    double const h = in.Scale() * std::pow(10.0, in.Uniform(-12.0, 0.0));
    if (!(h > 2.0 * Tol())) continue;
    XYZ const p = Draw::Along(b, unit, in.Uniform(-0.5, 0.5) * in.Scale(), in.Across(unit), h);
    CLine out;
    ln.GetPerpLn(p, out);
    ExactVec const across = ExactVec(p) - exact::Foot(b, DirOf(ln), p);
    tally.Direction(DirOf(out), across * (Exact(1.0) / across.Length()));
  }
}

void RayDistToPt(Draw& in, Tally& tally) {
  for (int i = 0; i < kSamples; ++i) {
    CVector const d = in.Unit();
    CRay const ray(in.Point(0.5), d);
    XYZ const b = PtOf(ray);
    CVector const u = DirOf(ray);
    XYZ const p = Draw::Along(b, u, in.Uniform(-0.5, 0.5) * in.Scale(), in.Across(u), in.Offset(i));
    ExactVec const v = ExactVec(p) - ExactVec(b);
    Exact const toStart = v.Length();
    if (!(std::fabs((toStart - Exact(Tol())).ToDouble()) > 16.0 * kEps * in.Scale())) continue;
    Exact exact = exact::DistToLine(b, u, p);
    if (toStart <= Exact(Tol())) {
      exact = Exact(0.0);
    } else if (v.Dot(ExactVec(u)) < Exact(0.0)) {
      exact = toStart;  // behind: the start is nearest
    }
    double dist = -1.0;
    ray.GetDistToPt(p, dist);
    tally.Distance(std::fabs((Exact(dist) - exact).ToDouble()), in.Scale());
    tally.Decision(ray.IsOn(p) == Norv::ERR_YES, exact, Tol(), Length(b, p));
  }
}

/// Two lines whose directions make the angle 10^[lo, hi]: the distance and the coplanarity,
/// the second line through a point at a drawn distance along the common normal.
void LineDistToLn(Draw& in, Tally& tally, double lo, double hi, bool scaled) {
  for (int i = 0; i < kSamples; ++i) {
    CLine const first = in.Line(scaled);
    CVector const d1 = DirOf(first);
    CVector u1 = d1;
    u1.Unit();
    double const angle = std::pow(10.0, in.Uniform(lo, hi));
    CVector d2 = in.Turned(u1, angle);
    if (i % 2 == 1) d2 = d2 * -1.0;  // nearly opposite
    CVector normal = u1.Cross(d2);
    normal.Unit();
    XYZ const onFirst =
        Draw::Along(PtOf(first), u1, in.Uniform(-0.5, 0.5) * in.Scale(), normal, in.Offset(i));
    XYZ const b2 = Draw::Along(onFirst, d2, in.Uniform(-0.5, 0.5) * in.Scale(), normal, 0.0);
    CLine second(b2, d2);
    if (scaled) in.Scale(second);
    ExactVec const n = ExactVec(d1).Cross(ExactVec(DirOf(second)));
    bool const parallel = n.Length() <= Exact(Tol());
    Exact const exact = parallel ? exact::DistToLine(PtOf(first), d1, b2)
                                 : exact::DistBetweenSkewLines(PtOf(first), d1, b2, DirOf(second));
    double dist = -1.0;
    first.GetDistToLn(second, dist);
    tally.Distance(std::fabs((Exact(dist) - exact).ToDouble()), in.Scale());
    tally.Decision(first.IsParl(second) == Norv::ERR_YES, n.Length(), Tol(), 1.0);
    if (!parallel) {
      tally.Decision(first.IsCopln(second) == Norv::ERR_YES, exact, Tol(), Length(PtOf(first), b2));
    }
  }
}

/// Lines through a common point at an angle of 10^[lo, 0]: the intersection point.
void LineIntPt(Draw& in, Tally& tally, double lo) {
  for (int i = 0; i < kSamples; ++i) {
    XYZ const x = in.Point(0.5);
    CVector const d1 = in.Unit();
    CVector const d2 = in.Turned(d1, std::pow(10.0, in.Uniform(lo, 0.0)));
    CLine const first(Draw::Along(x, d1, in.Uniform(-0.5, 0.5) * in.Scale(), d1, 0.0), d1);
    CLine const second(Draw::Along(x, d2, in.Uniform(-0.5, 0.5) * in.Scale(), d2, 0.0), d2);
    XYZ pt;
    ASSERT_EQ(first.GetIntPt(second, pt), Norv::ERR_OK);
    ExactVec const want =
        exact::NearestOnFirst(PtOf(first), DirOf(first), PtOf(second), DirOf(second));
    tally.Distance(want.MaxDiff(pt), in.Scale());
  }
}

/// A plane through a point of the cube with a random normal, and points at drawn distances.
void PlanePoint(Draw& in, Tally& tally) {
  for (int i = 0; i < kSamples; ++i) {
    CVector const n = in.Unit();
    CPlane const pl(in.Point(0.5), n);
    XYZW c;
    pl.GetPlnCoef(c);
    XYZ q;
    pl.GetPt(q);
    CVector const e = in.Across(n);
    XYZ const p = Draw::Along(Draw::Along(q, e, in.Uniform(-0.5, 0.5) * in.Scale(), n.Cross(e),
                                          in.Uniform(-0.5, 0.5) * in.Scale()),
                              n, 0.0, n, in.Offset(i));
    Exact const value = Abs(exact::PlaneValue(c.m_X, c.m_Y, c.m_Z, c.m_W, p));
    double const length = CVector(p).Length() + std::fabs(c.m_W);
    tally.Decision(pl.IsOn(p) == Norv::ERR_YES, value, Tol(), length, true);
    if (!(std::fabs((value - Exact(Tol())).ToDouble()) > 16.0 * kEps * length)) continue;
    ExactVec const normal(CVector(c.m_X, c.m_Y, c.m_Z));
    Exact const exact = value < Exact(Tol()) ? Exact(0.0) : value / normal.Length();
    double dist = -1.0;
    pl.GetDistTo(p, dist);
    tally.Distance(std::fabs((Exact(dist) - exact).ToDouble()), in.Scale());
  }
}

/// Lines meeting a plane at an angle whose tangent is at least 10^lo.
void LinePlaneInsct(Draw& in, Tally& tally, double lo) {
  for (int i = 0; i < kSamples; ++i) {
    CVector const n = in.Unit();
    CPlane const pl(in.Point(0.5), n);
    XYZW c;
    pl.GetPlnCoef(c);
    CVector const d = in.Turned(in.Across(n), std::pow(10.0, in.Uniform(lo, 1.0)));
    CLine const ln(in.Point(0.5), d);
    ExactVec const dir(DirOf(ln));
    Exact const den = Exact(c.m_X) * dir.x + Exact(c.m_Y) * dir.y + Exact(c.m_Z) * dir.z;
    Exact const t = exact::PlaneValue(c.m_X, c.m_Y, c.m_Z, c.m_W, PtOf(ln)) / den;
    ExactVec const want = ExactVec(PtOf(ln)) - dir * t;
    XYZ pt;
    if (pl.GetInsctPt(ln, pt) != Norv::ERR_OK) continue;
    // The residual of the base point, of the size S, is rounded before it is divided by the
    // sine of the angle between line and plane: the crossing is known to ε·S / |sine|, in any
    // double arithmetic that evaluates the plane at the point.
    double const reach = std::fmax(in.Scale(), CVector(pt).Length()) / std::fabs(den.ToDouble());
    tally.Distance(want.MaxDiff(pt), reach);
  }
}

/// The three-point plane's choice of the horizontal normal for a third point near the line
/// through the first two.
void PlaneThreePoints(Draw& in, Tally& tally) {
  for (int i = 0; i < kSamples; ++i) {
    XYZ const p1 = in.Point(0.5);
    XYZ const p2 = in.Point(0.5);
    CLine const ln(p1, p2);
    CVector const u = DirOf(ln);
    XYZ const p3 =
        Draw::Along(p1, u, in.Uniform(-0.5, 0.5) * in.Scale(), in.Across(u), in.Offset(i + 1));
    if (p1.IfTriPtsColn(p2, p3) == Norv::ERR_YES) continue;
    CPlane const pl(p1, p2, p3);
    CVector norm;
    pl.GetNorm(norm);
    bool const horizontal = norm.m_X == 0.0 && norm.m_Y == 0.0 && norm.m_Z == 1.0;
    tally.Decision(horizontal, exact::DistToLine(p1, u, p3), Tol(), Length(p1, p3));
  }
}

/// Vectors of lengths up to S at an angle of 10^[−15, 0], or that far from π.
void Angles(Draw& in, Tally& tally, int which) {
  for (int i = 0; i < kSamples; ++i) {
    CVector const d = in.Unit();
    double const angle = std::pow(10.0, in.Uniform(-15.0, 0.0));
    CVector e = in.Turned(d, angle);
    if (i % 2 == 1) e = e * -1.0;
    CVector const a = d * (in.Scale() * in.Uniform(0.5, 1.0));
    CVector const b = e * (in.Scale() * in.Uniform(0.5, 1.0));
    double got = -1.0;
    if (which == 0) {
      a.GetAngTo(b, got);
      tally.Angle(got, exact::Angle(a, b));
    } else if (which == 1) {
      CLine const l1(in.Point(0.5), d);
      CLine const l2(in.Point(0.5), e);
      l1.GetAngTo(l2, got);
      tally.Angle(got, exact::Angle(DirOf(l1), DirOf(l2)));
    } else {
      CPlane const p1(in.Point(0.5), d);
      CPlane const p2(in.Point(0.5), e);
      p1.GetAngToPln(p2, got);
      CVector n1, n2;
      p1.GetNorm(n1);
      p2.GetNorm(n2);
      tally.Angle(got, exact::Angle(n1, n2));
    }
  }
}

// --- The table --------------------------------------------------------------------------------

using Operation = AccuracyOperation<Draw>;

std::vector<Operation> const& Operations() {
  static std::vector<Operation> const ops = {
      {"LineDistToPt", [](Draw& d, Tally& t) { LineDistToPt(d, t, false); }},
      {"LineDistToPtScaledDir", [](Draw& d, Tally& t) { LineDistToPt(d, t, true); }},
      {"LinePerpPt", [](Draw& d, Tally& t) { LineFoot(d, t, false); }},
      {"LinePerpPtScaledDir", [](Draw& d, Tally& t) { LineFoot(d, t, true); }},
      {"LinePerpLnDir", [](Draw& d, Tally& t) { LinePerpLn(d, t, false); }},
      {"LinePerpLnDirScaledDir", [](Draw& d, Tally& t) { LinePerpLn(d, t, true); }},
      {"RayDistToPt", [](Draw& d, Tally& t) { RayDistToPt(d, t); }},
      {"LineDistToLnOblique", [](Draw& d, Tally& t) { LineDistToLn(d, t, -2.0, 0.2, false); }},
      {"LineDistToLnNearlyParallel",
       [](Draw& d, Tally& t) { LineDistToLn(d, t, -5.9, -2.0, false); }},
      {"LineDistToLnNearlyParallelScaledDir",
       [](Draw& d, Tally& t) { LineDistToLn(d, t, -5.9, -2.0, true); }},
      {"LineDistToLnParallel", [](Draw& d, Tally& t) { LineDistToLn(d, t, -12.0, -6.1, false); }},
      {"LineIsParlAtTheTolerance",
       [](Draw& d, Tally& t) { LineDistToLn(d, t, -6.0000001, -5.9999999, false); }},
      {"LineIntPt", [](Draw& d, Tally& t) { LineIntPt(d, t, -5.5); }},
      {"PlaneIsOnAndDistTo", [](Draw& d, Tally& t) { PlanePoint(d, t); }},
      {"PlaneInsctPt", [](Draw& d, Tally& t) { LinePlaneInsct(d, t, -1.0); }},
      {"PlaneThroughThreePoints", [](Draw& d, Tally& t) { PlaneThreePoints(d, t); }},
      {"VectorAngTo", [](Draw& d, Tally& t) { Angles(d, t, 0); }},
      {"LineAngTo", [](Draw& d, Tally& t) { Angles(d, t, 1); }},
      {"PlaneAngToPln", [](Draw& d, Tally& t) { Angles(d, t, 2); }},
  };
  return ops;
}

class Accuracy : public ::testing::TestWithParam<AccuracyCase> {};

TEST_P(Accuracy, MeetsTheGoalAgainstExactArithmetic) {
  ExpectCaseWithinGoal(Operations(), GetParam(), 0);
}

INSTANTIATE_TEST_SUITE_P(Oracle, Accuracy, ::testing::ValuesIn(CasesAtEveryScale(Operations())),
                         AccuracyCaseName);

}  // namespace
