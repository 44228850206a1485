#include <norvmath/CMatrix.h>

#include <cstddef>
#include <vector>

#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

// The array forms of the application: one loop over the elements, whatever their container, with
// the arithmetic of `Trans` (each sum in its documented order). Out of line: one call a batch
// costs nothing beside its rows, and the loop is compiled with the library's own flags.

template <bool kPoint, class Get, class Put>
void CMatrix::MapEach(std::size_t count, Get const& get, Put const& put) const {
  double const a00 = m_XAx.m_X, a01 = m_XAx.m_Y, a02 = m_XAx.m_Z;
  double const a10 = m_YAx.m_X, a11 = m_YAx.m_Y, a12 = m_YAx.m_Z;
  double const a20 = m_ZAx.m_X, a21 = m_ZAx.m_Y, a22 = m_ZAx.m_Z;
  double const a30 = m_Ori.m_X, a31 = m_Ori.m_Y, a32 = m_Ori.m_Z;
  for (std::size_t i = 0; i < count; ++i) {
    double x, y, z;
    get(i, x, y, z);
    double ox = x * a00 + y * a10 + z * a20;
    double oy = x * a01 + y * a11 + z * a21;
    double oz = x * a02 + y * a12 + z * a22;
    if constexpr (kPoint) {
      ox = ox + a30;
      oy = oy + a31;
      oz = oz + a32;
    }
    put(i, ox, oy, oz);
  }
}

template <bool kPoint>
void CMatrix::MapPacked(double const* src, double* dst, std::size_t count) const {
  MapEach<kPoint>(
      count,
      [src](std::size_t i, double& x, double& y, double& z) {
        x = src[3 * i];
        y = src[3 * i + 1];
        z = src[3 * i + 2];
      },
      [dst](std::size_t i, double x, double y, double z) {
        dst[3 * i] = x;
        dst[3 * i + 1] = y;
        dst[3 * i + 2] = z;
      });
}

template <bool kPoint, class T>
void CMatrix::MapObjects(T const* src, T* dst, std::size_t count) const {
  MapEach<kPoint>(
      count,
      [src](std::size_t i, double& x, double& y, double& z) {
        x = src[i].m_X;
        y = src[i].m_Y;
        z = src[i].m_Z;
      },
      [dst](std::size_t i, double x, double y, double z) {
        dst[i].m_X = x;
        dst[i].m_Y = y;
        dst[i].m_Z = z;
      });
}

void CMatrix::TransPts(double const* src, double* dst, std::size_t count) const {
  MapPacked<true>(src, dst, count);
}

void CMatrix::TransVecs(double const* src, double* dst, std::size_t count) const {
  MapPacked<false>(src, dst, count);
}

void CMatrix::TransPts(XYZ const* src, XYZ* dst, std::size_t count) const {
  MapObjects<true>(src, dst, count);
}

void CMatrix::TransVecs(CVector const* src, CVector* dst, std::size_t count) const {
  MapObjects<false>(src, dst, count);
}

void CMatrix::TransPts(std::vector<XYZ>& pts) const {
  TransPts(pts.data(), pts.data(), pts.size());
}

void CMatrix::TransVecs(std::vector<CVector>& vecs) const {
  TransVecs(vecs.data(), vecs.data(), vecs.size());
}
