// The facade: every operation of CExp is one of its implementation (CExpImpl.h); the
// evaluations and compiled texts are forwarded beside their bodies (CExpEvaluate.cpp,
// CExpHandles.cpp), so that the hit path is one call.

#include <norvmath/CExp.h>

#include "CExpImpl.h"

// Puts a stable public class over an Impl that each object holds by unique_ptr. Constructors
// allocate it and assignment writes into the existing one, so calls here dereference it unchecked.
// Settings, tables, compiled programs and the last error live behind that pointer, which is why an
// error is read by separate calls after the one that failed.
CExp::CExp() : m_Impl(std::make_unique<Impl>()) {}

CExp::CExp(CExp const& other) : m_Impl(std::make_unique<Impl>(*other.m_Impl)) {}

CExp& CExp::operator=(CExp const& other) {
  *m_Impl = *other.m_Impl;
  return *this;
}

// Defaulted here, where CExpImpl.h makes Impl complete; unique_ptr cannot delete an incomplete
// type.
CExp::~CExp() = default;

CExp CExp::Clone() const {
  CExp copy(*this);
  // A plain copy can still list the same records as its source, so the copy is detached before it
  // is handed out.
  copy.m_Impl->MakeIndependent();
  return copy;
}

// Compilation reads this mode: strict programs carry extra checks on variables and results, so a
// program compiled in one mode does not suit the other.
void CExp::SetStrict(bool strict) { m_Impl->SetStrict(strict); }

bool CExp::IsStrict() const { return m_Impl->IsStrict(); }

void CExp::AddValueTable(char type, char const* name, char const* exp, double value, bool append) {
  m_Impl->AddValueTable(type, name, exp, value, append);
}

void CExp::AddValueTable(char type, std::string_view name, std::string_view exp, double value,
                         bool append) {
  m_Impl->AddValueTable(type, name, exp, value, append);
}

void CExp::GetValIndex(int index, _table const*& record) const {
  m_Impl->GetValIndex(index, record);
}

void CExp::SetValIndex(int index, _table const* source) { m_Impl->SetValIndex(index, source); }

int CExp::GetVarCount() const { return m_Impl->GetVarCount(); }

int CExp::FindVar(std::string_view name) const { return m_Impl->FindVar(name); }

bool CExp::GetVarValue(std::string_view name, double& value) const {
  return m_Impl->GetVarValue(name, value);
}

bool CExp::SetVarValue(std::string_view name, double value) {
  return m_Impl->SetVarValue(name, value);
}

void CExp::AddFunc(double (*func)(double), char const* name) { m_Impl->AddFunc(func, name); }

void CExp::AddFunc(double (*func)(double), std::string_view name) { m_Impl->AddFunc(func, name); }

void CExp::GetFuncIndex(int index, Function*& record) { m_Impl->GetFuncIndex(index, record); }

void CExp::IniFuncTable() { m_Impl->IniFuncTable(); }

void CExp::Init() { m_Impl->Init(); }

bool CExp::UpdateSlaveVar() { return m_Impl->UpdateSlaveVar(); }

bool CExp::UpdateSlaveVarInOrder() { return m_Impl->UpdateSlaveVarInOrder(); }

// Null reads as empty, which is true. Equality allows 1e-5: at x = 1.999995, "x>=2" holds but
// "x>2" does not.
bool CExp::IsBoolTrue(char const* cond) { return m_Impl->IsBoolTrue(cond); }

bool CExp::IsBoolTrue(std::string_view cond) { return m_Impl->IsBoolTrue(cond); }

// A NUL character is never found, although strchr alone would match the terminator.
bool CExp::IsInStr(char c, char const* s) const { return m_Impl->IsInStr(c, s); }

void CExp::SetErrorFunc(void (*func)(int)) { m_Impl->SetErrorFunc(func); }

void CExp::SetErrorFunc(void (*func)(int code, void* context), void* context) {
  m_Impl->SetErrorFunc(func, context);
}

int CExp::GetError() const { return m_Impl->GetError(); }

// For conditions this counts from the start of the whole text: offset 1 in a piece starting at 4
// gives 5.
int CExp::GetErrorOffset() const { return m_Impl->GetErrorOffset(); }

std::string CExp::GetErrorMessage() const { return m_Impl->GetErrorMessage(); }

std::string CExp::GetErrorName() const { return m_Impl->GetErrorName(); }

// A full cache is not emptied at once: with a limit of 100, it takes over 200 misses and hits
// below an eighth of them.
void CExp::SetCacheLimit(std::size_t programs) { m_Impl->SetCacheLimit(programs); }

std::size_t CExp::GetCacheLimit() const { return m_Impl->GetCacheLimit(); }
