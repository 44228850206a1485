// Feeds the public operations of every geometric class with doubles taken from the input: NaN,
// infinities, subnormals, extremes, exact zeros and values at the tolerance boundaries among them,
// and objects whose members no constructor would give (loaded raw). Nothing may crash, hang or
// raise a sanitizer report; every result code is one of the three; an operation that fails leaves
// its outputs bit for bit as they were.
//
// On finite, moderate inputs the geometric invariants hold (GeometryInvariants.cpp); boxes and
// user coordinate systems have their steps in GeometryFrameSteps.cpp.
//
// Input: one byte may set the model size (and so the tolerances); then a sequence of steps, each
// a byte choosing an operation followed by the values it draws.

#include <cstddef>
#include <cstdint>
#include <string>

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

#include "GeometryFuzz.h"

namespace {

// -- Points and vectors ---------------------------------------------------------------------

void PointSteps(FuzzInput& in) {
  // The working point, the output and the distance are drawn before the selector, so each step
  // begins with the same run of input whichever case follows. Because out and d start with drawn
  // values rather than a fixed one, a write made by a failing call can be told from an untouched
  // output.
  XYZ p = Pt(in);
  XYZ out = Pt(in);
  double d = in.Double();
  switch (in.Range(0, 11)) {
    case 0:
      Code([&] { return p.IsSame(Pt(in)); });
      break;
    case 1:
      // The first argument has to be the very variable that the lambda writes through its
      // reference; naming another would compare something the call never touches. The other
      // operand is drawn inside the lambda, so its bytes are consumed when the call runs.
      KeepsOnFail(d, [&] { return p.GetDistToPt(Pt(in), d); });
      break;
    case 2: {
      XYZ pts[8];
      // Counts of -1 and 0 leave the loop idle and hand the operation an empty request, while 8
      // fills the array exactly. The upper limit must not grow without enlarging pts.
      int const n = in.Range(-1, 8);
      for (int i = 0; i < n; ++i) pts[i] = Pt(in);
      int idx = in.Range(-5, 5);
      // The call has two outputs, so both are printed into one string up front and compared
      // together after a failure, instead of going through the helper that watches a single
      // object.
      std::string const before = Print(d) + Print(idx);
      Norv::ERR const code = p.GetDistToPts(pts, n, d, idx);
      CheckCode(code);
      if (code == Norv::ERR_FAIL) FUZZ_CHECK(Print(d) + Print(idx) == before, "GetDistToPts keeps");
      // The bounds are the union of the drawn start values, -5 to 5, and the slots of pts, 0 to 7.
      // With n = 3 an idx of 5 passes, because this check does not separate a kept start value
      // from a written index. Widening the range drawn for idx means widening this test too.
      if (code == Norv::ERR_OK && n > 0) FUZZ_CHECK(idx >= -5 && idx < 8, "index in range");
      break;
    }
    case 3: {
      XYZ const a = Pt(in);
      Code([&] { return p.IfTriPtsColn(a, Pt(in)); });
      break;
    }
    case 4: {
      // The factor gets its own statement because C++ leaves the evaluation order of function
      // arguments unspecified. With both draws inside the call, the same input could give
      // different operands under different compilers, and a saved input would no longer replay the
      // same step.
      double const s = in.Double();
      // The operation changes the point itself, so p is both the receiver and the object watched
      // for a change on failure.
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
      // The operator returns a point and no result code, so there is no code to check here; the
      // divisor is used as drawn, zero and NaN included.
      out = p / in.Double();
      break;
  }
}

void VectorSteps(FuzzInput& in) {
  CVector v = Vec(in);
  CVector out = Vec(in);
  double d = in.Double();
  // The eighteen numbered cases take 0 to 17 and the default takes 18. A new case needs the upper
  // limit raised with it, or it will not be reached.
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
      // Drawn ahead of the call so that b takes the earlier bytes and the vector inside the call
      // the later ones, on every compiler.
      CVector const b = Vec(in);
      KeepsOnFail(d, [&] { return v.GetHybrdProd(b, Vec(in), d); });
      break;
    }
    case 8:
      // Angle results go through their own helper rather than KeepsOnFail; the three axis angles
      // below and the angle between planes do the same.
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
      // Raw fills the members straight from the input, so the object can hold combinations that no
      // constructor would produce.
      XYZW p = Raw<XYZW>(in);
      KeepsOnFail(p, [&] { return p.TransToHomogen(); });
      // Compares p as the previous call left it: converted after a success, unchanged after a
      // failure.
      Code([&] { return p.IsSame(Raw<XYZW>(in)); });
      break;
    }
    default: {
      XYZTs t = Raw<XYZTs>(in);
      // The range starts below zero so that indices before the first parameter are tried as well.
      // Both calls below share this index, so after a successful SetParaVal the read asks for the
      // parameter just written.
      int const index = in.Range(-3, 6);
      double value = in.Double();
      KeepsOnFail(t, [&] { return t.SetParaVal(index, in.Double()); });
      KeepsOnFail(value, [&] { return t.GetParaVal(index, value); });
      Code([&] { return t.IsSame(Pt(in)); });
      break;
    }
  }
}

