// The geometry in norvmath, called as a host calls it: through the exported classes, results
// through out-parameters.
#include <norvmath/CBox.h>
#include <norvmath/CCoord.h>
#include <norvmath/CLine.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>
#include <norvmath/XYZW.h>

#include "geometry_inputs.h"
#include "harness.h"

namespace bench {

// Converts the shared inputs once into norvmath objects, kept in one function-local static, and
// registers a timed body and a cross-library check for each operation. Registration runs during
// static initialisation, so everything is in place before main() starts comparing and timing. The
// Out specialisations flatten results to doubles in a fixed order, because the check compares them
// position by position. The batch movers write into buffers shared through that static, so their
// checks refill the buffer on input 0 and then sample it.
template <>
struct Out<XYZ> {
  static Vals Get(XYZ const& p) { return {p.m_X, p.m_Y, p.m_Z}; }
};
template <>
struct Out<CVector> {
  static Vals Get(CVector const& v) { return {v.m_X, v.m_Y, v.m_Z}; }
};
// Any code other than ERR_YES, an error included, counts as 0.0, which lines up with the 1/0 that
// Out<bool> gives for other libraries.
template <>
struct Out<Norv::ERR> {
  static Vals Get(Norv::ERR e) { return {e == Norv::ERR_YES ? 1.0 : 0.0}; }
};
// Sixteen values in row-major order with the translation at indices 12 to 14; a library with
// another layout has to rearrange its matrix to match.
template <>
struct Out<CMatrix> {
  static Vals Get(CMatrix const& m) {
    double a[4][4];
    m.Get2DArray(a);
    return Vals(&a[0][0], &a[0][0] + 16);
  }
};
// The coefficients are compared as they stand, so a plane with the opposite normal or another
// scale would count as a mismatch.
template <>
struct Out<CPlane> {
  static Vals Get(CPlane const& p) {
    XYZW c;
    p.GetPlnCoef(c);
    return {c.m_X, c.m_Y, c.m_Z, c.m_W};
  }
};
// The upper corner comes first, then the lower; every library's box has to be listed in this
// order.
template <>
struct Out<CBox> {
  static Vals Get(CBox const& b) {
    XYZ hi, lo;
    b.GetMaxPos(hi);
    b.GetMinPos(lo);
    return {hi.m_X, hi.m_Y, hi.m_Z, lo.m_X, lo.m_Y, lo.m_Z};
  }
};

namespace {

XYZ P(V3 p) { return {p.x, p.y, p.z}; }
CVector V(V3 v) { return {v.x, v.y, v.z}; }

// Vectors filled per input are indexed by i in [0, kInputs), except tri; the cloud vectors hold
// kBatch points.
struct Data {
  std::vector<XYZ> pts;
  std::vector<CVector> vecs;
  std::vector<CMatrix> mats;
  std::vector<CMatrix> projectives;
  std::vector<XYZ> cloud, moved;           // the batch as points
  std::vector<double> cloudRaw, movedRaw;  // the batch as interleaved coordinates
  std::vector<CLine> lines;
  std::vector<CPlane> planes;
  // Three corners per input: those of input 2 are at 6, 7 and 8.
  std::vector<XYZ> tri;
  std::vector<CBox> boxes;
  std::vector<CCoord> frames;
  std::vector<XYZ> local;  // kRun points in a frame
};

Data Make() {
  GeoInputs const& g = Geo();
  Data d;
  for (int i = 0; i < kInputs; ++i) {
    d.pts.push_back(P(g.pts[i]));
    d.vecs.push_back(V(g.vecs[i]));
    Similarity const& s = g.mats[i];
    // Rows hold the images of the axes and the fourth row the translation, so the last column is
    // (0, 0, 0, 1) for row vectors.
    double const a[4][4] = {{s.row[0].x, s.row[0].y, s.row[0].z, 0.0},
                            {s.row[1].x, s.row[1].y, s.row[1].z, 0.0},
                            {s.row[2].x, s.row[2].y, s.row[2].z, 0.0},
                            {s.t.x, s.t.y, s.t.z, 1.0}};
    d.mats.emplace_back(a);
    d.projectives.emplace_back(g.projectives[i].a);
    d.lines.emplace_back(P(g.lines[i].p), V(g.lines[i].d));
    d.planes.emplace_back(P(g.planes[i].p), V(g.planes[i].n));
    d.tri.insert(d.tri.end(), {P(g.tris[i].a), P(g.tris[i].b), P(g.tris[i].c)});
    d.boxes.emplace_back(P(g.boxes[i].lo), P(g.boxes[i].hi));
    Frame const& f = g.frames[i];
    // Only the x and z axes are handed over; for a right-handed frame they already fix y.
    d.frames.emplace_back(P(f.o), V(f.x), V(f.z), Math::SYM_XY);
  }
  for (V3 const& p : g.cloud) {
    d.cloud.push_back(P(p));
    d.cloudRaw.insert(d.cloudRaw.end(), {p.x, p.y, p.z});
  }
  // The movers write through indices and raw pointers and never grow these buffers, so they need
  // their full size here.
  d.moved.resize(d.cloud.size());
  d.local.resize(kRun);
  d.movedRaw.resize(d.cloudRaw.size());
  return d;
}

// Built on the first call, which makes it usable during static initialisation; it lives until
// exit, so the registered lambdas may keep references to it.
Data& D() {
  static Data d = Make();
  return d;
}

// A host holding its points as XYZ moves them one call at a time.
void MoveCloud() {
  Data& d = D();
  CMatrix const& m = d.mats[0];
  for (std::size_t i = 0; i < d.cloud.size(); ++i) d.cloud[i].TransToMatPln(m, d.moved[i]);
}
// A host holding plain coordinate arrays hands them over at once.
void MoveCloudRaw() {
  Data& d = D();
  d.mats[0].TransPts(d.cloudRaw.data(), d.movedRaw.data(), d.cloud.size());
}

// A host holding its points as XYZ hands the array over at once (32-byte elements).
void MoveCloudArray() {
  Data& d = D();
  d.mats[0].TransPts(d.cloud.data(), d.moved.data(), d.cloud.size());
}
// The container form moves the points in place; its peer is the double-array form in place.
// Each round moves the points of the round before (timing does not depend on the values).
void MoveCloudVector() { D().mats[0].TransPts(D().moved); }
// Source and destination are the same array, so each round overwrites its own input.
void MoveCloudRawInPlace() {
  Data& d = D();
  d.mats[0].TransPts(d.movedRaw.data(), d.movedRaw.data(), d.cloud.size());
}

// The mover is a template argument, so each one gets its own benchmark function. Passing both
// output pointers to DoNotOptimize and then clobbering memory keeps the compiler from dropping the
// writes. Throughput is reported in points: one round counts as 1,000,000 items.
template <void (*Move)()>
void BatchBenchmark(benchmark::State& state) {
  for (auto _ : state) {
    Move();
    benchmark::DoNotOptimize(D().moved.data());
    benchmark::DoNotOptimize(D().movedRaw.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void RegisterMatrix(Data& d, char const* lib) {
  Add("PointTrans", lib, [&d](int i) {
    // Trans overwrites its argument, so a copy keeps the input unchanged for later iterations.
    // Mover(i) picks one of 16 matrices: input 17 uses matrix 1.
    XYZ p = d.pts[i];
    d.mats[Mover(i)].Trans(p);
    return p;
  });
  Add("VecTrans", lib, [&d](int i) {
    CVector v = d.vecs[i];
    d.mats[Mover(i)].Trans(v);
    return v;
  });
  // norvmath composes left to right: a * b is a, then b.
  Add("MatProduct", lib, [&d](int i) { return d.mats[i] * d.mats[J(i)]; });
  Add("Determinant", lib, [&d](int i) { return d.mats[i].GetValue(); });
  // Eigen and OCCT invert a const matrix into a new one, as GetInverse does; the documented
  // Inverse works in place and so needs a copy of the matrix first.
  Add("Inverse", lib, [&d](int i) {
    CMatrix m;
    d.mats[i].GetInverse(m);
    return m;
  });
  // Registered under the same operation name, so its result is checked against the first library
  // registered for Inverse, while its timing stays separate.
  Add("Inverse", "norvmath_InPlace", [&d](int i) {
    CMatrix m = d.mats[i];
    m.Inverse();
    return m;
  });
  Add("InverseProjective", lib, [&d](int i) {
    CMatrix m;
    d.projectives[i].GetInverse(m);
    return m;
  });

  // 1000000 / 1024 gives 976, so the checks sample every 976th point; the last index is 1023 * 976
  // = 998448, still inside the cloud.
  constexpr int step = kBatch / kInputs;
  RegisterTimed("PointTransBatch/norvmath", BatchBenchmark<MoveCloud>, false);
  AddCheck("PointTransBatch", lib, kInputs, 1e-9, [](int i) {
    // The whole cloud is moved only for input 0, and later inputs just read the result. This
    // relies on the check loop starting at 0 and counting up.
    if (i == 0) MoveCloud();
    return Out<XYZ>::Get(D().moved[i * step]);
  });
  RegisterTimed("PointTransBatch/norvmath_TransPts", BatchBenchmark<MoveCloudRaw>, false);
  AddCheck("PointTransBatch", "norvmath_TransPts", kInputs, 1e-9, [](int i) {
    if (i == 0) MoveCloudRaw();
    double const* p = &D().movedRaw[3 * i * step];
    return Vals{p[0], p[1], p[2]};
  });
  RegisterTimed("PointTransBatch/norvmath_TransPtsXYZ", BatchBenchmark<MoveCloudArray>, false);
  AddCheck("PointTransBatch", "norvmath_TransPtsXYZ", kInputs, 1e-9, [](int i) {
    if (i == 0) MoveCloudArray();
    return Out<XYZ>::Get(D().moved[i * step]);
  });
  RegisterTimed("PointTransBatchInPlace/norvmath_TransPtsVector", BatchBenchmark<MoveCloudVector>,
                false);
  AddCheck("PointTransBatchInPlace", "norvmath_TransPtsVector", kInputs, 1e-9, [](int i) {
    if (i == 0) {
      // An in-place move transforms whatever the buffer holds, so it is reset to the original
      // cloud first; otherwise the result would depend on earlier runs.
      D().moved = D().cloud;
      MoveCloudVector();
    }
    return Out<XYZ>::Get(D().moved[i * step]);
  });
  RegisterTimed("PointTransBatchInPlace/norvmath_TransPts", BatchBenchmark<MoveCloudRawInPlace>,
                false);
  AddCheck("PointTransBatchInPlace", "norvmath_TransPts", kInputs, 1e-9, [](int i) {
    if (i == 0) {
      D().movedRaw = D().cloudRaw;
      MoveCloudRawInPlace();
    }
    double const* p = &D().movedRaw[3 * i * step];
    return Vals{p[0], p[1], p[2]};
  });
}

int Register() {
  Data& d = D();
  char const* lib = "norvmath";
  RegisterMatrix(d, lib);
  Add("Normalise", lib, [&d](int i) {
    CVector v = d.vecs[i];
    v.Unit();
    return v;
  });
  Add("Cross", lib, [&d](int i) {
    CVector c;
    d.vecs[i].GetCrossProd(d.vecs[J(i)], c);
    return c;
  });
  Add("Dot", lib, [&d](int i) {
    double r;
    d.vecs[i].GetDotProd(d.vecs[J(i)], r);
    return r;
  });
  Add("VecAngle", lib, [&d](int i) {
    double r;
    d.vecs[i].GetAngTo(d.vecs[J(i)], r);
    return r;
  });
  Add("DistPtLine", lib, [&d](int i) {
    double r;
    d.lines[i].GetDistToPt(d.pts[i], r);
    return r;
  });
  Add("FootPerp", lib, [&d](int i) {
    XYZ f;
    d.lines[i].GetPerpPt(d.pts[i], f);
    return f;
  });
  Add("LinePlaneInsct", lib, [&d](int i) {
    XYZ p;
    // The inputs keep |d·n| at 0.1 or more, so an intersection point exists for each i.
    d.planes[i].GetInsctPt(d.lines[i], p);
    return p;
  });
  Add("Plane3Pts", lib,
      [&d](int i) { return CPlane(d.tri[3 * i], d.tri[3 * i + 1], d.tri[3 * i + 2]); });
  Add("BoxUnion", lib, [&d](int i) {
    CBox b = d.boxes[i];
    b.Union(d.boxes[J(i)]);
    return b;
  });
  Add("BoxUnionPts", lib, [&d](int i) {
    CBox b = d.boxes[i];
    // One iteration is kRun calls, so the reported item rate counts whole runs, not points.
    for (int k = 0; k < kRun; ++k) b.Union(d.pts[k]);
    return b;
  });
  // Paired boxes have x and y gaps at least 0.01 away from zero, so a touching tolerance smaller
  // than that cannot change the answer.
  Add("BoxOverlap", lib, [&d](int i) { return d.boxes[i].IfIntWith(d.boxes[J(i)]); });
  Add("FrameIn", lib, [&d](int i) {
    XYZ q;
    d.frames[Mover(i)].WCSToUCS(d.pts[i], q);
    return q;
  });
  Add("FrameOut", lib, [&d](int i) {
    XYZ q;
    d.frames[Mover(i)].UCSToWCS(d.pts[i], q);
    return q;
  });
  Add("FramePts", lib, [&d](int i) {
    CCoord const& f = d.frames[Mover(i)];
    for (int k = 0; k < kRun; ++k) f.WCSToUCS(d.pts[k], d.local[k]);
    // Only the last point, index 999, is returned and hence compared; the others stay in d.local.
    return d.local[kRun - 1];
  });
  return 0;
}

// Its initialiser is what triggers registration; the value itself is not needed.
[[maybe_unused]] int const registered = Register();

}  // namespace
}  // namespace bench
