// The one set of random geometric inputs that every library's benchmarks read, held as plain
// doubles; each library converts it once into its own types before anything is timed.
#ifndef NORVMATH_BENCH_GEOMETRY_INPUTS_H
#define NORVMATH_BENCH_GEOMETRY_INPUTS_H

#include <vector>

namespace bench {

struct V3 {
  double x, y, z;
};
/// A rotation scaled uniformly, then a translation, in the row-vector convention:
/// p' = p.x * row[0] + p.y * row[1] + p.z * row[2] + t. Every library can represent it.
struct Similarity {
  V3 row[3];
  V3 t;
};
/// A full 4×4 matrix in the row-vector convention (a[i][j], row i): a similarity with a small
/// perspective column a[0..2][3], so that no affine shortcut applies and inverting it takes the
/// whole elimination. Its determinant is at least 0.04.
struct Projective {
  double a[4][4];
};
/// An orthonormal right-handed frame: origin and unit axes in world coordinates.
struct Frame {
  V3 o, x, y, z;
};
struct Line {
  V3 p, d;  // d of unit length
};
struct Plane {
  V3 p, n;  // n of unit length
};
struct Box {
  V3 lo, hi;
};
struct Tri {
  V3 a, b, c;  // never collinear
};

struct GeoInputs {
  std::vector<V3> pts, vecs;
  std::vector<Similarity> mats;
  std::vector<Projective> projectives;
  std::vector<Frame> frames;
  std::vector<Line> lines;  // lines[i] is never parallel to planes[i]
  std::vector<Plane> planes;
  std::vector<Box> boxes;  // boxes[i] and boxes[i ^ 1] overlap or are well apart
  std::vector<Tri> tris;
  std::vector<V3> cloud;  // kBatch points for the batch application
};

/// Built on first use, from a fixed seed: every run times the same inputs.
GeoInputs const& Geo();

/// The partner of input i in two-operand operations (lines[i] with lines[J(i)], boxes[i] with
/// boxes[J(i)], ...).
inline int J(int i) { return i ^ 1; }

/// Number of points of the batch benchmark.
constexpr int kBatch = 1000000;
/// Points of the runs a host makes one call at a time (a box grown point by point, the points
/// of a drawing into a user frame): the first kRun of the inputs, inside the L1 and L2 caches.
constexpr int kRun = 1000;

}  // namespace bench

#endif
