#ifndef NORVMATH_TESTS_RECORDINGFILER_H
#define NORVMATH_TESTS_RECORDINGFILER_H

// A filer for tests: records every write as (kind, value) and replays a scripted sequence of
// values on reads, so that a record's exact call sequence can be checked both ways.

#include <cstdint>
#include <cstring>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include <norvmath/CFiler.h>

struct FilerCall {
  enum Kind { Double, Length, Int, Str } kind;
  double number;     // the double, length or integer
  std::string text;  // for Str: the characters passed (exactly `count` of them)

  bool operator==(FilerCall const& other) const {
    return kind == other.kind && number == other.number && text == other.text;
  }
};

/// The same call with the same value bit for bit (signed zeros and NaN payloads told apart).
inline bool SameBits(FilerCall const& a, FilerCall const& b) {
  return a.kind == b.kind && std::memcmp(&a.number, &b.number, sizeof a.number) == 0 &&
         a.text == b.text;
}

inline bool SameBits(std::vector<FilerCall> const& a, std::vector<FilerCall> const& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!SameBits(a[i], b[i])) return false;
  }
  return true;
}

/// Test output: D(0.1), L(5), I(-3), S("text"), each double with every digit.
inline void PrintTo(FilerCall const& c, std::ostream* os) {
  static char const* const kNames[] = {"D(", "L(", "I(", "S("};
  *os << kNames[c.kind];
  if (c.kind == FilerCall::Str) {
    *os << '"' << c.text << '"';
  } else {
    std::streamsize const precision = os->precision(17);
    *os << c.number;
    os->precision(precision);
  }
  *os << ')';
}

inline FilerCall D(double v) { return {FilerCall::Double, v, {}}; }
inline FilerCall L(std::uint32_t n) { return {FilerCall::Length, static_cast<double>(n), {}}; }
inline FilerCall I(std::int32_t n) { return {FilerCall::Int, static_cast<double>(n), {}}; }
inline FilerCall S(std::string t) {
  return {FilerCall::Str, static_cast<double>(t.size()), std::move(t)};
}

class RecordingFiler final : public CFiler {
public:
  /// Every call made, writes and reads alike, in order (a read is recorded with what it filled).
  std::vector<FilerCall> calls;
  /// Values that reads hand out, front first. A read with nothing left (or of another kind)
  /// fills nothing and returns false, as a filer at the end of its stream would.
  std::deque<FilerCall> script;

  bool WriteDouble(double v) override { return record(D(v)); }
  bool WriteLength(std::uint32_t n) override { return record(L(n)); }
  bool WriteInt(std::int32_t n) override { return record(I(n)); }
  bool WriteStr(char const* t, std::uint32_t n) override { return record(S(std::string(t, n))); }

  bool ReadDouble(double* v) override {
    FilerCall c;
    if (!next(FilerCall::Double, c)) return false;
    *v = c.number;
    return record(c);
  }
  bool ReadLength(std::uint32_t* n) override {
    FilerCall c;
    if (!next(FilerCall::Length, c)) return false;
    *n = static_cast<std::uint32_t>(c.number);
    return record(c);
  }
  bool ReadInt(std::int32_t* n) override {
    FilerCall c;
    if (!next(FilerCall::Int, c)) return false;
    *n = static_cast<std::int32_t>(c.number);
    return record(c);
  }
  bool ReadStr(char** t, std::uint32_t) override {
    FilerCall c;
    if (!next(FilerCall::Str, c)) return false;
    buffer_ = c.text;
    *t = &buffer_[0];
    return record(c);
  }

  /// Makes the script from what an earlier save recorded.
  void ReplayFrom(std::vector<FilerCall> const& written) {
    script.assign(written.begin(), written.end());
  }

private:
  bool record(FilerCall c) {
    calls.push_back(std::move(c));
    return true;
  }
  bool next(FilerCall::Kind kind, FilerCall& out) {
    if (script.empty() || script.front().kind != kind) return false;
    out = script.front();
    script.pop_front();
    return true;
  }
  std::string buffer_;
};

#endif
