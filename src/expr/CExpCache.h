// The compiled form of a text and the bounded cache of an evaluator's programs.

#ifndef NORVMATH_SRC_EXPR_CEXPCACHE_H
#define NORVMATH_SRC_EXPR_CEXPCACHE_H

#include <norvmath/CExp.h>

#include "CExpImpl.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ExprHandles.h"
#include "ExprOps.h"

/// State shared by every copy listing the same records: a counter bumped whenever a record is
/// renamed (the name indexes go stale); a stamp that grows by 2 whenever a record is renamed or
/// a handed-out function record is seen changed (the programs go stale), and is odd while
/// function records are handed out for writing, so that a program runs only after they were
/// compared with what the programs relied on (their name, parameter count and implementation).
struct CExp::Impl::SharedNames {
  struct Watched {
    std::shared_ptr<Function> record;
    std::string name;
    int paramNum;
    double (*func)(double);
  };
  std::uint64_t generation = 0;
  std::uint64_t stamp = 0;
  std::vector<Watched> watched;

  void Stale() { stamp += 2; }
  /// Compares the handed-out records with what they were; the stamp the programs are valid for.
  std::uint64_t Check() {
    for (Watched& w : watched) {
      if (w.record->name != w.name || w.record->paramNum != w.paramNum ||
          w.record->func != w.func) {
        w.name = w.record->name;
        w.paramNum = w.record->paramNum;
        w.func = w.record->func;
        Stale();
      }
    }
    return stamp & ~std::uint64_t{1};
  }
};

