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
  /// What a hit on a compiled text reads, kept apart in one array so that it is reached in few
  /// steps.
  struct KeptState {
    norvexpr::ShortForm form;  ///< that of the program
    norvexpr::Program const* program = nullptr;
    double const* result = nullptr;  ///< a result address that the program does not name
    std::uint64_t epoch = 0;         ///< the `epoch` and shared stamp it was compiled under
    std::uint64_t stamp = 0;
    std::uint32_t serial = 0;
    bool live = false;
  };
  std::vector<std::unique_ptr<KeptText>> kept;
  std::vector<KeptState> states;        ///< by the position of `kept`
  std::vector<std::uint32_t> released;  ///< positions free for a new text
  /// A compiled text is being read in one pass: its position is not reused meanwhile.
  bool reading = false;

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
