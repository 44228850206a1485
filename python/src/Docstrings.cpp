// The doc comments of the C++ members, appended to the docstrings of the attributes that bind
// them (Docstrings.h, generated from the public headers by scripts/gen-python-docs), so that
// help() shows the reference text of the headers.

#include <cstdlib>
#include <cstring>
#include <string>

#include "Bindings.h"
#include "Docstrings.h"

namespace norvpy {
namespace {

/// The class named by a dotted path below the module ("CExp.Function"); None when absent.
py::object Owner(py::module_& m, std::string const& path) {
  py::object owner = m;
  std::size_t start = 0;
  for (;;) {
    std::size_t const dot = path.find('.', start);
    std::string const part = path.substr(start, dot == std::string::npos ? dot : dot - start);
    if (!py::hasattr(owner, part.c_str())) return py::none();
    owner = owner.attr(part.c_str());
    if (dot == std::string::npos) return owner;
    start = dot + 1;
  }
}

std::string Joined(char const* doc, char const* more) {
  std::string text = doc != nullptr ? doc : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  if (!text.empty()) text += "\n\n";
  return text + more;
}

/// pybind11 keeps a function's docstring (its signatures and the text given to def) in the
/// method definition, allocated with malloc and released with free when the function goes.
void AppendToFunction(py::handle function, char const* doc) {
  if (!PyCFunction_Check(function.ptr())) return;
  PyMethodDef* def = reinterpret_cast<PyCFunctionObject*>(function.ptr())->m_ml;
  std::string const text = Joined(def->ml_doc, doc);
  auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) throw std::bad_alloc();
  std::memcpy(copy, text.c_str(), text.size() + 1);
  std::free(const_cast<char*>(def->ml_doc));
  def->ml_doc = copy;
}

}  // namespace

void ApplyDocstrings(py::module_& m) {
  py::handle const property = reinterpret_cast<PyObject*>(&PyProperty_Type);
  for (docstrings::Entry const& entry : docstrings::kEntries) {
    py::object const owner = Owner(m, entry.owner);
    if (owner.is_none()) continue;
    if (*entry.name == '\0') {
      py::object const doc = owner.attr("__doc__");
      owner.attr("__doc__") =
          Joined(doc.is_none() ? "" : doc.cast<std::string>().c_str(), entry.doc);
      continue;
    }
    // Only what the class itself defines: an inherited attribute gets its base's text once.
    py::object const own = owner.attr("__dict__");
    if (!own.contains(entry.name)) continue;
    py::object const value = own[entry.name];
    if (PyInstanceMethod_Check(value.ptr())) {
      AppendToFunction(PyInstanceMethod_GET_FUNCTION(value.ptr()), entry.doc);
    } else if (py::isinstance(value, property)) {
      py::object const doc = value.attr("__doc__");
      value.attr("__doc__") =
          Joined(doc.is_none() ? "" : doc.cast<std::string>().c_str(), entry.doc);
    } else if (py::hasattr(value, "__func__")) {
      AppendToFunction(value.attr("__func__"), entry.doc);
    } else {
      AppendToFunction(value, entry.doc);
    }
  }
}

}  // namespace norvpy
