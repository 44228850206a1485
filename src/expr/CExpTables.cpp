// The state of an evaluator: construction, the function and variable tables, and the name index
// of the variable table.

#include <norvmath/CExp.h>

#include "CExpCache.h"
#include "ExprOps.h"
#include "ExprText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The built-in functions, wrapped so that each has the exact type the table stores.
double Ceil(double x) { return std::ceil(x); }
double Cosh(double x) { return std::cosh(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Sinh(double x) { return std::sinh(x); }
double Tanh(double x) { return std::tanh(x); }

// Longer names are refused by AddFunc, not cut. The longest built-in name has five characters.
constexpr std::size_t kMaxFuncName = 7;

}  // namespace

double norvexpr::BuiltInFabs(double x) { return std::fabs(x); }
double norvexpr::BuiltInSqrt(double x) { return std::sqrt(x); }
double norvexpr::BuiltInSin(double x) { return std::sin(x); }
double norvexpr::BuiltInCos(double x) { return std::cos(x); }
double norvexpr::BuiltInTan(double x) { return std::tan(x); }
double norvexpr::BuiltInAsin(double x) { return std::asin(x); }
double norvexpr::BuiltInAcos(double x) { return std::acos(x); }
double norvexpr::BuiltInAtan(double x) { return std::atan(x); }

namespace {
using norvexpr::BuiltInAcos;
using norvexpr::BuiltInAsin;
using norvexpr::BuiltInAtan;
using norvexpr::BuiltInCos;
using norvexpr::BuiltInFabs;
using norvexpr::BuiltInSin;
using norvexpr::BuiltInSqrt;
using norvexpr::BuiltInTan;
}  // namespace

// Recognition is by address, so a host's own wrapper around std::sin does not count even when
// registered as "sin". The functions behind "sign" and "pi" are not in the list either; "abs" is,
// since it shares the wrapper of "fabs".
bool norvexpr::IsMathFunction(double (*func)(double)) {
  static double (*const kMath[])(double) = {
      BuiltInAcos, BuiltInAsin, BuiltInAtan, Ceil, BuiltInCos,  Cosh,       Exp, BuiltInFabs, Floor,
      Log,         Log10,       BuiltInSin,  Sinh, BuiltInSqrt, BuiltInTan, Tanh};
  return std::find(std::begin(kMath), std::end(kMath), func) != std::end(kMath);
}

CExp::Impl::Impl()
    : m_Error(0),
      m_Degree(true),
      m_ErrorFunc(nullptr),
      m_ErrorFuncWithContext(nullptr),
      m_ErrorContext(nullptr),
      m_Strict(false),
      m_ErrorOffset(-1),
      m_Shared(std::make_shared<SharedNames>()),
      m_IndexCount(0),
      m_IndexGeneration(0),
      m_FrontSlot(0) {
  IniFuncTable();
}

// The lists copy pointers, so both evaluators work on the same records and the same shared
// counter: a value set through one is seen by the other until MakeIndependent is called. The
// copied index is usable as it stands because names, positions and m_FrontSlot agree. Of the
// cache, just the limit and the held texts come over; programs are not copied.
CExp::Impl::Impl(Impl const& other)
    : m_FuncList(other.m_FuncList),
      m_VarList(other.m_VarList),
      m_Error(other.m_Error),
      m_Degree(other.m_Degree),
      m_ErrorFunc(other.m_ErrorFunc),
      m_ErrorFuncWithContext(other.m_ErrorFuncWithContext),
      m_ErrorContext(other.m_ErrorContext),
      m_Strict(other.m_Strict),
      m_ErrorOffset(other.m_ErrorOffset),
      m_ErrorMessage(other.m_ErrorMessage),
      m_ErrorName(other.m_ErrorName),
      m_Shared(other.m_Shared),
      m_Index(other.m_Index),
      m_IndexCount(other.m_IndexCount),
      m_IndexGeneration(other.m_IndexGeneration),
      m_FrontSlot(other.m_FrontSlot) {
  m_Cache.limit = other.m_Cache.limit;
  m_Cache.handles.CopyFrom(other.m_Cache.handles);
}

// The lists, index and cache are swapped with those of a temporary copy, so the old ones are
// destroyed when it goes out of scope. Programs built on the former tables leave with the old
// cache. Self-assignment returns early and so keeps its programs.
CExp::Impl& CExp::Impl::operator=(Impl const& other) {
  if (this == &other) return *this;
  Impl copy(other);
  std::swap(m_FuncList, copy.m_FuncList);
  std::swap(m_VarList, copy.m_VarList);
  m_Error = other.m_Error;
  m_Degree = other.m_Degree;
  m_ErrorFunc = other.m_ErrorFunc;
  m_ErrorFuncWithContext = other.m_ErrorFuncWithContext;
  m_ErrorContext = other.m_ErrorContext;
  m_Strict = other.m_Strict;
  m_ErrorOffset = other.m_ErrorOffset;
  m_ErrorMessage = other.m_ErrorMessage;
  m_ErrorName = other.m_ErrorName;
  std::swap(m_Shared, copy.m_Shared);
  std::swap(m_Index, copy.m_Index);
  m_IndexCount = other.m_IndexCount;
  m_IndexGeneration = other.m_IndexGeneration;
  m_FrontSlot = other.m_FrontSlot;
  std::swap(m_Cache, copy.m_Cache);
  return *this;
}

CExp::Impl::~Impl() = default;

// Separates this evaluator from its copies by giving it its own counter and its own duplicate of
// each record. Record pointers obtained before the call still refer to the old records, so writes
// through them no longer reach this evaluator.
void CExp::Impl::MakeIndependent() {
  // The names and positions are the same: a current index stays current.
  bool const current = m_IndexGeneration == m_Shared->generation;
  m_Shared = std::make_shared<SharedNames>();
  // The old counter's value means nothing against the new one, so the state is carried over: equal
  // when the index was current, one less when it was stale, which makes the next FindPosition
  // rebuild it.
  m_IndexGeneration = m_Shared->generation - (current ? 0 : 1);
  for (std::shared_ptr<Function>& record : m_FuncList) record = std::make_shared<Function>(*record);
  for (std::shared_ptr<_table>& record : m_VarList) record = std::make_shared<_table>(*record);
}

// Passes a positive argument through and gives 0 for the rest, NaN included: 3.5 gives 3.5, -2
// gives 0.
double CExp::Impl::sign(double x) { return x > 0.0 ? x : 0.0; }

// The unused parameter gives the constant the pointer type the table stores; its entry declares 0
// parameters.
double CExp::Impl::pi(double) { return 3.141592653589793; }

// Appends to whatever the table already holds. FindFunction takes the first match, so a name
// already present keeps resolving to its earlier record.
void CExp::Impl::IniFuncTable() {
  struct Entry {
    double (*func)(double);
    char const* name;
    int paramNum;
  };
  // The order is visible to hosts through GetFuncIndex: in a new evaluator "acos" is 1 and "abs"
  // is 19. An entry inserted in the middle would shift the numbers after it.
  static Entry const kBuiltIns[] = {
      {BuiltInAcos, "acos", 1}, {BuiltInAsin, "asin", 1}, {BuiltInAtan, "atan", 1},
      {Ceil, "ceil", 1},        {BuiltInCos, "cos", 1},   {Cosh, "cosh", 1},
      {Exp, "exp", 1},          {BuiltInFabs, "fabs", 1}, {Floor, "floor", 1},
      {Log, "log", 1},          {Log10, "log10", 1},      {BuiltInSin, "sin", 1},
      {Sinh, "sinh", 1},        {BuiltInSqrt, "sqrt", 1}, {BuiltInTan, "tan", 1},
      {Tanh, "tanh", 1},        {sign, "sign", 1},        {pi, "pi", 0},
      {BuiltInFabs, "abs", 1}};
  InvalidatePrograms();
  m_FuncList.reserve(m_FuncList.size() + std::size(kBuiltIns));
  for (Entry const& entry : kBuiltIns) {
    m_FuncList.push_back(
        std::make_shared<Function>(Function{entry.func, entry.name, entry.paramNum}));
  }
}

void CExp::Impl::AddFunc(double (*func)(double), char const* name) {
  if (name == nullptr) return;
  // The bound is 8, one above the limit, so that an overlong name arrives as too long and is
  // refused instead of passing as its first seven characters.
  AddFunc(func, std::string_view(name, norvexpr::BoundedLength(name, kMaxFuncName + 1)));
}

// Unsuitable input is ignored without an error. A name that matches an existing one in any letter
// case is stored, but lookups by name keep finding the earlier record. Host functions are
// registered with one parameter.
void CExp::Impl::AddFunc(double (*func)(double), std::string_view name) {
  if (func == nullptr || name.empty() || name.size() > kMaxFuncName) return;
  if (name.find('\0') != std::string_view::npos) return;
  InvalidatePrograms();
  m_FuncList.push_back(std::make_shared<Function>(Function{func, std::string(name), 1}));
}

// Positions count from 1. Outside the range `record` is left as it was, so the caller should set
// it beforehand. The table keeps ownership of the record.
void CExp::Impl::GetFuncIndex(int index, Function*& record) {
  if (index < 1 || static_cast<std::size_t>(index) > m_FuncList.size()) return;
  std::shared_ptr<Function> const& handed = m_FuncList[static_cast<std::size_t>(index) - 1];
  WatchFunction(handed);
  record = handed.get();
}

/// A record handed out for writing may change behind the evaluator's back: every evaluation
/// compares it with what the programs relied on (its name, parameter count and implementation).
void CExp::Impl::WatchFunction(std::shared_ptr<Function> const& record) {
  // A record handed out again keeps its first snapshot; taking a new one would accept changes made
  // in between as the original state.
  for (SharedNames::Watched const& w : m_Shared->watched) {
    if (w.record == record) return;
  }
  m_Shared->watched.push_back(
      SharedNames::Watched{record, record->name, record->paramNum, record->func});
  // Changes an even stamp and leaves an odd one alone, so watching further records does not move
  // it again.
  m_Shared->stamp |= 1;
}

// Returns to degree mode with no variables. Strict mode and the error handlers are not reset here.
void CExp::Impl::Init() {
  InvalidatePrograms();
  IniFuncTable();
  m_Degree = true;
  m_Error = 0;
  m_Reader.m_Pos = nullptr;
  m_VarList.clear();
  m_Index.clear();
  m_IndexCount = 0;
  m_FrontSlot = 0;
  // Marks the emptied index as current, so variables added next are indexed as they come and no
  // rebuild is needed.
  m_IndexGeneration = m_Shared->generation;
}

// The two kinds of handler exclude each other: setting one clears the other, and passing null
// leaves none.
void CExp::Impl::SetErrorFunc(void (*func)(int)) {
  m_ErrorFunc = func;
  m_ErrorFuncWithContext = nullptr;
  m_ErrorContext = nullptr;
}

void CExp::Impl::SetErrorFunc(void (*func)(int code, void* context), void* context) {
  m_ErrorFunc = nullptr;
  m_ErrorFuncWithContext = func;
  // Without a handler the context is dropped too, so no pointer to the host's object is kept.
  m_ErrorContext = func != nullptr ? context : nullptr;
}

char const* CExp::GetErrorText(int code) {
  // A code is the position of its text, as with the 5 that StrictCall returns for a tangent at a
  // pole. The range check relies on kNotFinite being the last position, so a new text has to move
  // both.
  static char const* const kTexts[] = {
      "success",
      "the expression text is empty",
      "syntax error: unreadable token, missing operand or wrong number of arguments",
      "a function name without \"(\" or a missing \")\"",
      "a dependent variable could not be recomputed",
      "tangent at a pole: an odd multiple of 90 degrees (of pi/2 in radians)",
      "arc sine or arc cosine of a value outside its domain: (-1, 1), [-1, 1] when strict",
      "square root of a value below -1e-10",
      "logarithm of a value below 1e-10",
      "division or remainder by a divisor below 1e-8 in magnitude",
      "power of a zero base with a negative exponent or of a negative base with a fraction",
      "the result is not finite: an overflow, an infinity or a NaN"};
  if (code < 0 || code > kNotFinite) return "unknown result code";
  return kTexts[code];
}

// Letter case is ignored here, unlike for variables: "SIN" finds "sin", while variables "X" and
// "x" are distinct.
CExp::Function* CExp::Impl::FindFunction(char const* name, std::size_t length) const {
  // The function table is short (the built-ins and a few host functions), so a scan that
  // rejects on length first costs less than hashing the name.
  for (std::size_t i = 0; i < m_FuncList.size(); ++i) {
    Function* const candidate = m_FuncList[i].get();
    if (candidate->name.size() == length &&
        norvexpr::EqualIgnoringCase(candidate->name.data(), name, length)) {
      return candidate;
    }
  }
  return nullptr;
}

// --- Variables -------------------------------------------------------------------------------

void CExp::Impl::AddValueTable(char type, char const* name, char const* exp, double value,
                               bool append) {
  // A string_view must not be built from a null pointer, so null becomes an empty view.
  AddValueTable(type, name ? std::string_view(name) : std::string_view(),
                exp ? std::string_view(exp) : std::string_view(), value, append);
}

// Duplicate names are accepted. An appended record stays hidden behind an older one of its name,
// while one put at the front hides the older.
void CExp::Impl::AddValueTable(char type, std::string_view name, std::string_view exp, double value,
                               bool append) {
  InvalidatePrograms();
  auto record = std::make_shared<_table>(_table{type, std::string(name), std::string(exp), value});
  // A stale index is left alone, since the next lookup rebuilds it from the whole list.
  bool const indexed = m_IndexGeneration == m_Shared->generation;
  if (append) {
    m_VarList.push_back(std::move(record));
    if (indexed) IndexVariable(m_VarList.size() - 1, false);
  } else {
    m_VarList.push_front(std::move(record));
    // Must precede IndexVariable, which computes the slot from it. With "a" at slot 0 and
    // m_FrontSlot 0, a new front record gets slot -1, and "a" is then found at position 0 - (-1) =
    // 1.
    --m_FrontSlot;
    if (indexed) IndexVariable(0, true);
  }
}

void CExp::Impl::GetValIndex(int index, _table const*& record) const {
  if (index < 1 || static_cast<std::size_t>(index) > m_VarList.size()) return;
  record = m_VarList[static_cast<std::size_t>(index) - 1].get();
}

void CExp::Impl::SetValIndex(int index, _table const* source) {
  if (source == nullptr || index < 1 || static_cast<std::size_t>(index) > m_VarList.size()) return;
  _table& target = *m_VarList[static_cast<std::size_t>(index) - 1];
  if (&target == source) return;
  // Only a rename costs a rebuild; type, expression and value are not part of the index.
  if (target.name != source->name) {
    // Every copy listing this record holds the same shared counter: all their indexes go stale.
    ++m_Shared->generation;
    m_Shared->Stale();
    target.name = source->name;
  }
  target.type = source->type;
  target.exp = source->exp;
  target.value = source->value;
}

int CExp::Impl::GetVarCount() const { return static_cast<int>(m_VarList.size()); }

int CExp::Impl::FindVar(std::string_view name) const {
  std::ptrdiff_t const position = FindPosition(name.data(), name.size());
  // Converts to the count from 1 that GetValIndex and SetValIndex take, with -1 for an unknown
  // name.
  return position < 0 ? -1 : static_cast<int>(position) + 1;
}

bool CExp::Impl::GetVarValue(std::string_view name, double& value) const {
  _table const* const record = FindVariable(name.data(), name.size());
  if (record == nullptr) return false;
  value = record->value;
  return true;
}

bool CExp::Impl::SetVarValue(std::string_view name, double value) {
  _table* const record = FindVariable(name.data(), name.size());
  if (record == nullptr) return false;
  // Written into the record itself, so evaluators sharing it see the new value, and the index is
  // unaffected.
  record->value = value;
  return true;
}

// The index maps a name to the slot of its first occurrence, slot = m_FrontSlot + position, so
// that putting a record at the front shifts no stored entry. Cells keep only the hash and the
// slot; names are compared on the records themselves, which keeps the index valid for as long
// as no record is renamed.

CExp::_table* CExp::Impl::FindVariable(char const* name, std::size_t length) const {
  std::ptrdiff_t const position = FindPosition(name, length);
  return position < 0 ? nullptr : m_VarList[static_cast<std::size_t>(position)].get();
}

// Although const, a lookup may rewrite the index when a rename has made it stale.
std::ptrdiff_t CExp::Impl::FindPosition(char const* name, std::size_t length) const {
  if (m_IndexGeneration != m_Shared->generation) RebuildIndex();
  // Without cells the mask below would wrap around to all ones.
  if (m_Index.empty()) return -1;
  std::uint64_t const hash = norvexpr::HashName(name, length);
  std::size_t const mask = m_Index.size() - 1;
  // Linear probing. With 16 cells a hash of 0x2F starts at cell 15 and goes on at cell 0. The loop
  // ends because IndexVariable keeps at least half the cells empty.
  for (std::size_t cell = static_cast<std::size_t>(hash) & mask;; cell = (cell + 1) & mask) {
    NameCell const& entry = m_Index[cell];
    if (entry.slot == kEmptySlot) return -1;
    if (entry.hash != hash) continue;
    std::ptrdiff_t const position = static_cast<std::ptrdiff_t>(entry.slot - m_FrontSlot);
    std::string const& known = m_VarList[static_cast<std::size_t>(position)]->name;
    if (known.size() == length && (length == 0 || std::memcmp(known.data(), name, length) == 0)) {
      return position;
    }
  }
}

void CExp::Impl::IndexVariable(std::size_t position, bool first) const {
  // Growth comes before the mask is taken, as it changes the size. With 16 cells the eighth
  // distinct name still fits (16 > 16 is false); a ninth insertion doubles the table to 32.
  if ((m_IndexCount + 1) * 2 > m_Index.size()) GrowIndex();
  std::string const& name = m_VarList[position]->name;
  std::uint64_t const hash = norvexpr::HashName(name.data(), name.size());
  std::int64_t const slot = m_FrontSlot + static_cast<std::int64_t>(position);
  std::size_t const mask = m_Index.size() - 1;
  for (std::size_t cell = static_cast<std::size_t>(hash) & mask;; cell = (cell + 1) & mask) {
    NameCell& entry = m_Index[cell];
    if (entry.slot == kEmptySlot) {
      entry = NameCell{hash, slot};
      ++m_IndexCount;
      return;
    }
    // Comparing hashes first avoids reaching into the record for most cells that merely collide.
    if (entry.hash != hash) continue;
    std::string const& known = m_VarList[static_cast<std::size_t>(entry.slot - m_FrontSlot)]->name;
    if (known == name) {
      if (first) entry.slot = slot;  // a record put at the front hides the older one
      return;
    }
  }
}

void CExp::Impl::GrowIndex() const {
  std::size_t capacity = m_Index.empty() ? 16 : m_Index.size() * 2;
  while (capacity < (m_IndexCount + 1) * 2) capacity *= 2;
  std::vector<NameCell> cells(capacity, NameCell{0, kEmptySlot});
  std::size_t const mask = capacity - 1;
  // Stored hashes are enough to place the entries again. Names need no comparison, because the old
  // cells already hold distinct ones, and m_IndexCount stays as it is.
  for (NameCell const& entry : m_Index) {
    if (entry.slot == kEmptySlot) continue;
    std::size_t cell = static_cast<std::size_t>(entry.hash) & mask;
    while (cells[cell].slot != kEmptySlot) cell = (cell + 1) & mask;
    cells[cell] = entry;
  }
  m_Index.swap(cells);
}

void CExp::Impl::RebuildIndex() const {
  // Sized so that the insertions below never grow the table: 7 variables need 16 cells, 8 need 18
  // and get 32.
  std::size_t capacity = 16;
  while (capacity < (m_VarList.size() + 1) * 2) capacity *= 2;
  m_Index.assign(capacity, NameCell{0, kEmptySlot});
  m_IndexCount = 0;
  m_IndexGeneration = m_Shared->generation;
  // Going from the front with `first` false leaves a repeated name at its earliest position, the
  // same winner that adding records one by one gives.
  for (std::size_t position = 0; position < m_VarList.size(); ++position) {
    IndexVariable(position, false);
  }
}
