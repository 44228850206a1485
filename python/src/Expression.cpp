// CExp: the evaluator with its variables as a mapping, host functions from Python callables and
// result codes as exceptions.

#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Bindings.h"

namespace norvpy {

namespace {

/// The library's text for a result code.
std::string ErrorText(int code) { return CExp::GetErrorText(code); }

// ---------------------------------------------------------------------------------------------
// The Python evaluator.

/// An evaluation failed with a result code; becomes the `norvmath.ExpressionError` of the code.
struct ExpressionFailure {
  // Nonzero when it comes from Calculate; Recompute passes a fixed 4, because its updates report
  // nothing but a bool.
  int code;
  // The text that was evaluated; empty for a recomputation, which has no text of its own.
  std::string expression;
  // Offset of the failing token; the exception translator turns a negative value into None.
  int offset;
  // What the evaluator left in its output argument, which Calculate starts at 0.0.
  double value;
  std::string detail;  ///< what is wrong (`GetErrorMessage`)
  std::string name;    ///< the name involved (`GetErrorName`)
};

// Reads message, name and offset from the evaluator's record of its last failure, so it must run
// before anything else is evaluated through `exp`. The strings are held in the returned object and
// stay valid after the evaluator moves on.
ExpressionFailure Failure(CExp const& exp, int code, std::string expression, double value) {
  return ExpressionFailure{code,  std::move(expression), exp.GetErrorOffset(),
                           value, exp.GetErrorMessage(), exp.GetErrorName()};
}

/// Functions of one double that the evaluator can hold for Python callables (per evaluator).
constexpr std::size_t kMaxHostFunctions = 64;

/// State shared by the copies of one evaluator, which share its records and so serve one
/// evaluation at a time.
struct SharedState {
  // Set and cleared by Evaluation alone; RefuseWhileBusy tests it before a change or a new
  // evaluation.
  bool busy = false;
};

class PyExp;
thread_local PyExp* g_current = nullptr;  ///< The evaluator running on this thread.

class PyExp {
public:
  PyExp() : m_Shared(std::make_shared<SharedState>()), m_ErrorFunc(py::none()) {}
  // Written out because m_Pending is a unique_ptr and has no copy. It stays null here: a kept
  // exception belongs to the object whose evaluation is running. Sharing m_Shared makes the busy
  // mark of one copy hold for the other as well.
  PyExp(PyExp const& other)
      : exp(other.exp),
        m_Shared(other.m_Shared),
        m_Funcs(other.m_Funcs),
        m_ErrorFunc(other.m_ErrorFunc) {}
  /// An independent copy: records and busy state of its own.
  PyExp Clone() const {
    // The plain copy still shares records and busy mark, so both are replaced. A mark left shared
    // would lock the clone during evaluations of the original, although the records are separate.
    // The function list is carried over so that slot numbers keep their meaning.
    PyExp copy(*this);
    copy.exp = exp.Clone();
    copy.m_Shared = std::make_shared<SharedState>();
    return copy;
  }
  PyExp& operator=(PyExp const&) = delete;

  /// Calls the Python function of slot `k`. An exception it raises is kept and raised when the
  /// evaluation returns; the evaluator meanwhile reads NaN.
  double CallHost(std::size_t k, double x) {
    // After the first exception no more Python code runs in this evaluation, so the error kept is
    // the first one. The bound on k covers a slot for which this object holds no callable.
    if (m_Pending || k >= m_Funcs.size()) return std::numeric_limits<double>::quiet_NaN();
    try {
      // Both the call and the conversion of its result can throw. Catching here keeps the
      // exception from unwinding through the evaluator's own code, which called this function by
      // pointer.
      return m_Funcs[k](x).cast<double>();
    } catch (py::error_already_set& e) {
      m_Pending = std::make_unique<py::error_already_set>(std::move(e));
    } catch (py::cast_error const&) {
      // The conversion failure is a C++ exception with no Python error set. Setting one first lets
      // the default constructor of error_already_set pick it up, so both kinds of failure are kept
      // in the same form.
      PyErr_SetString(PyExc_TypeError, "a CExp host function must return a number");
      m_Pending = std::make_unique<py::error_already_set>();
    }
    return std::numeric_limits<double>::quiet_NaN();
  }

