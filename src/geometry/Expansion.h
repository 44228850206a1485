#ifndef NORVMATH_SRC_GEOMETRY_EXPANSION_H
#define NORVMATH_SRC_GEOMETRY_EXPANSION_H

// Exact sums and products of doubles as expansions: a value held as a sum of doubles of
// increasing magnitude whose significands do not overlap, so that the sum is exact and the sign
// of the value is that of its largest term. Every operation is a sequence of error-free sums
// (Knuth's two-sum) and products (Dekker's product with Veltkamp's split): plain doubles, no
// fused multiply-add (the library is built with -ffp-contract=off). Exact as long as no product
// overflows or underflows; the callers check for non-finite terms.

#include <cmath>

#include "LineKernels.h"

namespace norvmath_detail {

/// An expansion of at most `kCapacity` terms. Every result is compressed, so that its terms
/// are nonadjacent and at most about 40 of them are nonzero over the range of doubles; the
/// products below add at most twice the terms of one operand before compressing, which keeps
/// every intermediate within the capacity.
class Expansion {
public:
  static constexpr int kCapacity = 160;

  Expansion() = default;
  explicit Expansion(double a) { Push(a); }
  /// Copies only the terms in use.
  Expansion(Expansion const& o) : m_N(o.m_N), m_Full(o.m_Full) {
    for (int i = 0; i < m_N; ++i) m_T[i] = o.m_T[i];
  }
  Expansion& operator=(Expansion const& o) {
    m_N = o.m_N;
    m_Full = o.m_Full;
    for (int i = 0; i < m_N; ++i) m_T[i] = o.m_T[i];
    return *this;
  }
  ~Expansion() = default;

  /// a·b exactly, two terms.
  static Expansion Product(double a, double b) {
    Expansion r;
    double const p = a * b;
    r.Push(ProductError(a, b, p));
    r.Push(p);
    return r;
  }
  /// a − b exactly, two terms.
  static Expansion Difference(double a, double b) {
    Expansion r;
    double const s = a - b;
    double const bv = a - s;
    double const av = s + bv;
    r.Push((a - av) + (bv - b));
    r.Push(s);
    return r;
  }

  friend Expansion operator+(Expansion const& a, Expansion const& b) {
    Expansion r = a;
    r.m_Full = a.m_Full || b.m_Full;
    for (int i = 0; i < b.m_N; ++i) r.Grow(b.m_T[i]);
    r.Compress();
    return r;
  }
  friend Expansion operator-(Expansion const& a) {
    Expansion r = a;
    for (int i = 0; i < r.m_N; ++i) r.m_T[i] = -r.m_T[i];
    return r;
  }
  friend Expansion operator-(Expansion const& a, Expansion const& b) { return a + (-b); }
  friend Expansion operator*(Expansion const& a, double b) {
    Expansion r = a.Scaled(b);
    r.Compress();
    return r;
  }
  friend Expansion operator*(Expansion const& a, Expansion const& b) {
    Expansion r;
    for (int i = 0; i < b.m_N; ++i) r = r + a.Scaled(b.m_T[i]);
    return r;
  }

  /// The value times 2^k: exact unless a term leaves the range of normal doubles, which marks
  /// the result inexact.
  Expansion Ldexp(int k) const {
    Expansion r = *this;
    for (int i = 0; i < r.m_N; ++i) {
      r.m_T[i] = std::ldexp(r.m_T[i], k);
      if (!(std::fabs(r.m_T[i]) >= 0x1p-1022)) r.m_Full = true;
    }
    return r;
  }

  /// −1, 0 or 1: the sign of the value (of its largest term).
  int Sign() const {
    for (int i = m_N - 1; i >= 0; --i) {
      if (m_T[i] > 0.0) return 1;
      if (m_T[i] < 0.0) return -1;
    }
    return 0;
  }
  /// Whether the value is exact: every term finite and none dropped for want of room.
  bool IsExact() const {
    if (m_Full) return false;
    for (int i = 0; i < m_N; ++i) {
      if (!std::isfinite(m_T[i])) return false;
    }
    return true;
  }

private:
  void Push(double a) {
    if (a == 0.0) return;
    if (m_N < kCapacity) {
      m_T[m_N++] = a;
    } else {
      m_Full = true;
    }
  }
  /// Adds one double (Shewchuk's grow-expansion, zeros dropped).
  void Grow(double b) {
    double q = b;
    int n = 0;
    for (int i = 0; i < m_N; ++i) {
      double const e = m_T[i];
      double const s = q + e;
      double const bv = s - q;
      double const av = s - bv;
      double const h = (q - av) + (e - bv);
      q = s;
      if (h != 0.0) m_T[n++] = h;
    }
    m_N = n;
    Push(q);
  }
  /// Every term times b, not compressed (Shewchuk's scale-expansion, zeros dropped).
  Expansion Scaled(double b) const {
    Expansion r;
    r.m_Full = m_Full;
    if (m_N == 0) return r;
    double q = m_T[0] * b;
    r.Push(ProductError(m_T[0], b, q));
    for (int i = 1; i < m_N; ++i) {
      double const p = m_T[i] * b;
      double const pe = ProductError(m_T[i], b, p);
      double s = q + pe;
      double bv = s - q;
      double av = s - bv;
      r.Push((q - av) + (pe - bv));
      q = p + s;  // |p| ≥ |s|: fast two-sum
      r.Push(s - (q - p));
    }
    r.Push(q);
    return r;
  }
  /// Shewchuk's compress: the same value in nonadjacent terms, zeros dropped.
  void Compress() {
    if (m_N < 2) return;
    double g[kCapacity];
    int bottom = m_N - 1;
    double q = m_T[bottom];
    for (int i = m_N - 2; i >= 0; --i) {
      double const s = q + m_T[i];
      double const small = m_T[i] - (s - q);
      if (small != 0.0) {
        g[bottom--] = s;
        q = small;
      } else {
        q = s;
      }
    }
    int top = 0;
    for (int i = bottom + 1; i < m_N; ++i) {
      double const s = g[i] + q;
      double const small = q - (s - g[i]);
      if (small != 0.0) m_T[top++] = small;
      q = s;
    }
    m_T[top++] = q;
    m_N = top;
  }

  double m_T[kCapacity];
  int m_N = 0;
  bool m_Full = false;
};

}  // namespace norvmath_detail

#endif
