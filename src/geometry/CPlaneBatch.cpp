#include <norvmath/CPlane.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Decisions.h"
#include "Lanes.h"

// The array forms of the point queries of a plane: the on-plane decision of `IsOn`, the
// projection of `XYZ::GetProjPt` built on it and the distance of `GetDistTo` built on that, each
// in the one-point operation's order of operations, with the tolerance and a² + b² + c² read once
// for the whole array.
//
// The decision and the distance run over blocks of rows in two passes. The first is branch-free
// (the compiler keeps pairs of rows in vector registers): it writes the answer that holds for a
// row the filter settles (for the distance, a row surely off the plane whose foot and squares
// are finite, the common case) and notes whether any row of the block is not such a row. Only
// then does the second pass answer the whole block again row by row, as the one-point operation
// does (the exact path where the filter leaves a row open, NaN, overflow, a degenerate plane).

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
/// Rows per block: the block's rows stay in the first level of the cache for a second pass.
constexpr std::size_t kBlock = 256;

XYZ Row(double const* pts, std::size_t i) {
  return XYZ(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
}

/// The coefficients of a plane and the tolerance, as the one-point queries read them.
struct PlaneRows {
  double a, b, c, d;
  double tol;
  double normSq;

  PlaneRows(double a_, double b_, double c_, double d_)
      : a(a_),
        b(b_),
        c(c_),
        d(d_),
        tol(norvmath_detail::DistTol()),
        normSq(a * a + b * b + c * c) {}

  /// `CPlane::IsOn`.
  bool IsOn(XYZ const& p) const {
    using norvmath_detail::Verdict;
    Verdict const v = norvmath_detail::PlaneValueFilter(a, b, c, d, p, tol);
    if (v == Verdict::Open) return norvmath_detail::PlaneValueExact(a, b, c, d, p, tol);
    return v == Verdict::Yes;
  }

  /// Whether a point off the plane projects at all: a² + b² + c² > dist (NaN answers no).
  bool Projects() const { return normSq > tol; }

  /// `XYZ::GetProjPt`: `p` itself on the plane, else p − ((a, b, c)·p + d) / (a² + b² + c²) ×
  /// (a, b, c) when that is a finite point and a² + b² + c² > dist; false, `foot` untouched,
  /// otherwise.
  bool Project(XYZ const& p, XYZ& foot) const {
    if (IsOn(p)) {
      foot = p;
      return true;
    }
    if (!Projects()) return false;
    double const t = -(a * p.m_X + b * p.m_Y + c * p.m_Z + d) / normSq;
    double const x = p.m_X + t * a;
    double const y = p.m_Y + t * b;
    double const z = p.m_Z + t * c;
    if (!norvmath_detail::AreFinite(x, y, z)) return false;
    foot.m_X = x;
    foot.m_Y = y;
    foot.m_Z = z;
    return true;
  }

  /// `CPlane::GetDistTo`: the distance from `p` to its projection, NaN where it fails.
  double DistTo(XYZ const& p) const {
    XYZ foot;
    double dist = kNaN;
    if (Project(p, foot)) p.GetDistToPt(foot, dist);
    return dist;
  }

  /// The first pass of `IsOnPts` on rows [begin, end): the rows the filter settles on the plane
  /// are true, the others false; whether some row was left unsettled. Two rows at a time, the
  /// arithmetic of `PlaneValue` lane by lane (the same operations in the same order).
  bool SettleOn(double const* pts, bool* on, std::size_t begin, std::size_t end) const {
    using lanes::Pair;
    Pair const pa = lanes::Both(a), pb = lanes::Both(b), pc = lanes::Both(c), pd = lanes::Both(d);
    Pair const absD = lanes::Abs(pd);
    Pair const scale = lanes::Both(16.0 * norvmath_detail::kU);
    Pair const floor = lanes::Both(0x1p-1000);
    Pair const limit = lanes::Both(tol);
    lanes::Mask settled = lanes::Equal(limit, limit);  // all set (clear for a NaN tolerance)
    std::size_t i = begin;
    for (; i + 1 < end; i += 2) {
      double const* const r = pts + 3 * i;
      Pair const ax = pa * lanes::Load(r[0], r[3]);
      Pair const by = pb * lanes::Load(r[1], r[4]);
      Pair const cz = pc * lanes::Load(r[2], r[5]);
      Pair const value = lanes::Abs(ax + by + cz + pd);
      Pair const bound = scale * (lanes::Abs(ax) + lanes::Abs(by) + lanes::Abs(cz) + absD) + floor;
      lanes::Mask const below = lanes::Greater(limit, value + bound);
      settled = settled & (below | lanes::Greater(value - bound, limit));
      // Both answers in one store: bit 0 of the mask into the first byte, bit 1 into the second.
      auto const bits = static_cast<unsigned>(lanes::Bits(below));
      auto const pair = static_cast<std::uint16_t>((bits & 1u) | ((bits & 2u) << 7));
      std::memcpy(on + i, &pair, sizeof pair);
    }
    bool unsettled = lanes::Bits(settled) != 3;
    if (i < end) {
      norvmath_detail::PlaneValue const v(a, b, c, d, pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
      on[i] = v.IsSurelyBelow(tol);
      unsettled |= !(on[i] || v.IsSurelyAbove(tol));
    }
    return unsettled != 0;
  }

  /// The first pass of `GetDistToPts` on rows [begin, end), for a plane that `Projects`: the
  /// distance of every row as that of a point surely off the plane whose foot and squares are
  /// finite; whether some row is not such a point.
  bool OffDists(double const* pts, double* dists, std::size_t begin, std::size_t end) const {
    unsigned unsettled = 0;
    for (std::size_t i = begin; i < end; ++i) {
      double const x = pts[3 * i], y = pts[3 * i + 1], z = pts[3 * i + 2];
      norvmath_detail::PlaneValue const v(a, b, c, d, x, y, z);
      // v.value is a·x + b·y + c·z + d summed as the projection sums it.
      double const t = -v.value / normSq;
      double const fx = x + t * a;
      double const fy = y + t * b;
      double const fz = z + t * c;
      double const dx = x - fx;
      double const dy = y - fy;
      double const dz = z - fz;
      double const sq = dx * dx + dy * dy + dz * dz;
      dists[i] = std::sqrt(sq);
      // `&`, not `&&`: no branch in the loop.
      bool const plain = v.IsSurelyAbove(tol) & norvmath_detail::AreFinite(fx, fy, fz) &
                         norvmath_detail::IsSquareSumFinite(sq);
      unsettled |= static_cast<unsigned>(!plain);
    }
    return unsettled != 0;
  }
};

}  // namespace

void CPlane::IsOnPts(double const* pts, bool* on, std::size_t count) const {
  PlaneRows const rows(m_A, m_B, m_C, m_D);
  for (std::size_t begin = 0; begin < count; begin += kBlock) {
    std::size_t const end = std::min(count, begin + kBlock);
    if (!rows.SettleOn(pts, on, begin, end)) continue;
    for (std::size_t i = begin; i < end; ++i) on[i] = rows.IsOn(Row(pts, i));
  }
}

Norv::ERR CPlane::GetProjPts(double const* pts, double* feet, std::size_t count) const {
  PlaneRows const rows(m_A, m_B, m_C, m_D);
  bool failed = false;
  for (std::size_t i = 0; i < count; ++i) {
    XYZ foot(kNaN, kNaN, kNaN);
    failed |= !rows.Project(Row(pts, i), foot);  // the row is read whole: `feet` may be `pts`
    feet[3 * i] = foot.m_X;
    feet[3 * i + 1] = foot.m_Y;
    feet[3 * i + 2] = foot.m_Z;
  }
  return failed ? Norv::ERR_FAIL : Norv::ERR_OK;
}

Norv::ERR CPlane::GetDistToPts(double const* pts, double* dists, std::size_t count) const {
  PlaneRows const rows(m_A, m_B, m_C, m_D);
  bool failed = false;
  for (std::size_t begin = 0; begin < count; begin += kBlock) {
    std::size_t const end = std::min(count, begin + kBlock);
    if (rows.Projects() && !rows.OffDists(pts, dists, begin, end)) continue;
    for (std::size_t i = begin; i < end; ++i) {
      dists[i] = rows.DistTo(Row(pts, i));
      failed |= std::isnan(dists[i]);
    }
  }
  return failed ? Norv::ERR_FAIL : Norv::ERR_OK;
}
