#ifndef NORVMATH_TESTS_SUPPORT_PERSISTENTCASES_H
#define NORVMATH_TESTS_SUPPORT_PERSISTENTCASES_H

// Every persistent class as a type-erased case, so that one loop can run a check over all of
// them: a sample object (values no default holds, odd bit patterns among them), a blank object
// (what a load starts from), a load into a copy of the blank, and the documented field order of
// the sample's record (its filer calls, written out from the members). Values are compared bit for
// bit through their records: two objects hold the same persisted values exactly when they save
// the same bytes. Free of any test framework, so the fuzz targets share it.

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <norvmath/CBox.h>
#include <norvmath/CCoord.h>
#include <norvmath/CFiler.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMathGlobalParas.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/CStreamFiler.h>
#include <norvmath/CTol.h>
#include <norvmath/CVector.h>
#include <norvmath/XY2D.h>
#include <norvmath/XYZ.h>
#include <norvmath/XYZTs.h>
#include <norvmath/XYZW.h>

#include "support/RecordingFiler.h"

struct PersistentCase {
  std::string name;
  std::function<void(CFiler&)> saveSample;
  std::function<void(CFiler&)> saveBlank;
  /// Loads through `in` into a copy of the blank object, then saves that copy through `out`,
  /// both through the class that declares the virtual Save and Load.
  std::function<void(CFiler& in, CFiler& out)> loadBlankAndSave;
  /// The calls of the sample's record in their documented order, each value taken from the
  /// sample's members; empty where a case does not state it.
  std::vector<FilerCall> fieldOrder;
};

/// Test output of a case: its name (not the bytes of its functions).
inline void PrintTo(PersistentCase const& c, std::ostream* os) { *os << c.name; }

/// The bytes `save` writes through a `CStreamFiler`.
inline std::string SavedBytes(std::function<void(CFiler&)> const& save) {
  std::ostringstream out;
  CStreamFiler filer(out);
  save(filer);
  return out.str();
}

/// Loads `bytes` into the blank object of `c` and returns what that object then saves; `good`
/// tells whether every read succeeded.
inline std::string ReloadedBytes(PersistentCase const& c, std::string const& bytes, bool& good) {
  std::istringstream in(bytes);
  CStreamFiler reader(in);
  std::ostringstream out;
  CStreamFiler writer(out);
  c.loadBlankAndSave(reader, writer);
  good = reader.Good();
  return out.str();
}

/// The byte offsets at which the units of the sample's record end, 0 first. A unit is one double
/// or integer, or a length together with its text: a text that cannot be read leaves its length
/// unused.
inline std::vector<std::size_t> UnitEnds(PersistentCase const& c) {
  RecordingFiler recorder;
  c.saveSample(recorder);
  std::vector<std::size_t> ends{0};
  for (FilerCall const& call : recorder.calls) {
    switch (call.kind) {
      case FilerCall::Double:
        ends.push_back(ends.back() + 8);
        break;
      case FilerCall::Int:
      case FilerCall::Length:
        ends.push_back(ends.back() + 4);
        break;
      case FilerCall::Str:
        ends.back() += call.text.size();
        break;
    }
  }
  return ends;
}

