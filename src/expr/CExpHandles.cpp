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
  released = other.released;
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
    cache.handles.kept.push_back(std::make_unique<norvexpr::CompiledTexts::KeptText>());
    cache.handles.states.emplace_back();
    index = static_cast<std::uint32_t>(cache.handles.kept.size());
  }
  norvexpr::CompiledTexts::KeptText& k = *cache.handles.kept[index - 1];
  k.text.assign(text.data(), length);
  k.program.reset();
  norvexpr::CompiledTexts::KeptState& state = cache.handles.states[index - 1];
  state.form = norvexpr::ShortForm{};
  state.program = nullptr;
  state.result = nullptr;
  state.live = true;
  return Compiled{index, state.serial};
}

void CExp::Impl::Release(Compiled handle) {
  Cache& cache = m_Cache;
  norvexpr::CompiledTexts::KeptState* const state = cache.handles.StateOf(handle);
  if (state == nullptr) return;
  state->live = false;
  ++state->serial;
  state->program = nullptr;
  if (!cache.running && !cache.handles.reading) {
    norvexpr::CompiledTexts::KeptText& k = *cache.handles.kept[handle.index - 1];
    k.program.reset();
    k.text.clear();
  }
  cache.handles.released.push_back(handle.index);
}

int CExp::Impl::CalExp(Compiled handle, double& result) {
  Cache& cache = m_Cache;
  norvexpr::CompiledTexts::KeptState const* const k = cache.handles.StateOf(handle);
  if (k != nullptr && k->result == &result && k->stamp == m_Shared->stamp &&
      k->epoch == cache.epoch && !cache.running) {
    if (k->form.kind == norvexpr::ShortForm::kGeneral) {
      return cache.RunGeneral(*this, *k->program, &result);
    }
    if (m_Strict) m_Error = 0;
    result = k->form.Run();
    m_ErrorOffset = -1;
    return 0;
  }
  return RunCompiledAfresh(handle, result);
}

/// The compiled text is compiled again when it is stale (the handed-out function records are
/// compared first); what cannot run as a program is evaluated as its text.
NORVEXPR_NOINLINE int CExp::Impl::RunCompiledAfresh(Compiled handle, double& result) {
  Cache& cache = m_Cache;
  norvexpr::CompiledTexts::KeptState* const state = cache.handles.StateOf(handle);
  if (state == nullptr) return Evaluate(nullptr, &result);
  norvexpr::CompiledTexts::KeptText& k = *cache.handles.kept[handle.index - 1];
  if (!cache.running && !k.text.empty()) {
    std::uint64_t const stamp = m_Shared->Check();
    if (k.program == nullptr || state->stamp != stamp || state->epoch != cache.epoch) {
      k.program = cache.Compile(*this, k.text.c_str(), k.text.size(), 0);
      state->program = k.program.get();
      state->form = k.program != nullptr ? k.program->form : norvexpr::ShortForm{};
      state->result = nullptr;
      state->stamp = stamp;
      state->epoch = cache.epoch;
      if (k.program != nullptr && cache.slots.size() < k.program->slots) {
        cache.slots.resize(k.program->slots);
      }
    }
    if (k.program != nullptr && !k.program->Names(&result)) {
      state->result = &result;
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
