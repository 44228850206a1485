/*
 * Checks that doubles, 32-bit integers, lengths and texts pass through a CStreamFiler as
 * little-endian bytes, using in-memory streams whose content a test can state exactly. A text
 * carries no length of its own, so the caller passes the count to WriteStr and ReadStr alike. The
 * state running through the tests is the filer's failure: once a call fails, later reads and
 * writes are refused until ClearError. Variables are preset to recognisable values before a read,
 * which shows whether a failed read touched them.
 */
#include <norvmath/CStreamFiler.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/ByteString.h"

namespace {

// Compares doubles by representation, because == calls 0.0 and -0.0 equal and a NaN unequal to
// itself. memcpy avoids the undefined behaviour of reading a double through an integer pointer.
std::uint64_t BitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(CStreamFiler, WritesLittleEndianWhateverTheMachine) {
  std::ostringstream out;
  CStreamFiler filer(out);
  EXPECT_TRUE(filer.WriteDouble(1.0));   // 0x3FF0000000000000
  EXPECT_TRUE(filer.WriteDouble(-2.5));  // 0xC004000000000000
  EXPECT_TRUE(filer.WriteLength(0x01020304u));
  EXPECT_TRUE(filer.WriteInt(-2));          // 0xFFFFFFFE
  EXPECT_TRUE(filer.WriteInt(1001));        // 0x000003E9
  EXPECT_TRUE(filer.WriteStr("ab\0c", 4));  // the characters, a zero among them, no terminator
  EXPECT_TRUE(filer.WriteStr(nullptr, 0));  // nothing to write
  EXPECT_TRUE(filer.Good());
  // The low byte comes first, so 0x01020304 appears as 04 03 02 01. The total is 8 + 8 + 4 + 4 + 4
  // + 4 = 32 bytes: no padding, and no count in front of the text.
  EXPECT_EQ(out.str(), Bytes({0,    0,    0,    0,    0,    0,    0xF0, 0x3F, 0,    0,    0,
                              0,    0,    0,    0x04, 0xC0, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF,
                              0xFF, 0xFF, 0xE9, 0x03, 0,    0,    'a',  'b',  0,    'c'}));
}

TEST(CStreamFiler, ReadsBackEveryBitPattern) {
  double const doubles[] = {0.0,
                            -0.0,
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            3.141592653589793};
  std::int32_t const ints[] = {0, -1, std::numeric_limits<std::int32_t>::min(),
                               std::numeric_limits<std::int32_t>::max()};
  std::stringstream stream;
  CStreamFiler writer(stream);
  for (double d : doubles) writer.WriteDouble(d);
  for (std::int32_t i : ints) writer.WriteInt(i);
  writer.WriteLength(0xFFFFFFFFu);
  ASSERT_TRUE(writer.Good());

  // A second filer on the same stream starts at the first byte, since writing moved the put
  // position and left the get position at 0.
  CStreamFiler reader(stream);
  for (double d : doubles) {
    // 7.0 is not among the doubles, so a read that reported success but stored nothing would fail
    // the comparison below.
    double read = 7.0;
    EXPECT_TRUE(reader.ReadDouble(&read));
    EXPECT_EQ(BitsOf(read), BitsOf(d));
  }
  for (std::int32_t i : ints) {
    std::int32_t read = 7;
    EXPECT_TRUE(reader.ReadInt(&read));
    EXPECT_EQ(read, i);
  }
  std::uint32_t length = 0;
  EXPECT_TRUE(reader.ReadLength(&length));
  EXPECT_EQ(length, 0xFFFFFFFFu);
  EXPECT_TRUE(reader.Good());
}

TEST(CStreamFiler, ReadPastTheEndFillsNothingAndStaysFailed) {
  // Thirteen bytes hold one whole double and leave five, too few for a second.
  std::istringstream in(Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  CStreamFiler filer(in);
  double value = 0.5;
  ASSERT_TRUE(filer.ReadDouble(&value));
  // The successful read overwrote the preset, so it is restored before the read that must leave it
  // alone.
  value = 0.5;
  EXPECT_FALSE(filer.ReadDouble(&value));  // five bytes left of eight
  EXPECT_EQ(value, 0.5);
  EXPECT_FALSE(filer.Good());

  std::int32_t number = 42;
  std::uint32_t length = 42;
  char* text = nullptr;
  EXPECT_FALSE(filer.ReadInt(&number));
  EXPECT_FALSE(filer.ReadLength(&length));
  // A text of length 0 needs no bytes and succeeds on a good filer, even at the end of a stream;
  // here the earlier failure alone refuses it.
  EXPECT_FALSE(filer.ReadStr(&text, 0));
  EXPECT_EQ(number, 42);
  EXPECT_EQ(length, 42u);
  EXPECT_EQ(text, nullptr);
}

TEST(CStreamFiler, AFailureIsStickyUntilCleared) {
  // A refused text leaves the stream where it was; the following bytes are not fed to later
  // reads until the host clears the error on purpose.
  std::istringstream in(Bytes({'x', 'y', 0x2A, 0, 0, 0}));
  CStreamFiler filer(in);
  filer.SetMaxTextLength(1);
  char* text = nullptr;
  EXPECT_FALSE(filer.ReadStr(&text, 2));
  std::int32_t number = 5;
  // Four bytes are available, so without the sticky failure this read would succeed and take the
  // text's characters as part of a number.
  EXPECT_FALSE(filer.ReadInt(&number));
  EXPECT_EQ(number, 5);

  filer.ClearError();
  EXPECT_TRUE(filer.Good());
  filer.SetMaxTextLength(2);
  // The same two characters are still there after the refusal. Reading them leaves 2A 00 00 00,
  // which is 42.
  ASSERT_TRUE(filer.ReadStr(&text, 2));
  EXPECT_STREQ(text, "xy");
  ASSERT_TRUE(filer.ReadInt(&number));
  EXPECT_EQ(number, 42);
  EXPECT_TRUE(filer.Good());
}

TEST(CStreamFiler, TextLengthAboveTheLimitIsRefusedWithoutReading) {
  // The stream really holds limit + 1 bytes (1048577), so running out of input cannot be what
  // makes the read fail.
  std::string const big(CStreamFiler::kDefaultMaxTextLength + 1, 'a');
  std::istringstream in(big);
  CStreamFiler filer(in);
  EXPECT_EQ(filer.GetMaxTextLength(), 1u << 20);
  char* text = nullptr;
  EXPECT_FALSE(filer.ReadStr(&text, CStreamFiler::kDefaultMaxTextLength + 1));
  EXPECT_EQ(text, nullptr);
  // tellg returns -1 on a failed stream, so 0 also shows that the refusal set the filer's failure
  // and not the stream's.
  EXPECT_EQ(in.tellg(), 0);  // refused before a byte was read

  filer.ClearError();
  ASSERT_TRUE(filer.ReadStr(&text, CStreamFiler::kDefaultMaxTextLength));  // the limit itself
  EXPECT_EQ(std::strlen(text), CStreamFiler::kDefaultMaxTextLength);
}

TEST(CStreamFiler, ClaimedLengthBeyondTheStreamAllocatesOnlyWhatArrives) {
  // With the limit lifted a hostile length of 4 GiB must fail at the end of the stream, not try
  // to allocate the claimed size first.
  std::istringstream in("short");
  CStreamFiler filer(in);
  // The limit now equals the claimed length, so the length check passes and the five bytes of the
  // stream decide the outcome.
  filer.SetMaxTextLength(0xFFFFFFFFu);
  char* text = nullptr;
  EXPECT_FALSE(filer.ReadStr(&text, 0xFFFFFFFFu));
  EXPECT_EQ(text, nullptr);
}

TEST(CStreamFiler, TextBufferIsOwnedTerminatedAndKeptOnFailure) {
  std::istringstream in(Bytes({'a', 0, 'b', 'c', 'd', 'e'}));
  CStreamFiler filer(in);
  char* first = nullptr;
  ASSERT_TRUE(filer.ReadStr(&first, 3));
  // The explicit size of 4 takes in the embedded zero and the terminator; building the string from
  // the pointer alone would stop after 'a'.
  EXPECT_EQ(std::string(first, 4), Bytes({'a', 0, 'b', 0}));  // zero kept, terminator added

  char* second = nullptr;
  EXPECT_FALSE(filer.ReadStr(&second, 4));  // three bytes left
  EXPECT_EQ(second, nullptr);
  // The failed read must neither free nor overwrite the buffer handed out before it.
  EXPECT_EQ(std::string(first, 4), Bytes({'a', 0, 'b', 0}));  // still valid
}

TEST(CStreamFiler, EmptyTextGivesAnEmptyBuffer) {
  std::istringstream empty;
  CStreamFiler emptyFiler(empty);
  char* none = nullptr;
  ASSERT_TRUE(emptyFiler.ReadStr(&none, 0));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(*none, '\0');
}

TEST(CStreamFiler, MissingStreamOrArgumentFails) {
  std::ostringstream out;
  // Built on an output stream, the filer has nothing to read from, so the read counts as a failure
  // and leaves the value alone.
  CStreamFiler writeOnly(out);
  double value = 1.0;
  EXPECT_FALSE(writeOnly.ReadDouble(&value));
  EXPECT_EQ(value, 1.0);
  EXPECT_FALSE(writeOnly.Good());

  std::istringstream in(Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
  CStreamFiler readOnly(in);
  EXPECT_FALSE(readOnly.WriteInt(1));
  // Without clearing, the failure left by WriteInt would make the next check pass whatever
  // ReadDouble did with null. The eight bytes in the stream rule out a short read as the cause.
  readOnly.ClearError();
  EXPECT_FALSE(readOnly.ReadDouble(nullptr));
  readOnly.ClearError();
  EXPECT_FALSE(readOnly.ReadStr(nullptr, 1));

  std::ostringstream sink;
  CStreamFiler writer(sink);
  // Null is accepted with a count of 0, as the first test shows, but not with characters to write.
  EXPECT_FALSE(writer.WriteStr(nullptr, 3));
  EXPECT_TRUE(sink.str().empty());
}

TEST(CStreamFiler, StreamExceptionsBecomeFailures) {
  std::istringstream in(Bytes({1, 2}));
  // With this mask the stream throws whenever one of these bits is set. The test has no try block,
  // so an exception escaping ReadDouble would fail it.
  in.exceptions(std::ios::failbit | std::ios::eofbit | std::ios::badbit);
  CStreamFiler filer(in);
  double value = 3.0;
  EXPECT_FALSE(filer.ReadDouble(&value));
  EXPECT_EQ(value, 3.0);
  EXPECT_FALSE(filer.Good());
}

TEST(CStreamFiler, AfterAFailureEveryWriteFailsAndWritesNothing) {
  // Each way of failing: a refused null text, a read past the end of the input of the same
  // filer, a write into a stream that has gone bad.
  struct Row {
    char const* what;
    void (*fail)(CStreamFiler&, std::ostringstream&);
  } const rows[] = {
      {"null text", [](CStreamFiler& f, std::ostringstream&) { f.WriteStr(nullptr, 1); }},
      {"read past the end",
       [](CStreamFiler& f, std::ostringstream&) {
         double value = 0;
         f.ReadDouble(&value);
       }},
      {"bad stream",
       [](CStreamFiler& f, std::ostringstream& out) {
         out.setstate(std::ios::badbit);
         f.WriteInt(1);
         // Makes the stream usable again, so the refusals checked in the loop must come from the
         // failure the filer remembers, not from the stream.
         out.clear();
       }},
  };
  for (Row const& row : rows) {
    std::istringstream in;  // empty
    std::ostringstream out;
    CStreamFiler filer(in, out);
    ASSERT_TRUE(filer.WriteInt(7)) << row.what;
    // Holds the four bytes of the 7, so the final comparison also shows that output written before
    // the failure survives.
    std::string const before = out.str();
    row.fail(filer, out);
    ASSERT_FALSE(filer.Good()) << row.what;
    EXPECT_FALSE(filer.WriteDouble(1.0)) << row.what;
    EXPECT_FALSE(filer.WriteLength(3)) << row.what;
    EXPECT_FALSE(filer.WriteInt(3)) << row.what;
    EXPECT_FALSE(filer.WriteStr("abc", 3)) << row.what;
    EXPECT_FALSE(filer.WriteStr("", 0)) << row.what;  // even a write of nothing
    EXPECT_FALSE(filer.WriteStr(nullptr, 0)) << row.what;
    EXPECT_EQ(out.str(), before) << row.what;
  }
}

TEST(CStreamFiler, SeparateStreamsForReadingAndWriting) {
  // Little-endian 0xFFFFFFF9, which is -7 in two's complement.
  std::istringstream in(Bytes({0xF9, 0xFF, 0xFF, 0xFF}));
  std::ostringstream out;
  CStreamFiler filer(in, out);
  std::int32_t number = 0;
  ASSERT_TRUE(filer.ReadInt(&number));
  EXPECT_EQ(number, -7);
  ASSERT_TRUE(filer.WriteLength(258));
  // 258 is 0x00000102, so the bytes are 2, 1, 0, 0.
  EXPECT_EQ(out.str(), Bytes({2, 1, 0, 0}));
  EXPECT_EQ(in.tellg(), 4);              // the write did not touch the input
  EXPECT_FALSE(filer.ReadInt(&number));  // the input is at its end
  EXPECT_EQ(number, -7);
  EXPECT_FALSE(filer.Good());
}

TEST(CStreamFiler, OneIostreamServesBothDirections) {
  std::stringstream stream;
  CStreamFiler filer(stream);
  ASSERT_TRUE(filer.WriteInt(-7));
  std::int32_t number = 0;
  // No seek is needed between the write and the read, because a stringstream keeps separate get
  // and put positions.
  ASSERT_TRUE(filer.ReadInt(&number));
  EXPECT_EQ(number, -7);
}

}  // namespace
