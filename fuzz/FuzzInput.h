#ifndef NORVMATH_FUZZ_FUZZINPUT_H
#define NORVMATH_FUZZ_FUZZINPUT_H

// Turns a fuzzer's bytes into the values the targets feed to the library. Once the bytes run out
// every draw gives zero, so a short input is still a complete, deterministic run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <norvmath/CFiler.h>
#include <norvmath/CMT.h>

class FuzzInput {
public:
  FuzzInput(std::uint8_t const* data, std::size_t size) : m_Data(data), m_Size(size) {}

  bool Empty() const { return m_Pos >= m_Size; }

  std::uint8_t Byte() { return Empty() ? 0 : m_Data[m_Pos++]; }

  std::uint32_t Word() {
    std::uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w |= std::uint32_t{Byte()} << (8 * i);
    return w;
  }

  /// A small integer in [lo, hi].
  int Range(int lo, int hi) {
    return lo + static_cast<int>(Byte() % static_cast<unsigned>(hi - lo + 1));
  }

  /// A double: one byte in four selects a raw 64-bit pattern, the others a value from a table of
  /// the values geometry breaks on (zeros, tolerance boundaries, NaN, infinities, extremes).
  double Double() {
    std::uint8_t const selector = Byte();
    if (selector >= 0xC0) {
      std::uint64_t bits = 0;
      for (int i = 0; i < 8; ++i) bits |= std::uint64_t{Byte()} << (8 * i);
      double value;
      std::memcpy(&value, &bits, sizeof value);
      return value;
    }
    return Special(selector);
  }

  /// Up to `maxLength` bytes of text (zero bytes included, so a name may stop early).
  std::string Text(std::size_t maxLength) {
    std::size_t const length = Byte() % (maxLength + 1);
    std::string text;
    for (std::size_t i = 0; i < length && !Empty(); ++i) text.push_back(static_cast<char>(Byte()));
    return text;
  }

  /// Up to `maxLength` bytes of text with a two-byte length, for texts longer than 255.
  std::string LongText(std::size_t maxLength) {
    std::size_t const length = (Byte() | std::size_t{Byte()} << 8) % (maxLength + 1);
    std::string text;
    for (std::size_t i = 0; i < length && !Empty(); ++i) text.push_back(static_cast<char>(Byte()));
    return text;
  }

  /// The rest of the input, as text.
  std::string Rest() {
    std::string text(reinterpret_cast<char const*>(m_Data + m_Pos), m_Size - m_Pos);
    m_Pos = m_Size;
    return text;
  }

private:
  static double Special(std::uint8_t selector) {
    CTol const& tol = CMT::GetTol();
    double const dist = tol.GetDist();
    double const math = tol.GetMath();
    double const inf = std::numeric_limits<double>::infinity();
    // clang-format off
    double const values[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 3.0, -3.0, 10.0, 1e4,
                             dist, -dist, dist * 0.999999, dist * 1.000001, dist * 1000.0,
                             math, -math, math * 0.5, math * 2.0, tol.GetAngRad(), tol.GetLink(),
                             1e-8, 1e-10, 3.141592653589793, 6.283185307179586, 1.5707963267948966,
                             -3.141592653589793, 1e20, -1e20, 1e154, 1e-154, 1e300, -1e300, 1e-300,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(), inf, -inf,
                             std::numeric_limits<double>::quiet_NaN(), 2147483648.0, -2147483649.0,
                             9.2233720368547758e18, 0.1, 1.0 / 3.0, 65530.0, 1001.0, 1002.0, 1003.0};
    // clang-format on
    constexpr std::size_t count = sizeof values / sizeof values[0];
    // Half of the selectors give a table value, the rest a small whole number in [-32, 31].
    if (selector < 2 * count) return values[selector % count];
    return static_cast<double>(static_cast<int>(selector % 64) - 32);
  }

  std::uint8_t const* m_Data;
  std::size_t m_Size;
  std::size_t m_Pos = 0;
};

/// A filer whose reads draw from the fuzzer's input: loading an object through it gives an
/// object with arbitrary members (unit directions that are not unit, inconsistent plane
/// coefficients, singular inverse matrices), as a corrupt file would.
class InputFiler final : public CFiler {
public:
  explicit InputFiler(FuzzInput& in) : m_In(in) {}

  bool WriteDouble(double) override { return false; }
  bool WriteLength(std::uint32_t) override { return false; }
  bool WriteInt(std::int32_t) override { return false; }
  bool WriteStr(char const*, std::uint32_t) override { return false; }
  bool ReadDouble(double* value) override {
    *value = m_In.Double();
    return true;
  }
  bool ReadLength(std::uint32_t* count) override {
    *count = m_In.Byte() % 16;
    return true;
  }
  bool ReadInt(std::int32_t* value) override {
    std::uint8_t const kind = m_In.Byte();
    if (kind < 0x80) {
      *value = 1001 + kind % 4;  // the coordinate planes and one past them
    } else {
      std::uint32_t const bits = m_In.Word();
      std::memcpy(value, &bits, sizeof bits);
    }
    return true;
  }
  bool ReadStr(char** text, std::uint32_t count) override {
    m_Text.assign(count + 1, '\0');
    for (std::uint32_t i = 0; i < count; ++i) m_Text[i] = static_cast<char>(m_In.Byte());
    *text = &m_Text[0];
    return true;
  }

private:
  FuzzInput& m_In;
  std::string m_Text;
};

/// Stops the run with a message the fuzzer shows, for a broken property (not a crash by itself).
#define FUZZ_CHECK(condition, what)                                                    \
  do {                                                                                 \
    if (!(condition)) {                                                                \
      std::fprintf(stderr, "property broken: %s (%s:%d)\n", what, __FILE__, __LINE__); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

#endif
