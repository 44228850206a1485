#include "Decisions.h"

#include <atomic>
#include <cmath>

#include "Expansion.h"

namespace norvmath_detail {

namespace {

std::atomic<unsigned long long> g_exactDecisions{0};

void CountExact() { g_exactDecisions.fetch_add(1, std::memory_order_relaxed); }

/// The answer of an exact comparison whose sign is `sign` of quantity − threshold: ≤ 0 (or < 0
/// when `strict`); an inexact expansion answers with the doubles' comparison `fallback`.
bool AtMost(Expansion const& diff, bool strict, bool fallback) {
  if (!diff.IsExact()) return fallback;
  int const s = diff.Sign();
  return strict ? s < 0 : s <= 0;
}

// Every exact decision below compares homogeneous polynomials, so it may scale its inputs by
// powers of two first (exactly, as long as the doubles stay normal): the largest magnitudes are
// brought near 1, where no product of the expansions underflows or overflows.

/// The k with 2^k·m in [1, 2) for a finite m > 0; 0 otherwise.
int UnitExponent(double m) { return m > 0.0 && std::isfinite(m) ? -std::ilogb(m) : 0; }

double MaxAbs(double a, double b, double c) {
  return std::fmax(std::fabs(a), std::fmax(std::fabs(b), std::fabs(c)));
}

/// 2^k·x, and whether that is exact (finite, and normal or zero).
struct Scaled {
  Scaled(double x, int k) : v(std::ldexp(x, k)) {}
  bool Exact() const { return v == 0.0 || (std::fabs(v) >= 0x1p-1022 && std::isfinite(v)); }
  double v;
};

/// The vector 2^k·v, with `exact` cleared when a component does not scale exactly.
CVector ScaledVec(CVector const& v, int k, bool& exact) {
  Scaled const x(v.m_X, k);
  Scaled const y(v.m_Y, k);
  Scaled const z(v.m_Z, k);
  exact = exact && x.Exact() && y.Exact() && z.Exact();
  return CVector(x.v, y.v, z.v);
}

/// Two vectors each scaled to a largest component near 1, and the threshold t of a product of
/// one with the other (dot or cross) scaled alike; `exact` when every scaling was exact.
struct ScaledPair {
  ScaledPair(CVector const& va, CVector const& vb, double threshold) {
    int const ka = UnitExponent(MaxAbs(va.m_X, va.m_Y, va.m_Z));
    int const kb = UnitExponent(MaxAbs(vb.m_X, vb.m_Y, vb.m_Z));
    a = ScaledVec(va, ka, exact);
    b = ScaledVec(vb, kb, exact);
    Scaled const st(threshold, ka + kb);
    t = st.v;
    exact = exact && st.Exact();
  }
  bool exact = true;
  CVector a, b;
  double t = 0.0;
};

/// The exact components of to − from, times 2^k.
struct ExactDiff {
  ExactDiff(XYZ const& from, XYZ const& to, int k = 0)
      : x(Expansion::Difference(to.m_X, from.m_X).Ldexp(k)),
        y(Expansion::Difference(to.m_Y, from.m_Y).Ldexp(k)),
        z(Expansion::Difference(to.m_Z, from.m_Z).Ldexp(k)) {}
  /// The exponent that brings the largest component of the rounded difference, or `floor`,
  /// near 1.
  static int Exponent(XYZ const& from, XYZ const& to, double floor) {
    return UnitExponent(std::fmax(MaxAbs(to.m_X - from.m_X, to.m_Y - from.m_Y, to.m_Z - from.m_Z),
                                  std::fabs(floor)));
  }
  Expansion x, y, z;
};

/// The components of a × b exactly, for exact a and the double b.
struct ExactCross {
  ExactCross(Expansion const& ax, Expansion const& ay, Expansion const& az, CVector const& b)
      : x(ay * b.m_Z - az * b.m_Y), y(az * b.m_X - ax * b.m_Z), z(ax * b.m_Y - ay * b.m_X) {}
  Expansion x, y, z;
  Expansion NormSq() const { return x * x + y * y + z * z; }
};

Expansion ExactSq(double a) { return Expansion::Product(a, a); }

Expansion ExactNormSq(CVector const& v) { return ExactSq(v.m_X) + ExactSq(v.m_Y) + ExactSq(v.m_Z); }

}  // namespace

unsigned long long ExactDecisionCount() { return g_exactDecisions.load(std::memory_order_relaxed); }

bool DotAbsExact(CVector const& a, CVector const& b, double t, bool strict) {
  CountExact();
  double const rounded = std::fabs(a.Dot(b));
  bool const fallback = strict ? rounded < t : rounded <= t;
  ScaledPair const s(a, b, t);
  if (!s.exact) return fallback;
  Expansion const dot = Expansion::Product(s.a.m_X, s.b.m_X) +
                        Expansion::Product(s.a.m_Y, s.b.m_Y) + Expansion::Product(s.a.m_Z, s.b.m_Z);
  Expansion const threshold(s.t);
  // |x| ≤ t ⇔ x − t ≤ 0 and −x − t ≤ 0.
  return AtMost(dot - threshold, strict, fallback) && AtMost(-dot - threshold, strict, fallback);
}

bool CrossAtMost(CVector const& a, CVector const& b, double tol) {
  CrossFilter const f(a.m_X, a.m_Y, a.m_Z, b, tol, 3.0 * kU);
  // The threshold is tol² alone: b enters the cross product, not the threshold.
  double const threshold = tol * tol;
  Verdict const v = Settle(f.sq, threshold, f.bound + 8.0 * kU * threshold);
  if (v != Verdict::Open) return v == Verdict::Yes;
  CountExact();
  bool const fallback = f.sq <= threshold;
  ScaledPair const s(a, b, tol);
  if (!s.exact) return fallback;
  ExactCross const n(Expansion(s.a.m_X), Expansion(s.a.m_Y), Expansion(s.a.m_Z), s.b);
  return AtMost(n.NormSq() - ExactSq(s.t), false, fallback);
}

bool LineDistAtMost(XYZ const& base, CVector const& dir, XYZ const& p, double tol) {
  Verdict const v = LineDistFilter(base, dir, p, tol);
  if (v != Verdict::Open) return v == Verdict::Yes;
  return LineDistExact(base, dir, p, tol);
}

bool LineDistExact(XYZ const& base, CVector const& dir, XYZ const& p, double tol) {
  if (dir.m_X == 0.0 && dir.m_Y == 0.0 && dir.m_Z == 0.0) return DistAtMost(base, p, tol);
  CountExact();
  CrossFilter const f(p.m_X - base.m_X, p.m_Y - base.m_Y, p.m_Z - base.m_Z, dir, tol, 4.0 * kU);
  bool const fallback = f.sq <= f.threshold;
  int const kv = ExactDiff::Exponent(base, p, tol);
  int const kd = UnitExponent(MaxAbs(dir.m_X, dir.m_Y, dir.m_Z));
  bool exact = true;
  CVector const sd = ScaledVec(dir, kd, exact);
  Scaled const st(tol, kv);
  if (!exact || !st.Exact()) return fallback;
  ExactDiff const w(base, p, kv);
  ExactCross const c(w.x, w.y, w.z, sd);
  return AtMost(c.NormSq() - ExactSq(st.v) * ExactNormSq(sd), false, fallback);
}

bool PlaneValueBelow(double a, double b, double c, double d, XYZ const& p, double tol) {
  Verdict const v = PlaneValueFilter(a, b, c, d, p, tol);
  if (v != Verdict::Open) return v == Verdict::Yes;
  return PlaneValueExact(a, b, c, d, p, tol);
}

bool PlaneValueExact(double a, double b, double c, double d, XYZ const& p, double tol) {
  CountExact();
  bool const fallback = std::fabs(a * p.m_X + b * p.m_Y + c * p.m_Z + d) < tol;
  // a·x + b·y + c·z + d is homogeneous of degree 1 in the coefficients and degree 1 in
  // (x, y, z, 1); scaling the coefficients keeps the point, so d and tol scale alike.
  int const k = UnitExponent(std::fmax(MaxAbs(a, b, c), std::fabs(d)));
  Scaled const sa(a, k), sb(b, k), sc(c, k), sd(d, k), st(tol, k);
  if (!(sa.Exact() && sb.Exact() && sc.Exact() && sd.Exact() && st.Exact())) return fallback;
  Expansion const exact = Expansion::Product(sa.v, p.m_X) + Expansion::Product(sb.v, p.m_Y) +
                          Expansion::Product(sc.v, p.m_Z) + Expansion(sd.v);
  Expansion const threshold(st.v);
  return AtMost(exact - threshold, true, fallback) && AtMost(-exact - threshold, true, fallback);
}

bool SkewDistAtMost(XYZ const& b1, CVector const& d1, XYZ const& b2, CVector const& d2,
                    double tol) {
  double const w[3] = {b2.m_X - b1.m_X, b2.m_Y - b1.m_Y, b2.m_Z - b1.m_Z};
  double const p[6] = {d1.m_Y * d2.m_Z, d1.m_Z * d2.m_Y, d1.m_Z * d2.m_X,
                       d1.m_X * d2.m_Z, d1.m_X * d2.m_Y, d1.m_Y * d2.m_X};
  double n[3];
  double qBound = 0.0;
  double nBound = 0.0;
  double nn = 0.0;
  double q = 0.0;
  for (int i = 0; i < 3; ++i) {
    n[i] = p[2 * i] - p[2 * i + 1];
    double const m = std::fabs(p[2 * i]) + std::fabs(p[2 * i + 1]);
    q += w[i] * n[i];
    nn += n[i] * n[i];
    qBound += std::fabs(w[i]) * m;
    double const e = 3.0 * kU * m;
    nBound += e * (2.0 * std::fabs(n[i]) + e);
  }
  qBound = 16.0 * kU * qBound + 0x1p-1000;
  nBound += 8.0 * kU * nn + 0x1p-1000;
  double const tolSq = tol * tol;
  double const widen = 1.0 + 16.0 * kU;
  double const qHi = std::fabs(q) + qBound;
  double const qLo = std::fabs(q) - qBound;
  double const nHi = nn + nBound;
  double const nLo = nn - nBound;
  bool const finite = std::isfinite(qHi) && std::isfinite(nHi) && qBound <= 0x1p400;
  if (finite) {
    if (qHi * qHi * widen < tolSq * nLo / widen) return true;
    if (qLo > 0.0 && qLo * qLo / widen > tolSq * nHi * widen) return false;
  } else if (!(q == q) || !(nn == nn)) {
    return false;
  }
  CountExact();
  bool const fallback = q * q <= tolSq * nn;
  int const kw = ExactDiff::Exponent(b1, b2, tol);
  int const k1 = UnitExponent(MaxAbs(d1.m_X, d1.m_Y, d1.m_Z));
  int const k2 = UnitExponent(MaxAbs(d2.m_X, d2.m_Y, d2.m_Z));
  bool exact = true;
  CVector const s1 = ScaledVec(d1, k1, exact);
  CVector const s2 = ScaledVec(d2, k2, exact);
  Scaled const st(tol, kw);
  if (!exact || !st.Exact()) return fallback;
  ExactDiff const ew(b1, b2, kw);
  ExactCross const en(Expansion(s1.m_X), Expansion(s1.m_Y), Expansion(s1.m_Z), s2);
  Expansion const dot = ew.x * en.x + ew.y * en.y + ew.z * en.z;
  return AtMost(dot * dot - ExactSq(st.v) * en.NormSq(), false, fallback);
}

int DotSignFrom(XYZ const& from, XYZ const& to, CVector const& d) {
  double const p1 = (to.m_X - from.m_X) * d.m_X;
  double const p2 = (to.m_Y - from.m_Y) * d.m_Y;
  double const p3 = (to.m_Z - from.m_Z) * d.m_Z;
  double const dot = p1 + p2 + p3;
  double const bound = 16.0 * kU * (std::fabs(p1) + std::fabs(p2) + std::fabs(p3)) + 0x1p-1000;
  if (dot > bound) return 1;
  if (dot < -bound) return -1;
  if (!(dot == dot) || !(bound <= 0x1p900)) return dot > 0.0 ? 1 : (dot < 0.0 ? -1 : 0);
  CountExact();
  int const kd = UnitExponent(MaxAbs(d.m_X, d.m_Y, d.m_Z));
  bool scaled = true;
  CVector const sd = ScaledVec(d, kd, scaled);
  ExactDiff const v(from, to, ExactDiff::Exponent(from, to, 0.0));
  Expansion const exact = v.x * sd.m_X + v.y * sd.m_Y + v.z * sd.m_Z;
  if (!scaled) return dot > 0.0 ? 1 : (dot < 0.0 ? -1 : 0);
  if (!exact.IsExact()) return dot > 0.0 ? 1 : (dot < 0.0 ? -1 : 0);
  return exact.Sign();
}

bool DistAtMost(XYZ const& from, XYZ const& to, double tol) {
  double const vx = to.m_X - from.m_X;
  double const vy = to.m_Y - from.m_Y;
  double const vz = to.m_Z - from.m_Z;
  double const sq = vx * vx + vy * vy + vz * vz;
  double const threshold = tol * tol;
  Verdict const v = Settle(sq, threshold, 8.0 * kU * (sq + threshold) + 0x1p-1000);
  if (v != Verdict::Open) return v == Verdict::Yes;
  CountExact();
  int const k = ExactDiff::Exponent(from, to, tol);
  Scaled const st(tol, k);
  if (!st.Exact()) return sq <= threshold;
  ExactDiff const w(from, to, k);
  return AtMost(w.x * w.x + w.y * w.y + w.z * w.z - ExactSq(st.v), false, sq <= threshold);
}

bool LengthAtLeast(CVector const& v, double tol) {
  double const sq = v.m_X * v.m_X + v.m_Y * v.m_Y + v.m_Z * v.m_Z;
  double const threshold = tol * tol;
  // |v|² ≥ tol² ⇔ tol² − |v|² ≤ 0, and −tol ≤ the value's negation is settled alike.
  Verdict const verdict = Settle(threshold, sq, 8.0 * kU * (sq + threshold) + 0x1p-1000);
  if (verdict != Verdict::Open) return verdict == Verdict::Yes;
  CountExact();
  int const k = UnitExponent(std::fmax(MaxAbs(v.m_X, v.m_Y, v.m_Z), std::fabs(tol)));
  bool exact = true;
  CVector const sv = ScaledVec(v, k, exact);
  Scaled const st(tol, k);
  if (!exact || !st.Exact()) return sq >= threshold;
  return AtMost(ExactSq(st.v) - ExactNormSq(sv), false, sq >= threshold);
}

bool IsBehindStart(XYZ const& start, CVector const& dir, XYZ const& p, double tol) {
  return LengthAtLeast(dir, tol) && DotSignFrom(start, p, dir) < 0;
}

bool RayDistAtMost(XYZ const& start, CVector const& dir, XYZ const& p, double tol) {
  if (DistAtMost(start, p, tol)) return true;
  if (IsBehindStart(start, dir, p, tol)) return false;
  return LineDistAtMost(start, dir, p, tol);
}

}  // namespace norvmath_detail
