#ifndef NORVMATH_CSTREAMFILER_H
#define NORVMATH_CSTREAMFILER_H

#include <cstdint>
#include <iosfwd>
#include <vector>

#include <norvmath/CFiler.h>
#include <norvmath/Config.h>

/// A ready-made filer over standard streams, so that a host can persist geometry without writing
/// its own. The encoding is fixed and independent of the machine:
/// - a double: its IEEE 754 binary64 bit pattern, 8 bytes, little-endian;
/// - a length: unsigned 32 bits, 4 bytes, little-endian;
/// - an integer: signed 32 bits in two's complement, 4 bytes, little-endian;
/// - a text: its characters as they stand, without length or terminator (the length is written
///   before it by `WriteLength`).
///
/// Each filer operation returns true when it did its work. Failures are sticky: after the first
/// failed call (end of stream, stream error, text length above the limit, a missing stream) every
/// later call fails too, fills nothing and writes nothing (an empty `WriteStr` included), so a
/// truncated or corrupt record never feeds misaligned bytes into the fields after the fault.
/// `Good()` tells whether every call since construction (or since `ClearError()`) succeeded.
///
/// A filer for loading never allocates more than the bytes the stream actually holds, and never
/// more than `GetMaxTextLength()` + 1 bytes for one text.
class NORVMATH_EXPORT CStreamFiler final : public CFiler {
public:
  /// Longest text `ReadStr` accepts unless the host sets another limit: 1 MiB.
  static constexpr std::uint32_t kDefaultMaxTextLength = 1u << 20;

  /// A filer that writes to `out`; its reads fail.
  explicit CStreamFiler(std::ostream& out);
  /// A filer that reads from `in`; its writes fail.
  explicit CStreamFiler(std::istream& in);
  /// A filer that reads from `in` and writes to `out`.
  CStreamFiler(std::istream& in, std::ostream& out);
  /// A filer that reads from and writes to `stream` (a `std::stringstream`, a `std::fstream`).
  explicit CStreamFiler(std::iostream& stream);
  ~CStreamFiler();

  // It refers to its streams and owns a text buffer: a copy would share both.
  CStreamFiler(CStreamFiler const&) = delete;
  CStreamFiler& operator=(CStreamFiler const&) = delete;

  bool WriteDouble(double value) override;
  bool WriteLength(std::uint32_t count) override;
  bool WriteInt(std::int32_t value) override;
  /// Writes `count` characters of `text`. A null `text` with a non-zero count fails.
  bool WriteStr(char const* text, std::uint32_t count) override;

  bool ReadDouble(double* value) override;
  bool ReadLength(std::uint32_t* count) override;
  bool ReadInt(std::int32_t* value) override;
  /// Reads `count` characters into a buffer that this filer owns, terminates it with a zero byte
  /// and sets `*text` to it. The buffer stays valid until the next successful `ReadStr` or the
  /// destruction of the filer. A count above `GetMaxTextLength()` is refused before anything is
  /// read or allocated; on any failure `*text` and the previous buffer are left as they were.
  bool ReadStr(char** text, std::uint32_t count) override;

  /// True when every call since construction or the last `ClearError()` succeeded.
  bool Good() const;
  /// Forgets earlier failures and clears the error state of the streams, so that the filer can
  /// go on (for instance after the host has repositioned its stream).
  void ClearError();

  /// The longest text `ReadStr` accepts.
  std::uint32_t GetMaxTextLength() const;
  /// Sets the longest text `ReadStr` accepts; writing is not limited.
  void SetMaxTextLength(std::uint32_t count);

private:
  bool WriteBytes(unsigned char const* bytes, std::size_t count);
  bool ReadBytes(unsigned char* bytes, std::size_t count);
  bool WriteUnsigned(std::uint64_t value, std::size_t byteCount);
  bool ReadUnsigned(std::uint64_t& value, std::size_t byteCount);
  bool ReadText(std::vector<char>& text, std::uint32_t count);
  bool Fail();

  std::istream* m_In;
  std::ostream* m_Out;
  std::vector<char> m_Text;
  std::uint32_t m_MaxTextLength = kDefaultMaxTextLength;
  bool m_Good = true;
};

inline bool CStreamFiler::Good() const { return m_Good; }
inline std::uint32_t CStreamFiler::GetMaxTextLength() const { return m_MaxTextLength; }
inline void CStreamFiler::SetMaxTextLength(std::uint32_t count) { m_MaxTextLength = count; }

#endif
