// Every persistent class: the documented field order of its record both ways, bit-exact round
// trips through CStreamFiler, record sizes, loads of any stored values, loads from every
// truncation of a record, and loads through filers that fill nothing.

#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/ByteString.h"
#include "support/PersistentCases.h"

namespace {

class Record : public ::testing::TestWithParam<PersistentCase> {};

std::string CaseName(::testing::TestParamInfo<PersistentCase> const& info) {
  return info.param.name;
}

/// The calls of `record` with every value replaced by another one, all distinct and increasing:
/// what a load must store as it stands, whether or not it could come out of the class's own
/// operations (a box whose stored maximum lies below its minimum, a direction or a normal that is
/// not of unit length, an inverse that is not the inverse, a status that names no plane). They
/// are finite and positive, as the global parameters take no other tolerances, infinite value
/// or π.
std::vector<FilerCall> OtherValues(std::vector<FilerCall> record) {
  int k = 0;
  for (FilerCall& call : record) {
    ++k;
    if (call.kind == FilerCall::Double) call.number = 1000.0 + k / 8.0;
    if (call.kind == FilerCall::Int) call.number = -2000000000 + k;
  }
  return record;
}

/// Loads `script` through a RecordingFiler into the blank object of `c`; returns the calls of
/// that object's Save, and in `reads` the reads the load made.
std::vector<FilerCall> LoadAndResave(PersistentCase const& c, std::vector<FilerCall> const& script,
                                     std::vector<FilerCall>& reads, bool& consumed) {
  RecordingFiler in;
  in.ReplayFrom(script);
  RecordingFiler out;
  c.loadBlankAndSave(in, out);
  reads = in.calls;
  consumed = in.script.empty();
  return out.calls;
}

TEST_P(Record, SaveMakesTheCallsOfTheDocumentedFieldOrder) {
  PersistentCase const& c = GetParam();
  ASSERT_FALSE(c.fieldOrder.empty());
  RecordingFiler filer;
  c.saveSample(filer);
  EXPECT_TRUE(SameBits(filer.calls, c.fieldOrder)) << ::testing::PrintToString(filer.calls);
}

TEST_P(Record, LoadReadsTheSameCallsAndStoresAnyValuesAsTheyStand) {
  // Read with the same kinds in the same order (a read of another kind would stall the script),
  // through the virtual slot of the base class; nothing normalised or derived again, so values
  // that no operation of the class would produce come back as stored.
  PersistentCase const& c = GetParam();
  for (std::vector<FilerCall> const& script : {c.fieldOrder, OtherValues(c.fieldOrder)}) {
    std::vector<FilerCall> reads;
    bool consumed = false;
    std::vector<FilerCall> const resaved = LoadAndResave(c, script, reads, consumed);
    EXPECT_TRUE(consumed);
    EXPECT_TRUE(SameBits(reads, script)) << ::testing::PrintToString(reads);
    EXPECT_TRUE(SameBits(resaved, script)) << ::testing::PrintToString(resaved);
  }
}

TEST_P(Record, LoadsBackBitForBit) {
  PersistentCase const& c = GetParam();
  std::string const sample = SavedBytes(c.saveSample);
  // A load that did nothing would hand back the blank object: the sample must differ from it.
  ASSERT_NE(sample, SavedBytes(c.saveBlank));
  bool good = false;
  EXPECT_EQ(ReloadedBytes(c, sample, good), sample);
  EXPECT_TRUE(good);
}

TEST_P(Record, HasItsDocumentedSize) {
  // 8 bytes a double, 4 an integer or a length, then the characters of a text.
  std::map<std::string, std::size_t> const sizes = {
      {"XYZ", 24},           {"CVector", 24},     {"XY2D", 16},   {"XYZW", 32},
      {"XYZTs", 60},         {"CTol", 56},        {"CMT", 76},    {"CMathGlobalParas", 76},
      {"CLine", 48},         {"CRay", 48},        {"CPlane", 80}, {"CMatrix", 128},
      {"CBox", 48},          {"CCoord", 264 + 5},  // two matrices, the status, the length, "ucs-7"
      {"CCoordUnnamed", 264}};
  PersistentCase const& c = GetParam();
  ASSERT_EQ(sizes.count(c.name), 1u);
  EXPECT_EQ(SavedBytes(c.saveSample).size(), sizes.at(c.name));
}

TEST_P(Record, TruncatedFailsAndKeepsTheFieldsNotReached) {
  // Cut after every byte: the fields wholly inside the cut are loaded, the one cut through and
  // all after it keep the blank object's values, and the filer reports the failure.
  PersistentCase const& c = GetParam();
  std::string const sample = SavedBytes(c.saveSample);
  std::string const blank = SavedBytes(c.saveBlank);
  std::vector<std::size_t> const ends = UnitEnds(c);
  ASSERT_EQ(ends.back(), sample.size());
  std::size_t loaded = 0;  // end of the last whole unit before the cut
  for (std::size_t cut = 0; cut < sample.size(); ++cut) {
    for (std::size_t e : ends) {
      if (e <= cut) loaded = e;
    }
    bool good = true;
    std::string const reloaded = ReloadedBytes(c, sample.substr(0, cut), good);
    EXPECT_FALSE(good) << "cut at " << cut;
    EXPECT_EQ(reloaded, sample.substr(0, loaded) + blank.substr(loaded)) << "cut at " << cut;
  }
}

/// Reads report success and fill nothing: the library must not rely on the results.
class SilentFiler final : public CFiler {
public:
  bool WriteDouble(double) override { return true; }
  bool WriteLength(std::uint32_t) override { return true; }
  bool WriteInt(std::int32_t) override { return true; }
  bool WriteStr(char const*, std::uint32_t) override { return true; }
  bool ReadDouble(double*) override { return true; }
  bool ReadLength(std::uint32_t* count) override {
    if (claimedLength) *count = claimedLength;
    return true;
  }
  bool ReadInt(std::int32_t*) override { return true; }
  bool ReadStr(char**, std::uint32_t) override { return true; }

