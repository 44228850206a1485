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
  CFiler(CFiler const&) = default;
  CFiler(CFiler&&) = default;
  CFiler& operator=(CFiler const&) = default;
  CFiler& operator=(CFiler&&) = default;

  virtual bool WriteDouble(double value) = 0;
  virtual bool WriteLength(std::uint32_t count) = 0;
  virtual bool WriteInt(std::int32_t value) = 0;
  virtual bool WriteStr(char const* text, std::uint32_t count) = 0;
  virtual bool ReadDouble(double* value) = 0;
  virtual bool ReadLength(std::uint32_t* count) = 0;
  virtual bool ReadInt(std::int32_t* value) = 0;
  virtual bool ReadStr(char** text, std::uint32_t count) = 0;

protected:
  ~CFiler() = default;
};

#endif
