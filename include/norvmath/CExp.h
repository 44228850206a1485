#ifndef NORVMATH_CEXP_H
#define NORVMATH_CEXP_H

#include <norvmath/Config.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

/// Evaluator of arithmetic text such as a dimension typed by a user («2*a+sin(30)»).
///
/// The evaluator holds a table of named variables (read and assigned by expressions), a table of
/// named functions of one double (19 built in, more added by the host), an angle mode for the
/// trigonometric functions, the code of the most recent failure and an optional error callback.
///
/// Grammar, from the lowest precedence to the highest:
///   - assignment: `variable = sum`, only as the whole expression;
///   - sum: `product { (+|-) product }`, left associative;
///   - product: `power { (*|/|%) power }`, left associative;
///   - power: `signed { ^ signed }`, left associative («2^3^2» is 64);
///   - signed: one optional `+` or `-`, binding tighter than `^` («-2^2» is 4);
///   - call: `name ( [sum {, sum}] )`, else a group `( sum )`, else a primary: a number or a
///     variable.
/// Function names ignore letter case; variable names match byte for byte. Both tables are
/// searched front to back and the first entry of a name wins. In the default reading,
/// evaluation stops after the last token the grammar uses («2 3» is 2); the strict reading
/// (`SetStrict`) refuses such text.
///
/// Result codes of an evaluation (`GetErrorText` gives their texts): 0 success; 1 empty text;
/// 2 syntax error (unreadable token, missing operand, wrong argument count, more than 6
/// arguments, nesting deeper than `kMaxNesting`; in the strict reading also text left over, a
/// malformed or too long number or name, a condition the condition grammar cannot express);
/// 3 missing "(" after a function name or missing ")"; 4 a dependent variable could not be
/// recomputed (`UpdateSlaveVar`); 5 tangent within 1e-5 of an odd multiple of 90° (of π/2 in
/// radians; or of NaN); 6 asin/acos of a value not inside (−1, 1); 7 sqrt of a value below −1e-10;
/// 8 log/log10 of a value below 1e-10; 9 division or remainder by a divisor below 1e-8 in
/// magnitude; 10 power with a zero base and a negative exponent, a negative base and a non-integer
/// exponent, or a NaN operand; 11
/// (`kNotFinite`, strict reading only) a result that is not finite. Every check refuses NaN
/// with its own code. A failure stores its code (`GetError`), the byte offset of the token
/// where it happened (`GetErrorOffset`) and what it is about (`GetErrorMessage`,
/// `GetErrorName`), and passes the code once to the error callback.
///
/// Each text is compiled once into a short program, kept in a bounded cache of this evaluator
/// and run again when the same text comes back; the program gives exactly what reading the
/// text again would give (value, code, partial value, callback, assignment). Any change of the
/// variable names, of the function table or of the reading invalidates the cache; values are
/// read when a program runs, so changing them invalidates nothing. A host that evaluates a text
/// again and again may hold its program (`Compile`), which spares finding the text each time.
///
/// Copies share their variable and function records: a value assigned through one copy is seen
/// through the other. One evaluator (or a set of copies) serves one evaluation at a time and is
/// not re-entrant: a function in the table must not evaluate through the same evaluator. Each
/// thread of a host takes its own evaluator, for instance a `Clone` of a prototype.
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
  /// Default bound of the program cache, in programs; `SetCacheLimit` changes it.
  static constexpr std::size_t kDefaultCacheLimit = 65536;

  /// Empty variable table, the 19 built-in functions, degree mode, error 0, no callback, the
  /// default reading.
  CExp();
  /// An independent copy: the same tables, values, mode, reading, callback and compiled texts,
  /// in records of its own, so that nothing done through one is seen through the other. This
  /// is what each thread of a host takes: two independent evaluators may run on two threads at
  /// once (a copy by the copy constructor shares its records and may not).
  CExp Clone() const;
  /// Copies every member but the program cache; the copy lists the same records as `other`.
  CExp(CExp const& other);
  /// Copies every member but the program cache; this evaluator then lists the same records as
  /// `other`.
  CExp& operator=(CExp const& other);
  ~CExp();

  /// Evaluates `text` in the current angle mode. Returns 0 with the value in `*result`, or the
  /// failure code (1, 2, 3, 5 to 10), which is also stored and passed once to the callback.
  /// `*result` is set to 0 first and holds the last partial value after a failure. A null `text`
  /// counts as empty; a null `result` evaluates without storing the value.
  int CalExp(char const* text, double* result);
  /// `CalExp` of the bytes of `text`; a zero byte in it ends the text, as in the form above.
  int CalExp(std::string_view text, double* result);
  /// Sets degree mode (it stays set), then `CalExp`.
  int exprCalExpByDegree(char const* text, double* result);
  /// \overload
  int exprCalExpByDegree(std::string_view text, double* result);
  /// Sets radian mode (it stays set), then `CalExp`.
  int exprCalExpByRadian(char const* text, double* result);
  /// \overload
  int exprCalExpByRadian(std::string_view text, double* result);

  /// A text compiled once by `Compile`, evaluated by `CalExp(handle, result)` without the text
  /// being read or found again. It names a text of the evaluator that gave it (and of the copies
  /// made after), until `Release`; the default handle names none.
  struct Compiled {
    std::uint32_t index = 0;   ///< 1-based position of the text; 0 names none
    std::uint32_t serial = 0;  ///< tells a released position reused for another text
  };
  /// Keeps a copy of `text` (up to its first zero byte) and compiles it, for the host that
  /// evaluates the same text again and again. Nothing is evaluated, stored or reported; a text
  /// that cannot be read still gives a handle, whose evaluation fails as `CalExp` of the text.
  /// The program cache and its limit do not apply to compiled texts.
  Compiled Compile(std::string_view text);
  /// \overload
  Compiled Compile(char const* text);
  /// `CalExp(text, &result)` of the compiled text, bit for bit: value, code, partial value,
  /// offset, callback and assignments, in the current angle mode. The program is compiled again
  /// first when a change of the tables or of the reading made it stale (the rules of the program
  /// cache); otherwise nothing is allocated. The default handle, a released one and a position
  /// this evaluator never gave count as the empty text (code 1).
  int CalExp(Compiled handle, double& result);
  /// Forgets a compiled text; its handle then counts as the empty text. Nothing for a handle
  /// that names none.
  void Release(Compiled handle);

  /// Strict reading on or off (off by default, the documented reading). Strict: text left over
  /// after a complete expression, an operand missing at the end, a number that is not of the C
  /// form (digits, point, exponent with optional sign, or hexadecimal: `1e-3` is 0.001) and a
  /// number or name longer than 79 characters give code 2 (3 right after a closing parenthesis);
  /// every call resets the stored error first, so `GetError()` is the code of the last call.
  /// Its arithmetic is a calculator's: a power is the standard power function, code 10 only for
  /// a zero base with a negative exponent or a negative base with an exponent that is not
  /// exactly an integer (no tolerance, no snapping of a small base: `1e-10^2` is 1e-20);
  /// asin and acos take the closed interval [-1, 1]; tan is refused at every odd multiple of
  /// 90 degrees (within 1e-5 of an odd multiple of pi/2 in radians); in degree mode the angle
  /// is reduced exactly and sin, cos and tan are exact at multiples of 90 degrees, and where the
  /// value is a double also at 30 and 45 (`sin(30)` 0.5, `tan(45)` 1, `asin(1)` 90); a number,
  /// a variable, a step or a result that is not finite gives code 11 (`kNotFinite`); `-2^2` and
  /// `2^3^2`, which calculators read either way, give code 2 at the "^", with a message that
  /// shows both readings.
  void SetStrict(bool strict);
  /// True when the strict reading is on.
  bool IsStrict() const;

  /// Creates a variable record from copies of the values and puts it at the end of the table
  /// (`append` true) or at its front (false), where it hides older variables of its name.
  /// A null `name` or `exp` counts as empty text.
  void AddValueTable(char type, char const* name, char const* exp, double value, bool append);
  /// \overload
  void AddValueTable(char type, std::string_view name, std::string_view exp, double value,
                     bool append);
  /// `record` = the variable at 1-based position `index`; unchanged when there is none.
  void GetValIndex(int index, _table const*& record) const;
  /// Copies type, name, exp and value of `*source` into the variable at 1-based position
  /// `index`; nothing when there is none or `source` is null. Every copy sharing the record sees
  /// it.
  void SetValIndex(int index, _table const* source);
  /// Number of variable records.
  int GetVarCount() const;
  /// 1-based position of the first variable named exactly `name`, or -1 when there is none.
  int FindVar(std::string_view name) const;
  /// `value` = the value of the first variable named exactly `name`; false (value untouched)
  /// when there is none.
  bool GetVarValue(std::string_view name, double& value) const;
  /// Sets the value of the first variable named exactly `name`; false (nothing changes) when
  /// there is none.
  bool SetVarValue(std::string_view name, double value);

  /// Appends a function of one parameter. Refused (nothing added) for a null function, an empty
  /// or null name, or a name longer than 7 characters (or holding a zero byte).
  void AddFunc(double (*func)(double), char const* name);
  /// \overload
  void AddFunc(double (*func)(double), std::string_view name);
  /// `record` = the function at 1-based position `index`; unchanged when there is none. The
  /// record may be changed through it (for instance its `paramNum`); the change is seen by the
  /// next evaluation.
  void GetFuncIndex(int index, Function*& record);
  /// Appends the 19 built-in functions: acos, asin, atan, ceil, cos, cosh, exp, fabs, floor, log,
  /// log10, sin, sinh, sqrt, tan, tanh, sign (the ramp max(x, 0)), pi (no parameter), abs.
  void IniFuncTable();
  /// Appends the built-in functions once more (the first entry of a name still wins), sets degree
  /// mode and error 0, and empties the variable table. The callback and the reading stay.
  void Init();

  /// Recomputes every dependent variable (non-empty `exp`) in table order, writing each result
  /// straight into its value: an expression naming its own variable reads 0 for it, and a
  /// variable placed before one it reads uses that one's old value. At the first failure the
  /// error becomes 4 (the callback saw the evaluation's own code; the offset is the one in that
  /// variable's expression) and false is returned.
  bool UpdateSlaveVar();
  /// Recomputes every dependent variable after the dependent variables its expression reads
  /// (dependency order, whatever their places in the table), each from the new values of
  /// those. A cycle (`a` defined by `b`, `b` by `a`; a variable defined by itself) is refused
  /// before anything is computed: false, error 4, the callback sees 4, `GetErrorName` gives
  /// the names on it ("a -> b -> a"). A failing expression gives false and error 4 as
  /// `UpdateSlaveVar` does. On every failure each variable keeps the value it had.
  bool UpdateSlaveVarInOrder();
  /// Decides a condition: one comparison, or two joined by one "&" (and) or "|" (or), the right
  /// one evaluated only when the left does not decide. A comparison is an expression (true when
  /// positive) or two expressions around "<", "<=", ">", ">=" or "=" ("==" reads as "=", "<>" as
  /// "<"); "<" and ">" are strict, the others accept a difference below 1e-5. A side that fails
  /// counts with the partial value `CalExp` leaves. The empty condition is true. A condition
  /// longer than 127 characters, or a side of the connective longer than 63, is refused: false,
  /// error 2, callback 2. The text is not modified. `GetErrorOffset()` is -1 after the call when
  /// every evaluation in it succeeded, so a host tells "false" from "could not evaluate".
  /// Strict reading: a second connective, a second comparison operator, an operator other than
  /// the five (and "=="), an empty side or a failing evaluation gives false with the error set.
  bool IsBoolTrue(char const* cond);
  /// \overload
  bool IsBoolTrue(std::string_view cond);
  /// True when `c` is one of the characters of `s` (the terminating zero excluded).
  bool IsInStr(char c, char const* s) const;

  /// Installs the error callback, or removes it with null; replaces a callback with context.
  void SetErrorFunc(void (*func)(int));
  /// Installs an error callback that also receives `context`, or removes it with null; replaces
  /// the plain callback.
  void SetErrorFunc(void (*func)(int code, void* context), void* context);
  /// Code of the most recent failure (0 after construction and `Init`; a success keeps it, except
  /// in the strict reading).
  int GetError() const;
  /// Byte offset, in the text of the last call, of the token where it failed; -1 when that call
  /// succeeded. For a condition the offset is in the condition text; for `UpdateSlaveVar` in the
  /// expression of the variable that failed; 0 for an empty text.
  int GetErrorOffset() const;
  /// What the last call's failure was about, beside its code: a sentence such as "unknown
  /// variable 'x'", "unknown function 'f'", "nesting deeper than 256 levels" or "a comparison
  /// inside an arithmetic expression"; empty when that call succeeded (`GetErrorOffset` -1).
  std::string GetErrorMessage() const;
  /// The name the last call's failure involves: the unknown variable or function, the function
  /// called with the wrong number of arguments, or the dependent variables on a cycle (joined
  /// by " -> ", the first repeated at the end); empty when there is none or the call succeeded.
  std::string GetErrorName() const;
  /// The text of a result code 0 to 11, and a text saying the code is unknown for any other
  /// value; never null.
  static char const* GetErrorText(int code);
  /// Code of a result that is not finite (an overflow, an infinity or a NaN) in the strict
  /// reading.
  static constexpr int kNotFinite = 11;

  /// Largest number of compiled programs kept (0: every evaluation reads its text in one pass).
  /// Lowering it empties the cache.
  void SetCacheLimit(std::size_t programs);
  /// Largest number of compiled programs kept.
  std::size_t GetCacheLimit() const;

private:
  /// The parts of the evaluator: its tables and name index, the reader, the grammar, the
  /// compiler, the interpreter, the program cache and the compiled handles (src/expr).
  struct Impl;
  std::unique_ptr<Impl> m_Impl;
};

#endif
