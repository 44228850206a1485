// The state and the operations behind the facade CExp: each part lives in files of its own
// (CExpTables.cpp: tables and name index; CExpGrammar.cpp: the reader and the one-pass reading;
// CExpGrammar.h: the grammar; CExpCompiler.cpp, CExpRun.cpp, CExpCache.cpp, CExpHandles.cpp:
// compiling, running, caching programs and the host's compiled texts; CExpEvaluate.cpp: the
// entry points; CExpCondition.cpp, CExpDependents.cpp: conditions and dependent variables).

#ifndef NORVMATH_SRC_EXPR_CEXPIMPL_H
#define NORVMATH_SRC_EXPR_CEXPIMPL_H

#include <norvmath/CExp.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct CExp::Impl {
  Impl();
  Impl(Impl const& other);
  Impl& operator=(Impl const& other);
  ~Impl();

  /// Gives this evaluator records of its own (`Clone`).
  void MakeIndependent();

  // The operations of the facade.
  int CalExp(char const* text, double* result);
  int CalExp(std::string_view text, double* result);
  int exprCalExpByDegree(char const* text, double* result);
  int exprCalExpByDegree(std::string_view text, double* result);
  int exprCalExpByRadian(char const* text, double* result);
  int exprCalExpByRadian(std::string_view text, double* result);
  Compiled Compile(std::string_view text);
  Compiled Compile(char const* text);
  int CalExp(Compiled handle, double& result);
  void Release(Compiled handle);
  void SetStrict(bool strict);
  void AddValueTable(char type, char const* name, char const* exp, double value, bool append);
  void AddValueTable(char type, std::string_view name, std::string_view exp, double value,
                     bool append);
  void GetValIndex(int index, _table const*& record) const;
  void SetValIndex(int index, _table const* source);
  int GetVarCount() const;
  int FindVar(std::string_view name) const;
  bool GetVarValue(std::string_view name, double& value) const;
  bool SetVarValue(std::string_view name, double value);
  void AddFunc(double (*func)(double), char const* name);
  void AddFunc(double (*func)(double), std::string_view name);
  void GetFuncIndex(int index, Function*& record);
  void IniFuncTable();
  void Init();
  bool UpdateSlaveVar();
  bool UpdateSlaveVarInOrder();
  bool IsBoolTrue(char const* cond);
  bool IsBoolTrue(std::string_view cond);
  bool IsInStr(char c, char const* s) const;
  void SetErrorFunc(void (*func)(int));
  void SetErrorFunc(void (*func)(int code, void* context), void* context);
  void SetCacheLimit(std::size_t programs);
  std::size_t GetCacheLimit() const;
  bool IsStrict() const { return m_Strict; }
  int GetError() const { return m_Error; }
  int GetErrorOffset() const { return m_ErrorOffset; }
  std::string GetErrorMessage() const {
    return m_ErrorOffset >= 0 ? m_ErrorMessage : std::string();
  }
  std::string GetErrorName() const { return m_ErrorOffset >= 0 ? m_ErrorName : std::string(); }

  /// State shared by every copy listing the same records.
  struct SharedNames;
  /// One cell of the open-addressing index from a variable name to its first occurrence.
  struct NameCell {
    std::uint64_t hash;
    std::int64_t slot;  ///< `m_FrontSlot` + 0-based position; `kEmptySlot` when unused.
  };
  class Cache;
  template <class Backend>
  class Grammar;
  class Evaluation;
  class Compilation;

  // Reading.
  int Evaluate(char const* text, double* result);
  int RunCompiledAfresh(Compiled handle, double& result);
  int EvaluateAfresh(char const* text, double* result);
  int ReadOnce(char const* text, double* result);
  int ReadOnePass(char const* text, double* result);
  int Finish(int code, int offset, int fault, char const* text);
  void Error();
  void InvalidatePrograms();

  // Tables.
  Function* FindFunction(char const* name, std::size_t length) const;
  std::ptrdiff_t FindPosition(char const* name, std::size_t length) const;
  _table* FindVariable(char const* name, std::size_t length) const;
  void IndexVariable(std::size_t position, bool first) const;
  void RebuildIndex() const;
  void GrowIndex() const;
  void WatchFunction(std::shared_ptr<Function> const& record);

  // Conditions.
  bool DecideCondition(char const* cond, std::size_t length);
  bool IsSingleBoolTrue(char* cond, char const* start, int& failedAt);
  bool Refuse(int offset, int fault, char const* text = nullptr);
  bool RecomputeDependents();
  bool OrderDependents(std::vector<std::size_t>& order);
  bool RefuseCycle(std::vector<std::size_t> const& cycle);
  bool DependentFailed(std::string const& name);
  void ReadNames(std::string const& text, std::vector<std::size_t>& dependents) const;

  static double sign(double x);
  static double pi(double x);

  static constexpr std::int64_t kEmptySlot = INT64_MIN;

  std::vector<std::shared_ptr<Function>> m_FuncList;
  std::deque<std::shared_ptr<_table>> m_VarList;
  int m_Error;
  bool m_Degree;
  void (*m_ErrorFunc)(int);
  void (*m_ErrorFuncWithContext)(int, void*);
  void* m_ErrorContext;
  bool m_Strict;
  int m_ErrorOffset;
  std::string m_ErrorMessage;  ///< meaningful while m_ErrorOffset >= 0
  std::string m_ErrorName;

  /// The reader of tokens: the working state of one reading, over the tables of its owner.
  class Reader {
  public:
    explicit Reader(Impl const& owner) : m_Owner(owner) {}
    Reader(Reader const&) = delete;
    Reader& operator=(Reader const&) = delete;

    /// Starts reading `text`.
    void Start(char const* text) {
      m_Text = text;
      m_Pos = text;
      m_Depth = 0;
    }
    /// Reads the next token into m_Token and m_TokenType; false (with m_TokenFault) when none
    /// can be read.
    bool GetToken();
    /// Byte offset of the current token in the text.
    int TokenOffset() const { return static_cast<int>(m_TokenStart - m_Text); }

    char m_Token[80] = {};
    unsigned char m_TokenType = 0;
    char const* m_Pos = nullptr;
    char const* m_Text = nullptr;
    char const* m_TokenStart = nullptr;
    std::size_t m_TokenLen = 0;
    Function* m_TokenFunc = nullptr;  ///< The record a function token names.
    _table* m_TokenVar = nullptr;     ///< The record a variable token names.
    int m_Depth = 0;                  ///< nesting of groups and argument lists
    std::uint8_t m_TokenFault = 0;    ///< why the last token could not be read

  private:
    bool ReadRun(std::size_t length);
    bool ReadStrictNumber();

    Impl const& m_Owner;
  };
  Reader m_Reader{*this};

  // Name index of the variable table (exact while m_IndexGeneration equals the shared counter).
  std::shared_ptr<SharedNames> m_Shared;
  mutable std::vector<NameCell> m_Index;
  mutable std::size_t m_IndexCount;
  mutable std::uint64_t m_IndexGeneration;
  std::int64_t m_FrontSlot;

  std::unique_ptr<Cache> m_Cache;
};

#endif
