#include <norvmath/CMatrix.h>

#include <cmath>
#include <utility>

#include <norvmath/CMT.h>

#include "Cpu.h"
#include "Decisions.h"
#include "Lanes.h"
#include "MatrixKernels.h"

using norvmath_detail::MathTol;

// Construction, assignment, access and the algebra of the matrix: product, determinant,
// inverse, transpose, normalisation and comparisons.

namespace {

// The full expansion, for the matrices that are not affine. Out of line, so that the affine
// path of GetValue keeps the matrix in registers instead of spilling the array it needs.
[[gnu::noinline]] double DeterminantByExpansion(CMatrix const& m) {
  double a[4][4];
  m.Get2DArray(a);
  return matrix_kernels::Det4(a);
}

// Two pairs of columns of a row: (0, 1) and (2, 3).
struct RowPairs {
  lanes::Pair lo, hi;
};

// Row p of a product with the rows q: Σk p[k]·q[k] in the order k = 0, 1, 2, 3, each lane the
// documented sum of one element. The left elements are broadcast one at a time, so that the
// right rows and one broadcast fit the 16 registers beside the sums.
inline RowPairs RowTimes(double p0, double p1, double p2, double p3, RowPairs const (&q)[4]) {
  using lanes::Both;
  lanes::Pair lo = Both(p0) * q[0].lo;
  lanes::Pair hi = Both(p0) * q[0].hi;
  lo = lo + Both(p1) * q[1].lo;
  hi = hi + Both(p1) * q[1].hi;
  lo = lo + Both(p2) * q[2].lo;
  hi = hi + Both(p2) * q[2].hi;
  return {lo + Both(p3) * q[3].lo, hi + Both(p3) * q[3].hi};
}

#if NORVMATH_HAS_AVX_KERNELS
/// (x, y, z, w) in one AVX register, each read where it is kept.
NORVMATH_TARGET_AVX inline __m256d LoadRow(double const& x, double const& y, double const& z,
                                           double const& w) {
  __m128d const xy = _mm_loadh_pd(_mm_load_sd(&x), &y);
  __m128d const zw = _mm_loadh_pd(_mm_load_sd(&z), &w);
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(xy), zw, 1);
}

/// The four lanes of r into x, y, z and w.
NORVMATH_TARGET_AVX inline void StoreRow(__m256d r, double& x, double& y, double& z, double& w) {
  __m128d const xy = _mm256_castpd256_pd128(r);
  __m128d const zw = _mm256_extractf128_pd(r, 1);
  _mm_storel_pd(&x, xy);
  _mm_storeh_pd(&y, xy);
  _mm_storel_pd(&z, zw);
  _mm_storeh_pd(&w, zw);
}

/// `RowTimes` with the whole row in one register: the same products and sums, lane by lane.
NORVMATH_TARGET_AVX inline __m256d RowTimes(double p0, double p1, double p2, double p3,
                                            __m256d const (&q)[4]) {
  __m256d s = _mm256_mul_pd(_mm256_set1_pd(p0), q[0]);
  s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_set1_pd(p1), q[1]));
  s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_set1_pd(p2), q[2]));
  return _mm256_add_pd(s, _mm256_mul_pd(_mm256_set1_pd(p3), q[3]));
}
#endif

}  // namespace

// -------------------------------------------------------------------------------------------------
// Construction and assignment

CMatrix::CMatrix(double const (*a)[4]) { SetArray(a); }

CMatrix::CMatrix(XYZ const& o, CVector const& x, CVector const& z) : CMatrix() {
  InitToFrame(o, x, z);
}

