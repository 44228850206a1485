#ifndef NORVMATH_TESTS_SUPPORT_EXACT_H
#define NORVMATH_TESTS_SUPPORT_EXACT_H

// Exact answers for the very doubles an object holds: numbers of 256 bits (MPFR), in which the
// sums and products of the geometry below are exact or within 2^-250 relative, so that the
// rounding of the result to a double is the only error left.

#include <mpfr.h>

#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

/// A number of 256 bits, rounded to nearest.
class Exact {
public:
  static constexpr mpfr_prec_t kBits = 256;

  Exact() {
    mpfr_init2(m_V, kBits);
    mpfr_set_zero(m_V, 1);
  }
  Exact(double d) {
    mpfr_init2(m_V, kBits);
    mpfr_set_d(m_V, d, MPFR_RNDN);
  }
  Exact(Exact const& o) {
    mpfr_init2(m_V, kBits);
    mpfr_set(m_V, o.m_V, MPFR_RNDN);
  }
  Exact& operator=(Exact const& o) {
    mpfr_set(m_V, o.m_V, MPFR_RNDN);
    return *this;
  }
  ~Exact() { mpfr_clear(m_V); }

  double ToDouble() const { return mpfr_get_d(m_V, MPFR_RNDN); }

  friend Exact operator+(Exact const& a, Exact const& b) { return Apply(mpfr_add, a, b); }
  friend Exact operator-(Exact const& a, Exact const& b) { return Apply(mpfr_sub, a, b); }
  friend Exact operator*(Exact const& a, Exact const& b) { return Apply(mpfr_mul, a, b); }
  friend Exact operator/(Exact const& a, Exact const& b) { return Apply(mpfr_div, a, b); }
  friend Exact operator-(Exact const& a) {
    Exact r;
    mpfr_neg(r.m_V, a.m_V, MPFR_RNDN);
    return r;
  }
  friend bool operator<(Exact const& a, Exact const& b) { return mpfr_less_p(a.m_V, b.m_V); }
  friend bool operator<=(Exact const& a, Exact const& b) { return mpfr_lessequal_p(a.m_V, b.m_V); }
  friend Exact Abs(Exact const& a) {
    Exact r;
    mpfr_abs(r.m_V, a.m_V, MPFR_RNDN);
    return r;
  }
  friend Exact Sqrt(Exact const& a) {
    Exact r;
    mpfr_sqrt(r.m_V, a.m_V, MPFR_RNDN);
    return r;
  }
  friend Exact Atan2(Exact const& y, Exact const& x) { return Apply(mpfr_atan2, y, x); }
  friend Exact Cos(Exact const& a) { return Apply1(mpfr_cos, a); }
  friend Exact Sin(Exact const& a) { return Apply1(mpfr_sin, a); }
  friend Exact Floor(Exact const& a) {
    Exact r;
    mpfr_floor(r.m_V, a.m_V);
    return r;
  }
  /// π to the working precision.
  static Exact Pi() {
    Exact r;
    mpfr_const_pi(r.m_V, MPFR_RNDN);
    return r;
  }

private:
  template <class F>
  static Exact Apply1(F f, Exact const& a) {
    Exact r;
    f(r.m_V, a.m_V, MPFR_RNDN);
    return r;
  }
  template <class F>
  static Exact Apply(F f, Exact const& a, Exact const& b) {
    Exact r;
    f(r.m_V, a.m_V, b.m_V, MPFR_RNDN);
    return r;
  }

  mpfr_t m_V;
};

/// A point or vector of exact numbers.
struct ExactVec {
  Exact x, y, z;

  ExactVec() = default;
  ExactVec(Exact const& a, Exact const& b, Exact const& c) : x(a), y(b), z(c) {}
  explicit ExactVec(XYZ const& p) : x(p.m_X), y(p.m_Y), z(p.m_Z) {}
  explicit ExactVec(CVector const& v) : x(v.m_X), y(v.m_Y), z(v.m_Z) {}