// -- Matrices -------------------------------------------------------------------------------

void MatrixSteps(FuzzInput& in) {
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
      // Declarators in one declaration are evaluated from left to right, so tx takes the earlier
      // bytes and ty the later ones, which two draws in an argument list would not guarantee.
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
      // The three arguments run from -2 to 2 rather than just 0 and 1, so negative and larger
      // values reach the operation too.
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
      // All three outputs are captured in one string before the call, so a failure that altered
      // just one of them, say the scale, still makes the comparison differ.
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
      // The buffer starts at zero and is shared by the four calls in turn, so PutGiMat receives
      // whatever the earlier ones left in it. Its sixteen elements hold one 4 by 4 matrix.
      double out[16] = {};
      Code([&] { return m.GetGlMat(out); });
      Code([&] { return m.GetPkMat(out); });
      Code([&] { return m.GetGiMat(out); });
      Code([&] { return m.PutGiMat(out); });
      break;
    }
    case 27: {
      // Both functions return plain doubles without a result code, so this line only requires them
      // to run without a crash or sanitizer report.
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
      // The separate outputs start as copies of the coordinates, so they hold defined values even
      // if the call writes nothing. The last call passes the inputs as outputs, covering the case
      // where both name the same variables.
      double ox = x, oy = y, oz = z;
      Code([&] { return m.Trans(x, y, z, ox, oy, oz); });
      Code([&] { return m.Trans(x, y, z, x, y, z); });
      break;
    }
    default: {
      double const dx = in.Double(), dy = in.Double();
      KeepsOnFail(m, [&] { return m.SetTranslate(dx, dy, in.Double()); });
      // Runs on the matrix that SetTranslate left, so one step covers a move applied after a
      // translation was set.
      KeepsOnFail(m, [&] { return m.Move(Pt(in)); });
      break;
    }
  }
}

// -- Lines, rays and planes -----------------------------------------------------------------

template <class L>
void LineStepsOf(FuzzInput& in, L& ln) {
  // The template is instantiated for both CLine and CRay, and the calls on ln are resolved in the
  // class passed in. Every operation used below must therefore compile for both types.
  XYZ pt = Pt(in);
  CLine out = Line(in);
  double d = in.Double();
  switch (in.Range(0, 17)) {
    case 0:
      // The third argument sets this call apart from the plain form. In this function SetDir,
      // Trans, GetDistToPt and Rotate carry it, and the other watched outputs do not, so a new
      // case has to choose between the two forms.
      KeepsOnFail(
          ln, [&] { return ln.SetDir(Vec(in)); }, kWritesOnFail);
      break;
    case 1:
      KeepsOnFail(
          ln, [&] { return ln.Trans(Mat(in)); }, kWritesOnFail);
      break;
    case 2:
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
      // The cast makes name lookup start in CLine, so the overload taking a line is found for a
      // ray as well; an IsSame declared in a derived class would otherwise hide it.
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
  // A thin wrapper: LineStepsOf needs the object as a second parameter, while the entries of
  // kSteps take the input alone.
  CLine ln = Line(in);
  LineStepsOf(in, ln);
}

void RaySteps(FuzzInput& in) {
  // Two selector values cover calls made on rays alone. The third passes the same ray on to the
  // shared line steps, which draw a second selector from the remaining input.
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
  // Every possible output is drawn before the selector, even those the chosen case does not use.
  // Reordering these draws would change what each stored input means.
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
      // A double argument selects a different overload from the point passed in the case above, so
      // both forms of GetParlPln are covered.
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

// The position in this table decides which bytes select an entry. With ten entries byte 23 gives
// 23 % 10 = 3, MatrixSteps; an eleventh would turn it into 23 % 11 = 1, VectorSteps, and so change
// the meaning of existing inputs.
Step const kSteps[] = {PointSteps, VectorSteps, OtherPointSteps, MatrixSteps, LineSteps,
                       RaySteps,   PlaneSteps,  BoxSteps,        CoordSteps,  InvariantSteps};

}  // namespace

// The fuzzing engine calls this function many times in one process, and the tolerances are
// process-wide state. They are reset before any step so that a result depends on the current input
// and not on the run before it.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  FuzzInput in(data, size);
  // Each run starts from the default tolerances; some runs work at another model size.
  CMT::SetMaxLen(10000.0);
  // Comes after SetMaxLen because the model size also drives the tolerances; in the reverse order
  // the size would have the last word.
  CMT::SetTol(CTol());
  // The byte is consumed either way, and 32 of its 256 values, about one run in eight, go on to
  // draw a size: 0x1F does, 0x20 does not. The size is passed on as drawn, without a range check.
  if (in.Byte() < 0x20) CMT::SetMaxLen(in.Double());
  // The cap of 64 bounds the work per input. Emptiness is tested only between steps, so a single
  // remaining byte still starts a step, whose later draws then happen on exhausted input.
  for (int step = 0; step < 64 && !in.Empty(); ++step) {
    // The divisor is computed from the table itself, so the index stays in range when entries are
    // added or removed.
    kSteps[in.Byte() % (sizeof kSteps / sizeof kSteps[0])](in);
  }
  return 0;
}
