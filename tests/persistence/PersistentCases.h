#ifndef NORVMATH_TESTS_PERSISTENTCASES_H
#define NORVMATH_TESTS_PERSISTENTCASES_H

// Every persistent class as a type-erased case, so that one loop can run a check over all of
// them: a sample object (values no default holds, odd bit patterns among them), a blank object
// (what a load starts from), and a load into a copy of the blank. Values are compared bit for bit
// through their records: two objects hold the same persisted values exactly when they save the
// same bytes. Free of any test framework, so the fuzz targets share it.

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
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
  /// Loads through `in` into a copy of the blank object, then saves that copy through `out`.
  std::function<void(CFiler& in, CFiler& out)> loadBlankAndSave;
};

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

template <class T>
PersistentCase MakeCase(std::string name, T const& sample, T const& blank) {
  return {std::move(name), [sample](CFiler& f) { sample.Save(&f); },
          [blank](CFiler& f) { blank.Save(&f); },
          [blank](CFiler& in, CFiler& out) {
            T object(blank);
            object.Load(&in);
            object.Save(&out);
          }};
}

/// The process-wide parameters: loading changes them, so each load restores them afterwards.
inline PersistentCase GlobalParametersCase(CMathGlobalParas const& sample) {
  return {"CMT", [sample](CFiler& f) { sample.Save(&f); }, [](CFiler& f) { CMT().Save(&f); },
          [](CFiler& in, CFiler& out) {
            std::stringstream before;
            CStreamFiler keep(before);
            CMT().Save(&keep);
            CMT().Load(&in);
            CMT().Save(&out);
            CMT().Load(&keep);
          }};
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

    CTol tol;
    tol.SetMaxLen(250.0);
    tol.SetDist(3e-7);
    CMathGlobalParas paras;
    paras.SetTol(tol);
    paras.SetInfinite(4.5e18);
    paras.SetMaxInt(-77);

    CBox box;
    box.SetMaxPos(OddPt(1));
    box.SetMinPos(OddPt(8));

    CCoord coord(FrameMatrix(), Math::SYM_ZX);
    coord.SetName("ucs-7");
    // An empty name is stored as length 0 and a load of length 0 keeps the name the object had:
    // a blank with an empty name is the one that every record, named or not, reproduces exactly.
    CCoord blankCoord;
    blankCoord.SetName("");

    return std::vector<PersistentCase>{
        MakeCase("XYZ", OddPt(0), XYZ()),
        MakeCase("CVector", oddVec, CVector()),
        MakeCase("XY2D", XY2D(Odd(2), Odd(9)), XY2D()),
        MakeCase("XYZW", XYZW(Odd(4), Odd(5), Odd(6), Odd(10)), XYZW()),
        MakeCase("XYZTs", tagged, XYZTs()),
        MakeCase("CTol", tol, CTol()),
        MakeCase("CMathGlobalParas", paras, CMathGlobalParas()),
        GlobalParametersCase(paras),
        MakeCase("CLine", CLine(XYZ(1.5, -2.0, 1e-9), CVector(0.3, -0.4, 1.2)), CLine()),
        MakeCase("CRay", CRay(XYZ(-7.0, 0.25, 3.0), CVector(-1.0, 2.0, -2.0)), CRay()),
        MakeCase("CPlane", CPlane(XYZ(0.5, 1.0, -3.0), CVector(2.0, -1.0, 0.1)), CPlane()),
        MakeCase("CMatrix", OddMatrix(2), CMatrix()),
        MakeCase("CBox", box, CBox()),
        MakeCase("CCoord", coord, blankCoord),
    };
  }();
  return cases;
}

#endif
