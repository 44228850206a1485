// The tolerance set, the global parameters and their process-wide facade.

#include <cstdint>
#include <cstring>
#include <string>

#include "Bindings.h"

namespace norvpy {

namespace {

/// The set that `SetMaxLen(L)` then `SetDist(d)` derive, or false when either is refused.
bool Derived(double maxLen, double dist, CTol& out) {
  // The setters run in this order because each one derives the rest of the set: SetMaxLen(L) also
  // puts the distance at L / 1e10, so a SetDist made before it would be overwritten. With maxLen
  // 10000 the distance is first 1e-6, then becomes dist.
  CTol tol;
  if (tol.SetMaxLen(maxLen) != Norv::ERR_OK || tol.SetDist(dist) != Norv::ERR_OK) return false;
  // The caller's set is written only after both setters have accepted their values, so a false
  // result leaves out as it was.
  out = tol;
  return true;
}

/// The model size of a set, which `CTol` keeps but does not expose: the last of its record.
double MaxLenOf(CTol const& tol) {
  // The value is taken from the saved bytes, so this function depends on the layout that
  // CTol::Save writes: if a field is added, moved or resized there, the offset below has to change
  // with it.
  PyFiler filer{std::string()};
  tol.Save(&filer.Filer());
  std::string const bytes = filer.Bytes();
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) {
    // The eight bytes at offsets 48 to 55 are put together lowest byte first. The shifts give the
    // same number on a host of either byte order. The cast to unsigned char keeps a byte such as
    // 0x80 from being sign-extended over the higher bits.
    bits |= std::uint64_t(static_cast<unsigned char>(bytes[6 * 8 + i])) << (8 * i);
  }
  double value = 0.0;
  // The bit pattern is copied instead of being read through a cast pointer, which the aliasing
  // rules of C++ forbid.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string TolRepr(CTol const& tol) {
  double const maxLen = MaxLenOf(tol);
  CTol derived;
  // The constructor form is printed only when replaying the two setters gives back an equal set,
  // so that the text can stand for the whole set. A set whose other tolerances do not follow from
  // its size and distance is listed value by value in angle brackets.
  if (Derived(maxLen, tol.GetDist(), derived) && derived == tol) {
    return "CTol(max_len=" + Num(maxLen) + ", dist=" + Num(tol.GetDist()) + ")";
  }
  return "<CTol ang=" + Num(tol.GetAngRad()) + " area=" + Num(tol.GetArea()) +
         " dist=" + Num(tol.GetDist()) + " link=" + Num(tol.GetLink()) +
         " math=" + Num(tol.GetMath()) + " para=" + Num(tol.GetPara()) + " max_len=" + Num(maxLen) +
         ">";
}

void DefTol(Classes& c) {
  auto& cls = c.tol;
  // The work is done on a local set, so a refused value raises before a Python object exists. With
  // max_len=1e6 alone the distance becomes 1e-4; when dist is given too, it replaces that value,
  // which is why it is applied second.
  cls.def(py::init([](py::object const& maxLen, py::object const& dist) {
            CTol tol;
            if (!maxLen.is_none()) Check(tol.SetMaxLen(maxLen.cast<double>()), "CTol.SetMaxLen");
            if (!dist.is_none()) Check(tol.SetDist(dist.cast<double>()), "CTol.SetDist");
            return tol;
          }),
          py::kw_only(), py::arg("max_len") = py::none(), py::arg("dist") = py::none(),
          "The default set (model size 10000, distance 1e-6), then SetMaxLen(max_len) and "
          "SetDist(dist) when given.");
  cls.def(
      "CopyFrom", [](CTol& self, CTol const& tol) { Check(self.CopyFrom(tol), "CTol.CopyFrom"); },
      py::arg("tol"));
  cls.def("GetMath", &CTol::GetMath);
  cls.def("GetPara", &CTol::GetPara);
  cls.def("GetDist", &CTol::GetDist);
  cls.def("GetAngRad", &CTol::GetAngRad);
  cls.def("GetAngDeg", &CTol::GetAngDeg);
  cls.def("GetArea", &CTol::GetArea);
  cls.def("GetLink", &CTol::GetLink);
  cls.def("GetMaxLen", &MaxLenOf, "The model size L the set was derived from.");
  cls.def(
      "SetDist", [](CTol& self, double d) { Check(self.SetDist(d), "CTol.SetDist"); },
      py::arg("dist"), "Distance tolerance d, the others derived; raises for d <= 0.");
  cls.def(
      "SetMaxLen", [](CTol& self, double len) { Check(self.SetMaxLen(len), "CTol.SetMaxLen"); },
      py::arg("len"), "Model size L, d = L / 1e10 and the others derived; raises for L <= 0.");
  cls.def(
      "IsLegal", [](CTol const& self) { return Answer(self.IsLegal(), "CTol.IsLegal"); },
      "Whether every tolerance is finite (a loaded set is checked before it is taken).");
  cls.def("__repr__", &TolRepr);
  DefCopy<CTol>(cls);
  DefRecord<CTol>(cls, "CTol");
}

void DefParas(Classes& c) {
  auto& cls = c.paras;
  cls.def(py::init<>());
  cls.def(
      "CopyFrom",
      [](CMathGlobalParas& self, CMathGlobalParas const& p) {
        Check(self.CopyFrom(p), "CMathGlobalParas.CopyFrom");
      },
      py::arg("paras"));
  cls.def("GetPI", &CMathGlobalParas::GetPI);
  cls.def("GetInfinite", &CMathGlobalParas::GetInfinite);
  cls.def("GetMaxLen", &CMathGlobalParas::GetMaxLen);
  cls.def("GetMaxInt", &CMathGlobalParas::GetMaxInt);
  // The lambda's deduced return type is a plain CTol, so Python receives its own copy. Changing
  // that copy does not change these parameters until it is handed back through SetTol.
  cls.def("GetTol", [](CMathGlobalParas const& self) { return self.GetTol(); });
  cls.def(
      "SetInfinite",
      [](CMathGlobalParas& self, double v) {
        Check(self.SetInfinite(v), "CMathGlobalParas.SetInfinite");
      },
      py::arg("value"));
  cls.def(
      "SetTol",
      [](CMathGlobalParas& self, CTol const& tol) {
        Check(self.SetTol(tol), "CMathGlobalParas.SetTol");
      },
      py::arg("tol"));
  // The int parameter makes pybind11 refuse a Python integer outside the C++ range with a
  // TypeError before the setter is reached.
  cls.def(
      "SetMaxInt",
      [](CMathGlobalParas& self, int n) { Check(self.SetMaxInt(n), "CMathGlobalParas.SetMaxInt"); },
      py::arg("value"));
  cls.def(
      "SetMaxLen",
      [](CMathGlobalParas& self, double len) {
        Check(self.SetMaxLen(len), "CMathGlobalParas.SetMaxLen");
      },
      py::arg("len"));
  cls.def("__repr__", [](CMathGlobalParas const& p) {
    return "<CMathGlobalParas pi=" + Num(p.GetPI()) + " infinite=" + Num(p.GetInfinite()) +
           " max_int=" + std::to_string(p.GetMaxInt()) + " max_len=" + Num(p.GetMaxLen()) +
           " tol=" + TolRepr(p.GetTol()) + ">";
  });
  DefCopy<CMathGlobalParas>(cls);
  DefRecord<CMathGlobalParas>(cls, "CMathGlobalParas");
}

/// A whole `CMathGlobalParas` record read from `filer`; a short one raises.
CMathGlobalParas ReadParas(PyFiler& filer) {
  // The record goes into a local object, so a failure in either check below leaves the
  // process-wide parameters untouched.
  CMathGlobalParas loaded;
  Norv::ERR const code = loaded.Load(&filer.Filer());
  // The state of the stream is looked at before the code of the load, so a failure of the filer
  // itself is reported first.
  CheckFiler(filer, "CMT");
  CheckLoaded(code, "CMT");
  return loaded;
}

/// Installs `paras` as the process-wide parameters through `CMT::Load`, the only way to set π
/// and the infinite value, from a stream that holds exactly its record.
void Apply(CMathGlobalParas const& paras) {
  PyFiler whole{std::string()};
  // The same filer is written and then read with no rewind between, so this relies on reading to
  // start at the front of the bytes just saved.
  paras.Save(&whole.Filer());
  CheckLoaded(CMT().Load(&whole.Filer()), "CMT");
}

void DefMT(Classes& c) {
  auto& cls = c.mt;
  cls.def_static("GetPI", &CMT::GetPI);
  cls.def_static("GetInfinite", &CMT::GetInfinite);
  cls.def_static(
      "GetTol", [] { return CMT::GetTol(); }, "A copy of the process-wide set.");
  cls.def_static("GetMaxInt", &CMT::GetMaxInt);
  cls.def_static("GetMaxLen", &CMT::GetMaxLen);
  cls.def_static(
      "SetTol", [](CTol const& tol) { CMT::SetTol(tol); }, py::arg("tol"));
  cls.def_static(
      "SetMaxInt", [](int n) { CMT::SetMaxInt(n); }, py::arg("value"));
  cls.def_static(
      "SetMaxLen", [](double len) { Check(CMT::SetMaxLen(len), "CMT.SetMaxLen"); }, py::arg("len"));
  cls.def_static("GetArcCos", &CMT::GetArcCos, py::arg("c"));
  cls.def_static("GetDeterm", &CMT::GetDeterm, py::arg("a1"), py::arg("a2"), py::arg("a3"),
                 py::arg("a4"), py::arg("a5"), py::arg("a6"), py::arg("a7"), py::arg("a8"),
                 py::arg("a9"));
  cls.def_static("GetAngIn2Pi", &CMT::GetAngIn2Pi, py::arg("ang"));
  cls.def_static(
      "Save",
      [](PyFiler& filer) {
        CMT().Save(&filer.Filer());
        CheckFiler(filer, "CMT");
      },
      py::arg("filer"), "Writes the process-wide parameters (the CMathGlobalParas record).");
  // The argument is fully evaluated before Apply runs, so an exception in ReadParas comes before
  // the change. Bytes after the record stay in the filer, which lets a caller go on reading from
  // it.
  cls.def_static(
      "Load", [](PyFiler& filer) { Apply(ReadParas(filer)); }, py::arg("filer"),
      "Reads the process-wide parameters; a short record raises and changes nothing.");
  cls.def_static("to_bytes", [] {
    PyFiler filer{std::string()};
    CMT().Save(&filer.Filer());
    return py::bytes(filer.Bytes());
  });
  cls.def_static(
      "load_bytes",
      [](py::bytes const& data) {
        PyFiler filer{std::string(data)};
        CMathGlobalParas const loaded = ReadParas(filer);
        // A byte string has to hold one record and nothing more, unlike the filer taken by Load.
        // The test stands before Apply: a complete record followed by one extra byte raises here
        // and installs nothing.
        if (!filer.AtEnd()) throw PersistenceFailure{"CMT: bytes are left after the record"};
        Apply(loaded);
      },
      py::arg("data"));
}

}  // namespace

// The class objects already exist in c and only receive their methods here. A signature may
// therefore name a class whose own methods are defined later.
void DefFoundation(Classes& c) {
  DefTol(c);
  DefParas(c);
  DefMT(c);
}

}  // namespace norvpy
