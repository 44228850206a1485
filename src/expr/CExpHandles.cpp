// Texts compiled for a host and evaluated through their handles.

#include <norvmath/CExp.h>

#include <algorithm>

#include "CExpCache.h"
#include "ExprHandles.h"

void norvexpr::CompiledTexts::CopyFrom(CompiledTexts const& other) {
  kept.reserve(other.kept.size());
  for (std::unique_ptr<KeptText> const& k : other.kept) {
    kept.push_back(std::make_unique<KeptText>(KeptText{k->text, nullptr}));
  }
  states.reserve(other.states.size());
  for (KeptState const& k : other.states) {
    KeptState copy;
    copy.serial = k.serial;
    copy.live = k.live;
    states.push_back(copy);
  }
  hot.assign(other.hot.size(), Hot{});
  for (std::size_t i = 0; i < hot.size(); ++i) hot[i].key = other.hot[i].key;
  mask = other.mask;
  released = other.released;
}

std::uint32_t norvexpr::CompiledTexts::Grow() {
  kept.push_back(std::make_unique<KeptText>());
  states.emplace_back();
  std::uint32_t const index = static_cast<std::uint32_t>(kept.size());
  if (index > mask) {
    hot.resize(hot.size() * 2);
    mask = static_cast<std::uint32_t>(hot.size() - 1);
  }
  return index;
}

CExp::Compiled CExp::Impl::Compile(char const* text) {
  return Compile(text != nullptr ? std::string_view(text) : std::string_view());
}

CExp::Compiled CExp::Impl::Compile(std::string_view text) {
  Cache& cache = m_Cache;
  std::size_t const length = std::min(text.size(), text.find('\0'));
  // A position is reused only when no program or reading of a released text may be under way.
  std::uint32_t index;
  if (!cache.handles.released.empty() && !cache.running && !cache.handles.reading) {
    index = cache.handles.released.back();
    cache.handles.released.pop_back();
  } else {
    index = cache.handles.Grow();
  }
  norvexpr::CompiledTexts::KeptText& k = *cache.handles.kept[index - 1];
  k.text.assign(text.data(), length);
  k.program.reset();
  norvexpr::CompiledTexts::KeptState& state = cache.handles.states[index - 1];
  state.live = true;
  Compiled const handle{index, state.serial};
  norvexpr::CompiledTexts::Hot& hot = cache.handles.hot[index];
  hot = norvexpr::CompiledTexts::Hot{};
  hot.key = norvexpr::CompiledTexts::KeyOf(handle);
  return handle;
}

void CExp::Impl::Release(Compiled handle) {
  Cache& cache = m_Cache;
  norvexpr::CompiledTexts::KeptState* const state = cache.handles.StateOf(handle);
  if (state == nullptr) return;
  state->live = false;
  cache.handles.hot[handle.index] = norvexpr::CompiledTexts::Hot{};
  ++state->serial;
  if (!cache.running && !cache.handles.reading) {
    norvexpr::CompiledTexts::KeptText& k = *cache.handles.kept[handle.index - 1];
    k.program.reset();
    k.text.clear();
  }
  cache.handles.released.push_back(handle.index);
}

/// A hit needs the handle to name a live state, the result address to be the one the program
/// was checked against, and the tables and the reading to be those it was compiled under (one
/// sum: the shared stamp and the epoch only grow, and the stamp is odd, so never equal to the
/// even one recorded, while function records are out for writing). The runner then does the
/// rest as a tail call.
int CExp::Impl::CalExp(Compiled handle, double& result) {
  norvexpr::CompiledTexts::Hot const* const k = m_Cache.handles.Held(handle);
  if (NORVEXPR_LIKELY(k != nullptr && k->result == &result &&
                      k->valid == m_Shared->stamp + m_Cache.epoch)) {
    return k->run(this, *k, result);
  }
  return RunCompiledAfresh(handle, result);
}

/// A short form that is not a straight line (a constant, or a longer chain). Short forms
/// exist only in the documented reading, which keeps the stored error.
int CExp::Impl::RunHeldForm(void* exp, HeldHot const& hot, double& result) {
  result = hot.program->form.Run();
  static_cast<Impl*>(exp)->m_ErrorOffset = -1;
  return 0;
}

/// The variable, then each operation with its constant in order: the operations of the
/// program, without dispatch.
template <char... Ops>
int CExp::Impl::RunHeldLine(void* exp, HeldHot const& hot, double& result) {
  double d = hot.var->value;
  [[maybe_unused]] double const* k = hot.k;
  ((d = Ops == '+' ? d + *k++ : (Ops == '-' ? d - *k++ : d * *k++)), ...);
  result = d;
  static_cast<Impl*>(exp)->m_ErrorOffset = -1;
  return 0;
}

