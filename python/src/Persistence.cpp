// CStreamFiler over bytes in memory: the records of every class, written and read in sequence.

#include <cstdint>
#include <string>

#include "Bindings.h"

namespace norvpy {

namespace {

// The noreturn attribute tells the compiler that code after a failed read is not reached. The
// translator registered in Module.cpp turns the exception into a PersistenceError.
[[noreturn]] void ReadFailed(char const* what) {
  throw PersistenceFailure{std::string("CStreamFiler.") + what + ": the stream ended or failed"};
}

}  // namespace

void DefPersistence(Classes& c) {
  auto& cls = c.filer;
  // The raw pointer passes to pybind11, which then owns the filer, so PyFiler need not be copied
  // or moved. The bytes are copied with their length, zero bytes included.
  cls.def(py::init([](py::bytes const& data) { return new PyFiler(std::string(data)); }),
          py::arg("data") = py::bytes(),
          "A filer that reads data from its start and appends what is written after it.");
  // The result is bytes and not str because records are binary and need not be valid text.
  cls.def(
      "getvalue", [](PyFiler const& f) { return py::bytes(f.Bytes()); },
      "Every byte of the stream: the initial data and what was written since.");
  cls.def("Good", [](PyFiler& f) { return f.Filer().Good(); });
  cls.def("ClearError", [](PyFiler& f) { f.Filer().ClearError(); });
  cls.def("GetMaxTextLength", [](PyFiler& f) { return f.Filer().GetMaxTextLength(); });
  cls.def(
      "SetMaxTextLength", [](PyFiler& f, std::uint32_t n) { f.Filer().SetMaxTextLength(n); },
      py::arg("count"));
  // The write methods return the filer's own result to Python. The read methods below need the
  // return value for the data, so they raise on failure.
  cls.def(
      "WriteDouble", [](PyFiler& f, double v) { return f.Filer().WriteDouble(v); },
      py::arg("value"));
  cls.def(
      "WriteLength", [](PyFiler& f, std::uint32_t n) { return f.Filer().WriteLength(n); },
      py::arg("count"));
  cls.def(
      "WriteInt", [](PyFiler& f, std::int32_t v) { return f.Filer().WriteInt(v); },
      py::arg("value"));
  cls.def(
      "WriteStr",
      [](PyFiler& f, py::bytes const& text) {
        std::string const s(text);
        // The filer takes a 32-bit length. Without this test a text of 4294967296 bytes would be
        // cast to length 0 and nothing of it written.
        if (s.size() > UINT32_MAX) throw py::value_error("CStreamFiler.WriteStr: text too long");
        return f.Filer().WriteStr(s.data(), static_cast<std::uint32_t>(s.size()));
      },
      py::arg("text"), "Writes the bytes of text without length or terminator.");
  cls.def("ReadDouble", [](PyFiler& f) {
    double v = 0.0;
    if (!f.Filer().ReadDouble(&v)) ReadFailed("ReadDouble");
    return v;
  });
  cls.def("ReadLength", [](PyFiler& f) {
    std::uint32_t n = 0;
    if (!f.Filer().ReadLength(&n)) ReadFailed("ReadLength");
    return n;
  });
  cls.def("ReadInt", [](PyFiler& f) {
    std::int32_t v = 0;
    if (!f.Filer().ReadInt(&v)) ReadFailed("ReadInt");
    return v;
  });
  cls.def(
      "ReadStr",
      [](PyFiler& f, std::uint32_t count) {
        char* text = nullptr;
        // A null pointer counts as a failure even when the call reports success, because the next
        // line reads count bytes from it.
        if (!f.Filer().ReadStr(&text, count) || !text) ReadFailed("ReadStr");
        // The explicit count copies the bytes exactly, so embedded zeros survive and no terminator
        // is looked for.
        return py::bytes(text, count);
      },
      py::arg("count"), "The next count bytes; raises when fewer are left or count is too long.");
}

}  // namespace norvpy
