// The texts a host compiled and holds by their handles: their texts, their programs and what a
// hit on one reads.

#ifndef NORVMATH_SRC_EXPR_EXPRHANDLES_H
#define NORVMATH_SRC_EXPR_EXPRHANDLES_H

#include <norvmath/CExp.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ExprProgram.h"

namespace norvexpr {

struct CompiledTexts {
  /// A text compiled for a host and its program (null: not compiled yet, or too large).
  struct KeptText {
    std::string text;
    std::unique_ptr<norvexpr::Program> program;
  };
  struct Hot;
  /// Evaluates a held text whose hit stands: the value into `result`, the code returned, as
  /// `CalExp` of the text gives them. `exp` is the evaluator (`CExp::Impl`).
  using Runner = int (*)(void* exp, Hot const& hot, double& result);
  /// The most operations a straight-line runner applies to its variable.
  static constexpr int kLineOps = 3;
  /// What a hit on a compiled text reads, one cache line by position: the first three words
  /// decide whether the hit stands, the fourth runs it on the rest.
  struct Hot {
    std::uint64_t key = 0;           ///< the bits of the live handle naming it, 0 when none
    double const* result = nullptr;  ///< a result address that the program does not name
    std::uint64_t valid = 0;         ///< the shared stamp plus the `epoch` it was compiled under
    Runner run = nullptr;
    union {
      norvexpr::Program const* program = nullptr;
      CExp::_table const* var;  ///< of a straight-line runner: its variable
    };
    double k[kLineOps] = {};  ///< of a straight-line runner: each operation's constant
  };
  static_assert(sizeof(Hot) == 64 || sizeof(void*) != 8, "one cache line, reached by a shift");
  /// The rest of the state of a compiled text.
  struct KeptState {
    std::uint64_t epoch = 0;  ///< the `epoch` and shared stamp it was compiled under
    std::uint64_t stamp = 0;
    std::uint32_t serial = 0;
    bool live = false;
  };
  std::vector<std::unique_ptr<KeptText>> kept;
  std::vector<KeptState> states;  ///< by the position of `kept`
  /// By handle index, in a table of a power of two entries so that a handle finds its entry
  /// by a mask: entry 0 has key 1, which no handle of an even index has, and an unused entry
  /// key 0, which no handle of a nonzero index has.
  std::vector<Hot> hot;
  std::uint32_t mask = 1;               ///< the size of `hot` less one
  std::vector<std::uint32_t> released;  ///< positions free for a new text
  /// A compiled text is being read in one pass: its position is not reused meanwhile.
  bool reading = false;

  /// The bits `KeptState::key` holds for a live handle.
  static std::uint64_t KeyOf(CExp::Compiled handle) {
    return handle.index | std::uint64_t{handle.serial} << 32;
  }
  CompiledTexts() : hot(2) { hot[0].key = 1; }
  /// What a hit on the live text a handle names reads, or null: one mask and one comparison.
  Hot const* Held(CExp::Compiled handle) const {
    Hot const* const h = hot.data() + (handle.index & mask);
    return h->key == KeyOf(handle) ? h : nullptr;
  }
  /// A new position at the end of every array.
  std::uint32_t Grow();
  /// The state of the live text a handle names, or null.
  KeptState* StateOf(CExp::Compiled handle) {
    if (handle.index == 0 || handle.index > kept.size()) return nullptr;  // as many as states
    KeptState* const h = &states[handle.index - 1];
    return h->live && h->serial == handle.serial ? h : nullptr;
  }
  /// Copies the texts (not the programs) of `other`, for a copy of the evaluator.
  void CopyFrom(CompiledTexts const& other);
};

}  // namespace norvexpr

#endif