/// The runner of the `count` operations `ops` ('+', '-' or '*') after the operations `Ops`.
template <char... Ops>
norvexpr::CompiledTexts::Runner CExp::Impl::LineRunner(char const* ops, int count) {
  if constexpr (sizeof...(Ops) < norvexpr::CompiledTexts::kLineOps) {
    if (count > 0) {
      switch (*ops) {
        case '+':
          return LineRunner<Ops..., '+'>(ops + 1, count - 1);
        case '-':
          return LineRunner<Ops..., '-'>(ops + 1, count - 1);
        default:
          return LineRunner<Ops..., '*'>(ops + 1, count - 1);
      }
    }
  }
  return &RunHeldLine<Ops...>;
}

void CExp::Impl::ChooseRunner(HeldHot& hot, norvexpr::Program const& program, bool strict) {
  using norvexpr::ShortForm;
  ShortForm const& f = program.form;
  hot.program = &program;
  hot.run = program.calls ? &RunHeldProgram<true> : &RunHeldProgram<false>;
  if (strict || f.kind == ShortForm::kGeneral) return;
  hot.run = &RunHeldForm;
  // The form as a straight line: its first operation or two, then the steps of a chain.
  char ops[2 + ShortForm::kMaxSteps] = {};
  double k[2 + ShortForm::kMaxSteps] = {};
  int count = 0;
  ShortForm::Kind const first = f.kind == ShortForm::kChain ? f.first : f.kind;
  switch (first) {
    case ShortForm::kVariable:
      break;
    case ShortForm::kSum:
    case ShortForm::kDifference:
      ops[count] = first == ShortForm::kSum ? '+' : '-';
      k[count++] = f.c;
      break;
    case ShortForm::kProduct:
    case ShortForm::kLinear:
    case ShortForm::kLinearDifference:
      ops[count] = '*';
      k[count++] = f.m;
      if (first == ShortForm::kProduct) break;
      ops[count] = first == ShortForm::kLinear ? '+' : '-';
      k[count++] = f.c;
      break;
    default:
      return;  // a constant
  }
  if (f.kind == ShortForm::kChain) {
    for (int i = 0; i < f.steps; ++i) {
      ops[count] = f.step[i];
      k[count++] = f.k[i];
    }
  }
  if (count > norvexpr::CompiledTexts::kLineOps) return;
  hot.var = f.var;
  std::copy(k, k + count, hot.k);
  hot.run = LineRunner<>(ops, count);
}

/// The compiled text is compiled again when it is stale (the handed-out function records are
/// compared first); what cannot run as a program is evaluated as its text.
NORVEXPR_NOINLINE int CExp::Impl::RunCompiledAfresh(Compiled handle, double& result) {
  Cache& cache = m_Cache;
  norvexpr::CompiledTexts::KeptState* const state = cache.handles.StateOf(handle);
  if (state == nullptr) return Evaluate(nullptr, &result);
  norvexpr::CompiledTexts::KeptText& k = *cache.handles.kept[handle.index - 1];
  norvexpr::CompiledTexts::Hot& hot = cache.handles.hot[handle.index];
  if (!cache.running && !k.text.empty()) {
    std::uint64_t const stamp = m_Shared->Check();
    if (k.program == nullptr || state->stamp != stamp || state->epoch != cache.epoch) {
      k.program = cache.Compile(*this, k.text.c_str(), k.text.size(), 0);
      state->stamp = stamp;
      state->epoch = cache.epoch;
      hot = norvexpr::CompiledTexts::Hot{};
      hot.key = norvexpr::CompiledTexts::KeyOf(handle);
      hot.valid = stamp + cache.epoch;
      if (k.program != nullptr) {
        ChooseRunner(hot, *k.program, m_Strict);
        if (cache.slots.size() < k.program->slots) cache.slots.resize(k.program->slots);
      }
    }
    if (k.program != nullptr && !k.program->Names(&result)) {
      hot.result = &result;
      if (m_Strict) m_Error = 0;
      return cache.Run(*this, *k.program, &result);
    }
  }
  // Read in one pass: the text stays where it is until the reading ends.
  bool const wasReading = cache.handles.reading;
  cache.handles.reading = true;
  int const code = Evaluate(k.text.c_str(), &result);
  cache.handles.reading = wasReading;
  return code;
}

// --- The facade's compiled texts ---------------------------------------------------------------

CExp::Compiled CExp::Compile(std::string_view text) { return m_Impl->Compile(text); }

CExp::Compiled CExp::Compile(char const* text) { return m_Impl->Compile(text); }

int CExp::CalExp(Compiled handle, double& result) { return m_Impl->CalExp(handle, result); }

void CExp::Release(Compiled handle) { m_Impl->Release(handle); }