namespace persistent_cases_detail {

inline double FromBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

/// Values whose bits a sloppy encoder would lose: signed zero, a NaN payload, subnormals,
/// infinities, extremes and ordinary inexact fractions.
inline double Odd(int i) {
  double const values[] = {-0.0,
                           FromBits(0x7FF8000000001234u),  // quiet NaN with a payload
                           std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::max(),
                           0.1,
                           -2.5e-300,
                           1.0 / 3.0,
                           FromBits(0x000FFFFFFFFFFFFFu),  // largest subnormal
                           -12345.678,
                           FromBits(0xFFF0000000000001u),  // signalling NaN, sign set
                           7.0};
  return values[i % (sizeof values / sizeof values[0])];
}

inline XYZ OddPt(int i) { return XYZ(Odd(i), Odd(i + 1), Odd(i + 2)); }

inline CMatrix OddMatrix(int i) {
  double values[16];
  for (int k = 0; k < 16; ++k) values[k] = Odd(i + k);
  return CMatrix(values, Math::SYM_ARRAY);
}

/// A rigid frame (origin (4, -5, 6), rotated axes) whose inverse exists.
inline CMatrix FrameMatrix() {
  return CMatrix(XYZ(4.0, -5.0, 6.0), CVector(1.0, 2.0, 0.5), CVector(-2.0, 1.0, 0.0));
}

/// A case of class T whose Save and Load are called through a reference to Base (the class that
/// declares them virtual), as a host holding a base pointer calls them.
template <class T, class Base = T>
PersistentCase MakeCase(std::string name, T const& sample, T const& blank,
                        std::vector<FilerCall> fieldOrder = {}) {
  return {std::move(name), [sample](CFiler& f) { sample.Save(&f); },
          [blank](CFiler& f) { blank.Save(&f); },
          [blank](CFiler& in, CFiler& out) {
            T object(blank);
            Base& base = object;
            base.Load(&in);
            base.Save(&out);
          },
          std::move(fieldOrder)};
}

// -- The documented field orders, built from the members ------------------------------------------

inline std::vector<FilerCall> Join(std::vector<std::vector<FilerCall>> const& parts) {
  std::vector<FilerCall> all;
  for (std::vector<FilerCall> const& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

/// A point or a vector: x, y, z.
template <class P>
std::vector<FilerCall> PtCalls(P const& p) {
  return {D(p.m_X), D(p.m_Y), D(p.m_Z)};
}

/// The axis rows X, Y, Z (row i, columns 0-2), the fourth column (column 3 of rows 0-2), the
/// origin (row 3, columns 0-2), the corner element.
inline std::vector<FilerCall> MatrixCalls(CMatrix const& m) {
  double a[4][4];
  m.Get2DArray(a);
  std::vector<FilerCall> calls;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) calls.push_back(D(a[row][col]));
  }
  for (int row = 0; row < 3; ++row) calls.push_back(D(a[row][3]));
  for (int col = 0; col < 4; ++col) calls.push_back(D(a[3][col]));
  return calls;
}

/// Not the order of the members: angle, area, distance, link, math, parallelism, model size.
inline std::vector<FilerCall> TolCalls(CTol const& t, double maxLen) {
  return {D(t.GetAngRad()), D(t.GetArea()), D(t.GetDist()), D(t.GetLink()),
          D(t.GetMath()),   D(t.GetPara()), D(maxLen)};
}

/// The tolerance set, the infinite value, π, the maximum integer; not the maximum length.
inline std::vector<FilerCall> ParasCalls(CMathGlobalParas const& p, double tolMaxLen) {
  return Join(
      {TolCalls(p.GetTol(), tolMaxLen), {D(p.GetInfinite()), D(p.GetPI()), I(p.GetMaxInt())}});
}

inline std::vector<FilerCall> LineCalls(CLine const& ln) {
  XYZ pt;
  CVector dir;
  ln.GetPt(pt);
  ln.GetDir(dir);
  return Join({PtCalls(pt), PtCalls(dir)});
}

/// Point, normal, then the four stored coefficients.
inline std::vector<FilerCall> PlaneCalls(CPlane const& pl) {
  XYZ pt;
  CVector norm;
  XYZW coef;
  pl.GetPt(pt);
  pl.GetNorm(norm);
  pl.GetPlnCoef(coef);
  return Join({PtCalls(pt), PtCalls(norm), {D(coef.m_X), D(coef.m_Y), D(coef.m_Z), D(coef.m_W)}});
}

/// Position matrix, inverse matrix, plane status, the name's length and its characters.
inline std::vector<FilerCall> CoordCalls(CCoord const& c) {
  CMatrix pos, inv;
  c.GetPosMat(pos);
  c.GetInvrsMat(inv);
  std::string name;
  c.GetName(name);
  std::vector<FilerCall> calls =
      Join({MatrixCalls(pos),
            MatrixCalls(inv),
            {I(c.GetPlnStatus()), L(static_cast<std::uint32_t>(name.size()))}});
  if (!name.empty()) calls.push_back(S(name));
  return calls;
}

/// The process-wide parameters: loading changes them, so each load restores them afterwards.
inline PersistentCase GlobalParametersCase(CMathGlobalParas const& sample,
                                           std::vector<FilerCall> fieldOrder) {
  return {"CMT", [sample](CFiler& f) { sample.Save(&f); }, [](CFiler& f) { CMT().Save(&f); },
          [](CFiler& in, CFiler& out) {
            std::stringstream before;
            CStreamFiler keep(before);
            CMT().Save(&keep);
            CMT().Load(&in);
            CMT().Save(&out);
            CMT().Load(&keep);
          },
          std::move(fieldOrder)};
}

}  // namespace persistent_cases_detail

