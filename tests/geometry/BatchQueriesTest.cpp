// The array forms of the point queries of lines, rays and planes against the one-point
// operations they stand for: every row's answer must be the one-point answer bit for bit, over
// random rows at several model sizes, rows exactly at and one double either side of the
// tolerance, rows the decision filters leave to the exact path, and rows of NaN, infinities,
// huge and subnormal coordinates; with counts that leave a row over from the pairs and the
// blocks of the loops.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "../../src/geometry/Decisions.h"
#include "support/ScopedTol.h"
#include "support/SeededInputs.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

/// The same double: equal bits, or both NaN (a refusal leaves NaN, whatever its payload).
bool SameDouble(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  std::uint64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

/// Rows of interleaved x, y, z.
struct Rows {
  std::vector<double> xyz;
  void Add(XYZ const& p) { Add(p.m_X, p.m_Y, p.m_Z); }
  void Add(double x, double y, double z) {
    xyz.push_back(x);
    xyz.push_back(y);
    xyz.push_back(z);
  }
  std::size_t Count() const { return xyz.size() / 3; }
  XYZ Row(std::size_t i) const { return XYZ(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]); }
};

/// A unit vector perpendicular to `d`.
CVector Across(CVector const& d) {
  CVector n = d.Cross(std::fabs(d.m_X) < 0.9 ? CVector(1, 0, 0) : CVector(0, 1, 0));
  n.Unit();
  return n;
}

/// Points at distance tol·k from the point `at` along the unit `off`, for k just below, at and
/// just above 1: after rounding they lie within a few ulps of the tolerance, where the filters
/// leave the decision to the exact path.
void AddNearTolerance(Rows& rows, XYZ const& at, CVector const& off, double tol) {
  for (double k : {1.0 - 0x1p-45, 1.0 - 0x1p-52, 1.0, 1.0 + 0x1p-52, 1.0 + 0x1p-45}) {
    rows.Add(at + XYZ(off * (tol * k)));
    rows.Add(at + XYZ(off * (-tol * k)));
  }
}

/// Rows that no filter settles alone, or that take the guards: NaN, infinities, huge
/// coordinates whose squares overflow (and distances beyond the largest double), subnormals.
void AddSpecialRows(Rows& rows) {
  double const big = std::numeric_limits<double>::max();
  double const sub = std::numeric_limits<double>::denorm_min();
  double const specials[][3] = {
      {kNaN, 0, 0},     {0, kNaN, 1},      {1, 2, kNaN},  {kInf, 0, 0},       {0, -kInf, 0},
      {kInf, -kInf, 1}, {1e200, 1e200, 0}, {0, 0, 1e300}, {-big, big, big},   {big, 0, 0},
      {sub, 0, 0},      {0, sub, -sub},    {0, 0, 0},     {1e-300, 0, 1e-310}};
  for (auto const& s : specials) rows.Add(s[0], s[1], s[2]);
}

/// Random rows about `centre` at several model sizes.
void AddRandomRows(Rows& rows, XYZ const& centre, SeededInputs& in, int perScale) {
  for (double scale : {1e-6, 1.0, 1e3, 1e8}) {
    for (int i = 0; i < perScale; ++i) rows.Add(centre + in.Point(scale));
  }
}

/// The rows of every case for a line along `dir` through `base`: random, at the tolerance
/// across the line at several points along it, and the special rows.
Rows LineRows(XYZ const& base, CVector const& dir, SeededInputs& in) {
  Rows rows;
  AddRandomRows(rows, base, in, 150);
  double const tol = CMT::GetTol().GetDist();
  CVector unit(dir);
  unit.Unit();
  CVector const n = Across(unit);
  for (double s : {0.0, 0.75, -3.5, 1e3}) {
    AddNearTolerance(rows, base + XYZ(unit * s), n, tol);
    AddNearTolerance(rows, base + XYZ(unit * s), unit.Cross(n), tol);
  }
  AddSpecialRows(rows);
  return rows;
}

