// The geometry in Open CASCADE's foundation classes: gp_Trsf moves points and vectors and is
// the matrix, gp_Lin the line, gp_Ax3 the frame, Bnd_Box the box. Line-plane intersection and
// the plane through three points live outside the foundation classes and are not timed here.
#include <Bnd_Box.hxx>
#include <ElCLib.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "geometry_inputs.h"
#include "harness.h"

namespace bench {

// Holds the shared inputs as Open CASCADE values in one function-local static and registers,
// during static initialisation, a timed body and a check per operation under the name "occt". The
// inputs follow the row-vector convention and gp_Trsf the column-vector one, so matrices are
// transposed on the way in by Trsf(), transposed back by Out<gp_Trsf>, and multiplied in swapped
// order. Operation names have to match those of the other libraries, since the check pairs results
// by name.
template <>
struct Out<gp_Pnt> {
  static Vals Get(gp_Pnt const& p) { return {p.X(), p.Y(), p.Z()}; }
};
template <>
struct Out<gp_Vec> {
  static Vals Get(gp_Vec const& v) { return {v.X(), v.Y(), v.Z()}; }
};
// gp_Trsf multiplies column vectors; the row-major array view of norvmath's row-vector matrix
// is its transpose, with the affine last column (0, 0, 0, 1).
template <>
struct Out<gp_Trsf> {
  static Vals Get(gp_Trsf const& t) {
    Vals v;
    for (int r = 1; r <= 3; ++r) {
      // Value takes row, then column, so passing (c, r) reads the transpose: for r = 1, c = 2 the
      // entry at row 2, column 1 lands at index 1.
      for (int c = 1; c <= 3; ++c) v.push_back(t.Value(c, r));
      v.push_back(0.0);
    }
    for (int c = 1; c <= 3; ++c) v.push_back(t.Value(c, 4));
    v.push_back(1.0);
    return v;
  }
};
template <>
struct Out<Bnd_Box> {
  static Vals Get(Bnd_Box const& b) {
    double x0, y0, z0, x1, y1, z1;
    // Get includes the box's gap in the limits; no gap is set here, so the plain corners come
    // back.
    b.Get(x0, y0, z0, x1, y1, z1);
    return {x1, y1, z1, x0, y0, z0};
  }
};

namespace {

gp_Pnt P(V3 p) { return {p.x, p.y, p.z}; }
// gp_Dir normalises its arguments, so a zero vector is not allowed; the inputs are unit vectors.
gp_Dir Dir(V3 d) { return {d.x, d.y, d.z}; }

gp_Trsf Trsf(Similarity const& s) {
  gp_Trsf t;
  // Arguments run row by row through a 3x4 column-vector matrix, so row[0] fills the first column
  // and t the last. SetValues derives a uniform scale from the determinant, which must not vanish;
  // scales of 0.5 to 2 give 0.125 to 8.
  t.SetValues(s.row[0].x, s.row[1].x, s.row[2].x, s.t.x,  //
              s.row[0].y, s.row[1].y, s.row[2].y, s.t.y,  //
              s.row[0].z, s.row[1].z, s.row[2].z, s.t.z);
  return t;
}

struct Data {
  std::vector<gp_Pnt> pts;
  std::vector<gp_Vec> vecs;
  std::vector<gp_Trsf> trsfs, toLocal, toWorld;
  std::vector<gp_Lin> lines;
  std::vector<Bnd_Box> boxes;
  std::vector<gp_Pnt> cloud, moved;
  std::vector<gp_Pnt> local;  // kRun points in a frame
};

Data Make() {
  GeoInputs const& g = Geo();
  Data d;
  for (int i = 0; i < kInputs; ++i) {
    d.pts.push_back(P(g.pts[i]));
    d.vecs.emplace_back(g.vecs[i].x, g.vecs[i].y, g.vecs[i].z);
    d.trsfs.push_back(Trsf(g.mats[i]));
    Frame const& f = g.frames[i];
    gp_Trsf in;
    // gp_Ax3 takes the main direction z before x, unlike the order of the fields in Frame.
    in.SetTransformation(gp_Ax3(P(f.o), Dir(f.z), Dir(f.x)));  // world to frame
    d.toLocal.push_back(in);
    // Inverted during setup, so FrameOut times only the application of the transformation.
    d.toWorld.push_back(in.Inverted());
    d.lines.emplace_back(P(g.lines[i].p), Dir(g.lines[i].d));
    Bnd_Box b;
    b.Update(g.boxes[i].lo.x, g.boxes[i].lo.y, g.boxes[i].lo.z, g.boxes[i].hi.x, g.boxes[i].hi.y,
             g.boxes[i].hi.z);
    d.boxes.push_back(b);
  }
  for (V3 const& p : g.cloud) d.cloud.push_back(P(p));
  d.moved.resize(d.cloud.size());
  d.local.resize(kRun);
  return d;
}

Data& D() {
  static Data d = Make();
  return d;
}

void MoveCloud() {
  Data& d = D();
  gp_Trsf const& t = d.trsfs[0];
  // Transformed returns a new point and leaves the cloud untouched, so every round does the same
  // work on the same input.
  for (std::size_t i = 0; i < d.cloud.size(); ++i) d.moved[i] = d.cloud[i].Transformed(t);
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
  char const* lib = "occt";
  Add("PointTrans", lib, [&d](int i) { return d.pts[i].Transformed(d.trsfs[Mover(i)]); });
  Add("VecTrans", lib, [&d](int i) { return d.vecs[i].Transformed(d.trsfs[Mover(i)]); });
  // gp_Trsf composes as a.Multiplied(b) = a after b.
  Add("MatProduct", lib, [&d](int i) { return d.trsfs[J(i)].Multiplied(d.trsfs[i]); });
  // gp_Trsf is affine: its 4x4 determinant is that of its 3x3 part.
  Add("Determinant", lib, [&d](int i) { return d.trsfs[i].VectorialPart().Determinant(); });
  Add("Inverse", lib, [&d](int i) { return d.trsfs[i].Inverted(); });
  Add("Normalise", lib, [&d](int i) { return d.vecs[i].Normalized(); });
  Add("Cross", lib, [&d](int i) { return d.vecs[i].Crossed(d.vecs[J(i)]); });
  Add("Dot", lib, [&d](int i) { return d.vecs[i].Dot(d.vecs[J(i)]); });
  Add("VecAngle", lib, [&d](int i) { return d.vecs[i].Angle(d.vecs[J(i)]); });
  Add("DistPtLine", lib, [&d](int i) { return d.lines[i].Distance(d.pts[i]); });
  Add("FootPerp", lib,
      [&d](int i) { return ElCLib::Value(ElCLib::Parameter(d.lines[i], d.pts[i]), d.lines[i]); });
  Add("BoxUnion", lib, [&d](int i) {
    // Add enlarges the box in place, so a copy protects the input.
    Bnd_Box b = d.boxes[i];
    b.Add(d.boxes[J(i)]);
    return b;
  });
  Add("BoxUnionPts", lib, [&d](int i) {
    Bnd_Box b = d.boxes[i];
    for (int k = 0; k < kRun; ++k) b.Add(d.pts[k]);
    return b;
  });
  // IsOut is true for separate boxes, so it is negated to answer the overlap question.
  Add("BoxOverlap", lib, [&d](int i) { return !d.boxes[i].IsOut(d.boxes[J(i)]); });
  Add("FrameIn", lib, [&d](int i) { return d.pts[i].Transformed(d.toLocal[Mover(i)]); });
  Add("FrameOut", lib, [&d](int i) { return d.pts[i].Transformed(d.toWorld[Mover(i)]); });
  Add("FramePts", lib, [&d](int i) {
    gp_Trsf const& t = d.toLocal[Mover(i)];
    for (int k = 0; k < kRun; ++k) d.local[k] = d.pts[k].Transformed(t);
    return d.local[kRun - 1];
  });

  RegisterTimed("PointTransBatch/occt", BatchBenchmark, false);
  // The sampling stride has to equal that of the other libraries, 976 points, so that input i
  // means the same cloud point everywhere.
  AddCheck("PointTransBatch", lib, kInputs, 1e-9, [](int i) {
    if (i == 0) MoveCloud();
    return Out<gp_Pnt>::Get(D().moved[i * (kBatch / kInputs)]);
  });
  return 0;
}

[[maybe_unused]] int const registered = Register();

}  // namespace
}  // namespace bench