  void CallErrorFunc(int code) {
    // With an exception already kept, the callback is skipped: a failure that follows from the
    // substituted NaN is not reported to Python.
    if (m_Pending || m_ErrorFunc.is_none()) return;
    try {
      m_ErrorFunc(code);
    } catch (py::error_already_set& e) {
      m_Pending = std::make_unique<py::error_already_set>(std::move(e));
    }
  }

  void AddFunc(py::object const& func, std::string const& name);
  void SetErrorFunc(py::object const& func);
  /// Raises while an evaluation of this evaluator or of a copy sharing its records runs: a host
  /// function must not change or evaluate through the evaluator that calls it.
  void RefuseWhileBusy() const {
    if (m_Shared->busy) {
      throw py::value_error(
          "CExp: this evaluator is evaluating; a host function must not use it (a copy "
          "shares its records)");
    }
  }
  bool Busy() const { return m_Shared->busy; }

  CExp exp;

private:
  friend class Evaluation;

  // One object for all copies made by the copy constructor; Clone gives the new evaluator its own.
  std::shared_ptr<SharedState> m_Shared;
  // The position of a callable here is its slot number, the K of the HostFunction that calls it.
  // Removing or reordering entries would redirect names already registered.
  std::vector<py::object> m_Funcs;
  py::object m_ErrorFunc;
  // The first exception raised by a host function or the error callback during the running
  // evaluation; null otherwise, as Evaluation clears it at the end.
  std::unique_ptr<py::error_already_set> m_Pending;
};

// The evaluator takes plain function pointers, which carry no context. The slot number is
// therefore built into the type as K, and the object is found through g_current; with no
// evaluation running on this thread the result is NaN.
template <std::size_t K>
double HostFunction(double x) {
  return g_current ? g_current->CallHost(K, x) : std::numeric_limits<double>::quiet_NaN();
}

template <std::size_t... K>
constexpr std::array<double (*)(double), sizeof...(K)> HostFunctions(std::index_sequence<K...>) {
  // Expands to one function address per index, so entry k of the array calls slot k.
  return {{&HostFunction<K>...}};
}

constexpr auto kHostFunctions = HostFunctions(std::make_index_sequence<kMaxHostFunctions>());

// One function serves every evaluator, as the callback to run is found through g_current; outside
// an evaluation it does nothing.
void ErrorFunction(int code) {
  if (g_current) g_current->CallErrorFunc(code);
}

void PyExp::AddFunc(py::object const& func, std::string const& name) {
  RefuseWhileBusy();
  if (!PyCallable_Check(func.ptr())) throw py::type_error("CExp.AddFunc: func must be callable");
  if (name.empty() || name.size() > 7 || name.find('\0') != std::string::npos) {
    throw py::value_error("CExp.AddFunc: a function name has 1 to 7 characters");
  }
  // Must not exceed the size of kHostFunctions, which is indexed by the length of this list just
  // below. The list only grows, and the bindings of Init and IniFuncTable leave it alone, so the
  // limit counts additions rather than names in the table.
  if (m_Funcs.size() >= kMaxHostFunctions) {
    throw py::value_error("CExp.AddFunc: at most 64 Python functions per evaluator");
  }
  // The slot is the list's length before the callable is appended. For the third function the
  // length is 2, so the name is bound to HostFunction<2>, which calls m_Funcs[2]. The two
  // statements must stay together and in step.
  exp.AddFunc(kHostFunctions[m_Funcs.size()], name.c_str());
  m_Funcs.push_back(func);
}

void PyExp::SetErrorFunc(py::object const& func) {
  RefuseWhileBusy();
  if (!func.is_none() && !PyCallable_Check(func.ptr())) {
    throw py::type_error("CExp.SetErrorFunc: func must be callable or None");
  }
  m_ErrorFunc = func;
  // None passes a null pointer to the evaluator, so that the C++ callback is removed along with
  // the Python one.
  exp.SetErrorFunc(func.is_none() ? nullptr : &ErrorFunction);
}

/// One evaluation of a `PyExp`: marks it (and its copies) busy, makes it the evaluator whose
/// Python functions the host functions call, and raises afterwards what those functions raised.
class Evaluation {
public:
  // The previous evaluator is remembered because a host function of one evaluator may evaluate
  // through an unrelated one: g_current then goes from A to B and back to A.
  explicit Evaluation(PyExp& e) : m_Exp(e), m_Previous(g_current) {
    // Comes before any change of state. If it throws, the destructor does not run, and the mark
    // and g_current still belong to the evaluation in progress.
    e.RefuseWhileBusy();
    e.m_Shared->busy = true;
    g_current = &e;
  }
  // Runs on exceptions too, so the evaluator does not stay busy after a failure. An exception that
  // was not raised by RaisePending is dropped here.
  ~Evaluation() {
    m_Exp.m_Shared->busy = false;
    g_current = m_Previous;
    m_Exp.m_Pending.reset();
  }
  Evaluation(Evaluation const&) = delete;
  Evaluation& operator=(Evaluation const&) = delete;