  friend ExactVec operator+(ExactVec const& a, ExactVec const& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
  }
  friend ExactVec operator-(ExactVec const& a, ExactVec const& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
  }
  friend ExactVec operator*(ExactVec const& a, Exact const& s) {
    return {a.x * s, a.y * s, a.z * s};
  }
  Exact Dot(ExactVec const& b) const { return x * b.x + y * b.y + z * b.z; }
  ExactVec Cross(ExactVec const& b) const {
    return {y * b.z - z * b.y, z * b.x - x * b.z, x * b.y - y * b.x};
  }
  Exact Length() const { return Sqrt(Dot(*this)); }
  /// The largest distance between the components of this and `p`, as a double.
  double MaxDiff(XYZ const& p) const {
    double const dx = Abs(x - Exact(p.m_X)).ToDouble();
    double const dy = Abs(y - Exact(p.m_Y)).ToDouble();
    double const dz = Abs(z - Exact(p.m_Z)).ToDouble();
    return dx > dy ? (dx > dz ? dx : dz) : (dy > dz ? dy : dz);
  }
};

/// The exact geometry of lines p + t·d (d of any length) and of vectors.
namespace exact {

/// Distance from `p` to the line through `b` along `d`: |(p − b) × d| / |d|.
inline Exact DistToLine(XYZ const& b, CVector const& d, XYZ const& p) {
  ExactVec const dir(d);
  return (ExactVec(p) - ExactVec(b)).Cross(dir).Length() / dir.Length();
}

/// Foot of the perpendicular from `p` on that line: b + ((p − b)·d / d·d) d.
inline ExactVec Foot(XYZ const& b, CVector const& d, XYZ const& p) {
  ExactVec const dir(d);
  Exact const t = (ExactVec(p) - ExactVec(b)).Dot(dir) / dir.Dot(dir);
  return ExactVec(b) + dir * t;
}

/// Length of the common perpendicular of two lines that are not parallel.
inline Exact DistBetweenSkewLines(XYZ const& b1, CVector const& d1, XYZ const& b2,
                                  CVector const& d2) {
  ExactVec const n = ExactVec(d1).Cross(ExactVec(d2));
  return Abs((ExactVec(b2) - ExactVec(b1)).Dot(n)) / n.Length();
}

/// The point of the first line nearest to the second (their crossing when they meet).
inline ExactVec NearestOnFirst(XYZ const& b1, CVector const& d1, XYZ const& b2, CVector const& d2) {
  ExactVec const e(d2);
  ExactVec const n = ExactVec(d1).Cross(e);
  Exact const s = (ExactVec(b2) - ExactVec(b1)).Cross(e).Dot(n) / n.Dot(n);
  return ExactVec(b1) + ExactVec(d1) * s;
}

/// Angle between two vectors, atan2(|a × b|, a · b).
inline Exact Angle(CVector const& a, CVector const& b) {
  ExactVec const ea(a);
  ExactVec const eb(b);
  return Atan2(ea.Cross(eb).Length(), ea.Dot(eb));
}

/// p turned by the angle of cosine c and sine s about the line through b along d
/// (counter-clockwise seen from the end d points to).
inline ExactVec TurnedAbout(XYZ const& b, CVector const& d, Exact const& c, Exact const& s,
                            XYZ const& p) {
  ExactVec const dir(d);
  ExactVec const u = dir * (Exact(1.0) / dir.Length());
  ExactVec const w = ExactVec(p) - ExactVec(b);
  ExactVec const along = u * w.Dot(u);
  return ExactVec(b) + along + (w - along) * c + u.Cross(w) * s;
}

/// The UCS coordinates q of the world point p in the frame with origin o and axis rows x, y, z
/// (q·B + o = p): (p − o)·B⁻¹, whose columns are y × z, z × x and x × y over the determinant.
inline ExactVec InFrame(XYZ const& o, CVector const& x, CVector const& y, CVector const& z,
                        XYZ const& p) {
  ExactVec const X(x), Y(y), Z(z);
  Exact const det = X.Dot(Y.Cross(Z));
  ExactVec const r = ExactVec(p) - ExactVec(o);
  return {r.Dot(Y.Cross(Z)) / det, r.Dot(Z.Cross(X)) / det, r.Dot(X.Cross(Y)) / det};
}

/// a·x + b·y + c·z + d of the coefficients (a, b, c, d) at `p`.
inline Exact PlaneValue(double a, double b, double c, double d, XYZ const& p) {
  return Exact(a) * Exact(p.m_X) + Exact(b) * Exact(p.m_Y) + Exact(c) * Exact(p.m_Z) + Exact(d);
}

}  // namespace exact

#endif
