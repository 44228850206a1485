// Every tolerance decision against exact arithmetic on the doubles the objects hold: inputs
// walked across the threshold until the exact quantity changes sides, then every double within a
// few ulps of that crossing on both sides, in both argument orders where the relation is
// symmetric, plus random inputs, at model sizes 1 to 1e5; and the inputs whose quantity is
// exactly the threshold.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <norvmath/CBox.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>
#include <norvmath/XYZW.h>

#include "support/Exact.h"
#include "support/Members.h"
#include "support/SeededInputs.h"

namespace {

double Tol() { return CMT::GetTol().GetDist(); }

/// One input of a decision: the exact answer and the library's, in both argument orders (the
/// same twice for a relation that has no order).
struct Answer {
  bool truth;
  bool lib;
  bool swapped;
};

/// A family of inputs of one decision along a parameter h.
using Probe = std::function<Answer(double h)>;

struct Tally {
  int checked = 0;
  int wrong = 0;
  int crossings = 0;
  void Add(Answer const& a) {
    ++checked;
    if (a.lib != a.truth || a.swapped != a.truth) ++wrong;
  }
};

/// The doubles within `ulps` of the crossing of the exact answer between lo and hi (found by
/// bisection on doubles), and `spread` points spread between lo and hi.
void Walk(Probe const& probe, double lo, double hi, Tally& tally, int ulps = 6, int spread = 8) {
  for (int i = 0; i <= spread; ++i) tally.Add(probe(lo + (hi - lo) * i / spread));
  bool const atLo = probe(lo).truth;
  if (probe(hi).truth == atLo) return;
  for (int i = 0; i < 200; ++i) {
    double const mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    (probe(mid).truth == atLo ? lo : hi) = mid;
  }
  ++tally.crossings;
  double h = lo;
  for (int k = 0; k < ulps; ++k) h = std::nextafter(h, -HUGE_VAL);
  for (int k = 0; k < 2 * ulps + 2; ++k, h = std::nextafter(h, HUGE_VAL)) tally.Add(probe(h));
}

bool Yes(Norv::ERR e) { return e == Norv::ERR_YES; }

ExactVec Diff(XYZ const& from, XYZ const& to) { return ExactVec(to) - ExactVec(from); }

/// |x| < t or ≤ t exactly.
bool AbsBelow(Exact const& x, Exact const& t, bool strict) {
  return strict ? Abs(x) < t : Abs(x) <= t;
}

/// The squared distance from p to the line (b, d), times |d|², against tol²·|d|²: on the line.
bool OnLine(XYZ const& b, CVector const& d, XYZ const& p) {
  ExactVec const e(d);
  Exact const t(Tol());
  return Diff(b, p).Cross(e).Dot(Diff(b, p).Cross(e)) <= t * t * e.Dot(e);
}

bool Parallel(CVector const& a, CVector const& b) {
  ExactVec const n = ExactVec(a).Cross(ExactVec(b));
  Exact const t(Tol());
  return n.Dot(n) <= t * t;
}

bool SameCoords(XYZ const& p, XYZ const& q, double tol) {
  Exact const t(tol);
  return Abs(Exact(p.m_X) - Exact(q.m_X)) < t && Abs(Exact(p.m_Y) - Exact(q.m_Y)) < t &&
         Abs(Exact(p.m_Z) - Exact(q.m_Z)) < t;
}

bool OnRay(CRay const& ray, XYZ const& p) {
  XYZ const s = PtOf(ray);
  CVector const d = DirOf(ray);
  ExactVec const v = Diff(s, p);
  Exact const t(Tol());
  if (v.Dot(v) <= t * t) return true;
  bool const behind = t * t <= ExactVec(d).Dot(ExactVec(d)) && v.Dot(ExactVec(d)) < Exact(0.0);
  return !behind && OnLine(s, d, p);
}

XYZ Along(XYZ const& b, CVector const& d, double t, CVector const& u, double h) {
  return XYZ(b.m_X + t * d.m_X + h * u.m_X, b.m_Y + t * d.m_Y + h * u.m_Y,
             b.m_Z + t * d.m_Z + h * u.m_Z);
}

CVector Unit(CVector v) {
  v.Unit();
  return v;
}

/// A unit vector perpendicular to d.
CVector Across(SeededInputs& in, CVector const& d) { return Unit(d.Cross(in.UnitDirection())); }

// --- The decisions, each a family of inputs along h, h = 1 at the tolerance ------------------

using Family = std::function<Probe(SeededInputs&, double scale)>;

struct Decision {
  char const* name;
  Family family;
};

std::vector<Decision> const& Decisions() {
  static std::vector<Decision> const all = {
      {"XYZ::IsSame",
       [](SeededInputs& in, double s) -> Probe {
         XYZ const p = in.Point(s);
         int const axis = in.Index(3);
         return [p, axis](double h) {
           XYZ q = p;
           (axis == 0 ? q.m_X : axis == 1 ? q.m_Y : q.m_Z) += h * Tol();
           return Answer{SameCoords(p, q, Tol()), Yes(p.IsSame(q)), Yes(q.IsSame(p))};
         };
       }},
      {"CVector::IsSame",
       [](SeededInputs& in, double s) -> Probe {
         CVector const a = in.Vector() * s;
         return [a](double h) {
           CVector const b(a.m_X, a.m_Y - h * Tol(), a.m_Z);
           return Answer{SameCoords(XYZ(a), XYZ(b), Tol()), Yes(a.IsSame(b)), Yes(b.IsSame(a))};
         };
       }},
      {"CVector::IsParl",
       [](SeededInputs& in, double s) -> Probe {
         CVector const a = in.UnitDirection() * (s * in.Uniform(0.5, 1.0));
         CVector const n = Across(in, a);
         double const len = a.Length();
         return [a, n, len](double h) {
           CVector const b = a * 0.75 + n * (h * Tol() / (0.75 * len) * 0.75);
           return Answer{Parallel(a, b), Yes(a.IsParl(b)), Yes(b.IsParl(a))};
         };
       }},
      {"CVector::IsPerp",
       [](SeededInputs& in, double s) -> Probe {
         CVector const a = in.UnitDirection() * (s * in.Uniform(0.5, 1.0));
         CVector const n = Across(in, a) * s;
         double const lenSq = a.Dot(a);
         return [a, n, lenSq](double h) {
           CVector const b = n + a * (h * 1000.0 * Tol() / lenSq);
           Exact const dot = ExactVec(a).Dot(ExactVec(b));
           return Answer{AbsBelow(dot, Exact(1000.0 * Tol()), false), Yes(a.IsPerp(b)),
                         Yes(b.IsPerp(a))};
         };
       }},
      {"CLine::IsOn and GetPerpPt",
       [](SeededInputs& in, double s) -> Probe {
         CLine const ln(in.Point(s), in.UnitDirection());
         CVector const u = Across(in, DirOf(ln));
         double const t = in.Uniform(-1.0, 1.0) * s;
         return [ln, u, t](double h) {
           XYZ const p = Along(PtOf(ln), DirOf(ln), t, u, h * Tol());
           XYZ foot;
           ln.GetPerpPt(p, foot);
           bool const isP = foot.m_X == p.m_X && foot.m_Y == p.m_Y && foot.m_Z == p.m_Z;
           return Answer{OnLine(PtOf(ln), DirOf(ln), p), Yes(ln.IsOn(p)), isP};
         };
       }},
      {"CLine::IsParl",
       [](SeededInputs& in, double s) -> Probe {
         CLine const a(in.Point(s), in.UnitDirection());
         CVector const n = Across(in, DirOf(a));
         XYZ const b = in.Point(s);
         return [a, n, b](double h) {
           CLine const c(b, DirOf(a) + n * (h * Tol()));
           return Answer{Parallel(DirOf(a), DirOf(c)), Yes(a.IsParl(c)), Yes(c.IsParl(a))};
         };
       }},
      {"CLine::IsCopln and GetIntPt",
       [](SeededInputs& in, double s) -> Probe {
         CLine const a(in.Point(s), in.UnitDirection());
         CVector const e = Unit(DirOf(a) + Across(in, DirOf(a)) * in.Uniform(0.01, 1.0));
         CVector const n = Unit(DirOf(a).Cross(e));
         XYZ const onA = Along(PtOf(a), DirOf(a), in.Uniform(-1, 1) * s, n, 0.0);
         double const t = in.Uniform(-1, 1) * s;
         return [a, e, n, onA, t](double h) {
           CLine const b(Along(onA, e, t, n, h * Tol()), e);
           ExactVec const en = ExactVec(DirOf(a)).Cross(ExactVec(DirOf(b)));
           Exact const z = Diff(PtOf(a), PtOf(b)).Dot(en);
           Exact const tol(Tol());
           bool const copln = Parallel(DirOf(a), DirOf(b)) || z * z <= tol * tol * en.Dot(en);
           XYZ pt;
           bool const meets = a.GetIntPt(b, pt) == Norv::ERR_OK;
           return Answer{copln, Yes(a.IsCopln(b)) && meets, Yes(b.IsCopln(a))};
         };
       }},
      {"CLine::IsSame",
       [](SeededInputs& in, double s) -> Probe {
         CLine const a(in.Point(s), in.UnitDirection());
         CVector const n = Across(in, DirOf(a));
         return [a, n](double h) {
           CLine const b(PtOf(a), DirOf(a) + n * (h * Tol()));
           // Same base point: the same line exactly when parallel.
           return Answer{Parallel(DirOf(a), DirOf(b)), Yes(a.IsSame(b)), Yes(b.IsSame(a))};
         };
       }},
      {"CLine::IsPerp",
       [](SeededInputs& in, double s) -> Probe {
         CLine const a(in.Point(s), in.UnitDirection());
         CVector const n = Across(in, DirOf(a));
         return [a, n](double h) {
           CLine const b(PtOf(a), n + DirOf(a) * (h * 1000.0 * Tol()));
           Exact const dot = ExactVec(DirOf(a)).Dot(ExactVec(DirOf(b)));
           return Answer{AbsBelow(dot, Exact(1000.0 * Tol()), false), Yes(a.IsPerp(b)),
                         Yes(b.IsPerp(a))};
         };
       }},
      {"CRay::IsOn and GetPerpPt",
       [](SeededInputs& in, double s) -> Probe {
         CRay const ray(in.Point(s), in.UnitDirection());
         CVector const u = Across(in, DirOf(ray));
         double const t = in.Index(2) == 0 ? in.Uniform(0.0, 1.0) * s : 0.0;
         return [ray, u, t](double h) {
           XYZ const p = Along(PtOf(ray), DirOf(ray), t, u, h * Tol());
           XYZ foot;
           bool const isP = ray.GetPerpPt(p, foot) == Norv::ERR_YES;
           return Answer{OnRay(ray, p), Yes(ray.IsOn(p)), isP};
         };
       }},
      {"CRay behind the start",
       [](SeededInputs& in, double s) -> Probe {
         CRay const ray(in.Point(s), in.UnitDirection());
         CVector const u = Across(in, DirOf(ray));
         double const off = in.Uniform(0.01, 1.0) * s;
         return [ray, u, off](double h) {
           XYZ const p = Along(PtOf(ray), DirOf(ray), (h - 1.0) * Tol(), u, off);
           bool const behind =
               Diff(PtOf(ray), p).Dot(ExactVec(DirOf(ray))) < Exact(0.0);  // |dir| = 1
           double dist = 0.0;
           bool const fails = ray.GetDistToPt(p, dist) == Norv::ERR_FAIL;
           XYZ foot;
           bool const footFails = ray.GetPerpPt(p, foot) == Norv::ERR_FAIL;
           return Answer{behind, fails, footFails};
         };
       }},
      {"CRay::IfOverlap",
       [](SeededInputs& in, double s) -> Probe {
         CRay const ray(in.Point(s), in.UnitDirection());
         CVector const u = Across(in, DirOf(ray));
         double const t = in.Uniform(-1.0, 1.0) * s;
         return [ray, u, t](double h) {
           CLine const ln(Along(PtOf(ray), DirOf(ray), t, u, h * Tol()), DirOf(ray));
           bool const truth =
               Parallel(DirOf(ray), DirOf(ln)) && OnLine(PtOf(ray), DirOf(ray), PtOf(ln));
           bool const lib = Yes(ray.IfOverlap(ln));
           return Answer{truth, lib, lib};
         };
       }},
      {"CPlane::IsOn",
       [](SeededInputs& in, double s) -> Probe {
         CPlane const pl(in.Point(s), in.UnitDirection());
         CVector const n = NormOf(pl);
         CVector const e = Across(in, n);
         double const t = in.Uniform(-1.0, 1.0) * s;
         return [pl, n, e, t](double h) {
           XYZ const p = Along(PtOf(pl), e, t, n, h * Tol());
           XYZW const c = CoefOf(pl);
           bool const truth = Abs(exact::PlaneValue(c.m_X, c.m_Y, c.m_Z, c.m_W, p)) < Exact(Tol());
           bool const lib = Yes(pl.IsOn(p));
           return Answer{truth, lib, lib};
         };
       }},
      {"CPlane::IsParl(line) and GetInsctPt",
       [](SeededInputs& in, double s) -> Probe {
         CPlane const pl(in.Point(s), in.UnitDirection());
         CVector const e = Across(in, NormOf(pl));
         XYZ const b = in.Point(s);
         return [pl, e, b](double h) {
           CLine const ln(b, e + NormOf(pl) * (h * Tol()));
           bool const truth =
               AbsBelow(ExactVec(DirOf(ln)).Dot(ExactVec(NormOf(pl))), Exact(Tol()), true);
           XYZW const c = CoefOf(pl);
           bool const crossTruth = !AbsBelow(
               ExactVec(DirOf(ln)).Dot(ExactVec(CVector(c.m_X, c.m_Y, c.m_Z))), Exact(Tol()), true);
           XYZ pt;
           bool const crosses = pl.GetInsctPt(ln, pt) == Norv::ERR_OK;
           // The crossing is right when it matches its own exact answer.
           return Answer{truth, Yes(pl.IsParl(ln)), crosses == crossTruth ? truth : !truth};
         };
       }},
      {"CPlane::IsPerp(plane)",
       [](SeededInputs& in, double s) -> Probe {
         CPlane const a(in.Point(s), in.UnitDirection());
         CVector const e = Across(in, NormOf(a));
         XYZ const b = in.Point(s);
         return [a, e, b](double h) {
           CPlane const c(b, e + NormOf(a) * (h * Tol()));
           Exact const dot = ExactVec(NormOf(a)).Dot(ExactVec(NormOf(c)));
           return Answer{AbsBelow(dot, Exact(Tol()), true), Yes(a.IsPerp(c)), Yes(c.IsPerp(a))};
         };
       }},
      {"CPlane through three points, refusal",
       [](SeededInputs& in, double s) -> Probe {
         XYZ const p1 = in.Point(s);
         CVector const u = in.UnitDirection();
         CVector const w = Across(in, u);
         // Sides of about 10⁻³, so that p3 about dist off the line is far from collinear.
         double const len = 1e-3 * in.Uniform(0.5, 1.0);
         XYZ const p2 = Along(p1, u, len, u, 0.0);
         double const t = (in.Index(2) == 0 ? 1.0 : -1.0) * in.Uniform(0.2, 1.5) * len;
         return [p1, p2, u, w, t](double h) {
           XYZ const p3 = Along(p1, u, t, w, h * Tol());
           CPlane const pl(p1, p2, p3);
           CLine const ln(p1, p2);
           bool const horizontal = NormOf(pl).m_X == 0.0 && NormOf(pl).m_Y == 0.0 &&
                                   NormOf(pl).m_Z == 1.0 && PtOf(pl).m_X == p1.m_X;
           bool const collinear = p1.IfTriPtsColn(p2, p3) == Norv::ERR_YES;
           bool const truth = !collinear && OnLine(PtOf(ln), DirOf(ln), p3);
           return Answer{truth, horizontal && !collinear, horizontal && !collinear};
         };
       }},
      {"XYZ::IfTriPtsColn",
       [](SeededInputs& in, double s) -> Probe {
         XYZ const p0 = in.Point(s);
         CVector const u = in.UnitDirection();
         CVector const w = Across(in, u);
         double const l1 = s * in.Uniform(0.1, 1.0);
         double const l2 = s * in.Uniform(0.1, 1.0);
         return [p0, u, w, l1, l2](double h) {
           XYZ const p1 = Along(p0, u, l1, w, 0.0);
           XYZ const p2 = Along(p0, u, l2, w, h * Tol() * l2);
           // Collinear by the documented quantity: the unit copies of the sides, as rounded,
           // the same or opposite within dist per component.
           CVector const u1 = Unit(CVector(p0, p1));
           CVector const u2 = Unit(CVector(p0, p2));
           bool const truth = SameCoords(p0, p1, Tol()) || SameCoords(p0, p2, Tol()) ||
                              SameCoords(p1, p2, Tol()) || SameCoords(XYZ(u1), XYZ(u2), Tol()) ||
                              SameCoords(XYZ(u1 * -1.0), XYZ(u2), Tol());
           return Answer{truth, Yes(p0.IfTriPtsColn(p1, p2)), Yes(p0.IfTriPtsColn(p2, p1))};
         };
       }},
      {"CBox::IfIntWith",
       [](SeededInputs& in, double s) -> Probe {
         XYZ const lo = in.Point(s);
         XYZ const hi = lo + XYZ(in.Uniform(0.1, 1.0) * s, in.Uniform(0.1, 1.0) * s, 1.0);
         CBox const a(lo, hi);
         bool const alongX = in.Index(2) == 0;
         return [a, lo, hi, alongX](double h) {
           double const t = std::fmax(0.001, 1.1 * CMT::GetTol().GetLink());
           XYZ const lo2 =
               alongX ? XYZ(hi.m_X + h * t, lo.m_Y, lo.m_Z) : XYZ(lo.m_X, hi.m_Y + h * t, lo.m_Z);
           CBox const b(lo2, lo2 + XYZ(1.0, 1.0, 1.0));
           Exact const gap =
               alongX ? Exact(lo2.m_X) - Exact(hi.m_X) : Exact(lo2.m_Y) - Exact(hi.m_Y);
           bool const overlap = gap <= Exact(t);
           return Answer{overlap, Yes(a.IfIntWith(b)), Yes(b.IfIntWith(a))};
         };
       }},
      {"CBox::IsIn",
       [](SeededInputs& in, double s) -> Probe {
         XYZ const lo = in.Point(s);
         XYZ const hi = lo + XYZ(in.Uniform(0.1, 1.0) * s, in.Uniform(0.1, 1.0) * s, 1.0);
         CBox const outer(lo, hi);
         return [outer, lo, hi](double h) {
           // The inner box's minimum corner a little before the outer's: inside only when it
           // coincides with the outer's minimum corner (IsSame).
           XYZ const corner(lo.m_X - h * Tol(), lo.m_Y, lo.m_Z);
           CBox const inner(corner, XYZ(0.5 * (lo.m_X + hi.m_X), hi.m_Y, hi.m_Z));
           bool const truth = SameCoords(corner, lo, Tol()) || h <= 0.0;
           bool const lib = Yes(inner.IsIn(outer));
           return Answer{truth, lib, lib};
         };
       }},
      {"CMatrix::IsSame",
       [](SeededInputs& in, double s) -> Probe {
         XYZ const o = in.Point(s);
         double const f = in.Uniform(0.5, 2.0);
         double const values[4][4] = {
             {f, 0, 0, 0}, {0, f, 0, 0}, {0, 0, f, 0}, {o.m_X, o.m_Y, o.m_Z, 1}};
         CMatrix const m(values);
         int const row = in.Index(4);
         int const col = in.Index(3);
         return [m, row, col](double h) {
           double a[4][4];
           m.Get2DArray(a);
           double const before = a[row][col];
           a[row][col] += h * CMT::GetTol().GetMath();
           CMatrix const other(a);
           double b[4][4];
           other.Get2DArray(b);
           bool const truth =
               Abs(Exact(b[row][col]) - Exact(before)) <= Exact(CMT::GetTol().GetMath());
           return Answer{truth, Yes(m.IsSame(other)), Yes(other.IsSame(m))};
         };
       }},
  };
  return all;
}

struct Case {
  int decision;
  double scale;
};

void PrintTo(Case const& c, std::ostream* os) {
  *os << Decisions()[static_cast<std::size_t>(c.decision)].name << " at S = " << c.scale;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (int d = 0; d < static_cast<int>(Decisions().size()); ++d) {
    for (double const scale : {1.0, 1e2, 1e3, 1e4, 1e5}) cases.push_back({d, scale});
  }
  return cases;
}

class ExactDecisions : public ::testing::TestWithParam<Case> {};

TEST_P(ExactDecisions, AnswerAsTheExactQuantityOnEitherSideOfTheThreshold) {
  Case const c = GetParam();
  Decision const& decision = Decisions()[static_cast<std::size_t>(c.decision)];
  SeededInputs in(static_cast<std::uint32_t>(7919 * c.decision + std::log10(c.scale)));
  Tally tally;
  // From half the threshold: a third point on the line p1 p2 makes the points collinear.
  for (int i = 0; i < 60; ++i) Walk(decision.family(in, c.scale), 0.5, 2.0, tally);
  if (std::getenv("NORVMATH_ACCURACY_REPORT") != nullptr) {
    std::printf("%-40s S=%-6g %d/%d wrong, %d crossings\n", decision.name, c.scale, tally.wrong,
                tally.checked, tally.crossings);
  }
  EXPECT_EQ(tally.wrong, 0) << "of " << tally.checked;
  EXPECT_GT(tally.crossings, 0);
}

std::string CaseName(::testing::TestParamInfo<Case> const& param) {
  std::string name = Decisions()[static_cast<std::size_t>(param.param.decision)].name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name + "_S1e" + std::to_string(std::lround(std::log10(param.param.scale)));
}

INSTANTIATE_TEST_SUITE_P(Oracle, ExactDecisions, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace

namespace {

/// Inputs whose exact quantity is the threshold itself, by hand: the documented comparison
/// decides, strict or not.
TEST(ExactDecisions, AtTheThresholdItselfTheDocumentedComparisonDecides) {
  double const d = CMT::GetTol().GetDist();
  double const gap = std::fmax(0.001, 1.1 * CMT::GetTol().GetLink());
  // Points and vectors: a difference of exactly dist is not the same (strict).
  EXPECT_EQ(XYZ(0, 0, 0).IsSame(XYZ(0, 0, d)), Norv::ERR_OK);
  EXPECT_EQ(XYZ(0, 0, d).IsSame(XYZ(0, 0, 0)), Norv::ERR_OK);
  EXPECT_EQ(XYZ(0, 0, 0).IsSame(XYZ(0, 0, std::nextafter(d, 0.0))), Norv::ERR_YES);
  EXPECT_EQ(CVector(1, 0, 0).IsSame(CVector(1, d, 0)), Norv::ERR_OK);
  // 3 − 3·(1 − 2⁻⁵³)… differences whose rounding is dist but whose exact value is not.
  double const big = 1024.0;
  double const nearBig = big + d;  // big + d rounded: the exact difference is nearBig − big
  bool const below = Exact(nearBig) - Exact(big) < Exact(d);
  EXPECT_EQ(XYZ(big, 0, 0).IsSame(XYZ(nearBig, 0, 0)), below ? Norv::ERR_YES : Norv::ERR_OK);
  // A point at exactly dist from a line is on it, and its foot is the point.
  CLine const xAxis(XYZ(0, 0, 0), CVector(1, 0, 0));
  XYZ const at(5, 0, d);
  EXPECT_EQ(xAxis.IsOn(at), Norv::ERR_YES);
  XYZ foot;
  xAxis.GetPerpPt(at, foot);
  EXPECT_EQ(foot.m_Z, d);
  CRay const ray(XYZ(0, 0, 0), CVector(1, 0, 0));
  EXPECT_EQ(ray.IsOn(at), Norv::ERR_YES);
  EXPECT_EQ(ray.IsOn(XYZ(0, d, 0)), Norv::ERR_YES);  // within dist of the start
  EXPECT_EQ(ray.IfOverlap(CLine(XYZ(-7, d, 0), CVector(1, 0, 0))), Norv::ERR_YES);
  // A point at exactly dist from a plane is not on it (strict).
  CPlane const xy;
  EXPECT_EQ(xy.IsOn(XYZ(3, 4, d)), Norv::ERR_OK);
  EXPECT_EQ(xy.IsOn(XYZ(3, 4, std::nextafter(d, 0.0))), Norv::ERR_YES);
  // A cross product of length exactly dist is parallel; a dot product of exactly the
  // perpendicular threshold is perpendicular.
  EXPECT_EQ(CVector(1, 0, 0).IsParl(CVector(1, d, 0)), Norv::ERR_YES);
  EXPECT_EQ(CVector(1, d, 0).IsParl(CVector(1, 0, 0)), Norv::ERR_YES);
  double const perp = 1000.0 * d;
  EXPECT_EQ(CVector(1, 0, 0).IsPerp(CVector(perp, 1, 0)), Norv::ERR_YES);
  EXPECT_EQ(CVector(1, 0, 0).IsPerp(CVector(std::nextafter(perp, 1.0), 1, 0)), Norv::ERR_OK);
  // A line whose direction meets the plane's normal at a dot product of exactly dist is not
  // parallel to it (strict), and crosses it.
  CLine const steep(XYZ(0, 0, 1), CVector(1, 0, d));
  XYZ hit;
  bool const unitDir = DirOf(steep).m_Z == d;  // (1, 0, d) normalises to itself within rounding
  if (unitDir) {
    EXPECT_EQ(xy.IsParl(steep), Norv::ERR_OK);
    EXPECT_EQ(xy.GetInsctPt(steep, hit), Norv::ERR_OK);
  }
  // Boxes apart by exactly the overlap gap overlap.
  CBox const a(XYZ(0, 0, 0), XYZ(1, 1, 1));
  CBox const b(XYZ(1 + gap, 0, 0), XYZ(2 + gap, 1, 1));
  bool const exactGap = Exact(1 + gap) - Exact(1.0) <= Exact(gap);
  EXPECT_EQ(a.IfIntWith(b), exactGap ? Norv::ERR_YES : Norv::ERR_OK);
  EXPECT_EQ(b.IfIntWith(a), exactGap ? Norv::ERR_YES : Norv::ERR_OK);
  CBox const c(XYZ(0.5, 0, 0), XYZ(0.5, 1, 1));
  CBox const touching(XYZ(0.5 + gap, 0, 0), XYZ(2, 1, 1));
  EXPECT_EQ(c.IfIntWith(touching),
            Exact(0.5 + gap) - Exact(0.5) <= Exact(gap) ? Norv::ERR_YES : Norv::ERR_OK);
  // Matrices an element of exactly math apart are the same (inclusive).
  double const math = CMT::GetTol().GetMath();
  double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, math, 1}};
  EXPECT_EQ(CMatrix().IsSame(CMatrix(m)), Norv::ERR_YES);
  m[3][2] = std::nextafter(math, 1.0);
  EXPECT_EQ(CMatrix(m).IsSame(CMatrix()), Norv::ERR_OK);
}

TEST(ExactDecisions, AThinTrianglesPointsLieOnItsPlane) {
  // p3 at 1e-5 to 1e-2 rad from the line p1 p2, at model sizes 1 to 1e5: the plane through the
  // three points holds each of them within 16 ε·S, its value at each point taken exactly from the
  // stored coefficients (the plain cross product of the sides left p3 up to 1.9e4 ε·S off).
  SeededInputs in(1234u);
  double const eps = 2.220446049250313e-16;
  for (double const scale : {1.0, 1e2, 1e3, 1e4, 1e5}) {
    double worst = 0.0;
    for (int i = 0; i < 2000; ++i) {
      XYZ const p1 = in.Point(scale);
      CVector const u = in.UnitDirection();
      CVector const w = Across(in, u);
      double const len = scale * in.Uniform(0.1, 1.0);
      double const angle = std::pow(10.0, in.Uniform(-5.0, -2.0));
      XYZ const p2 = Along(p1, u, len, u, 0.0);
      double const t = len * in.Uniform(0.1, 1.0);
      XYZ const p3 = Along(p1, u, t, w, t * angle);
      CLine const side(p1, p2);
      if (p1.IfTriPtsColn(p2, p3) == Norv::ERR_YES || OnLine(PtOf(side), DirOf(side), p3)) {
        continue;  // the documented fallbacks: the XY plane, the horizontal plane
      }
      CPlane const pl(p1, p2, p3);
      XYZW const c = CoefOf(pl);
      for (XYZ const& p : {p1, p2, p3}) {
        double const off = Abs(exact::PlaneValue(c.m_X, c.m_Y, c.m_Z, c.m_W, p)).ToDouble();
        worst = std::fmax(worst, off / (eps * scale));
      }
    }
    EXPECT_LE(worst, 16.0) << "S = " << scale;
  }
}

}  // namespace