/// The array forms of a line and the one-point operations they stand for.
struct LineQueries {
  CLine const& ln;
  Norv::ERR Dists(double const* pts, double* out, std::size_t n) const {
    return ln.GetDistToPts(pts, out, n);
  }
  Norv::ERR Feet(double const* pts, double* out, std::size_t n) const {
    return ln.GetPerpPts(pts, out, n);
  }
  void On(double const* pts, bool* out, std::size_t n) const { ln.IsOnPts(pts, out, n); }
  Norv::ERR Dist(XYZ const& p, double& dist) const { return ln.GetDistToPt(p, dist); }
  Norv::ERR Foot(XYZ const& p, XYZ& foot) const { return ln.GetPerpPt(p, foot); }
  bool IsOn(XYZ const& p) const { return ln.IsOn(p) == Norv::ERR_YES; }
};

/// The same for a plane; its feet are the projections of `XYZ::GetProjPt`.
struct PlaneQueries {
  CPlane const& pl;
  Norv::ERR Dists(double const* pts, double* out, std::size_t n) const {
    return pl.GetDistToPts(pts, out, n);
  }
  Norv::ERR Feet(double const* pts, double* out, std::size_t n) const {
    return pl.GetProjPts(pts, out, n);
  }
  void On(double const* pts, bool* out, std::size_t n) const { pl.IsOnPts(pts, out, n); }
  Norv::ERR Dist(XYZ const& p, double& dist) const { return pl.GetDistTo(p, dist); }
  Norv::ERR Foot(XYZ const& p, XYZ& foot) const { return p.GetProjPt(pl, foot); }
  bool IsOn(XYZ const& p) const { return pl.IsOn(p) == Norv::ERR_YES; }
};

/// Each array form of `q` on the first `count` rows against the one-point operation: the same
/// doubles in every row (NaN where the one-point operation leaves its output untouched), a
/// failure reported exactly when some row fails, and nothing written past the rows.
template <class Queries>
void ExpectRowsAsOnePoint(Queries const& q, Rows const& rows, std::size_t count,
                          std::string const& what) {
  std::vector<double> dists(count, 7.0), feet(3 * count, 7.0);
  std::vector<char> onBytes(count + 1, 2);
  bool* const on = reinterpret_cast<bool*>(onBytes.data());
  Norv::ERR const distCode = q.Dists(rows.xyz.data(), dists.data(), count);
  Norv::ERR const footCode = q.Feet(rows.xyz.data(), feet.data(), count);
  q.On(rows.xyz.data(), on, count);
  bool distFailed = false, footFailed = false;
  for (std::size_t i = 0; i < count; ++i) {
    XYZ const p = rows.Row(i);
    double dist = kNaN;
    distFailed |= q.Dist(p, dist) == Norv::ERR_FAIL;
    XYZ foot(kNaN, kNaN, kNaN);
    footFailed |= q.Foot(p, foot) == Norv::ERR_FAIL;
    std::string const row = what + ", row " + std::to_string(i);
    EXPECT_TRUE(SameDouble(dists[i], dist)) << row << ": " << dists[i] << " vs " << dist;
    EXPECT_TRUE(SameDouble(feet[3 * i], foot.m_X) && SameDouble(feet[3 * i + 1], foot.m_Y) &&
                SameDouble(feet[3 * i + 2], foot.m_Z))
        << row;
    EXPECT_EQ(on[i], q.IsOn(p)) << row;
  }
  EXPECT_EQ(distCode == Norv::ERR_FAIL, distFailed) << what;
  EXPECT_EQ(footCode == Norv::ERR_FAIL, footFailed) << what;
  EXPECT_EQ(onBytes[count], 2) << what << ": a byte past the rows was written";
}

/// A line whose distance is its own (a host's subclass): the array forms must take it.
class OffsetLine : public CLine {
public:
  using CLine::CLine;
  Norv::ERR GetDistToPt(XYZ const& p, double& dist) const override {
    Norv::ERR const code = CLine::GetDistToPt(p, dist);
    if (code == Norv::ERR_OK) dist += 0.5;
    return code;
  }
};