namespace norvexpr {

/// True when the `length` bytes at `a` and `b` are equal, read as whole words where they can be
/// (every read lies inside the `length` bytes).
inline bool SameBytes(char const* a, char const* b, std::size_t length) {
  if (length >= 8) {
    std::uint64_t x;
    std::uint64_t y;
    for (std::size_t i = 0; i + 8 <= length; i += 8) {
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      if (x != y) return false;
    }
    std::memcpy(&x, a + length - 8, 8);
    std::memcpy(&y, b + length - 8, 8);
    return x == y;
  }
  if (length >= 4) {
    std::uint32_t x;
    std::uint32_t y;
    std::uint32_t u;
    std::uint32_t v;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    std::memcpy(&u, a + length - 4, 4);
    std::memcpy(&v, b + length - 4, 4);
    return x == y && u == v;
  }
  for (std::size_t i = 0; i < length; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

/// Texts up to this length are confirmed byte by byte on a hit, without measuring them first.
constexpr std::size_t kShortText = 16;

/// `SameText` of a text longer than `kShortText`, out of the hit path.
bool SameLongText(char const* known, std::size_t length, char const* text);

/// True when the zero-terminated `text` is exactly the `length` bytes at `known` (which hold no
/// zero byte). A short
/// text is compared byte by byte from its first byte, entering the comparison at its length and
/// leaving it at the first difference, so that it is read no further than its terminator; a
/// longer one is measured by strlen first, then compared a word at a time.
inline bool SameText(char const* known, std::size_t length, char const* text) {
  switch (length) {
    case 16:
      if (text[length - 16] != known[length - 16]) return false;
      [[fallthrough]];
    case 15:
      if (text[length - 15] != known[length - 15]) return false;
      [[fallthrough]];
    case 14:
      if (text[length - 14] != known[length - 14]) return false;
      [[fallthrough]];
    case 13:
      if (text[length - 13] != known[length - 13]) return false;
      [[fallthrough]];
    case 12:
      if (text[length - 12] != known[length - 12]) return false;
      [[fallthrough]];
    case 11:
      if (text[length - 11] != known[length - 11]) return false;
      [[fallthrough]];
    case 10:
      if (text[length - 10] != known[length - 10]) return false;
      [[fallthrough]];
    case 9:
      if (text[length - 9] != known[length - 9]) return false;
      [[fallthrough]];
    case 8:
      if (text[length - 8] != known[length - 8]) return false;
      [[fallthrough]];
    case 7:
      if (text[length - 7] != known[length - 7]) return false;
      [[fallthrough]];
    case 6:
      if (text[length - 6] != known[length - 6]) return false;
      [[fallthrough]];
    case 5:
      if (text[length - 5] != known[length - 5]) return false;
      [[fallthrough]];
    case 4:
      if (text[length - 4] != known[length - 4]) return false;
      [[fallthrough]];
    case 3:
      if (text[length - 3] != known[length - 3]) return false;
      [[fallthrough]];
    case 2:
      if (text[length - 2] != known[length - 2]) return false;
      [[fallthrough]];
    case 1:
      if (text[length - 1] != known[length - 1]) return false;
      return text[length] == '\0';
    default:
      return SameLongText(known, length, text);
  }
}

inline bool SameText(std::string const& stored, char const* text) {
  return SameText(stored.data(), stored.size(), text);
}

}  // namespace norvexpr

/// The programs of one evaluator, found by their text. Bounded by a number of programs and by
/// memory; when it is full a new text is read in one pass, and the cache starts afresh once
/// misses far outnumber hits (the texts in use have changed).
class CExp::Impl::Cache {
public:
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
  static constexpr std::size_t kMaxProgramBytes = std::size_t{1} << 20;

  static constexpr std::size_t kSeenCells = 1024;
  static constexpr std::size_t kSeenWays = 4;
  static constexpr std::size_t kMaxSeenCells = std::size_t{1} << 17;

  std::size_t limit = kDefaultCacheLimit;
  std::uint64_t stamp = 0;  ///< the shared stamp the programs were compiled under
  bool running = false;     ///< a program is running: a nested call reads in one pass
  bool pendingClear = false;
  bool eager = false;  ///< compile a text at its first evaluation (dependent variables)

  // The program of the last call and what a hit on it reads, side by side.
  char const* lastText = nullptr;
  double const* lastResult = nullptr;  ///< a result address that `last` does not name
  char const* lastKnown = nullptr;     ///< the text of `last`, and its length
  std::size_t lastLength = 0;
  norvexpr::ShortForm lastForm;  ///< that of `last`
  norvexpr::Program const* last = nullptr;

  /// Grows at every change that makes the programs stale, so that a compiled text held apart
  /// from the cache knows it must be compiled again.
  std::uint64_t epoch = 0;

  /// The texts compiled for the host.
  norvexpr::CompiledTexts handles;

  std::vector<double> slots;
  std::string viewText;  ///< the text of a `std::string_view` call, zero-terminated

  /// True when `text` and `result` are those of the last call and that program still holds.
  bool Hit(char const* text, double const* result, std::uint64_t shared) const {
    return text == lastText && text != nullptr && result == lastResult && stamp == shared &&
           !running && norvexpr::SameText(lastKnown, lastLength, text);
  }
  void Clear();
  bool Empty() const { return programs.empty(); }
  norvexpr::Program const* Find(char const* text, std::size_t length, std::uint64_t hash) const;
  /// Whether a new program may be added, after starting afresh if the cache no longer helps.
  bool Admit();
  norvexpr::Program const* Insert(std::unique_ptr<norvexpr::Program> program);
  /// The program the dependent variable at `position` ran last, or null (none yet, the cache
  /// is not current for the shared `stamp`, or a program is running).
  norvexpr::Program const* Dependent(std::size_t position, std::uint64_t shared) const {
    if (running || stamp != shared || position >= dependents.size()) return nullptr;
    return dependents[position];
  }
  void SetDependent(std::size_t position, norvexpr::Program const* program) {
    if (program == nullptr) return;
    if (dependents.size() <= position) dependents.resize(position + 1, nullptr);
    dependents[position] = program;
  }
  void CountHit() { ++hits; }
  /// True when a text of this hash was seen before; marks it seen. A text is compiled on its
  /// second evaluation, so that a text evaluated once costs one reading.
  bool Seen(std::uint64_t hash);
  /// Empties the cache and forgets which texts were seen.
  void Forget();

  /// The program of `text` (`length` bytes, `hash`), or null when it is too large to keep.
  std::unique_ptr<norvexpr::Program> Compile(Impl& exp, char const* text, std::size_t length,
                                             std::uint64_t hash);
  /// Runs `program` for `exp`: the value (or the partial value) into `*result`, the code, the
  /// offset and the callback as the one-pass reading gives them.
  int Run(Impl& exp, norvexpr::Program const& program, double* result);
  /// `Run` of a program that may call host functions: the evaluator is marked busy meanwhile,
  /// so that a call entering it reads in one pass, and a clearing asked for is done after.
  int RunProgram(Impl& exp, norvexpr::Program const& program, double* result);
  /// Runs a program that has no short form, as a hit does: the stored error reset first in
  /// the strict reading.
  int RunGeneral(Impl& exp, norvexpr::Program const& program, double* result);
  /// `RunProgram` of a program that calls no host function.
  int RunArithmetic(Impl& exp, norvexpr::Program const& program, double* result);

private:
  std::vector<std::unique_ptr<norvexpr::Program>> programs;
  std::vector<std::uint32_t> index;  ///< 1 + position in `programs`; 0 is an empty cell
  std::vector<norvexpr::Program const*> dependents;  ///< by position in the variable table
  std::size_t used = 0;                              ///< programs listed in `index`
  std::vector<std::uint64_t> seen;  ///< hashes of texts read once, in buckets of four
  std::uint64_t seenSalt = 0;       ///< changes when the cache forgets the texts it saw
  std::size_t marked = 0;           ///< texts marked seen since `seen` last grew
  std::size_t bytes = 0;
  std::size_t hits = 0;
  std::size_t misses = 0;
};

#endif
