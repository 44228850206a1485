#include "geometry_inputs.h"

#include <cmath>
#include <random>

#include "harness.h"

namespace bench {
namespace {

class Gen {
public:
  double Uni(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  V3 Point(double r) { return {Uni(-r, r), Uni(-r, r), Uni(-r, r)}; }
  V3 Unit() {
    for (;;) {
      V3 const v = Point(1.0);
      double const l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      if (l > 0.1 && l <= 1.0) return {v.x / l, v.y / l, v.z / l};
    }
  }
  /// A uniformly random rotation matrix, from a unit quaternion; rows are the images of the axes.
  void Rotation(V3 row[3]) {
    double w = Uni(-1, 1), x = Uni(-1, 1), y = Uni(-1, 1), z = Uni(-1, 1);
    double const l = std::sqrt(w * w + x * x + y * y + z * z);
    w /= l, x /= l, y /= l, z /= l;
    row[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
    row[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
    row[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
  }

private:
  std::mt19937_64 rng_{20261222};
};

double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Pairs of boxes whose x or y gap is near the overlap tolerances of the libraries would make the
// answers differ by definition rather than by error; such pairs are drawn again.
bool ClearlyDecided(Box const& a, Box const& b) {
  double const gaps[4] = {a.lo.x - b.hi.x, b.lo.x - a.hi.x, a.lo.y - b.hi.y, b.lo.y - a.hi.y};
  for (double g : gaps)
    if (g > -0.01 && g < 0.01) return false;
  return true;
}

Box RandomBox(Gen& g) {
  V3 const c = g.Point(6.0);
  V3 const h = {g.Uni(0.5, 3), g.Uni(0.5, 3), 0.0};
  // Every box spans z = -1..1, so overlap in 3D and in the XY plane give the same answer.
  return {{c.x - h.x, c.y - h.y, -1 - g.Uni(0, 1)}, {c.x + h.x, c.y + h.y, 1 + g.Uni(0, 1)}};
}

GeoInputs Make() {
  Gen g;
  GeoInputs in;
  for (int i = 0; i < kInputs; ++i) {
    in.pts.push_back(g.Point(100));
    in.vecs.push_back(g.Point(10));

    Similarity m;
    g.Rotation(m.row);
    double const s = g.Uni(0.5, 2.0);
    for (V3& r : m.row) r = {r.x * s, r.y * s, r.z * s};
    m.t = g.Point(100);
    in.mats.push_back(m);
    // |t| < 174, |p| < 0.0018 and a scale of at least 0.5 keep 1 − t·(sR)⁻¹·p above 0.39, so
    // the determinant s³·(1 − t·(sR)⁻¹·p) is at least 0.125 · 0.39.
    Projective q;
    for (int r = 0; r < 3; ++r) {
      q.a[r][0] = m.row[r].x, q.a[r][1] = m.row[r].y, q.a[r][2] = m.row[r].z;
      q.a[r][3] = g.Uni(-1e-3, 1e-3);
    }
    q.a[3][0] = m.t.x, q.a[3][1] = m.t.y, q.a[3][2] = m.t.z, q.a[3][3] = 1.0;
    in.projectives.push_back(q);

    V3 rot[3];
    g.Rotation(rot);
    in.frames.push_back({g.Point(100), rot[0], rot[1], rot[2]});

    Plane const pl = {g.Point(50), g.Unit()};
    V3 d = g.Unit();
    while (std::fabs(Dot(d, pl.n)) < 0.1) d = g.Unit();
    in.planes.push_back(pl);
    in.lines.push_back({g.Point(50), d});

    in.tris.push_back({g.Point(50), g.Point(50), g.Point(50)});
  }
  while (in.boxes.size() < static_cast<std::size_t>(kInputs)) {
    Box const a = RandomBox(g), b = RandomBox(g);
    if (!ClearlyDecided(a, b)) continue;
    in.boxes.push_back(a);
    in.boxes.push_back(b);
  }
  in.cloud.reserve(kBatch);
  for (int i = 0; i < kBatch; ++i) in.cloud.push_back(g.Point(100));
  return in;
}

}  // namespace

GeoInputs const& Geo() {
  static GeoInputs const in = Make();
  return in;
}

}  // namespace bench