  std::uint32_t claimedLength = 0;  // a length to hand out whose text then never comes
};

TEST_P(Record, FilerThatFillsNothingLeavesTheObjectAsItWas) {
  PersistentCase const& c = GetParam();
  std::string const blank = SavedBytes(c.saveBlank);
  for (std::uint32_t claimed : {0u, 5u}) {
    SilentFiler silent;
    silent.claimedLength = claimed;
    std::ostringstream out;
    CStreamFiler writer(out);
    c.loadBlankAndSave(silent, writer);
    EXPECT_EQ(out.str(), blank) << "claimed length " << claimed;
  }
}

INSTANTIATE_TEST_SUITE_P(AllClasses, Record, ::testing::ValuesIn(AllPersistentCases()), CaseName);

// -- Members outside the records, records read by another class, names ------------------------

TEST(CMatrix, LoadKeepsTheMirrorMembersOutsideTheRecord) {
  CMatrix m;
  m.SetMirrorFlag(true);
  m.SetMirrorAngle(2.0);
  RecordingFiler in;
  in.ReplayFrom(persistent_cases_detail::MatrixCalls(CMatrix(XYZ(1.0, 2.0, 3.0))));
  m.Load(&in);
  EXPECT_TRUE(m.GetMirrorFlag());
  EXPECT_EQ(m.GetMirrorAngle(), 2.0);
}

TEST(CMathGlobalParas, LoadKeepsTheMaximumLengthOutsideTheRecord) {
  CMathGlobalParas saved;
  saved.SetMaxLen(500.0);
  RecordingFiler filer;
  saved.Save(&filer);
  CMathGlobalParas loaded;
  filer.ReplayFrom(filer.calls);
  loaded.Load(&filer);
  EXPECT_EQ(loaded.GetTol().GetDist(), saved.GetTol().GetDist());
  EXPECT_EQ(loaded.GetMaxLen(), 10000.0);
}

TEST(CRay, SharesItsRecordWithCLine) {
  CRay const ray(XYZ(1.0, 2.0, 3.0), CVector(0.0, 3.0, 4.0));
  std::stringstream stream;
  CStreamFiler filer(stream);
  ray.Save(&filer);
  CLine line;
  line.Load(&filer);
  XYZ pt;
  CVector dir;
  line.GetPt(pt);
  line.GetDir(dir);
  EXPECT_EQ(pt.m_X, 1.0);
  EXPECT_EQ(pt.m_Z, 3.0);
  EXPECT_EQ(dir.m_Y, 0.6);
  EXPECT_EQ(dir.m_Z, 0.8);

  line.Save(&filer);
  CRay back;
  back.Load(&filer);
  back.GetDir(dir);
  EXPECT_EQ(dir.m_Y, 0.6);
  EXPECT_TRUE(filer.Good());
}

/// A CCoord record of the default system (260 bytes up to the name) with the given stored length
/// and name bytes.
std::string CoordRecord(std::uint32_t length, std::string const& text) {
  std::ostringstream out;
  CStreamFiler filer(out);
  CCoord().Save(&filer);
  std::string bytes = out.str().substr(0, 260);
  std::ostringstream tail;
  CStreamFiler tailFiler(tail);
  tailFiler.WriteLength(length);
  tailFiler.WriteStr(text.data(), static_cast<std::uint32_t>(text.size()));
  return bytes + tail.str();
}

std::string LoadedName(std::string const& record, std::uint32_t limit, bool& good) {
  CCoord coord;
  coord.SetName("before");
  std::istringstream in(record);
  CStreamFiler filer(in);
  filer.SetMaxTextLength(limit);
  coord.Load(&filer);
  good = filer.Good();
  std::string name;
  coord.GetName(name);
  return name;
}

TEST(CCoord, LoadedNameIsBoundedByTheFilerLimit) {
  struct Row {
    std::uint32_t length;
    std::string text;
    std::uint32_t limit;
    char const* name;
    bool good;
  } const rows[] = {
      {4, "axis", 4, "axis", true},      // at the limit
      {5, "axis2", 4, "before", false},  // above it: refused, name kept
      {0, "", 4, "", true},              // an empty stored name is loaded as such
      {5, Bytes({'a', 'b', 0, 'c', 'd'}), 16, "ab", true},  // up to the first zero byte
      {0xFFFFFFFFu, "xy", 0xFFFFFFFFu, "before", false},    // hostile length, short stream
  };
  for (Row const& row : rows) {
    bool good = !row.good;
    EXPECT_EQ(LoadedName(CoordRecord(row.length, row.text), row.limit, good), row.name)
        << "length " << row.length;
    EXPECT_EQ(good, row.good) << "length " << row.length;
  }
}

}  // namespace