TEST(LineArrayForms, EveryRowAnswersAsTheOnePointOperation) {
  SeededInputs in(26);
  struct Case {
    XYZ base;
    CVector dir;
    std::string name;
  };
  std::vector<Case> const cases = {
      {XYZ(0, 0, 0), CVector(1, 0, 0), "x axis"},
      {XYZ(1.5, -2.0, 3.25), CVector(1, 2, 0.5), "oblique"},
      {XYZ(1e6, -3e5, 2e4), CVector(-0.3, 0.1, 0.9), "far"},
      {XYZ(0.1, 0.2, 0.3), CVector(1e-7, 3e-8, -2e-7), "direction too short to normalise"}};
  for (double dist : {1e-6, 1e-10}) {
    ScopedTol const tol(dist);
    for (Case const& c : cases) {
      std::string const what = c.name + " at dist " + std::to_string(dist);
      Rows const rows = LineRows(c.base, c.dir, in);
      CLine const line(c.base, c.dir);
      CRay const ray(c.base, c.dir);
      OffsetLine const offset(c.base, c.dir);
      ExpectRowsAsOnePoint(LineQueries{line}, rows, rows.Count(), "line " + what);
      ExpectRowsAsOnePoint(LineQueries{ray}, rows, rows.Count(), "ray " + what);
      ExpectRowsAsOnePoint(LineQueries{offset}, rows, rows.Count(), "subclass " + what);
    }
  }
}

TEST(LineArrayForms, TheExactPathDecidesTheRowsAtTheTolerance) {
  // Across the X axis the distance is exactly |y|: at dist on, one double above off.
  double const tol = CMT::GetTol().GetDist();
  CLine const axis(XYZ(), CVector(1, 0, 0));
  Rows rows;
  rows.Add(5, tol, 0);
  rows.Add(5, 0, std::nextafter(tol, 1.0));
  rows.Add(-2, std::nextafter(tol, 0.0), 0);
  bool on[3] = {false, true, false};
  axis.IsOnPts(rows.xyz.data(), on, 3);
  EXPECT_TRUE(on[0]);
  EXPECT_FALSE(on[1]);
  EXPECT_TRUE(on[2]);

  // On an oblique line the rows within a few ulps of the tolerance reach the exact path.
  SeededInputs in(7);
  XYZ const base(1.5, -2.0, 3.25);
  CVector const dir(1, 2, 0.5);
  Rows near = LineRows(base, dir, in);
  unsigned long long const before = norvmath_detail::ExactDecisionCount();
  std::vector<char> answers(near.Count());
  CLine(base, dir).IsOnPts(near.xyz.data(), reinterpret_cast<bool*>(answers.data()), near.Count());
  EXPECT_GT(norvmath_detail::ExactDecisionCount(), before);
}

/// The rows of every case for the plane through `pt` with normal `norm`.
Rows PlaneRows(XYZ const& pt, CVector const& norm, SeededInputs& in) {
  Rows rows;
  AddRandomRows(rows, pt, in, 150);
  double const tol = CMT::GetTol().GetDist();
  CVector unit(norm);
  unit.Unit();
  CVector const along = Across(unit);
  for (double s : {0.0, 0.75, -3.5, 1e3}) {
    AddNearTolerance(rows, pt + XYZ(along * s), unit, tol);
    AddNearTolerance(rows, pt + XYZ(along.Cross(unit) * s), unit, tol);
  }
  AddSpecialRows(rows);
  return rows;
}

