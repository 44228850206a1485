// The bounded cache of an evaluator's programs, found by their text.

#include <norvmath/CExp.h>

#include <algorithm>
#include <cstring>

#include "CExpCache.h"
#include "ExprProgram.h"

using norvexpr::Program;

namespace norvexpr {

NORVEXPR_NOINLINE bool SameLongText(char const* known, std::size_t length, char const* text) {
  return std::strlen(text) == length && SameBytes(known, text, length);
}

}  // namespace norvexpr

void CExp::Impl::Cache::Clear() {
  if (running) {
    pendingClear = true;
    return;
  }
  programs.clear();
  dependents.clear();
  if (used != 0) std::fill(index.begin(), index.end(), 0);
  used = 0;
  bytes = 0;
  hits = 0;
  misses = 0;
  last = nullptr;
  lastText = nullptr;
  lastResult = nullptr;
}

Program const* CExp::Impl::Cache::Find(char const* text, std::size_t length,
                                       std::uint64_t hash) const {
  if (used == 0) return nullptr;
  std::size_t const mask = index.size() - 1;
  for (std::size_t cell = static_cast<std::size_t>(hash) & mask;; cell = (cell + 1) & mask) {
    std::uint32_t const entry = index[cell];
    if (entry == 0) return nullptr;
    Program const& program = *programs[entry - 1];
    if (program.hash == hash && program.text.size() == length &&
        std::memcmp(program.text.data(), text, length) == 0) {
      return &program;
    }
  }
}

bool CExp::Impl::Cache::Seen(std::uint64_t hash) {
  if (seen.empty()) seen.assign(kSeenCells, 0);
  std::uint64_t const mark = hash ^ seenSalt;
  // Four marks per bucket, the newest first, so that texts that meet in one bucket do not
  // keep displacing each other.
  std::size_t const buckets = seen.size() / kSeenWays;
  std::uint64_t* const bucket =
      seen.data() + (static_cast<std::size_t>(hash >> 32) & (buckets - 1)) * kSeenWays;
  for (std::size_t way = 0; way < kSeenWays; ++way) {
    if (bucket[way] == mark) return true;
  }
  std::copy_backward(bucket, bucket + kSeenWays - 1, bucket + kSeenWays);
  bucket[0] = mark;
  // Many texts seen once each: more buckets, so that a text seen again is still known then.
  if (++marked > buckets && seen.size() < kMaxSeenCells && seen.size() < 4 * limit) {
    seen.assign(seen.size() * 2, 0);
    marked = 0;
  }
  return false;
}

void CExp::Impl::Cache::Forget() {
  Clear();
  seenSalt = norvexpr::Mix(seenSalt + 0x9E3779B97F4A7C15ull);
}

bool CExp::Impl::Cache::Admit() {
  ++misses;
  if (programs.size() < limit && bytes < kMaxBytes) return true;
  // Full: start afresh only when the texts in use have changed, not for a cyclic pass over more
  // texts than the cache holds (dependent variables), which keeps hitting the ones it holds.
  if (misses <= 2 * limit || hits >= misses / 8) return false;
  Clear();
  return true;
}

Program const* CExp::Impl::Cache::Insert(std::unique_ptr<Program> program) {
  if ((used + 1) * 2 > index.size()) {
    std::size_t const capacity = index.empty() ? 64 : index.size() * 2;
    std::vector<std::uint32_t> cells(capacity, 0);
    for (std::size_t i = 0; i < programs.size(); ++i) {
      std::size_t cell = static_cast<std::size_t>(programs[i]->hash) & (capacity - 1);
      while (cells[cell] != 0) cell = (cell + 1) & (capacity - 1);
      cells[cell] = static_cast<std::uint32_t>(i + 1);
    }
    index.swap(cells);
  }
  std::size_t const mask = index.size() - 1;
  std::size_t cell = static_cast<std::size_t>(program->hash) & mask;
  while (index[cell] != 0) cell = (cell + 1) & mask;
  programs.push_back(std::move(program));
  index[cell] = static_cast<std::uint32_t>(programs.size());
  ++used;
  bytes += programs.back()->Bytes();
  if (slots.size() < programs.back()->slots) slots.resize(programs.back()->slots);
  return programs.back().get();
}
