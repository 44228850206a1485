// Steps on boxes and user coordinate systems, on objects drawn from the input.

#include <norvmath/CBox.h>
#include <norvmath/CCoord.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "GeometryFuzz.h"

// Exercises boxes and user coordinate systems built from the input, aborting when a result code is
// unexpected or a failed operation changed its output. Each function first draws its operands,
// then a selector, and the chosen case draws what else it needs, so the order of draws decides
// what an input means. Operations that modify their object are checked on that object; separate
// outputs start with drawn contents, so that overwriting them on failure shows.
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
      // A byte of 0 gives -1 and 7 gives 6: the count passed to Union may be negative or zero,
      // with no point filled, and never exceeds the array.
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
      // Named rather than drawn in the call: C++ leaves the order of argument evaluation open, and
      // the same input must give the same two boxes.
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
      // The old and new d are compared as bytes, so a drawn NaN left untouched still counts as
      // kept.
      KeepsOnFail(d, [&] { return box.GetMinDistByDir(b, Vec(in), d); });
      break;
    }
  }
  // Asked after every case, on the box as the step left it; only the result code is checked, so an
  // illegal box is no failure.
  Code([&] { return box.IsLegal(); });
}

void CoordSteps(FuzzInput& in) {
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
      // The sum runs from -1 + 1001 + 0 = 1000 to 1 + 1001 + 3 = 1005, so the status also takes
      // values outside the coordinate planes.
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
      // The snapshot is taken anew here, so a failure must keep what the previous conversion left
      // in pt.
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
      // Drawn before the call so that the point's bytes always precede the matrix's.
      XYZ const p = Pt(in);
      KeepsOnFail(pt, [&] { return c.GetPtAftTrans(p, Mat(in), pt); });
      break;
    }
  }
}