  bool HasPending() const { return m_Exp.m_Pending != nullptr; }
  void RaisePending() {
    if (m_Exp.m_Pending) {
      // Moved into a local before the reset, so that the throw does not depend on the member and
      // the destructor finds nothing left.
      py::error_already_set e = std::move(*m_Exp.m_Pending);
      m_Exp.m_Pending.reset();
      throw e;
    }
  }

private:
  PyExp& m_Exp;
  PyExp* m_Previous;
};

/// Text for the evaluator: it reads up to a zero byte, so text holding one is refused.
std::string Text(std::string const& text, char const* what) {
  // A Python string may hold a zero, but the evaluator gets a C string. Without this test, 1+2
  // followed by a zero and +3 would be read as 1+2.
  if (text.find('\0') != std::string::npos) {
    throw py::value_error(std::string(what) + ": the text holds a zero character");
  }
  return text;
}

/// 1-based position of the first variable named `name`, 0 when there is none.
int FindVariable(CExp const& exp, std::string const& name) {
  // Maps a negative answer to 0, which is free as a marker because positions start at 1; callers
  // can then test the result as a truth value.
  int const index = exp.FindVar(name);
  return index < 0 ? 0 : index;
}

using Evaluate = int (CExp::*)(char const*, double*);

/// The variable that `text` assigns to («name = ...»), as the evaluator reads a name: a run from
/// a letter or a byte of 128 or more up to a delimiter, space or tab; empty when none.
std::string AssignmentTarget(std::string const& text) {
  // For " x1 = 2*y" the name starts at 1, the delimiter is the space at 3 and the next character
  // that is not blank is the = at 4, giving "x1". For "x+1" that character is the +, and for "x"
  // there is no delimiter, so both give an empty name.
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return {};
  // Without the cast a byte of 128 or more could be negative where char is signed: isalpha would
  // be undefined for it and the comparison with 128 would fail.
  auto const c = static_cast<unsigned char>(text[i]);
  if (!(std::isalpha(c) || c >= 128)) return {};
  std::size_t const end = text.find_first_of("+-*/%^=(), \t", i);
  if (end == std::string::npos) return {};
  std::size_t const eq = text.find_first_not_of(" \t", end);
  if (eq == std::string::npos || text[eq] != '=') return {};
  return text.substr(i, end - i);
}

/// The value of the variable an assignment will write, so that it can be put back when a host
/// function raised (the evaluator then went on with NaN and would store it).
class AssignmentGuard {
public:
  AssignmentGuard(CExp& exp, std::string const& text) : m_Exp(exp), m_Index(0), m_Saved{} {
    std::string const name = AssignmentTarget(text);
    // The condition also assigns m_Index. It stays 0 when the text is no assignment or the
    // variable does not exist yet, and Restore then does nothing.
    if (name.empty() || !(m_Index = FindVariable(exp, name))) return;
    CExp::_table const* record = nullptr;
    exp.GetValIndex(m_Index, record);
    // The whole record is copied, as the pointer leads into the table that the evaluation is about
    // to change.
    m_Saved = *record;
  }
  void Restore() {
    // Writes by position, which relies on the table keeping its order since the constructor ran;
    // the bindings that add or replace variables refuse to run while the evaluator is busy.
    if (m_Index) m_Exp.SetValIndex(m_Index, &m_Saved);
  }

private:
  CExp& m_Exp;
  int m_Index;
  CExp::_table m_Saved;
};

template <Evaluate Op>
double Calculate(PyExp& e, std::string const& text) {
  std::string const t = Text(text, "CExp");
  double value = 0.0;
  int code = 0;
  {
    // The order matters: the guard saves the old value before the evaluation can write it, Restore
    // puts it back while the exception is still pending, and RaisePending then leaves the block. A
    // Python exception thus takes precedence over the result code.
    Evaluation run(e);
    AssignmentGuard assignment(e.exp, t);
    code = (e.exp.*Op)(t.c_str(), &value);
    if (run.HasPending()) assignment.Restore();
    run.RaisePending();
  }
  // Outside the block, so the evaluator is no longer busy when the failure is reported.
  if (code != 0) throw Failure(e.exp, code, t, value);
  return value;
}

std::string VariableName(std::string const& name) {
  if (name.find('\0') != std::string::npos) {
    throw py::value_error("CExp: a variable name holds a zero character");
  }
  return name;
}

/// The value of the first variable named `name` (a const lookup, also while an evaluation runs).
bool GetValue(PyExp& e, std::string const& name, double& value) {
  return e.exp.GetVarValue(name, value);
}

/// Sets the first variable named `name`, or appends an independent one.
void SetValue(PyExp& e, std::string const& name, double value) {
  e.RefuseWhileBusy();
  // A false result from SetVarValue is taken to mean that the name is absent, and a record with an
  // empty expression is appended.
  if (!e.exp.SetVarValue(name, value)) e.exp.AddValueTable('v', name.c_str(), "", value, true);
}

/// The names of the variables in table order, each once (the first of a name is the one found).
std::vector<std::string> Names(CExp const& exp) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  int const count = exp.GetVarCount();
  for (int i = 1; i <= count; ++i) {
    CExp::_table const* record = nullptr;
    exp.GetValIndex(i, record);
    // A table holding x, y, x gives the names x and y: insert reports false for the second x.
    if (record && seen.insert(record->name).second) names.push_back(record->name);
  }
  return names;
}

double Lookup(PyExp& e, std::string const& name) {
  double value = 0.0;
  if (!GetValue(e, VariableName(name), value)) throw py::key_error(name);
  return value;
}

void DefRecords(py::class_<PyExp>& cls) {
  py::class_<CExp::_table>(cls, "Variable", "A record of the variable table (a copy).")
      .def(py::init([](char type, std::string const& name, std::string const& exp, double value) {
             return CExp::_table{type, name, exp, value};
           }),
           py::arg("type"), py::arg("name"), py::arg("exp"), py::arg("value"))
      .def_readwrite("type", &CExp::_table::type)
      .def_readwrite("name", &CExp::_table::name)
      .def_readwrite("exp", &CExp::_table::exp)
      .def_readwrite("value", &CExp::_table::value)
      .def("__repr__", [](CExp::_table const& t) {
        // Strings go through Python's repr for quoting and escapes, and the value through Num, so
        // it reads back to the same double.
        return "CExp.Variable(" + py::repr(py::cast(t.type)).cast<std::string>() + ", " +
               py::repr(py::cast(t.name)).cast<std::string>() + ", " +
               py::repr(py::cast(t.exp)).cast<std::string>() + ", " + Num(t.value) + ")";
      });
  cls.attr("_table") = cls.attr("Variable");
  // No constructor is bound; Python gets these records from GetFuncIndex.
  py::class_<CExp::Function>(cls, "Function", "A record of the function table, changed in place.")
      .def_readwrite("name", &CExp::Function::name)
      .def_readwrite("paramNum", &CExp::Function::paramNum)
      .def("__repr__", [](CExp::Function const& f) {
        return "<CExp.Function " + py::repr(py::cast(f.name)).cast<std::string>() +
               " paramNum=" + std::to_string(f.paramNum) + ">";
      });
}

/// A recomputation of the dependent variables; every variable as it was when a host function
/// raised meanwhile.
void Recompute(PyExp& e, bool (CExp::*update)()) {
  bool done = false;
  {
    Evaluation run(e);
    std::vector<CExp::_table> kept;
    // Every record is copied before the update, since a host function may raise after some
    // variables have been rewritten.
    int const count = e.exp.GetVarCount();
    for (int i = 1; i <= count; ++i) {
      CExp::_table const* record = nullptr;
      e.exp.GetValIndex(i, record);
      kept.push_back(*record);
    }
    done = (e.exp.*update)();
    if (run.HasPending()) {
      // Positions start at 1 and the vector at 0, so variable 3 is restored from kept[2]. The
      // second bound keeps the writes inside the table as it is now.
      for (int i = 1; i <= count && i <= e.exp.GetVarCount(); ++i) {
        e.exp.SetValIndex(i, &kept[static_cast<std::size_t>(i) - 1]);
      }
    }
    run.RaisePending();
  }
  // Reached when the update itself failed without a Python exception. Nothing is restored here in
  // that case; the values are as the update left them.
  if (!done) throw Failure(e.exp, 4, std::string(), 0.0);
}

void DefEvaluation(py::class_<PyExp>& cls) {
  cls.def("CalExp", &Calculate<&CExp::CalExp>, py::arg("text"),
          "The value of text in the current angle mode; raises the ExpressionError of a failure.");
  cls.def("exprCalExpByDegree", &Calculate<&CExp::exprCalExpByDegree>, py::arg("text"),
          "Sets degree mode (it stays set), then CalExp.");
  cls.def("exprCalExpByRadian", &Calculate<&CExp::exprCalExpByRadian>, py::arg("text"),
          "Sets radian mode (it stays set), then CalExp.");
  cls.def(
      "UpdateSlaveVar", [](PyExp& e) { Recompute(e, &CExp::UpdateSlaveVar); },
      "Recomputes the dependent variables in table order; raises DependentVariableError at the "
      "first failure.");
  cls.def(
      "UpdateSlaveVarInOrder", [](PyExp& e) { Recompute(e, &CExp::UpdateSlaveVarInOrder); },
      "Recomputes the dependent variables after those each reads; raises DependentVariableError "
      "for a cycle (its names in .name) or a failure, every value then as it was.");
  cls.def(
      "IsBoolTrue",
      [](PyExp& e, std::string const& cond) {
        std::string const c = Text(cond, "CExp.IsBoolTrue");
        Evaluation run(e);
        bool const answer = e.exp.IsBoolTrue(c.c_str());
        // Raised before the answer is returned, because an answer computed after a host function
        // failed rests on NaN.
        run.RaisePending();
        return answer;
      },
      py::arg("cond"),
      "The answer of a condition; a refused condition answers False and sets GetError() to 2.");
  cls.def(
      "IsInStr",
      [](PyExp const& e, char c, std::string const& s) {
        return e.exp.IsInStr(c, Text(s, "CExp.IsInStr").c_str());
      },
      py::arg("c"), py::arg("s"));
  cls.def("GetError", [](PyExp const& e) { return e.exp.GetError(); });
  cls.def_static("GetErrorText", &ErrorText, py::arg("code"));
  cls.def(
      "GetErrorMessage", [](PyExp const& e) { return e.exp.GetErrorMessage(); },
      "What the last failure is about (\"unknown variable 'x'\"); empty after a success.");
  cls.def(
      "GetErrorName", [](PyExp const& e) { return e.exp.GetErrorName(); },
      "The name the last failure involves; empty when none or after a success.");
  cls.def(
      "GetErrorOffset", [](PyExp const& e) { return e.exp.GetErrorOffset(); },
      "Offset of the failing token of the last evaluation; -1 after a success.");
  cls.def(
      "SetStrict",
      [](PyExp& e, bool strict) {
        e.RefuseWhileBusy();
        e.exp.SetStrict(strict);
      },
      py::arg("strict"), "The strict reading refuses text the lenient one accepts.");
  cls.def("IsStrict", [](PyExp const& e) { return e.exp.IsStrict(); });
  cls.def(
      "SetCacheLimit",
      [](PyExp& e, std::size_t programs) {
        e.RefuseWhileBusy();
        e.exp.SetCacheLimit(programs);
      },
      py::arg("programs"), "Bound of the cache of compiled texts; 0 reads every text in one pass.");
  cls.def("GetCacheLimit", [](PyExp const& e) { return e.exp.GetCacheLimit(); });
}

void DefTables(py::class_<PyExp>& cls) {
  cls.def(
      "AddValueTable",
      [](PyExp& e, char type, std::string const& name, std::string const& text, double value,
         bool append) {
        e.RefuseWhileBusy();
        // The temporary strings live until the end of this full expression, so the pointers hold
        // for the whole call.
        e.exp.AddValueTable(type, VariableName(name).c_str(), Text(text, "CExp").c_str(), value,
                            append);
      },
      py::arg("type"), py::arg("name"), py::arg("exp"), py::arg("value"), py::arg("append") = true,
      "A variable record at the end (append) or the front of the table; exp is the defining "
      "expression of a dependent variable, empty for an independent one.");
  cls.def(
      "GetValIndex",
      [](PyExp const& e, int index) {
        // The pointer starts null and the test below relies on it: a position the evaluator does
        // not accept leaves no record to copy.
        CExp::_table const* record = nullptr;
        e.exp.GetValIndex(index, record);
        if (!record) throw py::index_error("CExp.GetValIndex: no variable at that position");
        // The lambda returns by value, so editing the result in Python does not touch the table;
        // SetValIndex writes it back.
        return *record;
      },
      py::arg("index"), "A copy of the variable at 1-based position index.");
  cls.def(
      "SetValIndex",
      [](PyExp& e, int index, CExp::_table const& source) {
        e.RefuseWhileBusy();
        // With three variables, 1 to 3 pass, while 0 and 4 raise IndexError.
        if (index < 1 || index > e.exp.GetVarCount()) {
          throw py::index_error("CExp.SetValIndex: no variable at that position");
        }
        e.exp.SetValIndex(index, &source);
      },
      py::arg("index"), py::arg("source"));
  cls.def("GetVarCount", [](PyExp const& e) { return e.exp.GetVarCount(); });
  cls.def("AddFunc", &PyExp::AddFunc, py::arg("func"), py::arg("name"),
          "Appends a Python function of one float under a name of 1 to 7 characters.");
  // The explicit reference return type is needed, as a deduced one would give a copy and edits
  // would be lost. The reference_internal policy keeps the evaluator alive while Python holds the
  // record.
  cls.def(
      "GetFuncIndex",
      [](PyExp& e, int index) -> CExp::Function& {
        CExp::Function* record = nullptr;
        e.exp.GetFuncIndex(index, record);
        if (!record) throw py::index_error("CExp.GetFuncIndex: no function at that position");
        return *record;
      },
      py::arg("index"), py::return_value_policy::reference_internal,
      "The function record at 1-based position index, changed in place.");
  cls.def("IniFuncTable", [](PyExp& e) {
    e.RefuseWhileBusy();
    e.exp.IniFuncTable();
  });
  cls.def("Init", [](PyExp& e) {
    e.RefuseWhileBusy();
    e.exp.Init();
  });
  cls.def("SetErrorFunc", &PyExp::SetErrorFunc, py::arg("func"),
          "Calls func(code) once per failure; None removes it.");
}

void DefMapping(py::class_<PyExp>& cls) {
  cls.def("__getitem__", &Lookup, py::arg("name"));
  cls.def(
      "__setitem__",
      [](PyExp& e, std::string const& name, double value) {
        SetValue(e, VariableName(name), value);
      },
      py::arg("name"), py::arg("value"),
      "Sets the first variable of the name, or appends an independent one.");
  cls.def(
      "__contains__",
      [](PyExp& e, std::string const& name) {
        double value = 0.0;
        return GetValue(e, VariableName(name), value);
      },
      py::arg("name"));
  cls.def(
      "get",
      [](PyExp& e, std::string const& name, py::object const& fallback) -> py::object {
        // A missing name gives the fallback unchanged, but a name holding a zero character still
        // raises ValueError.
        double value = 0.0;
        if (GetValue(e, VariableName(name), value)) return py::float_(value);
        return fallback;
      },
      py::arg("name"), py::arg("default") = py::none());
  // Counts distinct names, unlike GetVarCount, which counts records: x, y, x has length 2 but
  // three records.
  cls.def("__len__", [](PyExp const& e) { return Names(e.exp).size(); });
  // Iterates over a list made at this moment, so a loop body may add variables without disturbing
  // the loop.
  cls.def("__iter__", [](PyExp const& e) { return py::iter(py::cast(Names(e.exp))); });
  cls.def("keys", [](PyExp const& e) { return Names(e.exp); });
  cls.def("values", [](PyExp& e) {
    std::vector<double> values;
    // Follows the order of keys(), and for a repeated name takes the value of the first record, as
    // indexing does.
    for (auto const& name : Names(e.exp)) values.push_back(Lookup(e, name));
    return values;
  });
  cls.def("items", [](PyExp& e) {
    py::list items;
    for (auto const& name : Names(e.exp)) items.append(py::make_tuple(name, Lookup(e, name)));
    return items;
  });
}

}  // namespace

