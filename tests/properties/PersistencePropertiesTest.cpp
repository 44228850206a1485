// Saving and loading any object through CStreamFiler gives the same values, bit for bit, over
// seeded random objects of every persistent class, raw bit patterns included.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/PersistentCases.h"
#include "support/SeededInputs.h"

namespace {

using persistent_cases_detail::MakeCase;

XYZ AnyPoint(SeededInputs& in) {
  double const x = in.AnyBits(), y = in.AnyBits();
  return XYZ(x, y, in.AnyBits());
}

CVector AnyVector(SeededInputs& in) { return CVector(AnyPoint(in)); }

CMatrix AnyMatrix(SeededInputs& in) {
  double values[16];
  for (double& v : values) v = in.AnyBits();
  return CMatrix(values, Math::SYM_ARRAY);
}

std::string AnyName(SeededInputs& in) {
  std::string name(static_cast<std::size_t>(in.Uniform(0.0, 40.0)), ' ');
  // 1 to 255 as an unsigned byte first: a double above 127 has no char value of its own.
  for (char& c : name) {
    c = static_cast<char>(static_cast<unsigned char>(in.Uniform(1.0, 256.0)));  // no zero byte
  }
  return name;
}

/// One random object of each class, as a case whose sample is that object.
std::vector<std::function<PersistentCase(SeededInputs&)>> const& RandomObjects() {
  static std::vector<std::function<PersistentCase(SeededInputs&)>> const makers = {
      [](SeededInputs& in) { return MakeCase("XYZ", AnyPoint(in), XYZ()); },
      [](SeededInputs& in) { return MakeCase("CVector", AnyVector(in), CVector()); },
      [](SeededInputs& in) {
        double const x = in.AnyBits();
        return MakeCase("XY2D", XY2D(x, in.AnyBits()), XY2D());
      },
      [](SeededInputs& in) {
        XYZ const p = AnyPoint(in);
        return MakeCase("XYZW", XYZW(p.m_X, p.m_Y, p.m_Z, in.AnyBits()), XYZW());
      },
      [](SeededInputs& in) {
        XYZTs t;
        t.SetPt(AnyPoint(in));
        t.SetParaType(static_cast<Math::SYM>(in.AnyInt()));
        for (int k = 0; k < 4; ++k) t.SetParaVal(k, in.AnyBits());
        return MakeCase("XYZTs", t, XYZTs());
      },
      [](SeededInputs& in) {
        CTol tol;
        tol.SetMaxLen(in.Uniform(1.0, 1e6));
        tol.SetDist(in.Uniform(1e-9, 1e-3));
        return MakeCase("CTol", tol, CTol());
      },
      [](SeededInputs& in) {
        CMathGlobalParas paras;
        paras.SetMaxLen(in.Uniform(1.0, 1e6));
        paras.SetInfinite(in.Uniform(0.0, 1e30));
        paras.SetMaxInt(in.AnyInt());
        return MakeCase("CMathGlobalParas", paras, CMathGlobalParas());
      },
      [](SeededInputs& in) {
        XYZ const p = AnyPoint(in);
        return MakeCase("CLine", CLine(p, in.Direction()), CLine());
      },
      [](SeededInputs& in) {
        XYZ const p = AnyPoint(in);
        return MakeCase("CRay", CRay(p, AnyVector(in)), CRay());
      },
      [](SeededInputs& in) {
        XYZ const p = in.Point(1e6);
        return MakeCase("CPlane", CPlane(p, in.Direction()), CPlane());
      },
      [](SeededInputs& in) { return MakeCase("CMatrix", AnyMatrix(in), CMatrix()); },
      [](SeededInputs& in) {
        XYZ const p = AnyPoint(in);
        return MakeCase("CBox", CBox(p, AnyPoint(in)), CBox());
      },
      [](SeededInputs& in) {
        CCoord coord(AnyMatrix(in), static_cast<Math::SYM>(1001 + in.Uniform(0.0, 3.0)));
        coord.SetName(AnyName(in));
        CCoord blank;
        blank.SetName("blank");  // so that every name, the empty one included, must be loaded
        return MakeCase("CCoord", coord, blank);
      },
  };
  return makers;
}

TEST(Record, EveryRandomObjectLoadsBackBitForBit) {
  SeededInputs in(5);
  for (int trial = 0; trial < 100; ++trial) {
    for (auto const& make : RandomObjects()) {
      PersistentCase const c = make(in);
      std::string const saved = SavedBytes(c.saveSample);
      bool good = false;
      EXPECT_EQ(ReloadedBytes(c, saved, good), saved) << c.name << ", trial " << trial;
      EXPECT_TRUE(good) << c.name << ", trial " << trial;
    }
  }
}

TEST(Record, ObjectsInOneStreamLoadBackInOrder) {
  // Records follow each other untagged: loading the same classes in the same order gives
  // every object back.
  SeededInputs in(6);
  std::vector<PersistentCase> objects;
  for (auto const& make : RandomObjects()) objects.push_back(make(in));
  std::stringstream stream;
  CStreamFiler filer(stream);
  std::string expected;
  for (PersistentCase const& c : objects) {
    c.saveSample(filer);
    expected += SavedBytes(c.saveSample);
  }
  std::ostringstream out;
  CStreamFiler writer(out);
  for (PersistentCase const& c : objects) c.loadBlankAndSave(filer, writer);
  EXPECT_TRUE(filer.Good());
  EXPECT_EQ(out.str(), expected);
}

}  // namespace
