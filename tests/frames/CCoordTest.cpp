/*
 * Checks CCoord, a named coordinate system that holds a position matrix, the stored inverse used
 * for world-to-frame conversion, and a plane status. The tests build a frame or edit one, read it
 * back through the small helpers below, and compare against axes and points worked out by hand.
 * Since the two matrices are separate state, many tests convert a world point after an edit, which
 * fails if the inverse was left stale. The tests on saving and loading replay recorded filer
 * calls, so they depend on the record's order: position matrix, inverse, plane status, name
 * length, then the name's text.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <norvmath/CCoord.h>
#include <norvmath/CFiler.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/PrintedNumbers.h"
#include "support/RecordingFiler.h"

namespace {

// Default tolerance of ExpectPt and ExpectVec. Tests that expect exact arithmetic pass 0 instead,
// which EXPECT_NEAR treats as equality.
constexpr double kEps = 1e-12;

// A failure in here is reported at the lines of this helper, not at the caller's, so tests that
// loop over many frames have to add their own label.
void ExpectPt(XYZ const& p, double x, double y, double z, double eps = kEps) {
  EXPECT_NEAR(p.m_X, x, eps);
  EXPECT_NEAR(p.m_Y, y, eps);
  EXPECT_NEAR(p.m_Z, z, eps);
}

void ExpectVec(CVector const& v, double x, double y, double z, double eps = kEps) {
  EXPECT_NEAR(v.m_X, x, eps);
  EXPECT_NEAR(v.m_Y, y, eps);
  EXPECT_NEAR(v.m_Z, z, eps);
}

// The name starts as "garbage" so that a GetName that wrote nothing is not mistaken for an empty
// name.
std::string NameOf(CCoord const& c) {
  std::string name = "garbage";
  c.GetName(name);
  return name;
}

// Returns a copy: changing the result does not change the system it was read from.
CMatrix PosMat(CCoord const& c) {
  CMatrix m;
  c.GetPosMat(m);
  return m;
}

CMatrix InvrsMat(CCoord const& c) {
  CMatrix m;
  c.GetInvrsMat(m);
  return m;
}

// Starts from (99, 99, 99), which no test expects, so an origin that was not written shows up as a
// failure.
XYZ OriginOf(CCoord const& c) {
  XYZ o(99, 99, 99);
  c.GetOrigin(o);
  return o;
}

// Takes the calls a matrix makes when saved, 16 numbers, which can be spliced into a script for
// CCoord::Load.
std::vector<FilerCall> RecordOf(CMatrix const& m) {
  RecordingFiler f;
  m.Save(&f);
  return f.calls;
}

// Joins the parts in the order given, which matters because a replay hands the values out in
// script order.
std::vector<FilerCall> Concat(std::vector<std::vector<FilerCall>> const& parts) {
  std::vector<FilerCall> all;
  for (auto const& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace

// The conversions use a tolerance of 0: with the identity in both matrices no rounding is
// acceptable.
TEST(CCoord, DefaultIsTheWorldFrameNamedUnnamed) {
  CCoord const c;
  EXPECT_EQ(NameOf(c), "unnamed");
  EXPECT_EQ(c.GetPlnStatus(), Math::SYM_XY);
  EXPECT_EQ(PosMat(c).IsUnit(), Norv::ERR_YES);
  EXPECT_EQ(InvrsMat(c).IsUnit(), Norv::ERR_YES);
  EXPECT_EQ(c.IsLegal(), Norv::ERR_YES);

  XYZ p(3, -4, 5), q;
  c.UCSToWCS(p, q);
  ExpectPt(q, 3, -4, 5, 0);
  c.WCSToUCS(p, q);
  ExpectPt(q, 3, -4, 5, 0);
  CVector v(1, 2, 3), w;
  c.UCSToWCS(v, w);
  ExpectVec(w, 1, 2, 3, 0);
  c.WCSToUCS(v, w);
  ExpectVec(w, 1, 2, 3, 0);
}

TEST(CCoord, OtherConstructorsHaveNoNameAndAKnownPlane) {
  double const rows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
  // Each factory builds the same frame, a shift by (1, 2, 3), through a different constructor, so
  // one loop can check them all for each plane status.
  struct Case {
    char const* label;
    std::function<CCoord(Math::SYM)> make;
  } const cases[] = {
      {"matrix", [](Math::SYM s) { return CCoord(CMatrix(XYZ(1, 2, 3)), s); }},
      {"frame",
       [](Math::SYM s) { return CCoord(XYZ(1, 2, 3), CVector(1, 0, 0), CVector(0, 0, 1), s); }},
      {"array", [&rows](Math::SYM s) { return CCoord(rows, s); }},
  };
  for (auto const& c : cases) {
    for (Math::SYM s : {Math::SYM_XY, Math::SYM_YZ, Math::SYM_ZX}) {
      CCoord const coord = c.make(s);
      EXPECT_EQ(coord.GetPlnStatus(), s) << c.label;
      EXPECT_EQ(NameOf(coord), "") << c.label;
      ExpectPt(OriginOf(coord), 1, 2, 3);
      XYZ local;
      coord.WCSToUCS(XYZ(1, 2, 3), local);  // the inverse is refreshed by the constructor
      ExpectPt(local, 0, 0, 0);
    }
    // The constructors replace a status outside the three planes by SYM_XY. SetPlnStatus does not:
    // it stores such a value as given, as CurrentPlaneNormal checks.
    EXPECT_EQ(c.make(static_cast<Math::SYM>(5)).GetPlnStatus(), Math::SYM_XY) << c.label;
    EXPECT_EQ(c.make(Math::SYM_ARRAY).GetPlnStatus(), Math::SYM_XY) << c.label;
  }
}

// Y = Z × X = (0, 0, 1) × (0, 1, 0) = (-1, 0, 0). The opposite order would give (1, 0, 0), a
// left-handed frame.
TEST(CCoord, FrameTakesYAsZCrossX) {
  CCoord const c(XYZ(0, 0, 0), CVector(0, 1, 0), CVector(0, 0, 1), Math::SYM_XY);
  CVector y;
  c.GetYAxis(y);
  ExpectVec(y, -1, 0, 0);
  XYZ world;
  c.UCSToWCS(XYZ(1, 0, 0), world);
  ExpectPt(world, 0, 1, 0);
}

TEST(CCoord, MatrixConstructorsNormalise) {
  // Scaled axes become unit; the fourth column and the scale are reset; the origin stays.
  double const rows[4][4] = {{2, 0, 0, 7}, {0, 3, 0, 7}, {0, 0, 4, 7}, {1, 2, 3, 5}};
  // The axis rows have lengths 2, 3 and 4 and the corner is 5. Once normalised, what remains is a
  // plain shift by (1, 2, 3), the matrix every check below compares with.
  CMatrix const scaled(rows);
  for (CCoord const& c : {CCoord(scaled, Math::SYM_XY), CCoord(rows, Math::SYM_XY)}) {
    EXPECT_EQ(PosMat(c).IsSame(CMatrix(XYZ(1, 2, 3))), Norv::ERR_YES);
  }
  CCoord set;
  // Name and status get values other than the defaults, so the checks can tell that SetMatrix
  // replaces the matrices and keeps the rest.
  set.SetName("keep");
  set.SetPlnStatus(Math::SYM_ZX);
  EXPECT_EQ(set.SetMatrix(scaled), Norv::ERR_OK);
  EXPECT_EQ(PosMat(set).IsSame(CMatrix(XYZ(1, 2, 3))), Norv::ERR_YES);
  EXPECT_EQ(NameOf(set), "keep");
  EXPECT_EQ(set.GetPlnStatus(), Math::SYM_ZX);

  CCoord assigned;
  EXPECT_EQ(assigned = scaled, Norv::ERR_OK);
  EXPECT_EQ(PosMat(assigned).IsSame(CMatrix(XYZ(1, 2, 3))), Norv::ERR_YES);
  // Assigning a matrix keeps the name the system already had, here the default one, whereas
  // constructing from a matrix leaves the name empty.
  EXPECT_EQ(NameOf(assigned), "unnamed");

  // A frame with a degenerate axis becomes the world frame, origin included.
  double const flat[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 1}};
  EXPECT_EQ(PosMat(CCoord(flat, Math::SYM_XY)).IsUnit(), Norv::ERR_YES);
  // Parallel x and z give no Y: the world frame too.
  CCoord const parallel(XYZ(5, 5, 5), CVector(0, 0, 1), CVector(0, 0, 2), Math::SYM_XY);
  EXPECT_EQ(PosMat(parallel).IsUnit(), Norv::ERR_YES);
}

TEST(CCoord, SingularFrameKeepsTheInverseEqualToThePositionMatrix) {
  // Unit axes, two of them equal: Unit accepts the frame but it cannot be inverted.
  double const rows[4][4] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
  // The first two rows are equal, so the determinant is 0. The position matrix itself is then
  // stored as the inverse, and conversions into this frame do not undo those out of it.
  CCoord const c(rows, Math::SYM_XY);
  EXPECT_EQ(InvrsMat(c).IsSame(PosMat(c)), Norv::ERR_YES);
  EXPECT_EQ(InvrsMat(c).IsSame(CMatrix(rows)), Norv::ERR_YES);
}

TEST(CCoord, CopiesTakeTheStoredInverse) {
  // Give a system an inverse that does not match its frame (as a loaded record may), then copy.
  CMatrix const stored(XYZ(9, 9, 9));
  RecordingFiler f;
  // The position matrix is the identity while the inverse is a shift by (9, 9, 9). A copy that
  // recomputed the inverse would get the identity and fail below. The script ends after the two
  // matrices, so status and name stay at their defaults.
  f.ReplayFrom(Concat({RecordOf(CMatrix()), RecordOf(stored)}));
  CCoord loaded;
  loaded.Load(&f);
  ASSERT_EQ(InvrsMat(loaded).IsSame(stored), Norv::ERR_YES);

  CCoord const copy(loaded);
  EXPECT_EQ(InvrsMat(copy).IsSame(stored), Norv::ERR_YES);
  // The target starts with another origin, another plane and an empty name, so that each part is
  // seen to be overwritten.
  CCoord assigned(XYZ(1, 0, 0), CVector(1, 0, 0), CVector(0, 0, 1), Math::SYM_YZ);
  EXPECT_EQ(assigned = loaded, Norv::ERR_OK);
  EXPECT_EQ(InvrsMat(assigned).IsSame(stored), Norv::ERR_YES);
  EXPECT_EQ(PosMat(assigned).IsUnit(), Norv::ERR_YES);
  EXPECT_EQ(assigned.GetPlnStatus(), Math::SYM_XY);
  EXPECT_EQ(NameOf(assigned), "unnamed");
}

// Init is tried on a turned frame and on a mirrored one, because the mirror flag is kept in both
// matrices and has to be cleared in each.
TEST(CCoord, InitResetsEverything) {
  CCoord c(XYZ(1, 2, 3), CVector(0, 1, 0), CVector(0, 0, 1), Math::SYM_YZ);
  CCoord mirrored;
  c.Mirror(CPlane(XYZ(0, 0, 0), CVector(1, 0, 0)), mirrored);
  // Without a flag set beforehand, the checks that Init clears it would prove nothing.
  ASSERT_TRUE(PosMat(mirrored).GetMirrorFlag());
  for (CCoord* coord : {&c, &mirrored}) {
    EXPECT_EQ(coord->Init(), Norv::ERR_OK);
    EXPECT_EQ(NameOf(*coord), "unnamed");
    EXPECT_EQ(coord->GetPlnStatus(), Math::SYM_XY);
    EXPECT_EQ(PosMat(*coord).IsUnit(), Norv::ERR_YES);
    EXPECT_EQ(InvrsMat(*coord).IsUnit(), Norv::ERR_YES);
    EXPECT_FALSE(PosMat(*coord).GetMirrorFlag());
    EXPECT_FALSE(InvrsMat(*coord).GetMirrorFlag());
  }
}

// A point taken to the world and back (and a world point into the frame and out) comes back, for
// frames reached by every constructor and editing operation.
TEST(CCoord, RoundTripForEveryKindOfFrame) {
  double const pi = CMT::GetPI();
  // X = (0, 0, 1), Y = (1, 0, 0), Z = (0, 1, 0): a cyclic swap of the world axes, already unit and
  // right-handed, with an origin off the axes.
  double const rows[4][4] = {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {-2, 0.5, 7, 1}};
  CMatrix turned;
  turned.RotRndY(0.7);
  turned.Move(XYZ(3, -1, 2));
  struct Case {
    char const* label;
    std::function<CCoord()> make;
  } const cases[] = {
      {"default", [] { return CCoord(); }},
      {"matrix", [&] { return CCoord(turned, Math::SYM_YZ); }},
      {"frame",
       [] { return CCoord(XYZ(1, 2, 3), CVector(1, 1, 0), CVector(0, 0, 2), Math::SYM_XY); }},
      {"oblique frame",  // x not perpendicular to z: the axes stay oblique
       [] { return CCoord(XYZ(-1, 0, 4), CVector(1, 0, 1), CVector(0, 0, 1), Math::SYM_XY); }},
      {"array", [&] { return CCoord(rows, Math::SYM_ZX); }},
      {"origin",
       [] {
         CCoord c;
         c.SetOrigin(XYZ(1, 2, 3));
         return c;
       }},
      {"move",
       [] {
         CCoord c;
         c.Move(XYZ(-4, 0, 1));
         c.Move(XYZ(0, 2, 0));
         return c;
       }},
      {"trans",
       [&] {
         CCoord c(XYZ(1, 0, 0), CVector(0, 1, 0), CVector(0, 0, 1), Math::SYM_XY);
         c.Trans(turned);
         return c;
       }},
      {"rotate",
       [&] {
         CCoord c;
         c.Rotate(pi / 3, CVector(1, 1, 1), XYZ(2, 0, 0));
         return c;
       }},
      {"rot x",
       [] {
         CCoord c;
         c.SetOrigin(XYZ(0, 1, 0));
         c.RotRndX(1.0);
         return c;
       }},
      {"rot y",
       [] {
         CCoord c;
         c.RotRndY(2.0);
         return c;
       }},
      {"rot z",
       [] {
         CCoord c;
         c.SetOrigin(XYZ(2, 0, 0));
         // A negative angle beyond a full turn is allowed here; RotRndX and RotRndY refuse angles
         // outside 0 to 2π.
         c.RotRndZ(-7.0);
         return c;
       }},
      {"change x",
       [] {
         CCoord c;
         c.ChangeXAxTo(CVector(1, 2, 0));
         return c;
       }},
      {"change y",
       [] {
         CCoord c;
         c.ChangeYAxTo(CVector(0, 1, 1));
         return c;
       }},
      {"change z",
       [] {
         CCoord c;
         c.ChangeZAxTo(CVector(1, 0, 1));
         return c;
       }},
      {"mirror",
       [] {
         CCoord out;
         CCoord(XYZ(1, 2, 3), CVector(1, 1, 0), CVector(0, 0, 1), Math::SYM_XY)
             .Mirror(CPlane(XYZ(0, 1, 0), CVector(1, 2, 3)), out);
         return out;
       }},
  };
  XYZ const points[] = {XYZ(0, 0, 0), XYZ(1, 2, 3), XYZ(-5, 0.25, 8)};
  for (auto const& c : cases) {
    CCoord const coord = c.make();
    for (XYZ const& p : points) {
      XYZ world, back;
      coord.UCSToWCS(p, world);
      coord.WCSToUCS(world, back);
      // Looser than kEps, since rounding from building the frame, inverting it and converting
      // twice adds up.
      ExpectPt(back, p.m_X, p.m_Y, p.m_Z, 1e-9);
      XYZ local;
      coord.WCSToUCS(p, local);
      coord.UCSToWCS(local, back);
      ExpectPt(back, p.m_X, p.m_Y, p.m_Z, 1e-9);

      // The same coordinates are taken as a vector too, because vectors go through overloads that
      // leave the origin out.
      CVector const v(p);
      CVector w, vBack;
      coord.UCSToWCS(v, w);
      coord.WCSToUCS(w, vBack);
      ExpectVec(vBack, v.m_X, v.m_Y, v.m_Z, 1e-9);
    }
    // HasFailure covers the whole test so far and stays true once set. Returning at the first bad
    // frame keeps the label on the frame that failed instead of on each one after it.
    if (HasFailure()) {
      ADD_FAILURE() << "frame: " << c.label;
      return;
    }
  }
}

TEST(CCoord, PointsTakeTheOriginAndVectorsDoNot) {
  CCoord c;
  EXPECT_EQ(c.SetOrigin(XYZ(1, 2, 3)), Norv::ERR_OK);
  XYZ q;
  c.UCSToWCS(XYZ(0, 0, 0), q);
  ExpectPt(q, 1, 2, 3, 0);
  c.WCSToUCS(XYZ(1, 2, 3), q);
  ExpectPt(q, 0, 0, 0, 0);
  CVector w;
  c.UCSToWCS(CVector(1, 0, 0), w);
  ExpectVec(w, 1, 0, 0, 0);
  c.WCSToUCS(CVector(1, 0, 0), w);
  ExpectVec(w, 1, 0, 0, 0);

  // World = o + x·X + y·Y + z·Z on a rotated frame (X = world Y, Y = -world X).
  CCoord const turned(XYZ(1, 2, 3), CVector(0, 1, 0), CVector(0, 0, 1), Math::SYM_XY);
  // Traced: (1, 2, 3) + 2·(0, 1, 0) + 5·(-1, 0, 0) - 1·(0, 0, 1) = (-4, 4, 2). The vector below
  // drops the first term and gives (-5, 2, -1).
  turned.UCSToWCS(XYZ(2, 5, -1), q);
  ExpectPt(q, 1 - 5, 2 + 2, 3 - 1);
  turned.UCSToWCS(CVector(2, 5, -1), w);
  ExpectVec(w, -5, 2, -1);
  turned.WCSToUCS(CVector(0, 0, 4), w);
  ExpectVec(w, 0, 0, 4);

  // In place: the output may be the input.
  XYZ p(2, 5, -1);
  // The new y is 2 + x with the old x = 2, so 4. Code that stored the new x = -4 before reading it
  // again would give -2.
  turned.UCSToWCS(p, p);
  ExpectPt(p, -4, 4, 2);
}

TEST(CCoord, PointAfterATransformIgnoresTheFrame) {
  CCoord c;
  c.SetOrigin(XYZ(100, 100, 100));
  CMatrix t(XYZ(1, 0, 0));
  t.RotRndZ(CMT::GetPI() / 2);  // translate by (1, 0, 0), then a quarter turn about Z
  XYZ q(9, 9, 9);
  // Traced: (1, 0, 0) moves to (2, 0, 0) and the quarter turn takes it to (0, 2, 0). The frame's
  // origin at 100 would show at once if it entered the result.
  EXPECT_EQ(c.GetPtAftTrans(XYZ(1, 0, 0), t, q), Norv::ERR_OK);
  ExpectPt(q, 0, 2, 0);
}

TEST(CCoord, AxesOriginAndFourthColumn) {
  // The axes are given with lengths 2 and 3 and must come back as unit vectors.
  CCoord c(XYZ(1, 2, 3), CVector(0, 2, 0), CVector(0, 0, 3), Math::SYM_XY);
  CVector x, y, z, p(7, 7, 7);
  c.GetXAxis(x);
  // The fourth column is expected to be zero, so its output starts at 7s; the zero then has to
  // come from GetPAxis.
  c.GetYAxis(y);
  c.GetZAxis(z);
  c.GetPAxis(p);
  ExpectVec(x, 0, 1, 0);
  ExpectVec(y, -1, 0, 0);
  ExpectVec(z, 0, 0, 1);
  ExpectVec(p, 0, 0, 0);
  ExpectPt(OriginOf(c), 1, 2, 3);
}

TEST(CCoord, CurrentPlaneNormal) {
  CCoord c(XYZ(0, 0, 0), CVector(0, 1, 0), CVector(1, 0, 0), Math::SYM_XY);  // Y = (0, 0, 1)
  struct Case {
    Math::SYM status;
    CVector expected;
  } const cases[] = {
      {Math::SYM_XY, CVector(1, 0, 0)},               // Z axis
      {Math::SYM_YZ, CVector(0, 1, 0)},               // X axis
      {Math::SYM_ZX, CVector(0, 0, -1)},              // Y axis negated
      {static_cast<Math::SYM>(5), CVector(1, 0, 0)},  // anything else: Z axis
  };
  // SetPlnStatus returns the status it replaces, so each row expects the status of the row before
  // it, and the first expects the one given to the constructor.
  Math::SYM previous = Math::SYM_XY;
  for (auto const& k : cases) {
    EXPECT_EQ(c.SetPlnStatus(k.status), previous);
    EXPECT_EQ(c.GetPlnStatus(), k.status);
    previous = k.status;
    CVector n(9, 9, 9);
    EXPECT_EQ(c.GetCurCoordPlnNorm(n), Norv::ERR_OK);
    ExpectVec(n, k.expected.m_X, k.expected.m_Y, k.expected.m_Z);
  }

  CCoord world;
  world.SetPlnStatus(Math::SYM_ZX);
  CVector n;
  world.GetCurCoordPlnNorm(n);
  ExpectVec(n, 0, -1, 0, 0);
}

TEST(CCoord, CoordinatePlaneMatricesPermuteTheUcsCoordinates) {
  // Pre-filled outputs: each matrix is overwritten whatever it held.
  CMatrix junk;
  junk.RotRndX(1.0);
  junk.Move(XYZ(5, 5, 5));
  CCoord world;
  struct Case {
    char const* label;
    // A pointer to member lets one loop run the same checks on the three getters.
    Norv::ERR (CCoord::*get)(CMatrix&) const;
    double x, y, z;  // image of the UCS point (1, 2, 3)
  } const cases[] = {
      {"XY", &CCoord::GetXYPlnMat, 1, 2, 3},
      {"YZ", &CCoord::GetYZPlnMat, 2, 3, 1},
      {"ZX", &CCoord::GetZXPlnMat, 3, 1, 2},
  };
  CCoord const moved(XYZ(10, 0, 0), CVector(0, 1, 0), CVector(0, 0, 1), Math::SYM_XY);
  XYZ movedWorld;  // the world point whose UCS coordinates in `moved` are (1, 2, 3)
  // With X = (0, 1, 0) and Y = (-1, 0, 0) this is (10, 0, 0) + (0, 1, 0) + (-2, 0, 0) + (0, 0, 3)
  // = (8, 1, 3). The plane matrices start from world points, so they must first bring this one
  // back to (1, 2, 3) and then permute it.
  moved.UCSToWCS(XYZ(1, 2, 3), movedWorld);
  for (auto const& c : cases) {
    CMatrix m = junk;
    EXPECT_EQ((world.*c.get)(m), Norv::ERR_OK);
    XYZ q(1, 2, 3);
    m.Trans(q);
    ExpectPt(q, c.x, c.y, c.z);
    EXPECT_FALSE(m.GetMirrorFlag()) << c.label;

    // Refilled so that the second call, too, has to overwrite a turned and moved matrix.
    m = junk;
    (moved.*c.get)(m);
    q = movedWorld;
    m.Trans(q);
    ExpectPt(q, c.x, c.y, c.z);
  }
}

// The plane matrices are derived from the inverse, so the flag is first confirmed there and then
// expected in the result.
TEST(CCoord, PlaneMatricesCarryTheInverseMirrorFlagWithAngleZero) {
  CCoord out;
  CCoord().Mirror(CPlane(XYZ(0, 0, 0), CVector(0, 1, 0)), out);
  ASSERT_TRUE(InvrsMat(out).GetMirrorFlag());
  CMatrix m;
  out.GetYZPlnMat(m);
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 0);
}

TEST(CCoord, IsSameComparesOnlyThePositionMatrices) {
  CCoord a(XYZ(1, 2, 3), CVector(1, 0, 0), CVector(0, 0, 1), Math::SYM_XY);
  CCoord b(XYZ(1, 2, 3), CVector(1, 0, 0), CVector(0, 0, 1), Math::SYM_YZ);
  // Plane status and name now both differ, and the systems still count as the same. An origin
  // 0.001 away is enough to make them differ.
  b.SetName("other");
  EXPECT_EQ(a.IsSame(b), Norv::ERR_YES);
  b.SetOrigin(XYZ(1, 2, 3.001));
  EXPECT_EQ(a.IsSame(b), Norv::ERR_OK);
}

TEST(CCoord, NameIsCopiedBothWays) {
  CCoord c;
  std::string name = "part frame";
  EXPECT_EQ(c.SetName(name), Norv::ERR_OK);
  // Changing the caller's string afterwards must not reach the stored name.
  name = "changed";
  EXPECT_EQ(NameOf(c), "part frame");
  c.SetName("");
  EXPECT_EQ(NameOf(c), "");
}

TEST(CCoord, MoveNormalisesAndSetPAxisDoesNot) {
  CCoord c;
  EXPECT_EQ(c.Move(XYZ(1, 0, 0)), Norv::ERR_OK);
  c.Move(XYZ(1, 0, 0));
  ExpectPt(OriginOf(c), 2, 0, 0, 0);

  // Unlike Move, SetPAxis stores the column as given; a normalisation would reset it to zero.
  EXPECT_EQ(c.SetPAxis(CVector(0, 0, 0.5)), Norv::ERR_OK);
  CVector p;
  c.GetPAxis(p);
  ExpectVec(p, 0, 0, 0.5, 0);
  // The fourth column enters the inverse of the full array view.
  EXPECT_EQ((InvrsMat(c) * PosMat(c)).IsUnit(), Norv::ERR_YES);
  // Neither a new origin nor an axis change normalises it away.
  c.SetOrigin(XYZ(2, 0, 0));
  // Z already points this way, so the frame does not turn, and the column must still survive the
  // axis change.
  c.ChangeZAxTo(CVector(0, 0, 1));
  c.GetPAxis(p);
  ExpectVec(p, 0, 0, 0.5, 0);

  // A move by nothing still normalises: it clears the column and leaves the origin at (2, 0, 0).
  c.Move(XYZ(0, 0, 0));
  c.GetPAxis(p);
  ExpectVec(p, 0, 0, 0, 0);
  ExpectPt(OriginOf(c), 2, 0, 0, 0);
}

TEST(CCoord, SetOriginRefreshesTheInverse) {
  CCoord c(XYZ(0, 0, 0), CVector(0, 1, 0), CVector(0, 0, 1), Math::SYM_XY);
  EXPECT_EQ(c.SetOrigin(XYZ(0, 0, 5)), Norv::ERR_OK);
  XYZ local;
  // The point lies (0, 1, 0) from the new origin, which is one unit along X. With the inverse from
  // before SetOrigin, its z would come out as 5.
  c.WCSToUCS(XYZ(0, 1, 5), local);
  ExpectPt(local, 1, 0, 0);
}

TEST(CCoord, TransComposesAfterTheFrameAndNormalises) {
  CCoord c;
  c.SetOrigin(XYZ(1, 0, 0));
  CMatrix scale;
  scale.InitToScaleMat(XYZ(0, 0, 0), 2.0);
  // The scale acts on the finished frame, so the origin goes from 1 to 2. Applied before the
  // frame, it would leave the origin at (1, 0, 0).
  EXPECT_EQ(c.Trans(scale), Norv::ERR_OK);
  // The origin is scaled; the doubled axes are made unit again.
  ExpectPt(OriginOf(c), 2, 0, 0);
  CVector x;
  c.GetXAxis(x);
  ExpectVec(x, 1, 0, 0);
  XYZ local;
  // (3, 0, 0) is one unit from the origin at (2, 0, 0). Had the axes kept their doubled length,
  // the result would be 0.5.
  c.WCSToUCS(XYZ(3, 0, 0), local);
  ExpectPt(local, 1, 0, 0);

  c.Trans(CMatrix(XYZ(0, 2, 0)));
  ExpectPt(OriginOf(c), 2, 2, 0);
}

TEST(CCoord, RotationsAboutWorldAxesAndAboutALine) {
  double const pi = CMT::GetPI();
  CCoord x;
  EXPECT_EQ(x.RotRndX(pi / 2), Norv::ERR_OK);
  XYZ q;
  x.UCSToWCS(XYZ(0, 1, 0), q);
  ExpectPt(q, 0, 0, 1);

  CCoord y;
  y.RotRndY(pi / 2);
  y.UCSToWCS(XYZ(0, 0, 1), q);
  ExpectPt(q, 1, 0, 0);

  // A turn about the world Z axis also turns the origin.
  CCoord z;
  z.SetOrigin(XYZ(1, 0, 0));
  EXPECT_EQ(z.RotRndZ(pi / 2), Norv::ERR_OK);
  ExpectPt(OriginOf(z), 0, 1, 0);
  z.WCSToUCS(XYZ(0, 1, 0), q);
  ExpectPt(q, 0, 0, 0);

  // About the vertical line through (1, 0, 0): the world origin goes to (1, -1, 0).
  CCoord line;
  // Traced: the origin relative to the line is (-1, 0, 0), a quarter turn makes it (0, -1, 0), and
  // adding (1, 0, 0) back gives (1, -1, 0). The axis length of 5 plays no part.
  EXPECT_EQ(line.Rotate(pi / 2, CVector(0, 0, 5), XYZ(1, 0, 0)), Norv::ERR_OK);
  ExpectPt(OriginOf(line), 1, -1, 0);
  CVector axis;
  line.GetXAxis(axis);
  ExpectVec(axis, 0, 1, 0);
}

namespace {

/// Everything a system holds, as its record: equal records mean the system is exactly as it was.
std::vector<FilerCall> StateOf(CCoord const& c) {
  // The record holds both matrices, the status and the name, so a refused edit that disturbed just
  // the inverse would be noticed as well.
  RecordingFiler f;
  c.Save(&f);
  return f.calls;
}

}  // namespace

// Each edit must be all or nothing: it reports ERR_FAIL before anything in the system has changed.
// The rows cover angles out of range, angles that are not finite, and matrices with a NaN or
// infinite axis.
TEST(CCoord, RefusedEditsReportTheRefusalAndLeaveTheSystemAsItWas) {
  double const nan = std::nan("");
  double const inf = std::numeric_limits<double>::infinity();
  double const pi = CMT::GetPI();
  double const nanRows[4][4] = {{nan, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  double const infRows[4][4] = {{1, 0, 0, 0}, {0, inf, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  CMatrix const nanMatrix(nanRows);
  CMatrix const infMatrix(infRows);
  struct Row {
    char const* what;
    std::function<Norv::ERR(CCoord&)> edit;
  } const rows[] = {
      {"RotRndX(-pi/2)", [&](CCoord& c) { return c.RotRndX(-pi / 2); }},
      {"RotRndX(7)", [](CCoord& c) { return c.RotRndX(7.0); }},
      {"RotRndY(-0.1)", [](CCoord& c) { return c.RotRndY(-0.1); }},
      {"RotRndX(NaN)", [&](CCoord& c) { return c.RotRndX(nan); }},
      {"RotRndY(NaN)", [&](CCoord& c) { return c.RotRndY(nan); }},
      {"RotRndZ(NaN)", [&](CCoord& c) { return c.RotRndZ(nan); }},
      {"RotRndZ(inf)", [&](CCoord& c) { return c.RotRndZ(inf); }},
      {"Rotate(NaN)", [&](CCoord& c) { return c.Rotate(nan, CVector(0, 0, 1), XYZ(1, 0, 0)); }},
      {"Trans(NaN axis)", [&](CCoord& c) { return c.Trans(nanMatrix); }},
      {"Trans(inf axis)", [&](CCoord& c) { return c.Trans(infMatrix); }},
      {"SetMatrix(NaN)", [&](CCoord& c) { return c.SetMatrix(nanMatrix); }},
      {"operator=(NaN)", [&](CCoord& c) { return c = nanMatrix; }},
  };
  for (Row const& row : rows) {
    // Origin, axes, status, name and fourth column all differ from the defaults, so a refused edit
    // that reset any of them would show.
    CCoord c(XYZ(1, 2, 3), CVector(0, 1, 0), CVector(0, 0, 1), Math::SYM_YZ);
    c.SetName("kept");
    c.SetPAxis(CVector(0, 0, 0.5));  // a normalisation would clear it
    std::vector<FilerCall> const before = StateOf(c);
    EXPECT_EQ(row.edit(c), Norv::ERR_FAIL) << row.what;
    EXPECT_TRUE(SameBits(StateOf(c), before)) << row.what;
  }
}

TEST(CCoord, AcceptedAnglesAtTheEndsOfTheirRange) {
  double const pi = CMT::GetPI();
  // Both ends of the range are accepted. 0 and 2π each give the identity within tolerance, so the
  // frame is unchanged after the two turns.
  for (double angle : {0.0, 2 * pi}) {
    CCoord c;
    EXPECT_EQ(c.RotRndX(angle), Norv::ERR_OK) << angle;
    EXPECT_EQ(c.RotRndY(angle), Norv::ERR_OK) << angle;
    EXPECT_EQ(PosMat(c).IsUnit(), Norv::ERR_YES) << angle;
  }
  CCoord turned;
  // -2.5π is one full turn back and another quarter turn back, which takes X from (1, 0, 0) to (0,
  // -1, 0).
  EXPECT_EQ(turned.RotRndZ(-2.5 * pi), Norv::ERR_OK);  // any finite angle
  CVector x;
  turned.GetXAxis(x);
  ExpectVec(x, 0, -1, 0);
}

TEST(CCoord, ChangeAxisTurnsTheOtherAxesAlong) {
  CCoord c;
  c.SetName("keep");
  // Turning X onto (0, 1, 0) is a quarter turn about Z, and it carries Y to (-1, 0, 0) while Z
  // stays.
  EXPECT_EQ(c.ChangeXAxTo(CVector(0, 1, 0)), Norv::ERR_OK);
  CVector x, y, z;
  c.GetXAxis(x);
  c.GetYAxis(y);
  c.GetZAxis(z);
  ExpectVec(x, 0, 1, 0);
  ExpectVec(y, -1, 0, 0);
  ExpectVec(z, 0, 0, 1);
  XYZ local;
  c.WCSToUCS(XYZ(0, 1, 0), local);
  ExpectPt(local, 1, 0, 0);
  EXPECT_EQ(NameOf(c), "keep");

  CCoord d;
  // The direction is the one Z already has, and its length of 2 must not scale the axis.
  EXPECT_EQ(d.ChangeZAxTo(CVector(0, 0, 2)), Norv::ERR_OK);
  EXPECT_EQ(PosMat(d).IsUnit(), Norv::ERR_YES);
}

TEST(CCoord, ReflectsIntoOutAndLeavesThisAlone) {
  CCoord const source;
  // The target starts as a different frame with its own status and name. Mirror replaces its
  // matrices and leaves the other two alone.
  CCoord out(XYZ(5, 5, 5), CVector(1, 0, 0), CVector(0, 0, 1), Math::SYM_ZX);
  out.SetName("target");
  EXPECT_EQ(source.Mirror(CPlane(XYZ(0, 0, 0), CVector(1, 0, 0)), out), Norv::ERR_OK);

  CVector x;
  out.GetXAxis(x);
  ExpectVec(x, -1, 0, 0);
  ExpectPt(OriginOf(out), 0, 0, 0);
  EXPECT_TRUE(PosMat(out).GetMirrorFlag());
  EXPECT_TRUE(InvrsMat(out).GetMirrorFlag());
  EXPECT_EQ(NameOf(out), "target");
  EXPECT_EQ(out.GetPlnStatus(), Math::SYM_ZX);
  XYZ local;
  // The mirrored X axis is (-1, 0, 0), so world x = -2 reads as local x = 2.
  out.WCSToUCS(XYZ(-2, 1, 0), local);
  ExpectPt(local, 2, 1, 0);

  EXPECT_EQ(PosMat(source).IsUnit(), Norv::ERR_YES);
  EXPECT_FALSE(PosMat(source).GetMirrorFlag());

  // Into itself: the frame at (2, 0, 0) reflected in x = 0 sits at (-2, 0, 0).
  CCoord self;
  self.SetOrigin(XYZ(2, 0, 0));
  self.Mirror(CPlane(XYZ(0, 0, 0), CVector(1, 0, 0)), self);
  ExpectPt(OriginOf(self), -2, 0, 0);
}

TEST(CCoord, SetNameRefusesAZeroByteThatTheRecordCouldNotKeep) {
  CCoord c;
  c.SetName("");
  RecordingFiler empty;
  c.Save(&empty);
  // 16 numbers for each of the two matrices, the plane status and the name length make 34 calls. A
  // name that is not empty adds its text as the 35th, at index 34.
  ASSERT_EQ(empty.calls.size(), 34u);
  EXPECT_EQ(empty.calls.back(), L(0));  // no WriteStr after an empty name

  ASSERT_EQ(c.SetName("ab"), Norv::ERR_OK);
  // The explicit length of 5 is needed: built from the bare literal, the string would end at the
  // zero byte and be the acceptable name "ab".
  for (std::string const& bad : {std::string("ab\0cd", 5), std::string(1, '\0')}) {
    EXPECT_EQ(c.SetName(bad), Norv::ERR_FAIL);
  }
  std::string name;
  c.GetName(name);
  EXPECT_EQ(name, "ab");
  RecordingFiler whole;
  c.Save(&whole);
  ASSERT_EQ(whole.calls.size(), 35u);
  EXPECT_EQ(whole.calls[33], L(2));
  EXPECT_EQ(whole.calls[34], S("ab"));
}

TEST(CCoord, LoadTakesTheNameOfTheStoredLength) {
  // Each row is the end of a record, following the matrices and the status. It pairs what the
  // filer hands out for the name with the name the system must have afterwards.
  struct Row {
    std::vector<FilerCall> tail;  // what the filer hands out after the plane status
    char const* name;
  } const rows[] = {
      {{L(0)}, ""},                                // a stored empty name
      {{L(0), S("ignored")}, ""},                  // and no text read after it
      {{}, "before"},                              // no length filled: the name stays
      {{L(4)}, "before"},                          // no buffer handed out
      {{L(3), S("abc")}, "abc"},                   //
      {{L(3), S("abcdef")}, "abc"},                // at most the stored count
      {{L(4), S(std::string("ab\0d", 4))}, "ab"},  // up to the first zero byte
      {{L(0xFFFFFFFFu), S("xy")}, "xy"},           // the largest length is a length
  };
  for (Row const& row : rows) {
    RecordingFiler f;
    std::vector<FilerCall> const matrices = Concat({RecordOf(CMatrix()), RecordOf(CMatrix())});
    f.script.assign(matrices.begin(), matrices.end());
    // 1002 is the stored number of SYM_YZ. Checking it after the load shows that the reads were
    // still in step when the name was reached.
    f.script.push_back(I(1002));
    for (FilerCall const& call : row.tail) f.script.push_back(call);
    CCoord c;
    // A name set beforehand separates the rows that keep the old name from those that store an
    // empty one.
    c.SetName("before");
    c.Load(&f);
    EXPECT_EQ(c.GetPlnStatus(), Math::SYM_YZ);
    EXPECT_EQ(NameOf(c), row.name) << ::testing::PrintToString(row.tail);
  }
}

namespace {

/// A filer whose every read fails; its length read still writes a count, and its text read
/// would hand out a buffer, so that a Load that went on after the failed length would show.
class FailingReadsFiler final : public CFiler {
public:
  bool WriteDouble(double) override { return false; }
  bool WriteLength(std::uint32_t) override { return false; }
  bool WriteInt(std::int32_t) override { return false; }
  bool WriteStr(char const*, std::uint32_t) override { return false; }
  bool ReadDouble(double*) override { return false; }
  // Writes a plausible count and still reports failure, so Load has to go by the return value and
  // not by the number it finds.
  bool ReadLength(std::uint32_t* count) override {
    *count = 5;
    return false;
  }
  bool ReadInt(std::int32_t*) override { return false; }
  // Counts the requests for text, which lets the test see a read even if its result were then
  // discarded.
  bool ReadStr(char** text, std::uint32_t) override {
    ++textReads;
    *text = buffer;
    return false;
  }

  int textReads = 0;
  // Five letters and the closing zero, matching the count above. If Load used them, the name would
  // become "wrong".
  char buffer[6] = "wrong";
};

}  // namespace

TEST(CCoord, LoadAsksForNoTextAfterAFailedLength) {
  CCoord c;
  c.SetName("kept");
  FailingReadsFiler filer;
  c.Load(&filer);
  EXPECT_EQ(filer.textReads, 0);
  EXPECT_EQ(NameOf(c), "kept");
}

TEST(CCoord, PrintsThePositionMatrixStatusAndName) {
  // The matrix prints row by row with the fourth column included, then the status as its number,
  // 1001 for SYM_XY, and the name in quotes.
  EXPECT_EQ(Printed(CCoord()),
            "CCoord(CMatrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), 1001, \"unnamed\")");
  // Values that need every digit, or their sign, to read back: the origin is not normalised.
  CCoord c;
  c.SetOrigin(XYZ(0.1, 1.0 / 3.0, -0.0));
  c.SetPAxis(CVector(1e-300, 0, 0));
  c.SetPlnStatus(Math::SYM_ZX);
  c.SetName("ucs 2");
  std::string const text = Printed(c);
  EXPECT_EQ(text,
            "CCoord(CMatrix(1, 0, 0, 1e-300, 0, 1, 0, 0, 0, 0, 1, 0, 0.1, 0.3333333333333333, -0, "
            "1), 1003, \"ucs 2\")");
  // The 16 matrix entries and the status. The 2 inside the quoted name is not among the numbers
  // expected. Comparing bits matters for the origin's z, since -0 and 0 are equal by value.
  std::vector<double> const expected = {1, 0, 0, 1e-300, 0,         1,    0, 0,   0,
                                        0, 1, 0, 0.1,    1.0 / 3.0, -0.0, 1, 1003};
  EXPECT_EQ(BitsIn(text), BitsOf(expected)) << text;
}
