// The recomputation of dependent variables: in table order as documented, or in the order of
// their dependencies.

#include <norvmath/CExp.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CExpCache.h"
#include "ExprText.h"

bool CExp::Impl::UpdateSlaveVar() {
  if (m_Strict) m_Error = 0;
  m_ErrorOffset = -1;
  // The definitions are recomputed on every change of the model: compiled at once.
  m_Cache.eager = true;
  bool const updated = RecomputeDependents();
  m_Cache.eager = false;
  return updated;
}

bool CExp::Impl::RecomputeDependents() {
  Cache& cache = m_Cache;
  for (std::size_t i = 0; i < m_VarList.size(); ++i) {
    _table& record = *m_VarList[i];
    if (record.exp.empty()) continue;
    char const* const text = record.exp.c_str();
    // The program this record ran last time, while the cache is unchanged and the record still
    // holds its text: run at once, without finding the text again.
    norvexpr::Program const* const program = cache.Dependent(i, m_Shared->stamp);
    bool const ready = program != nullptr && norvexpr::SameText(program->text, text) &&
                       !program->Names(&record.value);
    if (ready) cache.CountHit();
    int const code =
        ready ? cache.Run(*this, *program, &record.value) : CalExp(text, &record.value);
    if (code != 0) {
      m_Error = 4;
      m_ErrorMessage =
          "the dependent variable '" + record.name + "' could not be recomputed: " + m_ErrorMessage;
      m_ErrorName = record.name;
      return false;
    }
    if (cache.lastText == text) cache.SetDependent(i, cache.last);
  }
  return true;
}

bool CExp::Impl::DependentFailed(std::string const& name) {
  m_Error = 4;
  m_ErrorMessage.insert(0, "the dependent variable '" + name + "' could not be recomputed: ");
  m_ErrorName = name;
  return false;
}

/// The names on a cycle of definitions, the first repeated at the end: error 4 and the
/// callback with 4.
bool CExp::Impl::RefuseCycle(std::vector<std::size_t> const& cycle) {
  m_ErrorName.clear();
  for (std::size_t const position : cycle) {
    m_ErrorName += m_VarList[position]->name;
    m_ErrorName += " -> ";
  }
  m_ErrorName += m_VarList[cycle.front()]->name;
  m_ErrorMessage = "dependent variables defined in a cycle: " + m_ErrorName;
  m_Error = 4;
  m_ErrorOffset = 0;
  Error();
  return false;
}

bool CExp::Impl::UpdateSlaveVarInOrder() {
  if (m_Strict) m_Error = 0;
  m_ErrorOffset = -1;
  std::vector<std::size_t> order;
  if (!OrderDependents(order)) return false;
  std::vector<double> kept(m_VarList.size());
  for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = m_VarList[i]->value;
  m_Cache.eager = true;
  bool updated = true;
  for (std::size_t const i : order) {
    _table& record = *m_VarList[i];
    double value = 0.0;
    if (CalExp(record.exp.c_str(), &value) != 0) {
      updated = DependentFailed(record.name);
      break;
    }
    record.value = value;
  }
  m_Cache.eager = false;
  if (!updated) {
    // Every value as it was, also those an assignment inside a definition changed.
    for (std::size_t i = 0; i < kept.size() && i < m_VarList.size(); ++i) {
      m_VarList[i]->value = kept[i];
    }
  }
  return updated;
}

/// The positions of the dependent variables that `text` reads, as the reader finds its names:
/// a name is a function before it is a variable, and a number runs to the next delimiter.
void CExp::Impl::ReadNames(std::string const& text, std::vector<std::size_t>& dependents) const {
  using norvexpr::Is;
  char const* p = text.c_str();
  while (*p != '\0') {
    if (!Is(*p, norvexpr::kNameStart) && !Is(*p, norvexpr::kNumberStart)) {
      ++p;
      continue;
    }
    bool const name = Is(*p, norvexpr::kNameStart);
    char const* const start = p;
    while (!Is(*p, norvexpr::kDelim)) ++p;
    std::size_t const length = static_cast<std::size_t>(p - start);
    if (!name || FindFunction(start, length) != nullptr) continue;
    std::ptrdiff_t const position = FindPosition(start, length);
    if (position >= 0 && !m_VarList[static_cast<std::size_t>(position)]->exp.empty()) {
      dependents.push_back(static_cast<std::size_t>(position));
    }
  }
}

/// The dependent variables in an order where each follows those it reads (a depth-first
/// search without recursion, so that a long chain cannot exhaust the stack); false, with the
/// cycle named, when there is none.
bool CExp::Impl::OrderDependents(std::vector<std::size_t>& order) {
  std::size_t const count = m_VarList.size();
  std::vector<std::vector<std::size_t>> reads(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!m_VarList[i]->exp.empty()) ReadNames(m_VarList[i]->exp, reads[i]);
  }
  enum : std::uint8_t { kNew, kOnPath, kDone };
  std::vector<std::uint8_t> state(count, kNew);
  struct Frame {
    std::size_t node;
    std::size_t next;  ///< the next of its reads to visit
  };
  std::vector<Frame> path;
  for (std::size_t root = 0; root < count; ++root) {
    if (m_VarList[root]->exp.empty() || state[root] != kNew) continue;
    path.push_back(Frame{root, 0});
    state[root] = kOnPath;
    while (!path.empty()) {
      Frame& top = path.back();
      if (top.next == reads[top.node].size()) {
        state[top.node] = kDone;
        order.push_back(top.node);
        path.pop_back();
        continue;
      }
      std::size_t const to = reads[top.node][top.next++];
      if (state[to] == kOnPath) {
        std::vector<std::size_t> cycle;
        std::size_t k = path.size();
        while (path[k - 1].node != to) --k;
        for (; k <= path.size(); ++k) cycle.push_back(path[k - 1].node);
        return RefuseCycle(cycle);
      }
      if (state[to] == kNew) {
        state[to] = kOnPath;
        path.push_back(Frame{to, 0});
      }
    }
  }
  return true;
}
