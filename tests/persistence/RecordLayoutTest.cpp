// The bytes of a stored record, written out by hand, so that the layout cannot drift.

#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <norvmath/CCoord.h>
#include <norvmath/CStreamFiler.h>
#include <norvmath/XYZ.h>

#include "support/ByteString.h"

namespace {

template <class T>
std::string Stored(T const& object) {
  std::ostringstream out;
  CStreamFiler filer(out);
  object.Save(&filer);
  return out.str();
}

TEST(XYZ, IsStoredAsThreeLittleEndianDoubles) {
  // 1.0 = 0x3FF0000000000000, 2.0 = 0x4000000000000000, 3.0 = 0x4008000000000000.
  EXPECT_EQ(Stored(XYZ(1.0, 2.0, 3.0)),
            Bytes({0, 0, 0,    0,    0, 0, 0xF0, 0x3F, 0, 0, 0,    0,
                   0, 0, 0x00, 0x40, 0, 0, 0,    0,    0, 0, 0x08, 0x40}));
}

TEST(CCoord, IsStoredAsTwoMatricesStatusLengthAndName) {
  std::string const one = Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
  std::string const zero(8, '\0');
  // Identity matrix: X, Y, Z axis rows, the fourth column, the origin, the scale.
  std::string const identity = one + zero + zero +   //
                               zero + one + zero +   //
                               zero + zero + one +   //
                               zero + zero + zero +  //
                               zero + zero + zero +  //
                               one;
  CCoord coord;
  coord.SetName("ab");
  coord.SetPlnStatus(Math::SYM_YZ);
  EXPECT_EQ(Stored(coord), identity + identity +            // position and inverse
                               Bytes({0xEA, 0x03, 0, 0}) +  // 1002
                               Bytes({2, 0, 0, 0}) + "ab");
}

}  // namespace
