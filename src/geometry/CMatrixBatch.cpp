#include <norvmath/CMatrix.h>

#include <cstddef>
#include <vector>

#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "Lanes.h"

// The array forms of the application: one loop over the elements, whatever their container, with
// the arithmetic of `Trans` (each sum in its documented order). Out of line: one call a batch
// costs nothing beside its rows, and the loop is compiled with the library's own flags.

namespace {

/// The axis rows and the origin row of a matrix, each element in both lanes.
struct PairRows {
  lanes::Pair a00, a01, a02, a10, a11, a12, a20, a21, a22, a30, a31, a32;
};

/// Elements 2k and 2k + 1 in the two lanes, for k < count / 2: `load(i, x, y, z)` reads the
/// coordinates of elements i and i + 1 as pairs, `store(i, x, y, z)` writes them. Each lane
/// performs the scalar loop's operations in its order, so each element gets the bits of
/// `Trans`. Both elements are read before either is written, which keeps the in-place form.
template <bool kPoint, class Load, class Store>
void MapPairs(PairRows const& m, std::size_t count, Load const& load, Store const& store) {
  for (std::size_t i = 0; i + 1 < count; i += 2) {
    lanes::Pair x, y, z;
    load(i, x, y, z);
    lanes::Pair ox = (x * m.a00 + y * m.a10) + z * m.a20;
    lanes::Pair oy = (x * m.a01 + y * m.a11) + z * m.a21;
    lanes::Pair oz = (x * m.a02 + y * m.a12) + z * m.a22;
    if constexpr (kPoint) {
      ox = ox + m.a30;
      oy = oy + m.a31;
      oz = oz + m.a32;
    }
    store(i, ox, oy, oz);
  }
}

}  // namespace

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
  // Two elements a step, one in each lane: the objects are 32 bytes apart, so each coordinate
  // pair is two loads, and the arithmetic of two points is one stream of pair operations.
  using lanes::Both;
  PairRows const m{Both(m_XAx.m_X), Both(m_XAx.m_Y), Both(m_XAx.m_Z), Both(m_YAx.m_X),
                   Both(m_YAx.m_Y), Both(m_YAx.m_Z), Both(m_ZAx.m_X), Both(m_ZAx.m_Y),
                   Both(m_ZAx.m_Z), Both(m_Ori.m_X), Both(m_Ori.m_Y), Both(m_Ori.m_Z)};
  MapPairs<kPoint>(
      m, count,
      [src](std::size_t i, lanes::Pair& x, lanes::Pair& y, lanes::Pair& z) {
        x = lanes::Load(src[i].m_X, src[i + 1].m_X);
        y = lanes::Load(src[i].m_Y, src[i + 1].m_Y);
        z = lanes::Load(src[i].m_Z, src[i + 1].m_Z);
      },
      [dst](std::size_t i, lanes::Pair x, lanes::Pair y, lanes::Pair z) {
        lanes::StoreLow(x, dst[i].m_X), lanes::StoreHigh(x, dst[i + 1].m_X);
        lanes::StoreLow(y, dst[i].m_Y), lanes::StoreHigh(y, dst[i + 1].m_Y);
        lanes::StoreLow(z, dst[i].m_Z), lanes::StoreHigh(z, dst[i + 1].m_Z);
      });
  std::size_t const done = count & ~std::size_t{1};
  MapEach<kPoint>(
      count - done,
      [last = src + done](std::size_t i, double& x, double& y, double& z) {
        x = last[i].m_X;
        y = last[i].m_Y;
        z = last[i].m_Z;
      },
      [out = dst + done](std::size_t i, double x, double y, double z) {
        out[i].m_X = x;
        out[i].m_Y = y;
        out[i].m_Z = z;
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
