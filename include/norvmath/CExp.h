#ifndef NORVMATH_CEXP_H
#define NORVMATH_CEXP_H

#include <norvmath/norvmath_export.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

/// Evaluator of arithmetic text such as a dimension typed by a user («2*a+sin(30)»).
///
/// The text is read once, left to right, by a recursive-descent parser that computes while it
/// reads: there is no tree and no compiled form. The evaluator holds a table of named variables
/// (read and assigned by expressions), a table of named functions of one double (19 built in,
/// more added by the host), an angle mode for the trigonometric functions, the code of the most
/// recent failure and an optional error callback.
///
/// Grammar, from the lowest precedence to the highest:
///   - assignment: `variable = additive`, only as the whole expression;
///   - additive: `term { (+|-) term }`, left associative;
///   - term: `power { (*|/|%) power }`, left associative;
///   - power: `signed { ^ signed }`, left associative («2^3^2» is 64);
///   - signed: one optional `+` or `-`, binding tighter than `^` («-2^2» is 4);
///   - call: `name ( [additive {, additive}] )`, else a group `( additive )`, else a number or
///     a variable.
/// Function names ignore letter case; variable names match byte for byte. Both tables are
/// searched front to back and the first entry of a name wins. Evaluation stops after the last
/// token the grammar uses («2 3» is 2).
///
/// Result codes of an evaluation: 0 success; 1 empty text; 2 syntax error (unreadable token,
/// missing operand, wrong argument count, more than 6 arguments, nesting deeper than
/// `kMaxNesting`); 3 missing "(" after a function name or missing ")"; 4 a dependent variable
/// could not be recomputed (`UpdateSlaveVar`); 5 tangent at ±90° or ±270°; 6 asin/acos of a value
/// not inside (−1, 1); 7 sqrt of a value below −1e-10; 8 log/log10 of a value below 1e-10;
/// 9 division or remainder by a divisor below 1e-8 in magnitude; 10 power with a zero base and a
/// negative exponent, or a negative base and a non-integer exponent.
///
/// A variable name is found through a hash index of first occurrences, at the same cost in a
/// table of ten variables as in one of a hundred thousand; the short function table is scanned.
///
/// Copies share their variable and function records: a value assigned through one copy is seen
/// through the other. One evaluator (or a set of copies) serves one evaluation at a time and is
/// not re-entrant: a function in the table must not evaluate through the same evaluator.
class NORVMATH_EXPORT CExp {
public:
  /// A function of the function table; `name` is matched ignoring letter case.
  struct Function {
    double (*func)(double);  ///< Called with the argument (or the current value for 0 parameters).
    std::string name;        ///< At most 7 characters.
    int paramNum;            ///< Number of arguments the function takes in an expression.
  };

  /// A variable of the variable table; `name` is matched byte for byte.
  struct _table {
    char type;         ///< Host-chosen kind tag, stored and copied, never interpreted.
    std::string name;  ///< At most 79 characters can be reached by an expression.
    std::string exp;   ///< Defining expression of a dependent variable; empty when independent.
    double value;      ///< Current value.
  };

  /// Deepest nesting of groups and argument lists; one level deeper gives code 2, so that an
  /// evaluation never exhausts the stack.
  static constexpr int kMaxNesting = 256;

  /// Empty variable table, the 19 built-in functions, degree mode, error 0, no callback.
  CExp();
  /// Copies every member; the copy lists the same records as `other`.
  CExp(CExp const& other);
  /// Copies every member; this evaluator then lists the same records as `other`.
  CExp& operator=(CExp const& other);
  /// Lets go of both tables; records no other evaluator lists are released.
  ~CExp();

  /// Evaluates `text` in the current angle mode. Returns 0 with the value in `*result`, or the
  /// failure code (1, 2, 3, 5 to 10), which is also stored and passed once to the callback.
  /// `*result` is set to 0 first and holds the last partial value after a failure. A null `text`
  /// counts as empty; a null `result` evaluates without storing the value.
  int CalExp(char const* text, double* result);
  /// Sets degree mode (it stays set), then `CalExp`.
  int exprCalExpByDegree(char const* text, double* result);
  /// Sets radian mode (it stays set), then `CalExp`.
  int exprCalExpByRadian(char const* text, double* result);

  /// Creates a variable record from copies of the values and puts it at the end of the table
  /// (`append` true) or at its front (false), where it hides older variables of its name.
  /// A null `name` or `exp` counts as empty text.
  void AddValueTable(char type, char const* name, char const* exp, double value, bool append);
  /// `record` = the variable at 1-based position `index`; unchanged when there is none.
  void GetValIndex(int index, _table const*& record) const;
  /// Copies type, name, exp and value of `*source` into the variable at 1-based position
  /// `index`; nothing when there is none or `source` is null. Every copy sharing the record sees
  /// it.
  void SetValIndex(int index, _table const* source);
  /// Number of variable records.
  int GetVarCount() const;

  /// Appends a function of one parameter. Refused (nothing added) for a null function, an empty
  /// or null name, or a name longer than 7 characters.
  void AddFunc(double (*func)(double), char const* name);
  /// `record` = the function at 1-based position `index`; unchanged when there is none. The
  /// record may be changed through it (for instance its `paramNum`).
  void GetFuncIndex(int index, Function*& record);
  /// Appends the 19 built-in functions: acos, asin, atan, ceil, cos, cosh, exp, fabs, floor, log,
  /// log10, sin, sinh, sqrt, tan, tanh, sign (the ramp max(x, 0)), pi (no parameter), abs.
  void IniFuncTable();
  /// Appends the built-in functions once more (the first entry of a name still wins), sets degree
  /// mode and error 0, and empties the variable table. The callback stays.
  void Init();

