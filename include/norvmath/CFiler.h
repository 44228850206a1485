#ifndef NORVMATH_CFILER_H
#define NORVMATH_CFILER_H

#include <cstdint>

#include <norvmath/Config.h>

/// The host's stream. The library writes and reads every persistent record as a plain sequence of
/// these calls and never looks at their results; the encoding belongs to the implementation.
///
/// `ReadStr` sets `*text` to a zero-terminated buffer that the filer owns and keeps valid until the
/// `Load` that asked for it returns.
///
/// Each operation returns true when it did its work. The destructor is protected and not
/// virtual: a filer is never deleted through a `CFiler` pointer.
class NORVMATH_EXPORT CFiler {
public:
  CFiler() = default;
  /// Copies, moves and assignments are those the host's filer defines.
  CFiler(CFiler const&) = default;
  /// \copydoc CFiler(CFiler const&)
  CFiler(CFiler&&) = default;
  /// \copydoc CFiler(CFiler const&)
  CFiler& operator=(CFiler const&) = default;
  /// \copydoc CFiler(CFiler const&)
  CFiler& operator=(CFiler&&) = default;

  /// Writes one double.
  virtual bool WriteDouble(double value) = 0;
  /// Writes the length of a text or of a list that follows.
  virtual bool WriteLength(std::uint32_t count) = 0;
  /// Writes one 32-bit integer.
  virtual bool WriteInt(std::int32_t value) = 0;
  /// Writes `count` characters of `text`.
  virtual bool WriteStr(char const* text, std::uint32_t count) = 0;
  /// Reads one double into `*value`.
  virtual bool ReadDouble(double* value) = 0;
  /// Reads a length written by `WriteLength` into `*count`.
  virtual bool ReadLength(std::uint32_t* count) = 0;
  /// Reads one 32-bit integer into `*value`.
  virtual bool ReadInt(std::int32_t* value) = 0;
  /// Reads `count` characters into a buffer of the filer and sets `*text` to it.
  virtual bool ReadStr(char** text, std::uint32_t count) = 0;

protected:
  ~CFiler() = default;
};

#endif
