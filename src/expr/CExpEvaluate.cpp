// The evaluation entry points: the hit on the text of the last call, then the program cache,
// then the one-pass reading.

#include <norvmath/CExp.h>

#include <algorithm>
#include <cstring>

#include "CExpCache.h"
#include "ExprFault.h"
#include "ExprProgram.h"

using norvexpr::Program;

// A hit on the text of the last call, with the same result address: only the text is read
// again, to confirm it; everything else the program relies on is stated by the stamp.
int CExp::Impl::CalExp(char const* text, double* result) {
  Cache& cache = m_Cache;
  if (!cache.Hit(text, result, m_Shared->stamp)) return Evaluate(text, result);
  if (cache.lastForm.kind == norvexpr::ShortForm::kGeneral) {
    return cache.RunGeneral(*this, *cache.last, result);
  }
  if (m_Strict) m_Error = 0;
  *result = cache.lastForm.Run();
  m_ErrorOffset = -1;
  return 0;
}

int CExp::Impl::CalExp(std::string_view text, double* result) {
  std::string& buffer = m_Cache.viewText;
  if (text.empty()) {
    buffer.clear();
  } else {
    buffer.assign(text.data(), std::min(text.size(), text.find('\0')));
  }
  return CalExp(buffer.c_str(), result);
}

int CExp::Impl::exprCalExpByDegree(char const* text, double* result) {
  m_Degree = true;
  return CalExp(text, result);
}

int CExp::Impl::exprCalExpByDegree(std::string_view text, double* result) {
  m_Degree = true;
  return CalExp(text, result);
}

int CExp::Impl::exprCalExpByRadian(char const* text, double* result) {
  m_Degree = false;
  return CalExp(text, result);
}

int CExp::Impl::exprCalExpByRadian(std::string_view text, double* result) {
  m_Degree = false;
  return CalExp(text, result);
}

NORVEXPR_NOINLINE int CExp::Impl::Evaluate(char const* text, double* result) {
  double discarded = 0.0;
  if (result == nullptr) result = &discarded;
  if (m_Strict) m_Error = 0;
  if (text == nullptr || *text == '\0') {
    *result = 0.0;
    return Finish(1, 0, static_cast<int>(norvexpr::Fault::kOfCode), nullptr);
  }
  return EvaluateAfresh(text, result);
}

int CExp::Impl::EvaluateAfresh(char const* text, double* result) {
  Cache& cache = m_Cache;
  if (cache.limit == 0 || cache.running) return ReadOnce(text, result);
  SharedNames& shared = *m_Shared;
  std::uint64_t const stamp = shared.Check();
  if (cache.stamp != stamp) {
    cache.Clear();
    cache.stamp = stamp;
  }
  std::size_t const length = std::strlen(text);
  std::uint64_t const hash = norvexpr::HashText(text, length);
  Program const* program = cache.Find(text, length, hash);
  if (program != nullptr) {
    cache.CountHit();
  } else {
    if (!(cache.eager || cache.Seen(hash)) || !cache.Admit()) return ReadOnce(text, result);
    std::unique_ptr<Program> compiled = cache.Compile(*this, text, length, hash);
    if (compiled == nullptr) return ReadOnce(text, result);
    program = cache.Insert(std::move(compiled));
  }
  cache.last = program;
  cache.lastText = text;
  cache.lastKnown = program->text.data();
  cache.lastLength = program->text.size();
  cache.lastForm = program->form;
  cache.lastResult = nullptr;
  // A result that is the value of a variable the text names is seen by the one-pass reading
  // as it is written; that rare case is read in one pass.
  if (program->Names(result)) return ReadOnce(text, result);
  cache.lastResult = result;
  return cache.Run(*this, *program, result);
}

int CExp::Impl::ReadOnce(char const* text, double* result) {
  int const code = ReadOnePass(text, result);
  if (code != 0) Error();
  return code;
}

void CExp::Impl::InvalidatePrograms() {
  ++m_Cache.epoch;
  if (!m_Cache.Empty()) m_Cache.Clear();
}

void CExp::Impl::SetCacheLimit(std::size_t programs) {
  if (programs < m_Cache.limit) m_Cache.Forget();
  m_Cache.limit = programs;
}

std::size_t CExp::Impl::GetCacheLimit() const { return m_Cache.limit; }

void CExp::Impl::SetStrict(bool strict) {
  if (strict != m_Strict) InvalidatePrograms();
  m_Strict = strict;
}

// --- The facade's evaluations, beside what they call so that it is inlined into them ----------

int CExp::CalExp(char const* text, double* result) { return m_Impl->CalExp(text, result); }

int CExp::CalExp(std::string_view text, double* result) { return m_Impl->CalExp(text, result); }

int CExp::exprCalExpByDegree(char const* text, double* result) {
  return m_Impl->exprCalExpByDegree(text, result);
}

int CExp::exprCalExpByDegree(std::string_view text, double* result) {
  return m_Impl->exprCalExpByDegree(text, result);
}

int CExp::exprCalExpByRadian(char const* text, double* result) {
  return m_Impl->exprCalExpByRadian(text, result);
}

int CExp::exprCalExpByRadian(std::string_view text, double* result) {
  return m_Impl->exprCalExpByRadian(text, result);
}