inline std::vector<PersistentCase> const& AllPersistentCases() {
  using namespace persistent_cases_detail;
  static std::vector<PersistentCase> const cases = [] {
    CVector const oddVec(Odd(3), Odd(4), Odd(5));

    XYZTs tagged;
    tagged.SetPt(OddPt(6));
    tagged.SetParaType(static_cast<Math::SYM>(-123456789));
    for (int k = 0; k < 4; ++k) tagged.SetParaVal(k, Odd(k + 7));

    double const tolMaxLen = 250.0;
    CTol tol;
    tol.SetMaxLen(tolMaxLen);
    tol.SetDist(3e-7);
    CMathGlobalParas paras;
    paras.SetTol(tol);
    paras.SetInfinite(4.5e18);
    paras.SetMaxInt(-77);

    CBox box;
    box.SetMaxPos(OddPt(1));
    box.SetMinPos(OddPt(8));

    CLine const line(XYZ(1.5, -2.0, 1e-9), CVector(0.3, -0.4, 1.2));
    CRay const ray(XYZ(-7.0, 0.25, 3.0), CVector(-1.0, 2.0, -2.0));
    CPlane const plane(XYZ(0.5, 1.0, -3.0), CVector(2.0, -1.0, 0.1));
    CMatrix const matrix = OddMatrix(2);

    CCoord coord(FrameMatrix(), Math::SYM_ZX);
    coord.SetName("ucs-7");
    CCoord unnamed(FrameMatrix(), Math::SYM_YZ);  // the constructors give the empty name
    // The blank has a name of its own, so that a load shows whether it took the stored one.
    CCoord blankCoord;
    blankCoord.SetName("blank");

    return std::vector<PersistentCase>{
        MakeCase("XYZ", OddPt(0), XYZ(), PtCalls(OddPt(0))),
        MakeCase("CVector", oddVec, CVector(), PtCalls(oddVec)),
        MakeCase("XY2D", XY2D(Odd(2), Odd(9)), XY2D(), {D(Odd(2)), D(Odd(9))}),
        MakeCase<XYZW, XYZ>("XYZW", XYZW(Odd(4), Odd(5), Odd(6), Odd(10)), XYZW(),
                            {D(Odd(4)), D(Odd(5)), D(Odd(6)), D(Odd(10))}),
        MakeCase("XYZTs", tagged, XYZTs(),
                 Join({PtCalls(OddPt(6)),
                       {I(-123456789), D(Odd(7)), D(Odd(8)), D(Odd(9)), D(Odd(10))}})),
        MakeCase("CTol", tol, CTol(), TolCalls(tol, tolMaxLen)),
        MakeCase("CMathGlobalParas", paras, CMathGlobalParas(), ParasCalls(paras, tolMaxLen)),
        GlobalParametersCase(paras, ParasCalls(paras, tolMaxLen)),
        MakeCase("CLine", line, CLine(), LineCalls(line)),
        MakeCase<CRay, CLine>("CRay", ray, CRay(), LineCalls(ray)),
        MakeCase("CPlane", plane, CPlane(), PlaneCalls(plane)),
        MakeCase("CMatrix", matrix, CMatrix(), MatrixCalls(matrix)),
        MakeCase("CBox", box, CBox(), Join({PtCalls(OddPt(1)), PtCalls(OddPt(8))})),
        MakeCase("CCoord", coord, blankCoord, CoordCalls(coord)),
        MakeCase("CCoordUnnamed", unnamed, blankCoord, CoordCalls(unnamed)),
    };
  }();
  return cases;
}

#endif