Norv::ERR CMatrix::Make(XYZ const& o, CVector const& x, CVector const& z, CMatrix& out) {
  CMatrix frame;
  if (frame.InitToFrame(o, x, z) != Norv::ERR_OK) return Norv::ERR_FAIL;
  out = frame;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::InitToFrame(XYZ const& o, CVector const& x, CVector const& z) {
  CMatrix frame;
  frame.m_Ori = o;
  frame.m_XAx = x;
  frame.m_ZAx = z;
  z.GetCrossProd(x, frame.m_YAx);
  if (frame.GetUnit(*this) == Norv::ERR_OK) return Norv::ERR_OK;
  Init();
  return Norv::ERR_FAIL;
}

CMatrix::CMatrix(double const* values, Math::SYM kind) : CMatrix() {
  if (kind != Math::SYM_ARRAY && kind != Math::SYM_ARRAY_ALT) {
    return;
  }
  double const a[4][4] = {{values[0], values[1], values[2], values[3]},
                          {values[4], values[5], values[6], values[7]},
                          {values[8], values[9], values[10], values[11]},
                          {values[12], values[13], values[14], values[15]}};
  SetArray(a);
}

Norv::ERR CMatrix::operator=(CMatrix const& m) {
  m_XAx = m.m_XAx;
  m_YAx = m.m_YAx;
  m_ZAx = m.m_ZAx;
  m_PAx = m.m_PAx;
  m_Ori = m.m_Ori;
  m_Scale = m.m_Scale;
  m_MirrorFlag = m.m_MirrorFlag;
  m_MirrorAngle = m.m_MirrorAngle;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::operator=(double const (*a)[4]) {
  SetArray(a);
  m_MirrorFlag = false;
  m_MirrorAngle = 0.0;
  return Norv::ERR_OK;
}

// -------------------------------------------------------------------------------------------------
// Access

Norv::ERR CMatrix::SetTranslate(double const& dx, double const& dy, double const& dz) {
  XYZ const ori(dx, dy, dz);  // read before the reset: the arguments may be our own members
  *this = CMatrix(ori);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::Move(XYZ const& d) {
  m_Ori.Set(m_Ori.m_X + d.m_X, m_Ori.m_Y + d.m_Y, m_Ori.m_Z + d.m_Z);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::Init() {
  *this = CMatrix();
  return Norv::ERR_OK;
}

// -------------------------------------------------------------------------------------------------
// Algebra and tests

double CMatrix::GetValue() const {
  double a[4][4];
  Get2DArray(a);
  double det = 0.0;
  return matrix_kernels::AffineDet4(a, det) ? det : DeterminantByExpansion(*this);
}

// Out of line, in SSE2 pairs of columns or, where the processor has AVX, whole rows: written
// inline, the compiler spills the broadcasts of the left rows beside the right rows out of the 16
// registers. Every element is still the sum over k in order, with the corner of b taken as 1 and
// the corner of the result m_Scale·b.m_Scale. The kernels are members of a local class, which
// reads the members as this function does.
CMatrix CMatrix::operator*(CMatrix const& b) const {
  struct Kernels {
    // Every element is read before the result is built: the compiler cannot rule out that the
    // result's storage is an operand's, so reads after its construction would keep its default
    // values stored; with the reads done first they are dead stores it drops.
    // Inlined: a call returning a CMatrix cannot be a jump, so the baseline path pays nothing
    // but the choice.
    NORVMATH_KERNEL_INLINE static CMatrix Baseline(CMatrix const& a, CMatrix const& b) {
      using lanes::Load;
      RowPairs const q[4] = {{Load(b.m_XAx.m_X, b.m_XAx.m_Y), Load(b.m_XAx.m_Z, b.m_PAx.m_X)},
                             {Load(b.m_YAx.m_X, b.m_YAx.m_Y), Load(b.m_YAx.m_Z, b.m_PAx.m_Y)},
                             {Load(b.m_ZAx.m_X, b.m_ZAx.m_Y), Load(b.m_ZAx.m_Z, b.m_PAx.m_Z)},
                             {Load(b.m_Ori.m_X, b.m_Ori.m_Y), lanes::Make(b.m_Ori.m_Z, 1.0)}};
      RowPairs const c0 = RowTimes(a.m_XAx.m_X, a.m_XAx.m_Y, a.m_XAx.m_Z, a.m_PAx.m_X, q);
      RowPairs const c1 = RowTimes(a.m_YAx.m_X, a.m_YAx.m_Y, a.m_YAx.m_Z, a.m_PAx.m_Y, q);
      RowPairs const c2 = RowTimes(a.m_ZAx.m_X, a.m_ZAx.m_Y, a.m_ZAx.m_Z, a.m_PAx.m_Z, q);
      RowPairs const c3 = RowTimes(a.m_Ori.m_X, a.m_Ori.m_Y, a.m_Ori.m_Z, 1.0, q);
      double const scale = a.m_Scale * b.m_Scale;
      bool const mirror = a.m_MirrorFlag || b.m_MirrorFlag;
      double const angle = b.m_MirrorAngle;
      CMatrix result;
      auto put = [](RowPairs const& c, CVector& row, double& last) {
        lanes::StoreLow(c.lo, row.m_X);
        lanes::StoreHigh(c.lo, row.m_Y);
        lanes::StoreLow(c.hi, row.m_Z);
        lanes::StoreHigh(c.hi, last);
      };
      put(c0, result.m_XAx, result.m_PAx.m_X);
      put(c1, result.m_YAx, result.m_PAx.m_Y);
      put(c2, result.m_ZAx, result.m_PAx.m_Z);
      lanes::StoreLow(c3.lo, result.m_Ori.m_X);
      lanes::StoreHigh(c3.lo, result.m_Ori.m_Y);
      lanes::StoreLow(c3.hi, result.m_Ori.m_Z);
      Finish(result, scale, mirror, angle);
      return result;
    }
#if NORVMATH_HAS_AVX_KERNELS
    NORVMATH_TARGET_AVX static CMatrix Avx(CMatrix const& a, CMatrix const& b) {
      __m256d const q[4] = {LoadRow(b.m_XAx.m_X, b.m_XAx.m_Y, b.m_XAx.m_Z, b.m_PAx.m_X),
                            LoadRow(b.m_YAx.m_X, b.m_YAx.m_Y, b.m_YAx.m_Z, b.m_PAx.m_Y),
                            LoadRow(b.m_ZAx.m_X, b.m_ZAx.m_Y, b.m_ZAx.m_Z, b.m_PAx.m_Z),
                            LoadRow(b.m_Ori.m_X, b.m_Ori.m_Y, b.m_Ori.m_Z, 1.0)};
      __m256d const c0 = RowTimes(a.m_XAx.m_X, a.m_XAx.m_Y, a.m_XAx.m_Z, a.m_PAx.m_X, q);
      __m256d const c1 = RowTimes(a.m_YAx.m_X, a.m_YAx.m_Y, a.m_YAx.m_Z, a.m_PAx.m_Y, q);
      __m256d const c2 = RowTimes(a.m_ZAx.m_X, a.m_ZAx.m_Y, a.m_ZAx.m_Z, a.m_PAx.m_Z, q);
      __m256d const c3 = RowTimes(a.m_Ori.m_X, a.m_Ori.m_Y, a.m_Ori.m_Z, 1.0, q);
      double const scale = a.m_Scale * b.m_Scale;
      bool const mirror = a.m_MirrorFlag || b.m_MirrorFlag;
      double const angle = b.m_MirrorAngle;
      CMatrix result;
      StoreRow(c0, result.m_XAx.m_X, result.m_XAx.m_Y, result.m_XAx.m_Z, result.m_PAx.m_X);
      StoreRow(c1, result.m_YAx.m_X, result.m_YAx.m_Y, result.m_YAx.m_Z, result.m_PAx.m_Y);
      StoreRow(c2, result.m_ZAx.m_X, result.m_ZAx.m_Y, result.m_ZAx.m_Z, result.m_PAx.m_Z);
      double corner;  // lane 3 of the translation row, replaced by the product of the corners
      StoreRow(c3, result.m_Ori.m_X, result.m_Ori.m_Y, result.m_Ori.m_Z, corner);
      Finish(result, scale, mirror, angle);
      return result;
    }
#endif
    // The corner and the mirror members of the product.
    NORVMATH_KERNEL_INLINE static void Finish(CMatrix& result, double scale, bool mirror,
                                              double angle) {
      result.m_Scale = scale;
      if (mirror) {
        result.m_MirrorFlag = true;
        result.m_MirrorAngle += angle;
      }
    }
  };
  return norvmath_detail::AvxOrBaseline<Kernels, CMatrix(CMatrix const&, CMatrix const&)>::Call(
      *this, b);
}

Norv::ERR CMatrix::Inverse() { return GetInverse(*this); }

// The baseline and, where the processor has it, the AVX encoding of the same operations (three
// operands, so fewer register copies): the same bits.
Norv::ERR CMatrix::GetInverse(CMatrix& out) const {
  struct Kernels {
    // Out of line, as the AVX kernel: the call is then a jump, where inlined the body's stack
    // frame would be set up before the choice on both paths.
    [[gnu::noinline]] static Norv::ERR Baseline(CMatrix const& m, CMatrix& out) {
      return Invert(m, out);
    }
#if NORVMATH_HAS_AVX_KERNELS
    NORVMATH_TARGET_AVX static Norv::ERR Avx(CMatrix const& m, CMatrix& out) {
      return Invert(m, out);
    }
#endif
    NORVMATH_KERNEL_INLINE static Norv::ERR Invert(CMatrix const& m, CMatrix& out) {
      double const tol = MathTol();
      double const pivotTol = tol * 0.0001;
      // The closed form reads the elements where they are kept and its result stays local, in
      // registers; the elimination reads the matrix again on its own path.
      auto const element = [&m](int i, int j) -> double const& {
        if (i == 3) {
          return j == 0 ? m.m_Ori.m_X : j == 1 ? m.m_Ori.m_Y : j == 2 ? m.m_Ori.m_Z : m.m_Scale;
        }
        CVector const& row = i == 0 ? m.m_XAx : i == 1 ? m.m_YAx : m.m_ZAx;
        return j == 0   ? row.m_X
               : j == 1 ? row.m_Y
               : j == 2 ? row.m_Z
                        : (i == 0   ? m.m_PAx.m_X
                           : i == 1 ? m.m_PAx.m_Y
                                    : m.m_PAx.m_Z);
      };
      double inv[4][4];
      switch (matrix_kernels::InvertAffine(element, tol, pivotTol, inv)) {
        case matrix_kernels::AffineInverse::kInverted:
          out.SetArrayAndMirror(inv, m);
          return Norv::ERR_OK;
        case matrix_kernels::AffineInverse::kSingular:
          return Norv::ERR_FAIL;
        case matrix_kernels::AffineInverse::kElsewhere:
          break;
      }
      return m.InverseByElimination(tol, pivotTol, out);
    }
  };
  return norvmath_detail::AvxOrBaseline<Kernels, Norv::ERR(CMatrix const&, CMatrix&)>::Jump(*this,
                                                                                            out);
}

Norv::ERR CMatrix::InverseByElimination(double tol, double pivotTol, CMatrix& out) const {
  double a[4][4];
  Get2DArray(a);
  double inv[4][4];
  if (!matrix_kernels::InvertByElimination(a, tol, pivotTol, inv)) {
    return Norv::ERR_FAIL;
  }
  out.SetArrayAndMirror(inv, *this);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::Transpose() {
  double a[4][4];
  Get2DArray(a);
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      std::swap(a[i][j], a[j][i]);
    }
  }
  SetArray(a);
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::Unit() {
  if (GetUnit(*this) != Norv::ERR_OK) return Init();
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::GetUnit(CMatrix& out) const {
  // CVector::Unit divides by the length exactly when it exceeds math, and fails otherwise.
  CMatrix unit(*this);
  if (unit.m_XAx.Unit() != Norv::ERR_OK || unit.m_YAx.Unit() != Norv::ERR_OK ||
      unit.m_ZAx.Unit() != Norv::ERR_OK) {
    return Norv::ERR_FAIL;
  }
  unit.m_PAx.Set(0.0, 0.0, 0.0);
  unit.m_Scale = 1.0;
  out = unit;
  return Norv::ERR_OK;
}

Norv::ERR CMatrix::IsUnit() const { return IsSame(CMatrix()); }

Norv::ERR CMatrix::IsSame(CMatrix const& m) const {
  double const tol = MathTol();
  double a[4][4], b[4][4];
  Get2DArray(a);
  m.Get2DArray(b);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (!norvmath_detail::DiffAtMost(a[i][j], b[i][j], tol)) {
        return Norv::ERR_OK;
      }
    }
  }
  return Norv::ERR_YES;
}
