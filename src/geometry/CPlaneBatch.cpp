#include <norvmath/CPlane.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "Cpu.h"
#include "Decisions.h"
#include "Lanes.h"

// The array forms of the point queries of a plane: the on-plane decision of `IsOn`, the
// projection of `XYZ::GetProjPt` built on it and the distance of `GetDistTo` built on that, each
// in the one-point operation's order of operations, with the tolerance and a² + b² + c² read once
// for the whole array.
//
// The decision and the distance run over blocks of rows in two passes. The first is branch-free
// (the decision's takes two or four rows at a time in vector registers): it writes the answer
// that holds for a row the filter settles (for the distance, a row surely off the plane whose foot
// and squares are finite, the common case) and notes whether any row of the block is not such a
// row. Only then does the second pass answer the whole block again row by row, as the one-point
// operation does (the exact path where the filter leaves a row open, NaN, overflow, a degenerate
// plane).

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
    // Rows i and i + 1 in the lanes of one pair: their answers on `on`, their settlement on
    // `settled`.
    auto const settlePair = [&](std::size_t k) {
      double const* const r = pts + 3 * k;
      Pair const ax = pa * lanes::Load(r[0], r[3]);
      Pair const by = pb * lanes::Load(r[1], r[4]);
      Pair const cz = pc * lanes::Load(r[2], r[5]);
      Pair const value = lanes::Abs(ax + by + cz + pd);
      Pair const bound = scale * (lanes::Abs(ax) + lanes::Abs(by) + lanes::Abs(cz) + absD) + floor;
      lanes::Mask const below = lanes::Greater(limit, value + bound);
      settled = settled & (below | lanes::Greater(value - bound, limit));
      int const bits = lanes::Bits(below);
      on[k] = (bits & 1) != 0;
      on[k + 1] = (bits & 2) != 0;
    };
    std::size_t i = begin;
    bool unsettled = false;
#if NORVMATH_HAS_AVX_KERNELS
    if (norvmath_detail::UseAvx()) unsettled = SettleOnAvx(pts, on, i, end);
#endif
    for (; i + 1 < end; i += 2) settlePair(i);
    unsettled |= lanes::Bits(settled) != 3;
    if (i < end) {
      norvmath_detail::PlaneValue const v(a, b, c, d, pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
      on[i] = v.IsSurelyBelow(tol);
      unsettled |= !(on[i] || v.IsSurelyAbove(tol));
    }
    return unsettled != 0;
  }

#if NORVMATH_HAS_AVX_KERNELS
  /// The pairs of `SettleOn` four rows at a time in the 256-bit registers of AVX, from row `i`
  /// while four rows remain; `i` ends at the first row left. The same operations in the same
  /// order in every lane (no fused multiply-add: AVX has none), so the same bits.
  NORVMATH_TARGET_AVX bool SettleOnAvx(double const* pts, bool* on, std::size_t& i,
                                       std::size_t end) const {
    __m256d const va = _mm256_set1_pd(a), vb = _mm256_set1_pd(b), vc = _mm256_set1_pd(c);
    __m256d const vd = _mm256_set1_pd(d);
    __m256d const sign = _mm256_set1_pd(-0.0);
    __m256d const absD = _mm256_andnot_pd(sign, vd);
    __m256d const scale = _mm256_set1_pd(16.0 * norvmath_detail::kU);
    __m256d const floor = _mm256_set1_pd(0x1p-1000);
    __m256d const limit = _mm256_set1_pd(tol);
    __m256d settled = _mm256_cmp_pd(limit, limit, _CMP_EQ_OQ);  // clear for a NaN tolerance
    for (; i + 3 < end; i += 4) {
      double const* const r = pts + 3 * i;
      // Rows i .. i + 3 as (x0 y0 | x2 y2), (z0 x1 | z2 x3), (y1 z1 | y3 z3), then by coordinate.
      __m256d const m0 =
          _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(r)), _mm_loadu_pd(r + 6), 1);
      __m256d const m1 =
          _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(r + 2)), _mm_loadu_pd(r + 8), 1);
      __m256d const m2 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(r + 4)),
                                              _mm_loadu_pd(r + 10), 1);
      __m256d const ax = _mm256_mul_pd(va, _mm256_shuffle_pd(m0, m1, 0b1010));
      __m256d const by = _mm256_mul_pd(vb, _mm256_shuffle_pd(m0, m2, 0b0101));
      __m256d const cz = _mm256_mul_pd(vc, _mm256_shuffle_pd(m1, m2, 0b1010));
      __m256d const value =
          _mm256_andnot_pd(sign, _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(ax, by), cz), vd));
      __m256d const sum = _mm256_add_pd(
          _mm256_add_pd(_mm256_add_pd(_mm256_andnot_pd(sign, ax), _mm256_andnot_pd(sign, by)),
                        _mm256_andnot_pd(sign, cz)),
          absD);
      __m256d const bound = _mm256_add_pd(_mm256_mul_pd(scale, sum), floor);
      __m256d const below = _mm256_cmp_pd(_mm256_add_pd(value, bound), limit, _CMP_LT_OQ);
      __m256d const above = _mm256_cmp_pd(_mm256_sub_pd(value, bound), limit, _CMP_GT_OQ);
      settled = _mm256_and_pd(settled, _mm256_or_pd(below, above));
      int const bits = _mm256_movemask_pd(below);
      for (int k = 0; k < 4; ++k) on[i + static_cast<std::size_t>(k)] = ((bits >> k) & 1) != 0;
    }
    return _mm256_movemask_pd(settled) != 0xf;
  }
#endif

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
      // Flags combined with `&`, not `&&`: no branch in the loop.
      unsigned const plain = static_cast<unsigned>(v.IsSurelyAbove(tol)) &
                             static_cast<unsigned>(norvmath_detail::AreFinite(fx, fy, fz)) &
                             static_cast<unsigned>(norvmath_detail::IsSquareSumFinite(sq));
      unsettled |= plain ^ 1u;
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