  /// Recomputes every dependent variable (non-empty `exp`) in table order, writing each result
  /// straight into its value: an expression naming its own variable reads 0 for it, and a
  /// variable placed before one it reads uses that one's old value. At the first failure the
  /// error becomes 4 (the callback saw the evaluation's own code) and false is returned.
  bool UpdateSlaveVar();
  /// Decides a condition: one comparison, or two joined by one "&" (and) or "|" (or), the right
  /// one evaluated only when the left does not decide. A comparison is an expression (true when
  /// positive) or two expressions around "<", "<=", ">", ">=" or "=" ("==" reads as "=", "<>" as
  /// "<"); "<" and ">" are strict, the others accept a difference below 1e-5. A side that fails
  /// counts with the partial value `CalExp` leaves. The empty condition is true. A condition
  /// longer than 127 characters, or a side of the connective longer than 63, is refused: false,
  /// error 2, callback 2. The text is not modified.
  bool IsBoolTrue(char const* cond);
  /// True when `c` is one of the characters of `s` (the terminating zero excluded).
  bool IsInStr(char c, char const* s) const;

  /// Installs the error callback, or removes it with null.
  void SetErrorFunc(void (*func)(int)) { m_ErrorFunc = func; }
  /// Code of the most recent failure (0 after construction and `Init`; a success keeps it).
  int GetError() const { return m_Error; }

private:
  /// State shared by every copy listing the same records: a counter bumped whenever a record
  /// is renamed, so that each copy knows its name index is stale.
  struct SharedNames {
    std::uint64_t generation = 0;
  };
  /// One cell of the open-addressing index from a variable name to its first occurrence.
  struct NameCell {
    std::uint64_t hash;
    std::int64_t slot;  ///< `m_FrontSlot` + 0-based position; `kEmptySlot` when unused.
  };

  // Private operations are hidden, so that calls inside the library are direct calls.

  // Tokens.
  NORVMATH_NO_EXPORT bool GetToken();
  NORVMATH_NO_EXPORT void ReadRun(std::size_t length);
  void PutBack() { m_Pos = m_TokenStart; }
  NORVMATH_NO_EXPORT double TokenNumber() const;

  // Grammar.
  NORVMATH_NO_EXPORT bool Level1(double* result);
  NORVMATH_NO_EXPORT bool Level2(double* result);
  NORVMATH_NO_EXPORT bool Level3(double* result);
  NORVMATH_NO_EXPORT bool Level4(double* result);
  NORVMATH_NO_EXPORT bool Level5(double* value);
  NORVMATH_NO_EXPORT bool Level6(double* result);
  NORVMATH_NO_EXPORT bool Level7(double* result);
  NORVMATH_NO_EXPORT bool Primitive(double* result);
  NORVMATH_NO_EXPORT bool Nested(double* result);
  NORVMATH_NO_EXPORT bool ReadArguments(double* args, int* count);
  NORVMATH_NO_EXPORT bool ApplyFunction(Function const& fn, int count, double const* args,
                                        double* result);
  NORVMATH_NO_EXPORT bool Arith(char op, double* left, double* right);
  NORVMATH_NO_EXPORT static void Unary(char op, double* value);
  NORVMATH_NO_EXPORT bool Fail(int code);
  NORVMATH_NO_EXPORT void Error();

  // Tables.
  NORVMATH_NO_EXPORT Function* FindFunction(char const* name, std::size_t length) const;
  NORVMATH_NO_EXPORT _table* FindVariable(char const* name, std::size_t length);
  NORVMATH_NO_EXPORT void IndexVariable(std::size_t position, bool first);
  NORVMATH_NO_EXPORT void RebuildIndex();
  NORVMATH_NO_EXPORT void GrowIndex();

  // Conditions.
  NORVMATH_NO_EXPORT bool IsSingleBoolTrue(char* cond);
  NORVMATH_NO_EXPORT bool Refuse();

  NORVMATH_NO_EXPORT static double sign(double x);
  NORVMATH_NO_EXPORT static double pi(double x);

  static constexpr std::int64_t kEmptySlot = INT64_MIN;

  std::vector<std::shared_ptr<Function>> m_FuncList;
  std::deque<std::shared_ptr<_table>> m_VarList;
  char m_Token[80];
  unsigned char m_TokenType;
  char const* m_Pos;
  int m_Error;
  bool m_Degree;
  void (*m_ErrorFunc)(int);

  // Working state of one evaluation.
  char const* m_TokenStart;
  std::size_t m_TokenLen;
  Function* m_TokenFunc;  ///< The record a function token names.
  _table* m_TokenVar;     ///< The record a variable token names.
  int m_Depth;

  // Name index of the variable table (exact while m_IndexGeneration equals the shared counter).
  std::shared_ptr<SharedNames> m_Shared;
  std::vector<NameCell> m_Index;
  std::size_t m_IndexCount;
  std::uint64_t m_IndexGeneration;
  std::int64_t m_FrontSlot;
};

#endif
