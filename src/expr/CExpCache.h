// The compiled form of a text and the bounded cache of an evaluator's programs.

#ifndef NORVMATH_SRC_EXPR_CEXPCACHE_H
#define NORVMATH_SRC_EXPR_CEXPCACHE_H

#include <norvmath/CExp.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ExprOps.h"

/// State shared by every copy listing the same records: counters bumped whenever a record is
/// renamed (the name indexes go stale) or a handed-out function record is seen changed (the
/// programs go stale), and the function records handed out for writing, with what the
/// programs relied on when they were handed out.
struct CExp::SharedNames {
  struct Watched {
    std::shared_ptr<Function> record;
    std::string name;
    int paramNum;
  };
  std::uint64_t generation = 0;
  std::uint64_t epoch = 0;
  std::vector<Watched> watched;
};

namespace norvexpr {

/// One operation of a program. Slot 0 is the result; an operand is a constant (`k`), a
/// variable record (`var`, read when the operation runs) or a slot (`src`).
struct Op {
  std::uint8_t code;
  Checked kind;
  std::uint16_t dst;
  std::uint16_t src;
  std::int32_t at;  ///< offset of the token a failure of this operation reports
  CExp::Function const* fn;
  union {
    double k;
    CExp::_table* var;
  };
};

/// A compiled text: the operations in the order the one-pass reading applies them, ending with
/// END or FAIL, and the variable records they name (checked against the result's address).
struct Program {
  std::string text;
  std::uint64_t hash = 0;
  std::vector<Op> ops;
  std::vector<CExp::_table const*> records;
  std::size_t slots = 1;

  std::size_t Bytes() const {
    return sizeof(Program) + text.capacity() + ops.capacity() * sizeof(Op) +
           records.capacity() * sizeof(void*);
  }
};

}  // namespace norvexpr

/// The programs of one evaluator, found by their text. Bounded by a number of programs and by
/// memory; when it is full a new text is read in one pass, and the cache starts afresh once
/// misses outnumber hits (the texts in use have changed).
class CExp::Cache {
public:
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
  static constexpr std::size_t kMaxProgramBytes = std::size_t{1} << 20;

  std::size_t limit = kDefaultCacheLimit;
  std::uint64_t epoch = 0;  ///< the shared epoch the programs were compiled under
  bool running = false;     ///< a program is running: a nested call reads in one pass
  bool pendingClear = false;

  norvexpr::Program const* last = nullptr;
  char const* lastText = nullptr;
  std::vector<double> slots;
  std::string viewText;  ///< the text of a `std::string_view` call, zero-terminated

  void Clear();
  bool Empty() const { return programs.empty(); }
  norvexpr::Program const* Find(char const* text, std::size_t length, std::uint64_t hash) const;
  /// Whether a new program may be added, after starting afresh if the cache no longer helps.
  bool Admit();
  norvexpr::Program const* Insert(std::unique_ptr<norvexpr::Program> program);
  void CountHit() { ++hits; }

private:
  std::vector<std::unique_ptr<norvexpr::Program>> programs;
  std::vector<std::uint32_t> index;  ///< 1 + position in `programs`; 0 is an empty cell
  std::size_t bytes = 0;
  std::size_t hits = 0;
  std::size_t misses = 0;
};

#endif
