// The geometry in Eigen, written as an Eigen user would: Affine3d to move points and vectors,
// Matrix4d for the full 4x4 algebra (norvmath's matrix is a full 4x4 too), Isometry3d for a
// frame, ParametrizedLine, Hyperplane and AlignedBox for lines, planes and boxes.
#include <Eigen/Geometry>

#include <cmath>

#include "geometry_inputs.h"
#include "harness.h"

namespace bench {

using Vec3 = Eigen::Vector3d;

template <>
struct Out<Vec3> {
  static Vals Get(Vec3 const& v) { return {v.x(), v.y(), v.z()}; }
};
// Eigen multiplies column vectors, norvmath row vectors: the row-major array view of the one
// is the transpose of the other's matrix.
template <>
struct Out<Eigen::Matrix4d> {
  static Vals Get(Eigen::Matrix4d const& m) {
    Vals v;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) v.push_back(m(c, r));
    return v;
  }
};
template <>
struct Out<Eigen::Hyperplane<double, 3>> {
  static Vals Get(Eigen::Hyperplane<double, 3> const& h) {
    return {h.normal().x(), h.normal().y(), h.normal().z(), h.offset()};
  }
};
template <>
struct Out<Eigen::AlignedBox3d> {
  static Vals Get(Eigen::AlignedBox3d const& b) {
    return {b.max().x(), b.max().y(), b.max().z(), b.min().x(), b.min().y(), b.min().z()};
  }
};

