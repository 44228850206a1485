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

#endif