void DefExpression(py::module_& m) {
  py::class_<PyExp> cls(m, "CExp", "Evaluator of arithmetic text over variables and functions.");
  cls.def(py::init([](bool strict) {
            PyExp e;
            e.exp.SetStrict(strict);
            return e;
          }),
          py::arg("strict") = true,
          "Empty variable table, the 19 built-in functions, degree mode; the strict reading (a "
          "calculator's: 1e-5 is 0.00001) unless strict=False (the documented reading: 1e-5 is "
          "1e minus 5, that is -4).");
  cls.def("__copy__", [](PyExp const& e) {
    e.RefuseWhileBusy();
    return PyExp(e);
  });
  cls.def(
      "Clone",
      [](PyExp const& e) {
        e.RefuseWhileBusy();
        return e.Clone();
      },
      "An independent copy with records of its own (a copy by copy.copy shares them).");
  // Registers Variable and Function before DefTables binds methods that take or return them, so
  // the generated signatures can show their Python names.
  DefRecords(cls);
  DefEvaluation(cls);
  DefTables(cls);
  DefMapping(cls);

  // The translator's signature takes the exception by value.
  py::register_exception_translator(
      [](std::exception_ptr p) {  // NOLINT(performance-unnecessary-value-param)
        // Only ExpressionFailure is caught; any other exception leaves the lambda, and pybind11
        // then offers it to the next translator.
        try {
          if (p) std::rethrow_exception(p);
        } catch (ExpressionFailure const& f) {
          py::object const offset = f.offset < 0 ? py::object(py::none()) : py::int_(f.offset);
          // The Python helper builds the exception object from the code and the details; the error
          // is then set with that object's own type, so the helper decides which class is raised.
          py::object const error =
              py::module_::import("norvmath._errors")
                  .attr("_expression_error")(f.code, ErrorText(f.code), offset, f.expression,
                                             f.value, f.detail, f.name);
          PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
        }
      });
}

}  // namespace norvpy
