// The matrix product, computed in pairs of columns, against the documented sums element by
// element: every element Σk a[i][k]·b[k][j] summed over k in order, with both corners taken as 1
// in the sums and the result's corner the product of the two corners. Bit for bit on random
// matrices of every magnitude and on matrices made of the edge values (signed zeros,
// infinities, NaN, the largest and the smallest doubles).

#include <cmath>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include <norvmath/CMatrix.h>

#include "support/Matrices.h"
#include "support/SeededInputs.h"

namespace {

/// Equal bits; any NaN equals any NaN, since the payload two NaN operands give is that of
/// whichever the processor takes, which no documented rule fixes.
bool SameBits(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  std::uint64_t x, y;
  std::memcpy(&x, &a, sizeof a);
  std::memcpy(&y, &b, sizeof b);
  return x == y;
}

/// The documented product, one element at a time.
Flat DocumentedProduct(Flat const& a, Flat const& b) {
  auto left = [&](int i, int k) { return i == 3 && k == 3 ? 1.0 : a[4 * i + k]; };
  auto right = [&](int k, int j) { return k == 3 && j == 3 ? 1.0 : b[4 * k + j]; };
  Flat c{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      double s = left(i, 0) * right(0, j);
      s = s + left(i, 1) * right(1, j);
      s = s + left(i, 2) * right(2, j);
      c[4 * i + j] = s + left(i, 3) * right(3, j);
    }
  }
  c[15] = a[15] * b[15];
  return c;
}

double const kEdges[] = {0.0,    -0.0,   INFINITY, -INFINITY, NAN, 1.7976931348623157e308,
                         -1e308, 1e-308, 4.9e-324, -4.9e-324, 1.0, -1.0,
                         0.5,    3.0};

/// A value of any magnitude, or one of the edge values a quarter of the time.
double Element(SeededInputs& in) {
  if (in.Index(4) == 0) return kEdges[in.Index(static_cast<int>(std::size(kEdges)))];
  return in.Uniform() * std::ldexp(1.0, in.Index(200) - 100);
}

void ExpectDocumentedProduct(Flat const& a, Flat const& b) {
  Flat const want = DocumentedProduct(a, b);
  Flat const got = ToFlat(FromFlat(a) * FromFlat(b));
  for (int k = 0; k < 16; ++k) {
    ASSERT_TRUE(SameBits(got[k], want[k]))
        << "element [" << k / 4 << "][" << k % 4 << "]: " << got[k] << " against " << want[k];
  }
}

TEST(MatrixProductBits, EveryElementIsTheDocumentedSumInItsOrder) {
  SeededInputs in(27);
  for (int n = 0; n < 20000; ++n) {
    Flat a{}, b{};
    for (double& v : a) v = Element(in);
    for (double& v : b) v = Element(in);
    ExpectDocumentedProduct(a, b);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(MatrixProductBits, SignedZerosAndNonFiniteElementsGiveTheDocumentedSums) {
  // Each edge value alone in each place of a matrix of ones and of a matrix of minus zeros:
  // where a zero, an infinity or a NaN lands decides the signs and the NaNs of the sums.
  for (double edge : kEdges) {
    for (int place = 0; place < 16; ++place) {
      Flat ones{}, zeros{};
      ones.fill(1.0);
      zeros.fill(-0.0);
      ones[place] = edge;
      zeros[place] = edge;
      ExpectDocumentedProduct(ones, zeros);
      ExpectDocumentedProduct(zeros, ones);
      ExpectDocumentedProduct(ones, ones);
      ExpectDocumentedProduct(zeros, zeros);
    }
  }
}

}  // namespace
