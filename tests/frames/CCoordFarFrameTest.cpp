#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include <norvmath/CCoord.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CVector.h>
#include <norvmath/XYZ.h>

#include "support/Coords.h"
#include "support/RecordingFiler.h"

namespace {

TEST(CCoord, PointsIntoAFarFrameLoseNothing) {
  // A frame 3.5e5 from the world origin with X = (0.6, 0.8, 0), Y = (−0.8, 0.6, 0), Z = (0, 0, 1),
  // and a point near its origin: the UCS coordinates are d = p − o (exact in doubles this near
  // o) projected on the axes, (0.6·d.x + 0.8·d.y, −0.8·d.x + 0.6·d.y, d.z), to a few ulps of
  // their own size. Through the inverse's translation row, rounded at 3.5e5, they were off by
  // 6e-12.
  XYZ const o(100000.1, -66666.7, 314159.3);
  CCoord const frame(o, CVector(0.6, 0.8, 0), CVector(0, 0, 1), Math::SYM_XY);
  XYZ const p(o.m_X + 0.25, o.m_Y + 0.5, o.m_Z + 0.125);
  double const dx = p.m_X - o.m_X, dy = p.m_Y - o.m_Y, dz = p.m_Z - o.m_Z;
  XYZ q;
  ASSERT_EQ(frame.WCSToUCS(p, q), Norv::ERR_OK);
  EXPECT_COORDS_NEAR(q, XYZ(0.6 * dx + 0.8 * dy, -0.8 * dx + 0.6 * dy, dz), 1e-15);
}

TEST(CCoord, CopiesAndLoadsOfAFarFrameConvertAlike) {
  XYZ const o(100000.1, -66666.7, 314159.3);
  CCoord const frame(o, CVector(0.6, 0.8, 0), CVector(0, 0, 1), Math::SYM_XY);
  XYZ const p(o.m_X + 0.25, o.m_Y + 0.5, o.m_Z + 0.125);
  XYZ want;
  frame.WCSToUCS(p, want);
  RecordingFiler record;
  frame.Save(&record);
  CCoord loaded;
  record.ReplayFrom(record.calls);
  loaded.Load(&record);
  CCoord copied(frame), assigned;
  assigned = frame;
  for (CCoord const* c : {&loaded, &copied, &assigned}) {
    XYZ q;
    c->WCSToUCS(p, q);
    EXPECT_COORDS_EQ(q, want);
  }
  // A record whose inverse is not the frame's own is applied as it stands: here the identity.
  RecordingFiler foreign;
  frame.Save(&foreign);
  std::vector<FilerCall> script = foreign.calls;
  // The inverse's record: the rows X, Y, Z, the fourth column, the origin, then the corner.
  for (int k = 0; k < 16; ++k) {
    script[static_cast<std::size_t>(16 + k)].number =
        (k == 0 || k == 4 || k == 8 || k == 15) ? 1.0 : 0.0;
  }
  foreign.ReplayFrom(script);
  CCoord odd;
  odd.Load(&foreign);
  XYZ q;
  odd.WCSToUCS(p, q);
  EXPECT_COORDS_EQ(q, p);
}

TEST(CCoord, PointsIntoAProjectiveFrameUseTheStoredInverse) {
  // A fourth column makes the inverse projective: its axis rows are not those of B⁻¹, and the
  // stored inverse is applied as a point, as documented.
  CCoord frame;
  frame.SetOrigin(XYZ(1, 2, 3));
  frame.SetPAxis(CVector(0.5, 0, 0));
  CMatrix inverse;
  frame.GetInvrsMat(inverse);
  XYZ want(4, 5, 6);
  inverse.Trans(want);
  XYZ q;
  frame.WCSToUCS(XYZ(4, 5, 6), q);
  EXPECT_COORDS_EQ(q, want);
}

TEST(CCoord, PointsIntoAFrameWithoutInverseUseTheStoredCopy) {
  // A singular frame keeps the copy of its position matrix as the inverse, applied as stored:
  // the point is moved by it as a point, origin included.
  double const flat[4][4] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
  CCoord frame;
  frame.SetMatrix(CMatrix(flat));
  XYZ q;
  frame.WCSToUCS(XYZ(1, 2, 3), q);
  EXPECT_COORDS_EQ(q, XYZ(1 + 2 + 5, 6, 3 + 7));
}

}  // namespace

TEST(CCoord, RowsConvertAsSinglePoints) {
  // The batch conversion takes the one-point form of each frame: the accurate one for a far
  // frame, the stored inverse for a projective one and for a frame without inverse.
  double const singular[4][4] = {{1, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}};
  CCoord const far(XYZ(100000.1, -66666.7, 314159.3), CVector(0.6, 0.8, 0), CVector(0, 0, 1),
                   Math::SYM_XY);
  CCoord projective(far);
  projective.SetPAxis(CVector(0.5, 0, 0));
  CCoord flat;
  flat.SetMatrix(CMatrix(singular));
  double const rows[6] = {100000.35, -66666.2, 314159.425, 99999.9, -66667.1, 314160.0};
  for (CCoord const* c :
       {&far, static_cast<CCoord const*>(&projective), static_cast<CCoord const*>(&flat)}) {
    double out[6];
    c->WCSToUCSPts(rows, out, 2);
    for (int i = 0; i < 2; ++i) {
      XYZ q;
      c->WCSToUCS(XYZ(rows[3 * i], rows[3 * i + 1], rows[3 * i + 2]), q);
      EXPECT_COORDS_EQ(XYZ(out[3 * i], out[3 * i + 1], out[3 * i + 2]), q);
    }
  }
}
