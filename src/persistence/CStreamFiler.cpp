/*
 * Stores doubles, 32-bit integers and text in a byte stream, numbers with their least significant
 * byte first whatever the machine's own order. The typed calls reach the stream through WriteBytes
 * and ReadBytes, which share m_Good: one failure turns it false, and later transfers then fail
 * until ClearError. No type or length is added to the data, so a reader must repeat the writer's
 * calls in the same order and with the same counts.
 */
#include <norvmath/CStreamFiler.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace {

constexpr std::size_t kDoubleBytes = 8;
constexpr std::size_t kWordBytes = 4;
/// Texts are read in pieces of this size, so that a length claimed by a short stream never
/// allocates more than the stream holds.
constexpr std::size_t kTextChunk = 64 * 1024;

std::uint64_t BitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

double DoubleOf(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

/// The two's complement value of a 32-bit pattern, without an out-of-range conversion.
std::int32_t SignedOf(std::uint32_t bits) {
  if (bits < 0x80000000u) return static_cast<std::int32_t>(bits);
  // For 0xFFFFFFFE, ~bits is 1 and the result is -1 - 1 = -2. For 0x80000000 the negated value is
  // 0x7FFFFFFF, so even the smallest integer is reached without overflow.
  return -static_cast<std::int32_t>(~bits) - 1;
}

}  // namespace

CStreamFiler::CStreamFiler(std::ostream& out) : m_In(nullptr), m_Out(&out) {}

CStreamFiler::CStreamFiler(std::istream& in) : m_In(&in), m_Out(nullptr) {}

CStreamFiler::CStreamFiler(std::istream& in, std::ostream& out) : m_In(&in), m_Out(&out) {}

CStreamFiler::CStreamFiler(std::iostream& stream) : m_In(&stream), m_Out(&stream) {}

CStreamFiler::~CStreamFiler() = default;

// Resets the error state but moves no stream position, so work resumes wherever the failed call
// stopped.
void CStreamFiler::ClearError() {
  m_Good = true;
  if (m_In) m_In->clear();
  if (m_Out) m_Out->clear();
}

bool CStreamFiler::Fail() {
  m_Good = false;
  return false;
}

bool CStreamFiler::WriteBytes(unsigned char const* bytes, std::size_t count) {
  // A null stream marks a direction this filer was not built for; trying it also blocks the other
  // direction until ClearError.
  if (!m_Good || !m_Out) return Fail();
  try {
    m_Out->write(reinterpret_cast<char const*>(bytes), static_cast<std::streamsize>(count));
  } catch (std::ios_base::failure const&) {
    return Fail();
  }
  return m_Out->good() || Fail();
}

bool CStreamFiler::ReadBytes(unsigned char* bytes, std::size_t count) {
  if (!m_Good || !m_In) return Fail();
  try {
    m_In->read(reinterpret_cast<char*>(bytes), static_cast<std::streamsize>(count));
  } catch (std::ios_base::failure const&) {
    return Fail();
  }
  // The count decides: if 8 bytes are wanted and 5 arrive, the call fails with those 5 already
  // consumed.
  return m_In->gcount() == static_cast<std::streamsize>(count) || Fail();
}

bool CStreamFiler::WriteUnsigned(std::uint64_t value, std::size_t byteCount) {
  unsigned char bytes[kDoubleBytes];
  // With 4 bytes, 0x0102 is laid out as 02 01 00 00. byteCount must not exceed the 8 bytes of the
  // buffer.
  for (std::size_t i = 0; i < byteCount; ++i)
    bytes[i] = static_cast<unsigned char>(value >> (8 * i));
  return WriteBytes(bytes, byteCount);
}

bool CStreamFiler::ReadUnsigned(std::uint64_t& value, std::size_t byteCount) {
  unsigned char bytes[kDoubleBytes];
  if (!ReadBytes(bytes, byteCount)) return false;
  value = 0;
  // Each byte is widened first, because a shift by up to 56 bits would overrun an int.
  for (std::size_t i = 0; i < byteCount; ++i) value |= std::uint64_t{bytes[i]} << (8 * i);
  return true;
}

bool CStreamFiler::WriteDouble(double value) { return WriteUnsigned(BitsOf(value), kDoubleBytes); }

bool CStreamFiler::WriteLength(std::uint32_t count) { return WriteUnsigned(count, kWordBytes); }

bool CStreamFiler::WriteInt(std::int32_t value) {
  return WriteUnsigned(static_cast<std::uint32_t>(value), kWordBytes);
}

bool CStreamFiler::WriteStr(char const* text, std::uint32_t count) {
  if (count == 0) return m_Good;
  if (!text) return Fail();
  return WriteBytes(reinterpret_cast<unsigned char const*>(text), count);
}

bool CStreamFiler::ReadDouble(double* value) {
  std::uint64_t bits;
  if (!value || !ReadUnsigned(bits, kDoubleBytes)) return Fail();
  *value = DoubleOf(bits);
  return true;
}

bool CStreamFiler::ReadLength(std::uint32_t* count) {
  std::uint64_t bits;
  if (!count || !ReadUnsigned(bits, kWordBytes)) return Fail();
  *count = static_cast<std::uint32_t>(bits);
  return true;
}

bool CStreamFiler::ReadInt(std::int32_t* value) {
  std::uint64_t bits;
  if (!value || !ReadUnsigned(bits, kWordBytes)) return Fail();
  *value = SignedOf(static_cast<std::uint32_t>(bits));
  return true;
}

bool CStreamFiler::ReadText(std::vector<char>& text, std::uint32_t count) {
  std::size_t done = 0;
  while (done < count) {
    // A count of 150000 is read as 65536, 65536 and 18928 bytes.
    std::size_t const piece = std::min<std::size_t>(kTextChunk, count - done);
    text.resize(done + piece);
    if (!ReadBytes(reinterpret_cast<unsigned char*>(text.data() + done), piece)) return false;
    done += piece;
  }
  // The terminator also gives an empty text one element, so data() points to a valid string.
  text.push_back('\0');
  return true;
}

bool CStreamFiler::ReadStr(char** text, std::uint32_t count) {
  if (!text || !m_Good || count > m_MaxTextLength) return Fail();
  // Read into a fresh buffer so that a failure keeps the one handed out before.
  std::vector<char> fresh;
  if (!ReadText(fresh, count)) return false;
  // The pointer handed out belongs to the filer, and the next successful ReadStr invalidates it.
  m_Text.swap(fresh);
  *text = m_Text.data();
  return true;
}
