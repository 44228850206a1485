#include <norvmath/CLine.h>

#include <cstddef>
#include <limits>

#include "Decisions.h"

// The array forms of the point queries of a line. Each row is read into a point and answered as
// the one-point operation answers it. On a plain line the one-point bodies are inlined (the
// distance and the foot by their qualified names, which a plain line's virtual slots hold), and
// the on-the-line decision runs its filter in the loop with the tolerance read once; on a ray or
// a host's subclass every row goes through the virtual slot, so an override answers for its rows.

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

XYZ Row(double const* pts, std::size_t i) {
  return XYZ(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
}

/// `query(p, out)` for every row, `out` starting as NaN (what a refusal leaves there); whether
/// some row failed.
template <class Query>
bool EachDist(double const* pts, double* dists, std::size_t count, Query const& query) {
  bool failed = false;
  for (std::size_t i = 0; i < count; ++i) {
    double dist = kNaN;
    failed |= query(Row(pts, i), dist) == Norv::ERR_FAIL;
    dists[i] = dist;
  }
  return failed;
}

/// The same for a point answer; each row is read whole before its answer is written, so `feet`
/// may be `pts`.
template <class Query>
bool EachFoot(double const* pts, double* feet, std::size_t count, Query const& query) {
  bool failed = false;
  for (std::size_t i = 0; i < count; ++i) {
    XYZ foot(kNaN, kNaN, kNaN);
    failed |= query(Row(pts, i), foot) == Norv::ERR_FAIL;
    feet[3 * i] = foot.m_X;
    feet[3 * i + 1] = foot.m_Y;
    feet[3 * i + 2] = foot.m_Z;
  }
  return failed;
}

Norv::ERR Code(bool failed) { return failed ? Norv::ERR_FAIL : Norv::ERR_OK; }

}  // namespace

Norv::ERR CLine::GetDistToPts(double const* pts, double* dists, std::size_t count) const {
  if (IsPlainLine()) {
    return Code(EachDist(pts, dists, count, [this](XYZ const& p, double& dist) {
      return CLine::GetDistToPt(p, dist);
    }));
  }
  return Code(EachDist(pts, dists, count,
                       [this](XYZ const& p, double& dist) { return GetDistToPt(p, dist); }));
}

Norv::ERR CLine::GetPerpPts(double const* pts, double* feet, std::size_t count) const {
  if (IsPlainLine()) {
    return Code(EachFoot(pts, feet, count,
                         [this](XYZ const& p, XYZ& foot) { return CLine::GetPerpPt(p, foot); }));
  }
  return Code(
      EachFoot(pts, feet, count, [this](XYZ const& p, XYZ& foot) { return GetPerpPt(p, foot); }));
}

void CLine::IsOnPts(double const* pts, bool* on, std::size_t count) const {
  if (!IsPlainLine()) {
    for (std::size_t i = 0; i < count; ++i) on[i] = IsOn(Row(pts, i)) == Norv::ERR_YES;
    return;
  }
  // `IsOnCarrier` row by row: the filter settles nearly every point, the exact path the rest.
  double const tol = norvmath_detail::DistTol();
  for (std::size_t i = 0; i < count; ++i) {
    XYZ const p = Row(pts, i);
    norvmath_detail::Verdict const v = norvmath_detail::LineDistFilter(m_Pt, m_Dir, p, tol);
    on[i] = v == norvmath_detail::Verdict::Open
                ? norvmath_detail::LineDistExact(m_Pt, m_Dir, p, tol)
                : v == norvmath_detail::Verdict::Yes;
  }
}
