#ifndef NORVMATH_SRC_GEOMETRY_DECISIONS_H
#define NORVMATH_SRC_GEOMETRY_DECISIONS_H

// The tolerance decisions of the geometry, each the exact answer of its comparison for the
// doubles the objects hold: the quantity is evaluated in doubles together with a proven bound
// on its rounding error, which settles nearly every input; the rest is decided in Decisions.cpp
// by exact arithmetic on expansions. Roots are never taken: a length is compared by its square.
//
// Notation of the proofs: u = 2⁻⁵³, the unit roundoff; fl(x) the double nearest to x. Every
// operation of doubles is fl of the exact one: fl(a ∘ b) = (a ∘ b)(1 + δ) with |δ| ≤ u, plus an
// absolute error of at most 2⁻¹⁰⁷⁵ where a product underflows (sums and differences that
// underflow are exact). Two facts carry the comparisons: rounding is monotonic, so for a double
// t, fl(x) < t proves x < t and fl(x) > t proves x > t; and each bound B below is at least twice
// what it bounds plus 2⁻¹⁰⁰⁰, so the rounding of B itself and the errors of the absolute values
// that feed it are covered. The exact path scales its inputs by powers of two (exactly) so that
// the largest of each is near 1; it is exact while no product of the expansions underflows, that
// is while every nonzero input lies within about 2⁻²⁰⁰ of the largest of its decision. Where no
// scaling is exact, and for NaN, the answer is that of the rounded quantity, NaN answering no.

#include <cmath>

#include <norvmath/CMT.h>
#include <norvmath/CVector.h>
#include <norvmath/Config.h>
#include <norvmath/XYZ.h>