TEST(PlaneArrayForms, EveryRowAnswersAsTheOnePointOperation) {
  SeededInputs in(62);
  struct Case {
    CPlane plane;
    XYZ pt;
    CVector norm;
    std::string name;
  };
  for (double dist : {1e-6, 1e-10}) {
    ScopedTol const tol(dist);
    std::vector<Case> const cases = {
        {CPlane(XYZ(), CVector(0, 0, 1)), XYZ(), CVector(0, 0, 1), "xy"},
        {CPlane(XYZ(4, -1, 2), CVector(0.3, -0.2, 1)), XYZ(4, -1, 2), CVector(0.3, -0.2, 1),
         "oblique"},
        {CPlane(XYZ(-7e5, 2e6, 1e4), CVector(-1, 3, 2)), XYZ(-7e5, 2e6, 1e4), CVector(-1, 3, 2),
         "far"},
        // Coefficients (0, 0, 0, 0): every point lies on it.
        {CPlane(XYZ(1, 2, 3), CVector(0, 0, 0)), XYZ(1, 2, 3), CVector(0, 0, 1), "zero"},
        // Coefficients as given by the coefficient constructor: short ones that do not project.
        {CPlane(0.5 * dist, 0.0, 0.0, 1.0), XYZ(), CVector(1, 0, 0), "degenerate"}};
    for (Case const& c : cases) {
      Rows const rows = PlaneRows(c.pt, c.norm, in);
      std::string const what = c.name + " at dist " + std::to_string(dist);
      // All rows, an even count, and an odd count within one block of the loops.
      for (std::size_t count : {rows.Count(), std::size_t{300}, std::size_t{257}, std::size_t{3},
                                std::size_t{1}, std::size_t{0}}) {
        ExpectRowsAsOnePoint(PlaneQueries{c.plane}, rows, count,
                             what + ", " + std::to_string(count));
      }
    }
  }
}

TEST(PlaneArrayForms, TheRowsAtTheToleranceAndTheExactPath) {
  // From the plane z = 0 the value is exactly z: strictly below dist is on.
  double const tol = CMT::GetTol().GetDist();
  CPlane const xy(XYZ(), CVector(0, 0, 1));
  Rows rows;
  rows.Add(3, -4, tol);
  rows.Add(3, -4, std::nextafter(tol, 0.0));
  rows.Add(1e3, 2, -tol);
  bool on[3] = {true, false, true};
  xy.IsOnPts(rows.xyz.data(), on, 3);
  EXPECT_FALSE(on[0]);
  EXPECT_TRUE(on[1]);
  EXPECT_FALSE(on[2]);

  SeededInputs in(5);
  XYZ const pt(4, -1, 2);
  CVector const norm(0.3, -0.2, 1);
  Rows const near = PlaneRows(pt, norm, in);
  unsigned long long const before = norvmath_detail::ExactDecisionCount();
  std::vector<char> answers(near.Count());
  CPlane(pt, norm).IsOnPts(near.xyz.data(), reinterpret_cast<bool*>(answers.data()), near.Count());
  EXPECT_GT(norvmath_detail::ExactDecisionCount(), before);
}

TEST(ArrayForms, TheFeetMayBeWrittenOverTheRows) {
  SeededInputs in(3);
  CLine const ln(XYZ(1, 2, 3), CVector(0.2, -1, 0.4));
  CPlane const pl(XYZ(4, -1, 2), CVector(0.3, -0.2, 1));
  Rows rows;
  AddRandomRows(rows, XYZ(), in, 20);
  std::vector<double> lineFeet(rows.xyz), planeFeet(rows.xyz);
  ln.GetPerpPts(lineFeet.data(), lineFeet.data(), rows.Count());
  pl.GetProjPts(planeFeet.data(), planeFeet.data(), rows.Count());
  for (std::size_t i = 0; i < rows.Count(); ++i) {
    XYZ lineFoot, planeFoot;
    ln.GetPerpPt(rows.Row(i), lineFoot);
    rows.Row(i).GetProjPt(pl, planeFoot);
    EXPECT_TRUE(SameDouble(lineFeet[3 * i], lineFoot.m_X) &&
                SameDouble(lineFeet[3 * i + 2], lineFoot.m_Z));
    EXPECT_TRUE(SameDouble(planeFeet[3 * i + 1], planeFoot.m_Y) &&
                SameDouble(planeFeet[3 * i + 2], planeFoot.m_Z));
  }
}

}  // namespace