namespace {

Vec3 E(V3 p) { return {p.x, p.y, p.z}; }

Eigen::Affine3d Affine(Similarity const& s) {
  Eigen::Affine3d a = Eigen::Affine3d::Identity();
  for (int i = 0; i < 3; ++i) a.linear().col(i) = E(s.row[i]);
  a.translation() = E(s.t);
  return a;
}

struct Data {
  std::vector<Vec3> pts, vecs;
  std::vector<Eigen::Affine3d> affs;
  std::vector<Eigen::Matrix4d> mats, projectives;
  std::vector<Eigen::Isometry3d> frames, inverses;
  std::vector<Eigen::ParametrizedLine<double, 3>> lines;
  std::vector<Eigen::Hyperplane<double, 3>> planes;
  std::vector<Eigen::AlignedBox3d> boxes;
  std::vector<Vec3> tri;  // three points per input
  Eigen::Matrix3Xd cloud, moved;
  std::vector<Vec3> local;  // kRun points in a frame
};

Data Make() {
  GeoInputs const& g = Geo();
  Data d;
  for (int i = 0; i < kInputs; ++i) {
    d.pts.push_back(E(g.pts[i]));
    d.vecs.push_back(E(g.vecs[i]));
    d.affs.push_back(Affine(g.mats[i]));
    d.mats.push_back(d.affs.back().matrix());
    // Eigen's matrix is the transpose of the row-vector one.
    d.projectives.push_back(Eigen::Map<Eigen::Matrix4d const>(&g.projectives[i].a[0][0]));
    Frame const& f = g.frames[i];
    Eigen::Isometry3d iso = Eigen::Isometry3d::Identity();
    iso.linear() << E(f.x), E(f.y), E(f.z);
    iso.translation() = E(f.o);
    d.frames.push_back(iso);
    d.inverses.push_back(iso.inverse(Eigen::Isometry));
    d.lines.emplace_back(E(g.lines[i].p), E(g.lines[i].d));
    d.planes.emplace_back(E(g.planes[i].n), E(g.planes[i].p));
    d.boxes.emplace_back(E(g.boxes[i].lo), E(g.boxes[i].hi));
    d.tri.insert(d.tri.end(), {E(g.tris[i].a), E(g.tris[i].b), E(g.tris[i].c)});
  }
  d.cloud.resize(3, kBatch);
  for (int i = 0; i < kBatch; ++i) d.cloud.col(i) = E(g.cloud[i]);
  d.moved.resize(3, kBatch);
  d.local.resize(kRun);
  return d;
}

Data& D() {
  static Data d = Make();
  return d;
}

// The whole cloud in Eigen's fastest form measured here: one pass over the columns of the 3xN
// matrix. The batch expression `moved.noalias() = linear * cloud; moved.colwise() += t` makes
// two passes over the 24 MB output and takes about 1.7 times as long.
void MoveCloud() {
  Data& d = D();
  Eigen::Affine3d const& a = d.affs[0];
  for (Eigen::Index i = 0; i < d.cloud.cols(); ++i) d.moved.col(i) = a * d.cloud.col(i);
}

void BatchBenchmark(benchmark::State& state) {
  for (auto _ : state) {
    MoveCloud();
    benchmark::DoNotOptimize(D().moved.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

int Register() {
  Data& d = D();
  char const* lib = "eigen";
  Add("PointTrans", lib, [&d](int i) -> Vec3 { return d.affs[Mover(i)] * d.pts[i]; });
  Add("VecTrans", lib, [&d](int i) -> Vec3 { return d.affs[Mover(i)].linear() * d.vecs[i]; });
  Add("MatProduct", lib, [&d](int i) -> Eigen::Matrix4d { return d.mats[J(i)] * d.mats[i]; });
  Add("Determinant", lib, [&d](int i) { return d.mats[i].determinant(); });
  Add("Inverse", lib, [&d](int i) -> Eigen::Matrix4d { return d.mats[i].inverse(); });
  Add("InverseProjective", lib,
      [&d](int i) -> Eigen::Matrix4d { return d.projectives[i].inverse(); });
  Add("Normalise", lib, [&d](int i) -> Vec3 { return d.vecs[i].normalized(); });
  Add("Cross", lib, [&d](int i) -> Vec3 { return d.vecs[i].cross(d.vecs[J(i)]); });
  Add("Dot", lib, [&d](int i) { return d.vecs[i].dot(d.vecs[J(i)]); });
  // Eigen has no angle between two vectors; its users write the atan2 of sine and cosine.
  Add("VecAngle", lib, [&d](int i) {
    return std::atan2(d.vecs[i].cross(d.vecs[J(i)]).norm(), d.vecs[i].dot(d.vecs[J(i)]));
  });
  Add("DistPtLine", lib, [&d](int i) { return d.lines[i].distance(d.pts[i]); });
  Add("FootPerp", lib, [&d](int i) -> Vec3 { return d.lines[i].projection(d.pts[i]); });
  Add("LinePlaneInsct", lib,
      [&d](int i) -> Vec3 { return d.lines[i].intersectionPoint(d.planes[i]); });
  // Through(p0, p1, p2) takes the normal (p2 - p0) x (p1 - p0); norvmath's plane through a, b, c
  // has (b - a) x (c - a), so the last two points are passed swapped for the same orientation.
  Add("Plane3Pts", lib, [&d](int i) {
    return Eigen::Hyperplane<double, 3>::Through(d.tri[3 * i], d.tri[3 * i + 2], d.tri[3 * i + 1]);
  });
  Add("BoxUnion", lib, [&d](int i) {
    Eigen::AlignedBox3d b = d.boxes[i];
    b.extend(d.boxes[J(i)]);
    return b;
  });
  Add("BoxUnionPts", lib, [&d](int i) {
    Eigen::AlignedBox3d b = d.boxes[i];
    for (int k = 0; k < kRun; ++k) b.extend(d.pts[k]);
    return b;
  });
  Add("BoxOverlap", lib, [&d](int i) { return d.boxes[i].intersects(d.boxes[J(i)]); });
  Add("FrameIn", lib, [&d](int i) -> Vec3 { return d.inverses[Mover(i)] * d.pts[i]; });
  Add("FrameOut", lib, [&d](int i) -> Vec3 { return d.frames[Mover(i)] * d.pts[i]; });
  Add("FramePts", lib, [&d](int i) -> Vec3 {
    Eigen::Isometry3d const& f = d.inverses[Mover(i)];
    for (int k = 0; k < kRun; ++k) d.local[k] = f * d.pts[k];
    return d.local[kRun - 1];
  });

  RegisterTimed("PointTransBatch/eigen", BatchBenchmark, false);
  AddCheck("PointTransBatch", lib, kInputs, 1e-9, [](int i) {
    if (i == 0) MoveCloud();
    return Out<Vec3>::Get(D().moved.col(i * (kBatch / kInputs)));
  });
  return 0;
}

[[maybe_unused]] int const registered = Register();

}  // namespace
}  // namespace bench