namespace norvmath_detail {

/// The distance tolerance and the math tolerance of the process-wide set, read at every call.
inline double DistTol() { return CMT::GetTol().GetDist(); }
inline double MathTol() { return CMT::GetTol().GetMath(); }

/// How many decisions the exact path has settled in this process (for the benchmarks).
NORVMATH_EXPORT unsigned long long ExactDecisionCount();

/// u, the unit roundoff of doubles.
constexpr double kU = 0x1p-53;

/// A filter's verdict: settled yes, settled no, or left to the exact path.
enum class Verdict { Yes, No, Open };

/// Whether `value ≤ threshold` (of two doubles with an error of at most `bound` between them and
/// the exact quantities) is settled; NaN and out-of-range bounds are settled on the doubles.
inline Verdict Settle(double value, double threshold, double bound) {
  if (value + bound < threshold) return Verdict::Yes;
  if (value - bound > threshold) return Verdict::No;
  if (!(value == value) || !(threshold == threshold) || !(bound <= 0x1p900)) {
    return value <= threshold ? Verdict::Yes : Verdict::No;
  }
  return Verdict::Open;
}

/// The rounded cross form of a squared line distance and its error bound (see `LineDistAtMost`):
/// v × d for the rounded v, with the error factor `e` per mᵢ (3.1u for a rounded v, 2.01u for an
/// exact one, generously 4u and 3u).
struct CrossFilter {
  CrossFilter(double vx, double vy, double vz, CVector const& d, double tol, double e) {
    double const p[6] = {vy * d.m_Z, vz * d.m_Y, vz * d.m_X, vx * d.m_Z, vx * d.m_Y, vy * d.m_X};
    double const c[3] = {p[0] - p[1], p[2] - p[3], p[4] - p[5]};
    double k = 0.0;
    double m2 = 0.0;
    for (int i = 0; i < 3; ++i) {
      double const m = std::fabs(p[2 * i]) + std::fabs(p[2 * i + 1]);
      k += m * std::fabs(c[i]);
      m2 += m * m;
    }
    sq = c[0] * c[0] + c[1] * c[1] + c[2] * c[2];
    threshold = (tol * tol) * (d.m_X * d.m_X + d.m_Y * d.m_Y + d.m_Z * d.m_Z);
    bound = 2.0 * e * k + 4.0 * e * e * m2 + 8.0 * kU * (sq + threshold) + 0x1p-1000;
  }
  double sq;
  double threshold;
  double bound;
};

// --- Differences of two doubles --------------------------------------------------------------
// d = fl(a − b) is correctly rounded, so it settles every comparison with a double t but
// d == t; there the rounding error e = (a − b) − d, computed exactly by two-sum, tells on which
// side of t the exact difference lies. An infinite d is a difference beyond every finite t.

/// The exact rounding error of d = fl(a − b) (Knuth's two-sum).
inline double DifferenceError(double a, double b, double d) {
  double const bv = a - d;
  double const av = d + bv;
  return (a - av) + (bv - b);
}

/// |a − b| < tol exactly.
inline bool DiffBelow(double a, double b, double tol) {
  double const d = a - b;
  double const ad = std::fabs(d);
  if (ad != tol) return ad < tol;
  double const e = DifferenceError(a, b, d);
  return d > 0.0 ? e < 0.0 : e > 0.0;
}

/// |a − b| ≤ tol exactly.
inline bool DiffAtMost(double a, double b, double tol) {
  double const d = a - b;
  double const ad = std::fabs(d);
  if (ad != tol) return ad < tol;
  double const e = DifferenceError(a, b, d);
  return d > 0.0 ? e <= 0.0 : e >= 0.0;
}

/// a − b > t exactly.
inline bool DiffAbove(double a, double b, double t) {
  double const d = a - b;
  if (d != t) return d > t;
  return DifferenceError(a, b, d) > 0.0;
}

/// Every coordinate of p and q differs by less than tol (`XYZ::IsSame`, `CVector::IsSame`).
inline bool CoordsBelow(double px, double py, double pz, double qx, double qy, double qz,
                        double tol) {
  return DiffBelow(px, qx, tol) && DiffBelow(py, qy, tol) && DiffBelow(pz, qz, tol);
}

// --- Polynomials of the coordinates ----------------------------------------------------------
// Each pair below is the filter (inline where a hot path calls it) and the exact decision it
// falls back to.

/// |a · b| ≤ t (or < t when `strict`) for the exact dot product and the double t ≥ 0.
/// Filter: d = fl(fl(fl(a₁b₁) + fl(a₂b₂)) + fl(a₃b₃)) errs by at most γ₃·Σ|aᵢbᵢ| ≤ 3.01u·Σ|aᵢbᵢ|
/// (plus 3·2⁻¹⁰⁷⁵), and Σ|aᵢbᵢ| ≤ (1 + 4u)·M for M = fl(Σ|fl(aᵢbᵢ)|); so B = 8u·M + 2⁻¹⁰⁰⁰
/// bounds the error, |d| + B < t proves |a·b| < t and |d| − B > t proves |a·b| > t.
bool DotAbsExact(CVector const& a, CVector const& b, double t, bool strict);
inline bool DotAbsAtMost(CVector const& a, CVector const& b, double t, bool strict = false) {
  double const p1 = a.m_X * b.m_X;
  double const p2 = a.m_Y * b.m_Y;
  double const p3 = a.m_Z * b.m_Z;
  double const d = std::fabs(p1 + p2 + p3);
  double const bound =
      0x1p-50 * (std::fabs(p1) + std::fabs(p2) + std::fabs(p3)) + 0x1p-1000;  // 8u·M
  if (d + bound < t) return true;
  if (d - bound > t) return false;
  if (!(d == d) || !(bound <= 0x1p900)) return strict ? d < t : d <= t;  // NaN, out of range
  return DotAbsExact(a, b, t, strict);
}

/// |a × b| ≤ tol for the exact cross product: |a × b|² ≤ tol². The filter's bound is that of
/// `LineDistAtMost` with v = a and d = b, the differences v exact (so 2.01u in place of 3.02u).
bool CrossAtMost(CVector const& a, CVector const& b, double tol);

/// The distance from p to the line through `base` along `dir` (of any length, 0 included) is at
/// most tol: |v × dir|² ≤ tol²·|dir|² with v = p − base exact (|v|² ≤ tol² for dir = 0).
/// Filter: with v' = fl(p − base) (|v' − v| ≤ u|v'| per component), cᵢ the rounded components of
/// v' × dir and mᵢ the rounded sums of the absolute values of their two products, |cᵢ − Cᵢ| ≤
/// eᵢ = 3.1u·mᵢ for the exact Cᵢ. Then |cᵢ² − Cᵢ²| ≤ eᵢ(2|cᵢ| + eᵢ), and S = fl(Σcᵢ²) errs by at
/// most 3.1u·S more; the threshold t2 = fl(fl(tol²)·fl(|dir|²)) is within 5.1u·t2 of tol²·|dir|².
/// B = 8u·Σmᵢ|cᵢ| + 16u²·Σmᵢ² + 8u·(S + t2) + 2⁻¹⁰⁰⁰ bounds both; S + B < t2 proves the point
/// on, S − B > t2 proves it off. Near the line the bound is about 6u·|v|·D, so only distances
/// within a few ulps of |v| of tol take the exact path.
bool LineDistAtMost(XYZ const& base, CVector const& dir, XYZ const& p, double tol);
/// The filter of `LineDistAtMost` alone, inline for the loops over many points; a direction of
/// length 0 is left open.
inline Verdict LineDistFilter(XYZ const& base, CVector const& dir, XYZ const& p, double tol) {
  CrossFilter const f(p.m_X - base.m_X, p.m_Y - base.m_Y, p.m_Z - base.m_Z, dir, tol, 4.0 * kU);
  if (dir.m_X == 0.0 && dir.m_Y == 0.0 && dir.m_Z == 0.0) return Verdict::Open;
  return Settle(f.sq, f.threshold, f.bound);
}
/// The answer of `LineDistAtMost` where its filter leaves the point open.
bool LineDistExact(XYZ const& base, CVector const& dir, XYZ const& p, double tol);

// The foot of the perpendicular (`CLine::GetPerpPt`, `CLine::IsSurelyOff`) decides from the
// quantities of the foot itself. With a direction d whose rounded square dd is within 2⁻³⁰ of 1
// (so x = |d|² is within 2⁻³⁰ + 3.01u of 1), v' = fl(p − base), W = fl(v'·v'), s = fl(v'·d),
// t = fl(s·fl(2 − dd)), B = fl(t·s) and q = fl(fl(W − B) − W·2⁻⁴⁸) (2⁻⁴⁸ = 32u, the product
// exact), and D' the distance of v' from the line, D'² = |v'|² − a²/x with a = v'·d exact:
// - fl(2 − dd) = (1/x)(1 + ρ) with |ρ| ≤ 4.02u: 1/dd within γ₃ of 1/x, 2 − dd = (1/dd)(1 −
//   (1 − dd)²) within 2⁻⁶⁰, one rounding (the subtraction is exact only for dd ≥ 1);
// - |s − a| ≤ 3.01u·|v'|·|d|, so |s² − a²| ≤ 6.03u·|v'|²·x, and B = (s²/x)(1 + ρ') with
//   |ρ'| ≤ 6.03u (ρ and two roundings): B is within 12.1u·|v'|² of a²/x;
// - W is within 3.01u·|v'|² of |v'|² (γ₃);
// so q > 0 gives W − B ≥ q(1 − 2u) + 32u(1 − u)·W, and D'² ≥ q(1 − 2u) + 16u·|v'|². With
// q > c = max(fl(4·fl(tol²)), 2⁻⁹⁹⁸) (c ≥ 3.99·tol²; the absolute errors of underflow, a few
// 2⁻¹⁰⁷⁵, are far inside 2⁻⁹⁹⁸ and inside u·|v'|² where a product of size |v'| underflows):
// D'² > 0.99·c + 14u·|v'|². The second term gives D' > 2⁻²⁵·|v'|, so the exact distance
// D ≥ D' − 1.01u·|v'| ≥ D'(1 − 2⁻²⁷) (v' within u|v'| of v moves the distance by at most
// that); the first gives D' > 1.98·tol, so D > tol. An infinite W makes q NaN (∞ − ∞) and an
// infinite B makes it −∞, so a yes has W finite, |v'| < 2⁵¹², |t| < 2⁵¹³, and the foot
// base + t·d is finite. NaN answers no.
// The points it leaves open are decided by `LineDistAtMost`.

/// |a·x + b·y + c·z + d| < tol for the exact value. Filter: the rounded value e errs by at most
/// γ₄·(|a·x| + |b·y| + |c·z| + |d|) ≤ 4.01u·M, M rounded from the absolute values within 5u;
/// B = 16u·M + 2⁻¹⁰⁰⁰.
bool PlaneValueBelow(double a, double b, double c, double d, XYZ const& p, double tol);
/// The rounded value a·x + b·y + c·z + d of `PlaneValueBelow` (summed in that order) and the
/// bound B of its filter; `IsSurelyBelow` and `IsSurelyAbove` are the filter's settled answers,
/// branch-free for the loops over many points (NaN is neither).
struct PlaneValue {
  PlaneValue(double a, double b, double c, double d, XYZ const& p)
      : PlaneValue(a, b, c, d, p.m_X, p.m_Y, p.m_Z) {}
  PlaneValue(double a, double b, double c, double d, double x, double y, double z) {
    double const pa = a * x;
    double const pb = b * y;
    double const pc = c * z;
    value = pa + pb + pc + d;
    bound = 16.0 * kU * (std::fabs(pa) + std::fabs(pb) + std::fabs(pc) + std::fabs(d)) + 0x1p-1000;
  }
  bool IsSurelyBelow(double tol) const { return std::fabs(value) + bound < tol; }
  bool IsSurelyAbove(double tol) const { return std::fabs(value) - bound > tol; }
  double value;
  double bound;
};
/// The filter of `PlaneValueBelow` alone, inline for the loops over many points.
inline Verdict PlaneValueFilter(double a, double b, double c, double d, XYZ const& p, double tol) {
  PlaneValue const v(a, b, c, d, p);
  if (v.IsSurelyBelow(tol)) return Verdict::Yes;
  if (v.IsSurelyAbove(tol)) return Verdict::No;
  double const value = std::fabs(v.value);
  if (!(value == value) || !(v.bound <= 0x1p900)) return value < tol ? Verdict::Yes : Verdict::No;
  return Verdict::Open;
}
/// The answer of `PlaneValueBelow` where its filter leaves the point open.
bool PlaneValueExact(double a, double b, double c, double d, XYZ const& p, double tol);

/// Two lines that are not parallel lie in one plane: the distance |w · n| / |n| of the second
/// base point from the plane through the first line with normal n = d1 × d2 (w = b2 − b1, both
/// exact) is at most tol, |w · n|² ≤ tol²·|n|². Filter: with w' and n' rounded, q = fl(w'·n')
/// errs by at most 8u·Σ|w'ᵢ|·mᵢ (mᵢ as in `LineDistAtMost` for d1 × d2, |n'ᵢ − nᵢ| ≤ 2.01u·mᵢ,
/// |w'ᵢ − wᵢ| ≤ u|w'ᵢ|, and γ₃ for the sum), and fl(|n'|²) errs by the bound of `CrossAtMost`;
/// the squares are compared on the intervals these bounds give, widened by 16u.
bool SkewDistAtMost(XYZ const& b1, CVector const& d1, XYZ const& b2, CVector const& d2, double tol);

/// The sign of (to − from) · d, the difference exact: −1, 0 or 1. Filter: the rounded dot product
/// errs by at most 5u·Σ|v'ᵢdᵢ| (γ₃ and the rounding of v'), B = 16u·M + 2⁻¹⁰⁰⁰.
int DotSignFrom(XYZ const& from, XYZ const& to, CVector const& d);

/// |to − from|² ≤ tol², the difference exact (a point within tol of another, by distance).
/// Filter: S = fl(Σ v'ᵢ²) is within 6u·S of the exact square (v' within u of v, γ₃ for the sum).
bool DistAtMost(XYZ const& from, XYZ const& to, double tol);
/// |v|² ≥ tol² for the exact square, the same filter.
bool LengthAtLeast(CVector const& v, double tol);

/// A point on the ray from `start` along `dir` by the ray's own distance: within tol of the
/// start (`DistAtMost`); not behind the start (a direction of length at least tol and a negative
/// `DotSignFrom` put it behind, where its distance is that from the start, above tol); and within
/// tol of the carrier line (`LineDistAtMost`).
bool RayDistAtMost(XYZ const& start, CVector const& dir, XYZ const& p, double tol);

/// Whether p lies behind the start of that ray: |dir| ≥ tol and (p − start) · dir < 0.
bool IsBehindStart(XYZ const& start, CVector const& dir, XYZ const& p, double tol);

}  // namespace norvmath_detail

#endif
