#ifndef NORVMATH_FUZZ_GEOMETRYFUZZ_H
#define NORVMATH_FUZZ_GEOMETRYFUZZ_H

// The pieces every source of the geometry target shares: objects drawn from the input (loaded raw,
// or built by a constructor from drawn values), the checks on result codes and on the outputs a
// failure must keep, and the step families defined in the other sources.

#include <cstddef>
#include <cstdint>
#include <string>

#include <norvmath/CBox.h>
#include <norvmath/CCoord.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "FuzzInput.h"

/// The persisted values of an object as bytes, to compare outputs bit for bit.
class ByteSink final : public CFiler {
public:
  std::string bytes;
  bool WriteDouble(double v) override { return Put(&v, sizeof v); }
  bool WriteLength(std::uint32_t n) override { return Put(&n, sizeof n); }
  bool WriteInt(std::int32_t n) override { return Put(&n, sizeof n); }
  bool WriteStr(char const* t, std::uint32_t n) override { return Put(t, n); }
  bool ReadDouble(double*) override { return false; }
  bool ReadLength(std::uint32_t*) override { return false; }
  bool ReadInt(std::int32_t*) override { return false; }
  bool ReadStr(char**, std::uint32_t) override { return false; }

private:
  bool Put(void const* p, std::size_t n) {
    bytes.append(static_cast<char const*>(p), n);
    return true;
  }
};

template <class T>
inline std::string Print(T const& object) {
  ByteSink sink;
  object.Save(&sink);
  return sink.bytes;
}
inline std::string Print(double value) {
  return std::string(reinterpret_cast<char const*>(&value), sizeof value);
}
inline std::string Print(int value) {
  return std::string(reinterpret_cast<char const*>(&value), sizeof value);
}

inline void CheckCode(Norv::ERR code) {
  FUZZ_CHECK(code == Norv::ERR_OK || code == Norv::ERR_YES || code == Norv::ERR_FAIL,
             "a result code is ERR_OK, ERR_YES or ERR_FAIL");
}

/// Operations documented to write their output although they report `ERR_FAIL`: setters and
/// movers that keep a degenerate input (a line's direction, a plane's point and normal), and a
/// ray's distance to a point behind its start (the failure says the start is the nearest point).
constexpr bool kWritesOnFail = true;

/// Runs `call` and checks that a failure left `out` as it was (only the result code for an
/// operation documented to store its input even when it fails).
template <class Out, class Call>
inline void KeepsOnFail(Out const& out, Call call, bool writesOnFail = false) {
  std::string const before = Print(out);
  Norv::ERR const code = call();
  CheckCode(code);
  if (code == Norv::ERR_FAIL && !writesOnFail)
    FUZZ_CHECK(Print(out) == before, "a failed operation keeps its output");
}

/// As `KeepsOnFail` for an angle: a failure may also give the documented −infinite.
template <class Call>
inline void AngleKeepsOnFail(double const& out, Call call) {
  double const before = out;
  Norv::ERR const code = call();
  CheckCode(code);
  if (code == Norv::ERR_FAIL)
    FUZZ_CHECK(Print(out) == Print(before) || out == -CMT::GetInfinite(),
               "a failed angle keeps its output or gives -infinite");
}

template <class Call>
inline void Code(Call call) {
  CheckCode(call());
}

template <class T>
T Raw(FuzzInput& in) {
  T object;
  InputFiler filer(in);
  object.Load(&filer);
  return object;
}

inline XYZ Pt(FuzzInput& in) { return XYZ(in.Double(), in.Double(), in.Double()); }
inline CVector Vec(FuzzInput& in) { return CVector(in.Double(), in.Double(), in.Double()); }
inline Math::SYM Sym(FuzzInput& in) { return static_cast<Math::SYM>(1001 + in.Range(-1, 3)); }

inline CMatrix Mat(FuzzInput& in) {
  switch (in.Range(0, 4)) {
    case 0:
      return Raw<CMatrix>(in);
    case 1: {
      XYZ const o = Pt(in);
      CVector const x = Vec(in);
      return CMatrix(o, x, Vec(in));
    }
    case 2: {
      XYZ const o = Pt(in);
      CVector const d = Vec(in);
      return CMatrix(o, d, Sym(in));
    }
    case 3: {
      CMatrix m;
      m.Rotate(in.Double(), in.Double(), in.Double());
      return m;
    }
    default:
      return CMatrix(Pt(in));
  }
}

template <class L>
L AnyLine(FuzzInput& in) {
  switch (in.Range(0, 2)) {
    case 0:
      return Raw<L>(in);
    case 1: {
      XYZ const p = Pt(in);
      return L(p, Vec(in));
    }
    default: {
      XYZ const p = Pt(in);
      return L(p, Pt(in));
    }
  }
}
inline CLine Line(FuzzInput& in) { return AnyLine<CLine>(in); }
inline CRay Ray(FuzzInput& in) { return AnyLine<CRay>(in); }

inline CPlane Plane(FuzzInput& in) {
  switch (in.Range(0, 3)) {
    case 0:
      return Raw<CPlane>(in);
    case 1: {
      XYZ const p = Pt(in);
      return CPlane(p, Vec(in));
    }
    case 2: {
      double const a = in.Double(), b = in.Double(), c = in.Double();
      return CPlane(a, b, c, in.Double());
    }
    default: {
      XYZ const p1 = Pt(in), p2 = Pt(in);
      return CPlane(p1, p2, Pt(in));
    }
  }
}

inline CBox Box(FuzzInput& in) {
  switch (in.Range(0, 2)) {
    case 0:
      return Raw<CBox>(in);
    case 1: {
      XYZ const p = Pt(in);
      return CBox(p, Pt(in));
    }
    default:
      return CBox();
  }
}

inline CCoord Coord(FuzzInput& in) {
  switch (in.Range(0, 2)) {
    case 0:
      return Raw<CCoord>(in);
    case 1: {
      CMatrix const m = Mat(in);
      return CCoord(m, Sym(in));
    }
    default: {
      XYZ const o = Pt(in);
      CVector const x = Vec(in), z = Vec(in);
      return CCoord(o, x, z, Sym(in));
    }
  }
}

/// One step: a byte of the input has chosen its family; it draws the rest itself.
using Step = void (*)(FuzzInput&);

// Defined in GeometryInvariants.cpp and GeometryFrameSteps.cpp.
void InvariantSteps(FuzzInput& in);
void BoxSteps(FuzzInput& in);
void CoordSteps(FuzzInput& in);

#endif
