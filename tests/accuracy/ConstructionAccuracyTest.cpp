// The accuracy of the constructions against exact arithmetic on the very doubles the objects
// hold, at model scales from 1 to 1e5: frames from three points (flat triangles near the world
// axes, any triangle), rotations between directions near the axes and the axis changes built on
// them, turns by large angles, far user frames, per-axis scalings, mirror images and mirror
// angles. Points within 16 ε·S, unit vectors within 16 ε. The documented snaps of the turn
// about Z are part of the exact answer: a turn within the window of a quarter turn is that
// quarter turn.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <norvmath/CCoord.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>
#include <norvmath/XYZW.h>

#include "support/AccuracyTally.h"
#include "support/Exact.h"
#include "support/Members.h"
#include "support/SeededInputs.h"

namespace {

constexpr int kSamples = 400;

/// Inputs of one scale.
class Draw : public ScaledDraw {
public:
  using ScaledDraw::ScaledDraw;

  /// A unit vector within 10^[−12, −5] rad of ±X, ±Y or ±Z.
  CVector NearAxis() {
    double const axis[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double const* const a = axis[Index(3)];
    double const sign = Index(2) == 0 ? 1.0 : -1.0;
    CVector const e(sign * a[0], sign * a[1], sign * a[2]);
    CVector t = e + Across(e) * std::pow(10.0, Uniform(-12.0, -5.0));
    t.Unit();
    return t;
  }
  /// A turn of magnitude 10^[2, 4] rad, of either sign.
  double LargeAngle() { return (Index(2) == 0 ? 1.0 : -1.0) * std::pow(10.0, Uniform(2.0, 4.0)); }
};

XYZ Plus(XYZ const& p, CVector const& v) {
  return XYZ(p.m_X + v.m_X, p.m_Y + v.m_Y, p.m_Z + v.m_Z);
}

ExactVec Unit(ExactVec const& v) { return v * (Exact(1.0) / v.Length()); }

/// The turn about Z that `RotRndZ` builds for the exact angle r: the exact quarter turn within
/// the window of one (strictly), else cos r and sin r. False when r lies within rounding of a
/// window's edge, where either answer is right.
bool SnappedTurn(Exact const& r, Exact& c, Exact& s) {
  double const eps = CMT::GetTol().GetAngDeg();
  Exact const quarter = Exact::Pi() * Exact(0.5);
  for (int k = 0; k <= 4; ++k) {
    Exact const off = Abs(r - quarter * Exact(k));
    if (std::fabs((off - Exact(eps)).ToDouble()) < 64.0 * kEps) return false;
    if (off < Exact(eps)) {
      int const m = k % 4;
      c = Exact(m == 0 ? 1.0 : (m == 2 ? -1.0 : 0.0));
      s = Exact(m == 1 ? 1.0 : (m == 3 ? -1.0 : 0.0));
      return true;
    }
  }
  c = Cos(r);
  s = Sin(r);
  return true;
}

/// t without its whole turns, in [0, 2π).
Exact InOneTurn(double t) {
  Exact const turn = Exact::Pi() * Exact(2.0);
  return Exact(t) - turn * Floor(Exact(t) / turn);
}

// --- Turns by large angles ------------------------------------------------------------------

/// `which`: 0 CMatrix::Rotate about a line, 1 XYZ::Rotate, 2 GetRotMat about Z through a point.
void LargeTurns(Draw& in, Tally& tally, int which) {
  for (int i = 0; i < kSamples; ++i) {
    XYZ const b = in.Point(0.5);
    CVector const d = which == 2 ? CVector(0, 0, 1) : in.Unit();
    double const t = in.LargeAngle();
    XYZ const p = Plus(b, CVector(in.Point(0.5)));
    Exact c, s;
    if (!SnappedTurn(InOneTurn(t), c, s)) continue;
    XYZ got = p;
    if (which == 0) {
      CMatrix m;
      m.Rotate(t, CLine(b, d));
      m.Trans(got);
    } else if (which == 1) {
      got.Rotate(t, d, b);
    } else {
      CMatrix m;
      m.GetRotMat(b, 0.0, 0.0, t);
      m.Trans(got);
    }
    tally.Distance(exact::TurnedAbout(b, d, c, s, p).MaxDiff(got), in.Scale());
  }
}

// --- Rotations between directions and axis changes -----------------------------------------

/// from and to of lengths in [0.5, 2]: one of them, or both, within 10^[−12, −5] rad of an axis.
void VecRotNearAxes(Draw& in, Tally& tally) {
  for (int i = 0; i < kSamples; ++i) {
    CVector const to = (i % 3 == 1 ? in.Unit() : in.NearAxis()) * in.Uniform(0.5, 2.0);
    CVector const from = (i % 3 == 0 ? in.Unit() : in.NearAxis()) * in.Uniform(0.5, 2.0);
    CMatrix m;
    ASSERT_EQ(m.InitToVecRotMat(from, to), Norv::ERR_OK);
    CVector got = from;
    m.Trans(got);
    ExactVec const want = Unit(ExactVec(to)) * ExactVec(from).Length();
    tally.Distance(want.MaxDiff(XYZ(got.m_X, got.m_Y, got.m_Z)), from.Length());
  }
}

/// A frame's axis turned onto a direction near an axis: the carried axes stay perpendicular to
/// the new one and of unit length.
void ChangeAxisNearAxes(Draw& in, Tally& tally) {
  for (int i = 0; i < kSamples; ++i) {
    CVector const x = in.Unit();
    CMatrix m(in.Point(0.5), x, in.Across(x));
    CVector const v = in.NearAxis() * in.Uniform(0.5, 2.0);
    CVector carried[2];
    switch (i % 3) {
      case 0:
        m.ChangeXAxTo(v);
        m.GetYAx(carried[0]);
        m.GetZAx(carried[1]);
        break;
      case 1:
        m.ChangeYAxTo(v);
        m.GetXAx(carried[0]);
        m.GetZAx(carried[1]);
        break;
      default:
        m.ChangeZAxTo(v);
        m.GetXAx(carried[0]);
        m.GetYAx(carried[1]);
        break;
    }
    ExactVec const unit = Unit(ExactVec(v));
    for (CVector const& a : carried) {
      tally.Distance(std::fabs(ExactVec(a).Dot(unit).ToDouble()), 1.0);
      tally.Distance(std::fabs((ExactVec(a).Length() - Exact(1.0)).ToDouble()), 1.0);
    }
  }
}

// --- Frames from three points ---------------------------------------------------------------

/// The local coordinates `InitToTriPtsMat` gives to p: in the frame at p1 with Z along the unit
/// normal N the plane stored and X along the part of p2 − p1 across it, then turned by what the
/// snap of the turn about Z adds. False when that turn lies within rounding of a snap window.
bool TriFrameImage(XYZ const& p1, XYZ const& p2, CVector const& normal, XYZ const& p,
                   ExactVec& out) {
  ExactVec const n = Unit(ExactVec(normal));
  ExactVec const v = ExactVec(p2) - ExactVec(p1);
  // The alignment of N with +Z (rows (d, 0, a), (−ab/d, c/d, b), (−ac/d, −b/d, c)), applied to
  // v, gives the in-plane components whose angle the turn removes.
  Exact const d = Sqrt(n.y * n.y + n.z * n.z);
  Exact qx, qy;
  if (d <= Exact(0.0)) {
    qx = -(v.z * n.x);
    qy = v.y;
  } else {
    qx = v.x * d - (v.y * n.x * n.y + v.z * n.x * n.z) / d;
    qy = (v.y * n.z - v.z * n.y) / d;
  }
  Exact const angle = Atan2(Abs(qy), qx);
  Exact const t = Exact(0.0) < qy ? -angle : angle;
  Exact c, s;
  if (!SnappedTurn(t, c, s)) return false;
  Exact const delta = Atan2(s, c) - t;  // what the snap adds to the exact turn
  ExactVec const x = Unit(v - n * v.Dot(n));
  ExactVec const y = n.Cross(x);
  ExactVec const u = ExactVec(p) - ExactVec(p1);
  Exact const lx = u.Dot(x), ly = u.Dot(y);
  Exact const cd = Cos(delta), sd = Sin(delta);
  out = ExactVec(lx * cd - ly * sd, lx * sd + ly * cd, u.Dot(n));
  return true;
}

/// `flat`: the points in a plane z = const with p2 − p1 within 10^[−12, −5] rad of ±X or ±Y;
/// else any triangle with sides 10^[−2, 0]·S at angles of 0.3 rad or more.
void TriPtsFrame(Draw& in, Tally& tally, bool flat) {
  for (int i = 0; i < kSamples; ++i) {
    XYZ p1 = in.Point(0.5);
    double const length = in.Scale() * std::pow(10.0, in.Uniform(-2.0, 0.0));
    CVector u, across;
    if (flat) {
      double const sign = in.Index(2) == 0 ? 1.0 : -1.0;
      CVector const e = in.Index(2) == 0 ? CVector(sign, 0, 0) : CVector(0, sign, 0);
      CVector const side(-e.m_Y, e.m_X, 0.0);
      double const off = (in.Index(2) == 0 ? 1.0 : -1.0) * std::pow(10.0, in.Uniform(-12.0, -5.0));
      u = e + side * off;
      across = side * (in.Index(2) == 0 ? 1.0 : -1.0);
    } else {
      u = in.Unit();
      across = in.Across(u);
    }
    double const phi = in.Uniform(0.3, 3.14159265358979 - 0.3);
    CVector w = u * std::cos(phi) + across * std::sin(phi);
    w = w * (in.Scale() * std::pow(10.0, in.Uniform(-2.0, 0.0)));
    XYZ const p2 = Plus(p1, u * length);
    XYZ p3 = Plus(p1, w);
    if (flat) p3.m_Z = p1.m_Z;
    CMatrix m;
    if (m.InitToTriPtsMat(p1, p2, p3) != Norv::ERR_OK) {
      ADD_FAILURE() << "refused a triangle";
      continue;
    }
    CVector const normal = NormOf(CPlane(p1, p2, p3));
    for (XYZ const& p : {p1, p2, p3, Plus(p1, CVector(in.Point(0.5)))}) {
      ExactVec want;
      if (!TriFrameImage(p1, p2, normal, p, want)) break;
      XYZ got = p;
      m.Trans(got);
      tally.Distance(want.MaxDiff(got), in.Scale());
    }
  }
}

// --- Far user frames, scalings and mirrors -------------------------------------------------

/// A frame whose origin lies 1e5 from the world origin, and points within S/2 of it.
void FarFrameIn(Draw& in, Tally& tally) {
  for (int i = 0; i < kSamples; ++i) {
    CVector const x = in.Unit();
    XYZ const o = Plus(XYZ(), in.Unit() * 1e5);
    CCoord const frame(o, x, in.Across(x), Math::SYM_XY);
    XYZ origin;
    CVector ax, ay, az;
    frame.GetOrigin(origin);
    frame.GetXAxis(ax);
    frame.GetYAxis(ay);
    frame.GetZAxis(az);
    XYZ const p = Plus(origin, CVector(in.Point(0.5)));
    ExactVec const want = exact::InFrame(origin, ax, ay, az, p);
    XYZ got;
    frame.WCSToUCS(p, got);
    tally.Distance(want.MaxDiff(got), in.Scale());
  }
}

void AxisScaling(Draw& in, Tally& tally) {
  for (int i = 0; i < kSamples; ++i) {
    XYZ const p = in.Point(0.5);
    XYZ const f(in.Uniform(-3.0, 3.0), in.Uniform(0.5, 2.0), in.Uniform(0.99, 1.01));
    XYZ const x = in.Point(0.5);
    CMatrix m;
    m.InitToScaleMat(p, f);
    XYZ got = x;
    m.Trans(got);
    ExactVec const e(p), ex(x);
    ExactVec const want((ex.x - e.x) * Exact(f.m_X) + e.x, (ex.y - e.y) * Exact(f.m_Y) + e.y,
                        (ex.z - e.z) * Exact(f.m_Z) + e.z);
    tally.Distance(want.MaxDiff(got), in.Scale());
  }
}

/// Points off the plane by more than the tolerance: p − 2·(value / |N|²)·N of the coefficients.
void MirrorPoint(Draw& in, Tally& tally) {
  for (int i = 0; i < kSamples; ++i) {
    CPlane const pl(in.Point(0.5), in.Unit());
    XYZW const c = CoefOf(pl);
    XYZ const p = in.Point(0.5);
    Exact const value = exact::PlaneValue(c.m_X, c.m_Y, c.m_Z, c.m_W, p);
    if (!(std::fabs(value.ToDouble()) > 2.0 * CMT::GetTol().GetDist())) continue;
    ExactVec const n(CVector(c.m_X, c.m_Y, c.m_Z));
    ExactVec const want = ExactVec(p) - n * (Exact(2.0) * value / n.Dot(n));
    XYZ got;
    ASSERT_EQ(p.GetMirrorPt(pl, got), Norv::ERR_OK);
    tally.Distance(want.MaxDiff(got), in.Scale());
  }
}

/// The mirror angle of a plane whose normal's x and y are both clear of the tolerance: the
/// direction angle atan2(ny, nx) in [0, 2π).
void MirrorAngle(Draw& in, Tally& tally) {
  for (int i = 0; i < kSamples; ++i) {
    CVector n = in.Unit();
    if (i % 2 == 1) n.m_Z *= 1e4;  // nearly along ±Z
    CPlane const pl(in.Point(0.5), n);
    CVector const unit = NormOf(pl);
    if (!(std::fabs(unit.m_X) > 1e-5 && std::fabs(unit.m_Y) > 1e-5)) continue;
    CMatrix m;
    m.InitToPlnMirrorMat(pl);
    Exact want = Atan2(Exact(unit.m_Y), Exact(unit.m_X));
    if (want < Exact(0.0)) want = want + Exact::Pi() * Exact(2.0);
    tally.Angle(m.GetMirrorAngle(), want);
  }
}

// --- The table ------------------------------------------------------------------------------

using Operation = AccuracyOperation<Draw>;

std::vector<Operation> const& Operations() {
  static std::vector<Operation> const ops = {
      {"RotateAboutLineLargeAngle", [](Draw& d, Tally& t) { LargeTurns(d, t, 0); }},
      {"PointRotateLargeAngle", [](Draw& d, Tally& t) { LargeTurns(d, t, 1); }},
      {"GetRotMatLargeAngle", [](Draw& d, Tally& t) { LargeTurns(d, t, 2); }},
      {"VecRotNearAxes", [](Draw& d, Tally& t) { VecRotNearAxes(d, t); }},
      {"ChangeAxisNearAxes", [](Draw& d, Tally& t) { ChangeAxisNearAxes(d, t); }},
      {"TriPtsFrameFlatNearAxes", [](Draw& d, Tally& t) { TriPtsFrame(d, t, true); }},
      {"TriPtsFrameAnyTriangle", [](Draw& d, Tally& t) { TriPtsFrame(d, t, false); }},
      {"FarFrameWCSToUCS", [](Draw& d, Tally& t) { FarFrameIn(d, t); }},
      {"ScaleByAxesAboutPoint", [](Draw& d, Tally& t) { AxisScaling(d, t); }},
      {"MirrorPoint", [](Draw& d, Tally& t) { MirrorPoint(d, t); }},
      {"PlaneMirrorAngle", [](Draw& d, Tally& t) { MirrorAngle(d, t); }},
  };
  return ops;
}

class ConstructionAccuracy : public ::testing::TestWithParam<AccuracyCase> {};

TEST_P(ConstructionAccuracy, MeetsTheGoalAgainstExactArithmetic) {
  ExpectCaseWithinGoal(Operations(), GetParam(), 7000);
}

INSTANTIATE_TEST_SUITE_P(Oracle, ConstructionAccuracy,
                         ::testing::ValuesIn(CasesAtEveryScale(Operations())), AccuracyCaseName);

}  // namespace
