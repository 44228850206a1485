// Construction, the function and variable tables, and the name index of the variable table.

#include <norvmath/CExp.h>

#include "ExprText.h"

#include <cmath>
#include <cstring>

namespace {

// The built-in functions, wrapped so that each has the exact type the table stores.
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Cosh(double x) { return std::cosh(x); }
double Exp(double x) { return std::exp(x); }
double Fabs(double x) { return std::fabs(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Log10(double x) { return std::log10(x); }
double Sin(double x) { return std::sin(x); }
double Sinh(double x) { return std::sinh(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }
double Tanh(double x) { return std::tanh(x); }

constexpr std::size_t kMaxFuncName = 7;

}  // namespace

CExp::CExp()
    : m_Token{},
      m_TokenType(0),
      m_Pos(nullptr),
      m_Error(0),
      m_Degree(true),
      m_ErrorFunc(nullptr),
      m_TokenStart(nullptr),
      m_TokenLen(0),
      m_TokenFunc(nullptr),
      m_TokenVar(nullptr),
      m_Depth(0),
      m_Shared(std::make_shared<SharedNames>()),
      m_IndexCount(0),
      m_IndexGeneration(0),
      m_FrontSlot(0) {
  IniFuncTable();
}

CExp::CExp(CExp const& other) = default;
CExp& CExp::operator=(CExp const& other) = default;
CExp::~CExp() = default;

double CExp::sign(double x) { return x > 0.0 ? x : 0.0; }

double CExp::pi(double) { return 3.141592653589793; }

void CExp::IniFuncTable() {
  struct Entry {
    double (*func)(double);
    char const* name;
    int paramNum;
  };
  static Entry const kBuiltIns[] = {
      {Acos, "acos", 1},   {Asin, "asin", 1}, {Atan, "atan", 1},   {Ceil, "ceil", 1},
      {Cos, "cos", 1},     {Cosh, "cosh", 1}, {Exp, "exp", 1},     {Fabs, "fabs", 1},
      {Floor, "floor", 1}, {Log, "log", 1},   {Log10, "log10", 1}, {Sin, "sin", 1},
      {Sinh, "sinh", 1},   {Sqrt, "sqrt", 1}, {Tan, "tan", 1},     {Tanh, "tanh", 1},
      {sign, "sign", 1},   {pi, "pi", 0},     {Fabs, "abs", 1}};
  m_FuncList.reserve(m_FuncList.size() + std::size(kBuiltIns));
  for (Entry const& entry : kBuiltIns) {
    m_FuncList.push_back(
        std::make_shared<Function>(Function{entry.func, entry.name, entry.paramNum}));
  }
}

void CExp::AddFunc(double (*func)(double), char const* name) {
  if (func == nullptr || name == nullptr) return;
  std::size_t const length = norvexpr::BoundedLength(name, kMaxFuncName + 1);
  if (length == 0 || length > kMaxFuncName) return;
  m_FuncList.push_back(std::make_shared<Function>(Function{func, std::string(name, length), 1}));
}

void CExp::GetFuncIndex(int index, Function*& record) {
  if (index < 1 || static_cast<std::size_t>(index) > m_FuncList.size()) return;
  record = m_FuncList[static_cast<std::size_t>(index) - 1].get();
}

void CExp::Init() {
  IniFuncTable();
  m_Degree = true;
  m_Error = 0;
  m_Pos = nullptr;
  m_VarList.clear();
  m_Index.clear();
  m_IndexCount = 0;
  m_FrontSlot = 0;
  m_IndexGeneration = m_Shared->generation;
}

CExp::Function* CExp::FindFunction(char const* name, std::size_t length) const {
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

void CExp::AddValueTable(char type, char const* name, char const* exp, double value, bool append) {
  auto record = std::make_shared<_table>(_table{type, name ? std::string(name) : std::string(),
                                                exp ? std::string(exp) : std::string(), value});
  bool const indexed = m_IndexGeneration == m_Shared->generation;
  if (append) {
    m_VarList.push_back(std::move(record));
    if (indexed) IndexVariable(m_VarList.size() - 1, false);
  } else {
    m_VarList.push_front(std::move(record));
    --m_FrontSlot;
    if (indexed) IndexVariable(0, true);
  }
}

void CExp::GetValIndex(int index, _table const*& record) const {
  if (index < 1 || static_cast<std::size_t>(index) > m_VarList.size()) return;
  record = m_VarList[static_cast<std::size_t>(index) - 1].get();
}

void CExp::SetValIndex(int index, _table const* source) {
  if (source == nullptr || index < 1 || static_cast<std::size_t>(index) > m_VarList.size()) return;
  _table& target = *m_VarList[static_cast<std::size_t>(index) - 1];
  if (&target == source) return;
  if (target.name != source->name) {
    // Every copy listing this record holds the same shared counter: all their indexes go stale.
    ++m_Shared->generation;
    target.name = source->name;
  }
  target.type = source->type;
  target.exp = source->exp;
  target.value = source->value;
}

int CExp::GetVarCount() const { return static_cast<int>(m_VarList.size()); }

// The index maps a name to the slot of its first occurrence, slot = m_FrontSlot + position, so
// that putting a record at the front shifts no stored entry. Cells keep only the hash and the
// slot; names are compared on the records themselves, which keeps the index valid for as long
// as no record is renamed.

CExp::_table* CExp::FindVariable(char const* name, std::size_t length) {
  if (m_IndexGeneration != m_Shared->generation) RebuildIndex();
  if (m_Index.empty()) return nullptr;
  std::uint64_t const hash = norvexpr::HashName(name, length);
  std::size_t const mask = m_Index.size() - 1;
  for (std::size_t cell = static_cast<std::size_t>(hash) & mask;; cell = (cell + 1) & mask) {
    NameCell const& entry = m_Index[cell];
    if (entry.slot == kEmptySlot) return nullptr;
    if (entry.hash != hash) continue;
    _table* const candidate = m_VarList[static_cast<std::size_t>(entry.slot - m_FrontSlot)].get();
    if (candidate->name.size() == length &&
        std::memcmp(candidate->name.data(), name, length) == 0) {
      return candidate;
    }
  }
}

void CExp::IndexVariable(std::size_t position, bool first) {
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
    if (entry.hash != hash) continue;
    std::string const& known = m_VarList[static_cast<std::size_t>(entry.slot - m_FrontSlot)]->name;
    if (known == name) {
      if (first) entry.slot = slot;  // a record put at the front hides the older one
      return;
    }
  }
}

void CExp::GrowIndex() {
  std::size_t capacity = m_Index.empty() ? 16 : m_Index.size() * 2;
  while (capacity < (m_IndexCount + 1) * 2) capacity *= 2;
  std::vector<NameCell> cells(capacity, NameCell{0, kEmptySlot});
  std::size_t const mask = capacity - 1;
  for (NameCell const& entry : m_Index) {
    if (entry.slot == kEmptySlot) continue;
    std::size_t cell = static_cast<std::size_t>(entry.hash) & mask;
    while (cells[cell].slot != kEmptySlot) cell = (cell + 1) & mask;
    cells[cell] = entry;
  }
  m_Index.swap(cells);
}

void CExp::RebuildIndex() {
  std::size_t capacity = 16;
  while (capacity < (m_VarList.size() + 1) * 2) capacity *= 2;
  m_Index.assign(capacity, NameCell{0, kEmptySlot});
  m_IndexCount = 0;
  m_IndexGeneration = m_Shared->generation;
  for (std::size_t position = 0; position < m_VarList.size(); ++position) {
    IndexVariable(position, false);
  }
}
