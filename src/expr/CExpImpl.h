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

#include "ExprHandles.h"
#include "ExprProgram.h"

struct NORVMATH_NO_EXPORT CExp::Impl {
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
  template <class Backend>
  class Grammar;
  class Evaluation;
  class Compilation;

  // Reading.
  int Evaluate(char const* text, double* result);
  int RunCompiledAfresh(Compiled handle, double& result);

  // Runners of held texts (`CompiledTexts::Runner`); `exp` is the evaluator.
  using HeldHot = norvexpr::CompiledTexts::Hot;
  template <bool kCalls>
  static int RunHeldProgram(void* exp, HeldHot const& hot, double& result);
  static int RunHeldForm(void* exp, HeldHot const& hot, double& result);
  template <char... Ops>
  static int RunHeldLine(void* exp, HeldHot const& hot, double& result);
  template <char... Ops>
  static norvexpr::CompiledTexts::Runner LineRunner(char const* ops, int count);
  /// Sets the runner of a held text whose program has just been compiled.
  static void ChooseRunner(HeldHot& hot, norvexpr::Program const& program, bool strict);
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

  /// The programs of one evaluator, found by their text. Bounded by a number of programs and by
  /// memory; when it is full a new text is read in one pass, and the cache starts afresh once
  /// misses far outnumber hits (the texts in use have changed).
  class Cache {
  public:
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    static constexpr std::size_t kMaxProgramBytes = std::size_t{1} << 20;

    static constexpr std::size_t kSeenCells = 1024;
    static constexpr std::size_t kSeenWays = 4;
    static constexpr std::size_t kMaxSeenCells = std::size_t{1} << 17;

    std::size_t limit = kDefaultCacheLimit;
    std::uint64_t stamp = 0;  ///< the shared stamp the programs were compiled under
    bool running = false;     ///< a program is running: a nested call reads in one pass
    bool pendingClear = false;
    bool eager = false;  ///< compile a text at its first evaluation (dependent variables)

    // The program of the last call and what a hit on it reads, side by side.
    char const* lastText = nullptr;
    double const* lastResult = nullptr;  ///< a result address that `last` does not name
    char const* lastKnown = nullptr;     ///< the text of `last`, and its length
    std::size_t lastLength = 0;
    norvexpr::ShortForm lastForm;  ///< that of `last`
    norvexpr::Program const* last = nullptr;

    /// Grows at every change that makes the programs stale, so that a compiled text held apart
    /// from the cache knows it must be compiled again.
    std::uint64_t epoch = 0;

    /// The texts compiled for the host.
    norvexpr::CompiledTexts handles;

    std::vector<double> slots;
    std::string viewText;  ///< the text of a `std::string_view` call, zero-terminated

    /// True when `text` and `result` are those of the last call and that program still holds.
    bool Hit(char const* text, double const* result, std::uint64_t shared) const {
      return text == lastText && text != nullptr && result == lastResult && stamp == shared &&
             !running && norvexpr::SameText(lastKnown, lastLength, text);
    }
    void Clear();
    bool Empty() const { return programs.empty(); }
    norvexpr::Program const* Find(char const* text, std::size_t length, std::uint64_t hash) const;
    /// Whether a new program may be added, after starting afresh if the cache no longer helps.
    bool Admit();
    norvexpr::Program const* Insert(std::unique_ptr<norvexpr::Program> program);
    /// The program the dependent variable at `position` ran last, or null (none yet, the cache
    /// is not current for the shared `stamp`, or a program is running).
    norvexpr::Program const* Dependent(std::size_t position, std::uint64_t shared) const {
      if (running || stamp != shared || position >= dependents.size()) return nullptr;
      return dependents[position];
    }
    void SetDependent(std::size_t position, norvexpr::Program const* program) {
      if (program == nullptr) return;
      if (dependents.size() <= position) dependents.resize(position + 1, nullptr);
      dependents[position] = program;
    }
    void CountHit() { ++hits; }
    /// True when a text of this hash was seen before; marks it seen. A text is compiled on its
    /// second evaluation, so that a text evaluated once costs one reading.
    bool Seen(std::uint64_t hash);
    /// Empties the cache and forgets which texts were seen.
    void Forget();

    /// The program of `text` (`length` bytes, `hash`), or null when it is too large to keep.
    std::unique_ptr<norvexpr::Program> Compile(Impl& exp, char const* text, std::size_t length,
                                               std::uint64_t hash);
    /// Runs `program` for `exp`: the value (or the partial value) into `*result`, the code, the
    /// offset and the callback as the one-pass reading gives them.
    int Run(Impl& exp, norvexpr::Program const& program, double* result);
    /// `Run` of a program that may call host functions: the evaluator is marked busy meanwhile,
    /// so that a call entering it reads in one pass, and a clearing asked for is done after.
    int RunProgram(Impl& exp, norvexpr::Program const& program, double* result);
    /// Runs a program that has no short form, as a hit does: the stored error reset first in
    /// the strict reading.
    int RunGeneral(Impl& exp, norvexpr::Program const& program, double* result);
    /// `RunProgram` of a program that calls no host function.
    int RunArithmetic(Impl& exp, norvexpr::Program const& program, double* result);

  private:
    std::vector<std::unique_ptr<norvexpr::Program>> programs;
    std::vector<std::uint32_t> index;  ///< 1 + position in `programs`; 0 is an empty cell
    std::vector<norvexpr::Program const*> dependents;  ///< by position in the variable table
    std::size_t used = 0;                              ///< programs listed in `index`
    std::vector<std::uint64_t> seen;  ///< hashes of texts read once, in buckets of four
    std::uint64_t seenSalt = 0;       ///< changes when the cache forgets the texts it saw
    std::size_t marked = 0;           ///< texts marked seen since `seen` last grew
    std::size_t bytes = 0;
    std::size_t hits = 0;
    std::size_t misses = 0;
  };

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

  Cache m_Cache;
};

#endif
