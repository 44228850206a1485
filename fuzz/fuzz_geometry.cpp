// Feeds the public operations of every geometric class with doubles taken from the input: NaN,
// infinities, subnormals, extremes, exact zeros and values at the tolerance boundaries among them,
// and objects whose members no constructor would give (loaded raw). Nothing may crash, hang or
// raise a sanitizer report; every result code is one of the three; an operation that fails leaves
// its outputs bit for bit as they were.
//
// On finite, moderate inputs the geometric invariants hold within the tolerances and a few ulps
// of the size of the inputs: the foot of a perpendicular lies on its line, a point built on a
// line, ray or plane is on it, an intersection point lies on both objects.
//
// Input: one byte may set the model size (and so the tolerances); then a sequence of steps, each
// a byte choosing an operation followed by the values it draws.

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <norvmath/CBox.h>
#include <norvmath/CCoord.h>
#include <norvmath/CLine.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>
#include <norvmath/CVector.h>
#include <norvmath/XY2D.h>
#include <norvmath/XYZ.h>
#include <norvmath/XYZTs.h>
#include <norvmath/XYZW.h>

#include "FuzzInput.h"

namespace {

/// The persisted values of an object as bytes, to compare outputs bit for bit.
class ByteSink final : public CFiler {
public:
  // Values are appended as they lie in memory, in the order Save writes them. Comparing bytes
  // instead of doubles lets a NaN match the same NaN and tells -0.0 from +0.0.
  std::string bytes;
  bool WriteDouble(double v) override { return Put(&v, sizeof v); }
  bool WriteLength(std::uint32_t n) override { return Put(&n, sizeof n); }
  bool WriteInt(std::int32_t n) override { return Put(&n, sizeof n); }
  bool WriteStr(char const* t, std::uint32_t n) override { return Put(t, n); }
  // The sink only records, so the four reads report failure and leave their arguments untouched.
  bool ReadDouble(double*) override { return false; }
  bool ReadLength(std::uint32_t*) override { return false; }
  bool ReadInt(std::int32_t*) override { return false; }
  bool ReadStr(char**, std::uint32_t) override { return false; }

private:
  // The length is passed on explicitly, so zero bytes inside a double are kept and do not end the
  // string. Returning true tells Save that the write succeeded.
  bool Put(void const* p, std::size_t n) {
    bytes.append(static_cast<char const*>(p), n);
    return true;
  }
};

// Gives the snapshot that the failure checks compare. Its reach is what Save writes: a member that
// Save does not write cannot make two snapshots differ.
template <class T>
std::string Print(T const& object) {
  ByteSink sink;
  object.Save(&sink);
  return sink.bytes;
}
// A double has no Save, so its own bytes serve as the snapshot. For a double argument this
// overload is preferred to the template, which lets KeepsOnFail take a plain number as its output.
std::string Print(double value) {
  return std::string(reinterpret_cast<char const*>(&value), sizeof value);
}
// The int form serves indices. Both number forms have a fixed width, so joined snapshots such as
// Print(d) + Print(idx) can be compared as one string.
std::string Print(int value) {
  return std::string(reinterpret_cast<char const*>(&value), sizeof value);
}

// KeepsOnFail, AngleKeepsOnFail and Code all pass their result through here, so successes are
// checked as well as failures.
void CheckCode(Norv::ERR code) {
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
void KeepsOnFail(Out const& out, Call call, bool writesOnFail = false) {
  // The snapshot must come before the call: `out` refers to the very object that `call` changes
  // through its captures, so afterwards the old value is gone. When the object is both operand and
  // output, as in p.Scale, this demands that a failure leaves the operand itself alone.
  std::string const before = Print(out);
  Norv::ERR const code = call();
  CheckCode(code);
  // Only ERR_FAIL binds the output; after ERR_OK or ERR_YES it may hold anything.
  if (code == Norv::ERR_FAIL && !writesOnFail)
    FUZZ_CHECK(Print(out) == before, "a failed operation keeps its output");
}

/// As `KeepsOnFail` for an angle: a failure may also give the documented −infinite.
template <class Call>
void AngleKeepsOnFail(double const& out, Call call) {
  // A plain copy is enough for one double. The later test goes through Print so that an angle that
  // started as NaN and was not touched still counts as kept, which == would deny.
  double const before = out;
  Norv::ERR const code = call();
  CheckCode(code);
  if (code == Norv::ERR_FAIL)
    FUZZ_CHECK(Print(out) == Print(before) || out == -CMT::GetInfinite(),
               "a failed angle keeps its output or gives -infinite");
}

// For queries, and for calls whose outputs are not compared: the code must be valid and the call
// must run without a crash or sanitizer report.
template <class Call>
void Code(Call call) {
  CheckCode(call());
}

// Default-constructs the object and overwrites its members through Load, with InputFiler supplying
// the values from the input. The result of Load is not consulted; the object is used in whatever
// state it is left.
template <class T>
T Raw(FuzzInput& in) {
  T object;
  InputFiler filer(in);
  object.Load(&filer);
  return object;
}

XYZ Pt(FuzzInput& in) { return XYZ(in.Double(), in.Double(), in.Double()); }
CVector Vec(FuzzInput& in) { return CVector(in.Double(), in.Double(), in.Double()); }
// The offsets -1 to 3 give the integers 1000 to 1004, cast without asking whether SYM names them.
Math::SYM Sym(FuzzInput& in) { return static_cast<Math::SYM>(1001 + in.Range(-1, 3)); }

// Supplies matrices both as the object under test and as operands of the other steps. The first
// draw decides how the matrix comes about, so one call site meets raw members as well as
// constructed and rotated ones.
CMatrix Mat(FuzzInput& in) {
  switch (in.Range(0, 4)) {
    case 0:
      return Raw<CMatrix>(in);
    case 1: {
      // The origin goes into a local because C++ does not fix the order in which call arguments
      // are evaluated. With one draw left inside the last call, the origin takes its values from
      // the input before the vectors do. The same pattern recurs in the other builders and steps.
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
      // The result code is dropped because the matrix is wanted here just as an operand;
      // MatrixSteps checks the same call together with its output.
      m.Rotate(in.Double(), in.Double(), in.Double());
      return m;
    }
    default:
      return CMatrix(Pt(in));
  }
}

// One body builds both CLine and CRay. The type of the second argument, a vector or a point,
// selects the constructor, so the last two branches differ although both take six doubles.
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
CLine Line(FuzzInput& in) { return AnyLine<CLine>(in); }
CRay Ray(FuzzInput& in) { return AnyLine<CRay>(in); }

CPlane Plane(FuzzInput& in) {
  switch (in.Range(0, 3)) {
    case 0:
      return Raw<CPlane>(in);
    case 1: {
      XYZ const p = Pt(in);
      return CPlane(p, Vec(in));
    }
    case 2: {
      // Declarators in one declaration are evaluated from left to right, so a, b and c are drawn
      // in that order, and the fourth value after them.
      double const a = in.Double(), b = in.Double(), c = in.Double();
      return CPlane(a, b, c, in.Double());
    }
    default: {
      XYZ const p1 = Pt(in), p2 = Pt(in);
      return CPlane(p1, p2, Pt(in));
    }
  }
}

CBox Box(FuzzInput& in) {
  switch (in.Range(0, 2)) {
    case 0:
      return Raw<CBox>(in);
    case 1: {
      XYZ const p = Pt(in);
      return CBox(p, Pt(in));
    }
    default:
      // The default-constructed box draws nothing more from the input and gives the box operations
      // their starting state as an operand.
      return CBox();
  }
}

CCoord Coord(FuzzInput& in) {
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

using Step = void (*)(FuzzInput&);

// -- Points and vectors ---------------------------------------------------------------------

void PointSteps(FuzzInput& in) {
  // The operand, a possible output and a number are drawn before the operation is chosen, whether
  // or not it uses them. Outputs start with values from the input because a failing call that
  // stored zero would go unnoticed if they started at zero.
  XYZ p = Pt(in);
  XYZ out = Pt(in);
  double d = in.Double();
  switch (in.Range(0, 11)) {
    case 0:
      Code([&] { return p.IsSame(Pt(in)); });
      break;
    case 1:
      KeepsOnFail(d, [&] { return p.GetDistToPt(Pt(in), d); });
      break;
    case 2: {
      XYZ pts[8];
      // Counts of -1 and 0 are included on purpose of the range: the loop then fills nothing and
      // the call still gets the pointer. The upper end, 8, equals the size of the array and must
      // not exceed it.
      int const n = in.Range(-1, 8);
      for (int i = 0; i < n; ++i) pts[i] = Pt(in);
      int idx = in.Range(-5, 5);
      // There are two outputs here and KeepsOnFail takes one, so the snapshot and the comparison
      // are written out.
      std::string const before = Print(d) + Print(idx);
      Norv::ERR const code = p.GetDistToPts(pts, n, d, idx);
      CheckCode(code);
      if (code == Norv::ERR_FAIL) FUZZ_CHECK(Print(d) + Print(idx) == before, "GetDistToPts keeps");
      // The bounds run from the lowest starting value, -5, to the last slot of the array, 7, so an
      // index that was not written also passes. With n at 0 or below nothing is asked of it.
      if (code == Norv::ERR_OK && n > 0) FUZZ_CHECK(idx >= -5 && idx < 8, "index in range");
      break;
    }
    case 3: {
      XYZ const a = Pt(in);
      Code([&] { return p.IfTriPtsColn(a, Pt(in)); });
      break;
    }
    case 4: {
      double const s = in.Double();
      KeepsOnFail(p, [&] { return p.Scale(s, Pt(in)); });
      break;
    }
    case 5:
      KeepsOnFail(p, [&] { return p.Trans(Mat(in)); });
      break;
    case 6:
      KeepsOnFail(out, [&] { return p.TransToMatPln(Mat(in), out); });
      break;
    case 7:
      KeepsOnFail(out, [&] { return p.TransToWcPln(Mat(in), out); });
      break;
    case 8: {
      double const ang = in.Double();
      CVector const dir = Vec(in);
      KeepsOnFail(p, [&] { return p.Rotate(ang, dir, Pt(in)); });
      break;
    }
    case 9:
      KeepsOnFail(out, [&] { return p.GetProjPt(Plane(in), out); });
      break;
    case 10:
      KeepsOnFail(out, [&] { return p.GetMirrorPt(Plane(in), out); });
      break;
    default:
      // Division returns a point and no result code, so there is nothing to compare; the step is
      // there to run it with divisors such as zero or NaN.
      out = p / in.Double();
      break;
  }
}

void VectorSteps(FuzzInput& in) {
  // As in PointSteps, v is the operand and, for operations that work in place, also the output;
  // out and d receive the results of the others.
  CVector v = Vec(in);
  CVector out = Vec(in);
  double d = in.Double();
  switch (in.Range(0, 18)) {
    case 0:
      Code([&] { return v.IsSameDir(Vec(in)); });
      break;
    case 1:
      Code([&] { return v.IsParl(Vec(in)); });
      break;
    case 2:
      Code([&] { return v.IsPerp(Vec(in)); });
      break;
    case 3:
      KeepsOnFail(d, [&] { return v.GetLength(d); });
      break;
    case 4: {
      double const len = in.Double();
      KeepsOnFail(v, [&] { return v.SetLength(len); });
      break;
    }
    case 5:
      KeepsOnFail(v, [&] { return v.Unit(); });
      break;
    case 6:
      KeepsOnFail(out, [&] { return v.GetCrossProd(Vec(in), out); });
      break;
    case 7: {
      CVector const b = Vec(in);
      KeepsOnFail(d, [&] { return v.GetHybrdProd(b, Vec(in), d); });
      break;
    }
    case 8:
      // The angle queries use the wider check, since on failure they may store minus infinite
      // instead of keeping d.
      AngleKeepsOnFail(d, [&] { return v.GetAngTo(Vec(in), d); });
      break;
    case 9:
      AngleKeepsOnFail(d, [&] { return v.GetAngToXAx(d); });
      break;
    case 10:
      AngleKeepsOnFail(d, [&] { return v.GetAngToYAx(d); });
      break;
    case 11:
      AngleKeepsOnFail(d, [&] { return v.GetAngToZAx(d); });
      break;
    case 12:
      KeepsOnFail(v, [&] { return v.Trans(Mat(in)); });
      break;
    case 13:
      KeepsOnFail(out, [&] { return v.TransToMatPln(Mat(in), out); });
      break;
    case 14:
      KeepsOnFail(out, [&] { return v.TransToWcPln(Mat(in), out); });
      break;
    case 15: {
      double const ang = in.Double();
      KeepsOnFail(v, [&] { return v.Rotate(ang, Vec(in)); });
      break;
    }
    case 16:
      KeepsOnFail(out, [&] { return v.GetProjVec(Plane(in), out); });
      break;
    case 17:
      KeepsOnFail(out, [&] { return v.Mirror(Plane(in), out); });
      break;
    default: {
      double const s = in.Double();
      KeepsOnFail(v, [&] { return v.Scale(s, Pt(in)); });
      break;
    }
  }
}

void OtherPointSteps(FuzzInput& in) {
  // Three cases are written out for five possible values, so 3 and 4 both reach the default and
  // XYZTs comes up twice as often as either XY2D operation.
  switch (in.Range(0, 4)) {
    case 0: {
      XY2D p(in.Double(), in.Double());
      double const s = in.Double();
      KeepsOnFail(p, [&] { return p.Scale(s, XY2D(in.Double(), in.Double())); });
      break;
    }
    case 1: {
      XY2D p(in.Double(), in.Double());
      KeepsOnFail(p, [&] { return p.Trans(Mat(in)); });
      break;
    }
    case 2: {
      XYZW p = Raw<XYZW>(in);
      KeepsOnFail(p, [&] { return p.TransToHomogen(); });
      // Runs on p as TransToHomogen left it, converted or, after a failure, unchanged.
      Code([&] { return p.IsSame(Raw<XYZW>(in)); });
      break;
    }
    default: {
      XYZTs t = Raw<XYZTs>(in);
      int const index = in.Range(-3, 6);
      double value = in.Double();
      // The three calls share t: a value stored here is what GetParaVal then reads at the same
      // index, and IsSame sees the changed object. The index runs from -3 to 6, so negative ones
      // are tried too.
      KeepsOnFail(t, [&] { return t.SetParaVal(index, in.Double()); });
      KeepsOnFail(value, [&] { return t.GetParaVal(index, value); });
      Code([&] { return t.IsSame(Pt(in)); });
      break;
    }
  }
}

// -- Matrices -------------------------------------------------------------------------------

void MatrixSteps(FuzzInput& in) {
  // m is the operand and, for most cases below, the output as well, so a failing operation has to
  // leave the whole matrix as it was, with no partly written entries.
  CMatrix m = Mat(in);
  double d = in.Double();
  switch (in.Range(0, 30)) {
    case 0:
      KeepsOnFail(m, [&] { return m.Inverse(); });
      break;
    case 1:
      KeepsOnFail(m, [&] { return m.Transpose(); });
      break;
    case 2:
      KeepsOnFail(m, [&] { return m.Unit(); });
      break;
    case 3:
      Code([&] { return m.IsUnit(); });
      break;
    case 4:
      Code([&] { return m.IsSame(Mat(in)); });
      break;
    case 5:
      KeepsOnFail(m, [&] { return m.RotRndX(in.Double()); });
      break;
    case 6:
      KeepsOnFail(m, [&] { return m.RotRndY(in.Double()); });
      break;
    case 7:
      KeepsOnFail(m, [&] { return m.RotRndZ(in.Double()); });
      break;
    case 8: {
      double const tx = in.Double(), ty = in.Double();
      KeepsOnFail(m, [&] { return m.Rotate(tx, ty, in.Double()); });
      break;
    }
    case 9: {
      double const t = in.Double();
      KeepsOnFail(m, [&] { return m.Rotate(t, Line(in)); });
      break;
    }
    case 10: {
      XYZ const p = Pt(in);
      double const tx = in.Double(), ty = in.Double();
      KeepsOnFail(m, [&] { return m.GetRotMat(p, tx, ty, in.Double()); });
      break;
    }
    case 11: {
      CVector const from = Vec(in);
      KeepsOnFail(m, [&] { return m.InitToVecRotMat(from, Vec(in)); });
      break;
    }
    case 12:
      KeepsOnFail(m, [&] { return m.ChangeXAxTo(Vec(in)); });
      break;
    case 13:
      KeepsOnFail(m, [&] { return m.ChangeYAxTo(Vec(in)); });
      break;
    case 14:
      KeepsOnFail(m, [&] { return m.ChangeZAxTo(Vec(in)); });
      break;
    case 15:
      KeepsOnFail(m, [&] { return m.InitToPtMirrorMat(Pt(in)); });
      break;
    case 16: {
      int const a = in.Range(-2, 2), b = in.Range(-2, 2);
      KeepsOnFail(m, [&] { return m.InitToCoordPlnMirrorMat(a, b, in.Range(-2, 2)); });
      break;
    }
    case 17: {
      XYZ const p = Pt(in);
      KeepsOnFail(m, [&] { return m.InitToScaleMat(p, in.Double()); });
      break;
    }
    case 18: {
      XYZ const p = Pt(in);
      KeepsOnFail(m, [&] { return m.InitToScaleMat(p, Pt(in)); });
      break;
    }
    case 19:
      KeepsOnFail(m, [&] { return m.GetScaleMat(Pt(in)); });
      break;
    case 20:
      KeepsOnFail(m, [&] { return m.SetScale(in.Double()); });
      break;
    case 21: {
      XYZ const p = Pt(in);
      KeepsOnFail(m, [&] { return m.SetScaleByPt(p, Pt(in)); });
      break;
    }
    case 22:
      KeepsOnFail(m, [&] { return m.InitToPlnMirrorMat(Plane(in)); });
      break;
    case 23: {
      XYZ const p1 = Pt(in), p2 = Pt(in);
      KeepsOnFail(m, [&] { return m.InitToTriPtsMat(p1, p2, Pt(in)); });
      break;
    }
    case 24: {
      CVector trans = Vec(in), scale = Vec(in);
      CMatrix rot = Mat(in);
      // Decomposition has three outputs, so their snapshots are joined. A failure after the first
      // or second part has been stored shows up as a difference just like one after the third.
      std::string const before = Print(trans) + Print(scale) + Print(rot);
      Norv::ERR const code = m.MatrixDecompose(trans, scale, rot);
      CheckCode(code);
      if (code == Norv::ERR_FAIL)
        FUZZ_CHECK(Print(trans) + Print(scale) + Print(rot) == before, "decomposition keeps");
      break;
    }
    case 25:
      KeepsOnFail(d, [&] { return m.GetRotZAng(&d); });
      break;
    case 26: {
      // Zeroed first, so that PutGiMat reads defined values even if the getters write nothing. It
      // comes last because it takes the array as its input, directly after GetGiMat has had its
      // turn to fill it.
      double out[16] = {};
      Code([&] { return m.GetGlMat(out); });
      Code([&] { return m.GetPkMat(out); });
      Code([&] { return m.GetGiMat(out); });
      Code([&] { return m.PutGiMat(out); });
      break;
    }
    case 27: {
      d = m.GetValue() + m.GetScale();
      Code([&] { return m.IsOnlyMove(); });
      break;
    }
    case 28: {
      CMatrix const b = Mat(in);
      m = m * b;
      break;
    }
    case 29: {
      double x = in.Double(), y = in.Double(), z = in.Double();
      Code([&] { return m.Trans(x, y, z); });
      // The outputs start as copies so that no uninitialised double is passed on.
      double ox = x, oy = y, oz = z;
      Code([&] { return m.Trans(x, y, z, ox, oy, oz); });
      // The same variables stand for source and destination. An implementation that stored the new
      // x before computing y from the old one would mix the two; the check here covers the code
      // and the sanitizers, not the values.
      Code([&] { return m.Trans(x, y, z, x, y, z); });
      break;
    }
    default: {
      double const dx = in.Double(), dy = in.Double();
      KeepsOnFail(m, [&] { return m.SetTranslate(dx, dy, in.Double()); });
      // Move starts from the matrix that SetTranslate left, and KeepsOnFail takes a fresh snapshot
      // for it.
      KeepsOnFail(m, [&] { return m.Move(Pt(in)); });
      break;
    }
  }
}

// -- Lines, rays and planes -----------------------------------------------------------------

template <class L>
void LineStepsOf(FuzzInput& in, L& ln) {
  // The parameter is L and not CLine, so the calls below are resolved on the actual type and a ray
  // uses its own members where it has them. The results still go into a CLine in both cases.
  XYZ pt = Pt(in);
  CLine out = Line(in);
  double d = in.Double();
  switch (in.Range(0, 17)) {
    case 0:
      KeepsOnFail(
          ln, [&] { return ln.SetDir(Vec(in)); }, kWritesOnFail);
      break;
    case 1:
      KeepsOnFail(
          ln, [&] { return ln.Trans(Mat(in)); }, kWritesOnFail);
      break;
    case 2:
      // The exemption is meant for a ray, whose distance may be stored along with ERR_FAIL. Lines
      // share the template and so get it too.
      KeepsOnFail(
          d, [&] { return ln.GetDistToPt(Pt(in), d); }, kWritesOnFail);
      break;
    case 3:
      KeepsOnFail(d, [&] { return ln.GetDistToLn(Line(in), d); });
      break;
    case 4:
      KeepsOnFail(pt, [&] { return ln.GetPerpPt(Pt(in), pt); });
      break;
    case 5:
      KeepsOnFail(pt, [&] { return ln.GetIntPt(Line(in), pt); });
      break;
    case 6:
      Code([&] { return ln.IsPerp(Line(in)); });
      break;
    case 7:
      Code([&] { return ln.IsCopln(Line(in)); });
      break;
    case 8:
      Code([&] { return ln.IsOn(Pt(in)); });
      break;
    case 9:
      // Named through CLine, so that the comparison is the one CLine offers for a line even when L
      // is CRay; RaySteps compares a ray with a ray.
      Code([&] { return static_cast<CLine const&>(ln).IsSame(Line(in)); });
      break;
    case 10:
      KeepsOnFail(out, [&] { return ln.GetPerpLn(Pt(in), out); });
      break;
    case 11:
      KeepsOnFail(out, [&] { return ln.GetParlLn(Pt(in), out); });
      break;
    case 12: {
      XYZ const p = Pt(in);
      KeepsOnFail(out, [&] { return ln.GetAngLn(p, in.Double(), out); });
      break;
    }
    case 13:
      KeepsOnFail(out, [&] { return ln.GetProjLn(Plane(in), out); });
      break;
    case 14: {
      CLine const other = Line(in);
      KeepsOnFail(pt, [&] { return ln.GetProjIntPt(other, Plane(in), pt); });
      break;
    }
    case 15: {
      double const ang = in.Double();
      CVector const axis = Vec(in);
      KeepsOnFail(
          ln, [&] { return ln.Rotate(ang, axis, Pt(in)); }, kWritesOnFail);  // by Trans
      break;
    }
    case 16:
      KeepsOnFail(out, [&] { return ln.Mirror(Plane(in), out); });
      break;
    default:
      Code([&] { return ln.IsLegal(); });
      break;
  }
}

void LineSteps(FuzzInput& in) {
  CLine ln = Line(in);
  LineStepsOf(in, ln);
}

void RaySteps(FuzzInput& in) {
  // Two of the three choices are queries made on the ray directly; the third hands the ray to
  // LineStepsOf, which makes a second choice among its own operations.
  CRay ray = Ray(in);
  switch (in.Range(0, 2)) {
    case 0:
      Code([&] { return ray.IfOverlap(Line(in)); });
      break;
    case 1:
      Code([&] { return ray.IsSame(Ray(in)); });
      break;
    default:
      LineStepsOf(in, ray);
      break;  // the ray's own overrides through the same calls
  }
}

void PlaneSteps(FuzzInput& in) {
  // The plane and one output of every kind are drawn before the choice, so whichever output the
  // operation has starts with arbitrary content. Planes, lines and rays may be raw, hence
  // degenerate or not normalised.
  CPlane pl = Plane(in);
  CPlane outPl = Plane(in);
  CLine outLn = Line(in);
  XYZ pt = Pt(in);
  XYZW coef = Raw<XYZW>(in);
  double d = in.Double();
  switch (in.Range(0, 21)) {
    case 0: {
      XYZ const p = Pt(in);
      KeepsOnFail(
          pl, [&] { return pl.Set(p, Vec(in)); }, kWritesOnFail);
      break;
    }
    case 1:
      KeepsOnFail(
          pl, [&] { return pl.SetNorm(Vec(in)); }, kWritesOnFail);
      break;
    case 2:
      KeepsOnFail(
          pl, [&] { return pl.SetPt(Pt(in)); }, kWritesOnFail);
      break;
    case 3:
      KeepsOnFail(coef, [&] { return pl.GetPlnCoef(coef); });
      break;
    case 4:
      // IsOn, IsParl, IsPerp and GetDistTo are overloaded on their argument. Each case builds a
      // different type of operand to reach its own overload.
      Code([&] { return pl.IsOn(Pt(in)); });
      break;
    case 5:
      Code([&] { return pl.IsOn(Line(in)); });
      break;
    case 6:
      Code([&] { return pl.IsParl(Line(in)); });
      break;
    case 7:
      Code([&] { return pl.IsParl(Ray(in)); });
      break;
    case 8:
      Code([&] { return pl.IsParl(Plane(in)); });
      break;
    case 9:
      Code([&] { return pl.IsPerp(Line(in)); });
      break;
    case 10:
      Code([&] { return pl.IsPerp(Ray(in)); });
      break;
    case 11:
      Code([&] { return pl.IsPerp(Plane(in)); });
      break;
    case 12:
      KeepsOnFail(d, [&] { return pl.GetDistTo(Pt(in), d); });
      break;
    case 13:
      KeepsOnFail(d, [&] { return pl.GetDistTo(Line(in), d); });
      break;
    case 14:
      KeepsOnFail(d, [&] { return pl.GetDistTo(Plane(in), d); });
      break;
    case 15:
      AngleKeepsOnFail(d, [&] { return pl.GetAngToPln(Plane(in), d); });
      break;
    case 16:
      KeepsOnFail(outLn, [&] { return pl.GetPerpLn(Pt(in), outLn); });
      break;
    case 17:
      KeepsOnFail(outPl, [&] { return pl.GetParlPln(Pt(in), outPl); });
      break;
    case 18:
      // The overload taking a distance, next to the one above that takes a point; both store into
      // outPl.
      KeepsOnFail(outPl, [&] { return pl.GetParlPln(in.Double(), outPl); });
      break;
    case 19:
      KeepsOnFail(outPl, [&] { return pl.GetPerpPln(Line(in), outPl); });
      break;
    case 20:
      KeepsOnFail(pt, [&] { return pl.GetInsctPt(Line(in), pt); });
      break;
    default:
      KeepsOnFail(outLn, [&] { return pl.GetInsctLn(Plane(in), outLn); });
      break;
  }
}

// -- Invariants on moderate inputs ------------------------------------------------------------

/// Finite and small enough that no product of two coordinates overflows.
bool Moderate(double x) { return std::isfinite(x) && std::fabs(x) <= 1e100; }
// The bound applies to each coordinate, not to the length. Two coordinates at the limit give 1e100
// * 1e100 = 1e200, and a sum of three such products is still far below the largest double, about
// 1.8e308.
bool Moderate(XYZ const& p) { return Moderate(p.m_X) && Moderate(p.m_Y) && Moderate(p.m_Z); }
bool Moderate(CVector const& v) { return Moderate(v.m_X) && Moderate(v.m_Y) && Moderate(v.m_Z); }
/// The length of p without the underflow of its squares (below about 1e-154 `Length` gives 0,
/// which would leave no room for rounding at all).
double Size(XYZ const& p) { return std::hypot(p.m_X, std::hypot(p.m_Y, p.m_Z)); }

/// The allowance of rounding for quantities computed from inputs of size `size`.
double Rounding(double size) { return 64.0 * DBL_EPSILON * size; }

// dist starts at 0.0, which is what comes back if GetDistToPt does not write it. The result code
// is not used, as the callers want just a number to hold against an allowance.
double DistTo(CLine const& ln, XYZ const& p) {
  double dist = 0.0;
  ln.GetDistToPt(p, dist);
  return dist;
}

/// A line from the input with a direction that normalises, its direction scaled by a factor in
/// [1/1024, 1024] when the input asks for it (as a scaling `Trans` leaves it).
bool ModerateLine(FuzzInput& in, CLine& ln) {
  XYZ const b = Pt(in);
  CVector const d = Vec(in);
  // The length test is negated as a whole, so a NaN length is rejected as well as one that is too
  // small; written as `Length() <= 1e-100` it would let NaN through.
  if (!Moderate(b) || !Moderate(d) || !(d.Length() > 1e-100)) return false;
  ln = CLine(b, d);
  CVector unit;
  ln.GetDir(unit);
  // Reads back the direction the line really stores and goes on only if its length is 1 to within
  // 1e-9. This has to precede the scaling below, which changes that length deliberately.
  if (!(std::fabs(unit.Length() - 1.0) < 1e-9)) return false;
  if (in.Byte() & 1) {
    // The mantissa lies between 1 and 1 + 255/256, and the exponent between -10 and 9. The
    // smallest factor is thus 1/1024 and the largest 1.99609375 * 512 = 1022. For a byte of 128
    // and exponent 1 it is 1.5 * 2 = 3.
    double const f = std::ldexp(1.0 + in.Byte() / 256.0, in.Range(-10, 9));
    double const m[4][4] = {{f, 0, 0, 0}, {0, f, 0, 0}, {0, 0, f, 0}, {0, 0, 0, 1}};
    ln.Trans(CMatrix(m));
    // The scaling acts on the base point too, so a base of 1e100 could grow about a thousandfold
    // past the bound checked above. Putting b back leaves only the direction scaled.
    ln.SetPt(b);
  }
  return true;
}

// Each case builds a point whose position is known by construction and checks it against the
// library. Inputs outside the moderate range end the step early, without a verdict, because
// rounding and overflow would make the bounds meaningless there.
void InvariantSteps(FuzzInput& in) {
  // Read on each call, since the entry point may have chosen another model size for this run.
  double const tol = CMT::GetTol().GetDist();
  CLine ln;
  if (!ModerateLine(in, ln)) return;
  XYZ b;
  CVector d;
  // Point and direction are taken back from the line instead of from the input, so the checks use
  // what it stores. After ModerateLine d may have a length far from 1.
  ln.GetPt(b);
  ln.GetDir(d);
  switch (in.Range(0, 4)) {
    case 0: {  // the foot of the perpendicular lies on the line
      XYZ const p = Pt(in);
      if (!Moderate(p)) return;
      XYZ foot;
      ln.GetPerpPt(p, foot);
      // Exact comparison on purpose: a point that counts as on the line must come back unchanged,
      // not merely close.
      bool const itself = foot.m_X == p.m_X && foot.m_Y == p.m_Y && foot.m_Z == p.m_Z;
      double const size = Size(b) + Size(p);
      // A point on the line is its own foot; off it, the foot may still round to the point
      // when the distance is below the rounding of the coordinates.
      if (ln.IsOn(p) == Norv::ERR_YES) FUZZ_CHECK(itself, "a point on the line is its own foot");
      if (itself && ln.IsOn(p) != Norv::ERR_YES)
        FUZZ_CHECK(DistTo(ln, p) <= Rounding(size), "a foot off the line is not the point");
      // When the foot is p itself, p may lie off the line by as much as the tolerance, so tol is
      // added. A computed foot gets the rounding allowance alone.
      FUZZ_CHECK(DistTo(ln, foot) <= (itself ? tol : 0.0) + Rounding(size),
                 "the foot of the perpendicular lies on the line");
      break;
    }
    case 1: {  // a point built on the line is on it; on the ray ahead, and not far behind
      double const t = in.Double();
      if (!Moderate(t)) return;
      XYZ const q(b.m_X + t * d.m_X, b.m_Y + t * d.m_Y, b.m_Z + t * d.m_Z);
      // d need not have length 1, so t is not a distance by itself: t = -3 with a direction of
      // length 2 puts q 6 units behind the start.
      double const reach = std::fabs(t) * d.Length();
      double const size = Size(b) + reach;
      // The check makes sense only while rounding is finer than the tolerance. At a size of 10000
      // the allowance is 64 * 2.2e-16 * 10000, about 1.4e-10. The negated form also ends the step
      // if the size is NaN.
      if (!(Rounding(size) < tol)) return;
      FUZZ_CHECK(ln.IsOn(q) == Norv::ERR_YES, "a point built on a line is on it");
      CRay const ray(b, d);
      // t = 0 belongs here: the start point is part of the ray.
      if (t >= 0.0) FUZZ_CHECK(ray.IsOn(q) == Norv::ERR_YES, "a point built on a ray is on it");
      // Behind the start unless the tolerance exceeds the ray's unit direction, which then
      // measures no angle and counts every point as in front; and while the squares of the
      // lengths do not underflow (a length below 1e-154 squares to nothing).
      if (t < 0.0 && reach > tol + Rounding(size) && tol < 0.5 && tol > 1e-150)
        FUZZ_CHECK(ray.IsOn(q) == Norv::ERR_OK, "a point far behind a ray is off it");
      break;
    }
    case 2: {  // a point built in a plane is on it
      // The line's point and direction serve again as the plane's point and normal, so both have
      // already passed the checks in ModerateLine.
      CPlane const pl(b, d);
      CVector n;
      pl.GetNorm(n);
      // The second vector must not be parallel to n, or the cross product vanishes. For a unit n
      // with |x| below 0.5 the product with the X axis is longer than 0.86; otherwise |y| is at
      // most 0.87 and the product with the Y axis has a length of at least 0.5.
      CVector e1 = n.Cross(std::fabs(n.m_X) < 0.5 ? CVector(1, 0, 0) : CVector(0, 1, 0));
      e1.Unit();
      // Needs no Unit of its own: the cross product of two perpendicular unit vectors already has
      // length 1.
      CVector const e2 = n.Cross(e1);
      double const s = in.Double();
      double const t = in.Double();
      if (!Moderate(s) || !Moderate(t)) return;
      XYZ const q(b.m_X + s * e1.m_X + t * e2.m_X, b.m_Y + s * e1.m_Y + t * e2.m_Y,
                  b.m_Z + s * e1.m_Z + t * e2.m_Z);
      // Because e1 and e2 have unit length, |s| and |t| are distances and can be added to the size
      // of the base point directly.
      if (!(Rounding(Size(b) + std::fabs(s) + std::fabs(t)) < tol)) return;
      FUZZ_CHECK(pl.IsOn(q) == Norv::ERR_YES, "a point built in a plane is on it");
      break;
    }
    case 3: {  // the crossing of two lines lies on both
      CLine other;
      if (!ModerateLine(in, other)) return;
      XYZ pt;
      // Only ERR_OK promises a crossing to check; with any other code pt is not looked at.
      if (ln.GetIntPt(other, pt) != Norv::ERR_OK) return;
      XYZ ob;
      other.GetPt(ob);
      double const size = Size(b) + Size(ob) + Size(pt);
      FUZZ_CHECK(DistTo(ln, pt) <= Rounding(size), "the crossing lies on the first line");
      // The point is held to the first line within rounding alone, while the second may miss it by
      // the tolerance as well. Swapping the two lines in the call would swap these bounds.
      FUZZ_CHECK(DistTo(other, pt) <= tol + Rounding(size), "the crossing lies on the second");
      break;
    }
    default: {  // where a line meets a plane, the point lies on both
      XYZ const q = Pt(in);
      CVector const n = Vec(in);
      if (!Moderate(q) || !Moderate(n)) return;
      CPlane const pl(q, n);
      XYZ pt;
      if (pl.GetInsctPt(ln, pt) != Norv::ERR_OK) return;
      XYZW c;
      pl.GetPlnCoef(c);
      double const size = Size(b) + Size(pt) + Size(q);
      // Puts the point into the plane equation, which is zero for points on the plane. With
      // coefficients (0, 0, 1, -2) the point (5, 7, 2) gives 2 - 2 = 0, while (5, 7, 3) gives 1.
      double const value = c.m_X * pt.m_X + c.m_Y * pt.m_Y + c.m_Z * pt.m_Z + c.m_W;
      FUZZ_CHECK(std::fabs(value) <= Rounding(size), "the crossing lies on the plane");
      FUZZ_CHECK(DistTo(ln, pt) <= Rounding(size), "the crossing lies on the line");
      break;
    }
  }
}

// -- Boxes and coordinate systems -----------------------------------------------------------

void BoxSteps(FuzzInput& in) {
  CBox box = Box(in);
  CBox out = Box(in);
  double d = in.Double();
  switch (in.Range(0, 10)) {
    case 0:
      KeepsOnFail(box, [&] { return box.Union(Pt(in)); });
      break;
    case 1: {
      XYZ pts[6];
      // As with the points in PointSteps, counts of -1 and 0 are tried, and the upper end must
      // stay equal to the size of the array.
      int const n = in.Range(-1, 6);
      for (int i = 0; i < n; ++i) pts[i] = Pt(in);
      KeepsOnFail(box, [&] { return box.Union(pts, n); });
      break;
    }
    case 2:
      KeepsOnFail(box, [&] { return box.Union(Box(in)); });
      break;
    case 3:
      Code([&] { return box.IsSame(Box(in)); });
      break;
    case 4:
      Code([&] { return box.IfPtIn(Pt(in)); });
      break;
    case 5:
      Code([&] { return box.IsIn(Box(in)); });
      break;
    case 6: {
      CBox const b1 = Box(in);
      Code([&] { return box.IfIntWith(b1, Box(in)); });
      break;
    }
    case 7: {
      double const s = in.Double();
      KeepsOnFail(box, [&] { return box.Scale(s, Pt(in)); });
      break;
    }
    case 8:
      KeepsOnFail(box, [&] { return box.Trans(Mat(in)); });
      break;
    case 9:
      KeepsOnFail(out, [&] { return box.Mirror(Plane(in), out); });
      break;
    default: {
      CBox const b = Box(in);
      KeepsOnFail(d, [&] { return box.GetMinDistByDir(b, Vec(in), d); });
      break;
    }
  }
  // Runs after every case, on the box as the operation left it, so IsLegal also meets boxes that
  // were just united, scaled or transformed.
  Code([&] { return box.IsLegal(); });
}

void CoordSteps(FuzzInput& in) {
  // The system and one output each for a point, a vector and a matrix are drawn up front. Most
  // cases change c in place, so a failure has to leave the entire coordinate system unchanged.
  CCoord c = Coord(in);
  XYZ pt = Pt(in);
  CVector vec = Vec(in);
  CMatrix mat = Mat(in);
  switch (in.Range(0, 20)) {
    case 0:
      KeepsOnFail(c, [&] { return c.SetMatrix(Mat(in)); });
      break;
    case 1:
      KeepsOnFail(c, [&] { return c.SetOrigin(Pt(in)); });
      break;
    case 2:
      KeepsOnFail(c, [&] { return c.SetPAxis(Vec(in)); });
      break;
    case 3:
      KeepsOnFail(c, [&] { return c.ChangeXAxTo(Vec(in)); });
      break;
    case 4:
      KeepsOnFail(c, [&] { return c.ChangeYAxTo(Vec(in)); });
      break;
    case 5:
      KeepsOnFail(c, [&] { return c.ChangeZAxTo(Vec(in)); });
      break;
    case 6:
      KeepsOnFail(c, [&] { return c.Move(Pt(in)); });
      break;
    case 7:
      KeepsOnFail(c, [&] { return c.Trans(Mat(in)); });
      break;
    case 8: {
      double const ang = in.Double();
      CVector const axis = Vec(in);
      KeepsOnFail(c, [&] { return c.Rotate(ang, axis, Pt(in)); });
      break;
    }
    case 9:
      KeepsOnFail(c, [&] { return c.RotRndX(in.Double()); });
      break;
    case 10:
      KeepsOnFail(c, [&] { return c.RotRndY(in.Double()); });
      break;
    case 11:
      KeepsOnFail(c, [&] { return c.RotRndZ(in.Double()); });
      break;
    case 12: {
      CCoord out = Coord(in);
      KeepsOnFail(out, [&] { return c.Mirror(Plane(in), out); });
      break;
    }
    case 13: {
      // The sum runs from -1 + 1001 + 0 = 1000 to 1 + 1001 + 3 = 1005. The status has to be set
      // before the next call, which asks for the normal of the current coordinate plane.
      c.SetPlnStatus(static_cast<Math::SYM>(in.Range(-1, 1) + 1001 + in.Range(0, 3)));
      KeepsOnFail(vec, [&] { return c.GetCurCoordPlnNorm(vec); });
      break;
    }
    case 14:
      KeepsOnFail(mat, [&] { return c.GetXYPlnMat(mat); });
      break;
    case 15:
      KeepsOnFail(mat, [&] { return c.GetYZPlnMat(mat); });
      break;
    case 16:
      KeepsOnFail(mat, [&] { return c.GetZXPlnMat(mat); });
      break;
    case 17: {
      XYZ const p = Pt(in);
      KeepsOnFail(pt, [&] { return c.UCSToWCS(p, pt); });
      // Both directions convert the same p, so this is no round trip. pt holds whatever the first
      // conversion left, and a new snapshot is taken from that.
      KeepsOnFail(pt, [&] { return c.WCSToUCS(p, pt); });
      break;
    }
    case 18: {
      CVector const v = Vec(in);
      KeepsOnFail(vec, [&] { return c.UCSToWCS(v, vec); });
      KeepsOnFail(vec, [&] { return c.WCSToUCS(v, vec); });
      break;
    }
    case 19:
      Code([&] { return c.IsSame(Coord(in)); });
      break;
    default: {
      XYZ const p = Pt(in);
      KeepsOnFail(pt, [&] { return c.GetPtAftTrans(p, Mat(in), pt); });
      break;
    }
  }
}

// A byte of the input selects the entry by its remainder: with ten entries, 23 gives index 3,
// MatrixSteps. Adding, removing or reordering entries changes what stored inputs do, although the
// size itself is taken from the array.
Step const kSteps[] = {PointSteps, VectorSteps, OtherPointSteps, MatrixSteps, LineSteps,
                       RaySteps,   PlaneSteps,  BoxSteps,        CoordSteps,  InvariantSteps};

}  // namespace

// The fuzzing engine calls this many times in one process, while the tolerances in CMT are shared
// by all calls. They are therefore reset at the start, or a result would depend on the inputs run
// before it.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  FuzzInput in(data, size);
  // Each run starts from the default tolerances; some runs work at another model size.
  CMT::SetMaxLen(10000.0);
  // Set after the model size, since that determines tolerances as well; this way the default ones
  // are in force when the steps begin.
  CMT::SetTol(CTol());
  // 32 of the 256 byte values, one in eight, lead to another model size. It is any double from the
  // input, so it need not be positive or even finite.
  if (in.Byte() < 0x20) CMT::SetMaxLen(in.Double());
  // The cap of 64 bounds the time for one input however long it is; shorter inputs end the loop
  // when they are used up.
  for (int step = 0; step < 64 && !in.Empty(); ++step) {
    kSteps[in.Byte() % (sizeof kSteps / sizeof kSteps[0])](in);
  }
  // libFuzzer expects 0 for an input that was run; findings are reported by aborting, not through
  // this value.
  return 0;
}
