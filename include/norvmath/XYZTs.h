#ifndef NORVMATH_XYZTS_H
#define NORVMATH_XYZTS_H

#include <iosfwd>

#include <norvmath/Config.h>
#include <norvmath/Enums.h>
#include <norvmath/XYZ.h>

class CFiler;

/// A point tagged with a parameter type (any `Math::SYM` value) and four parameter values. The
/// library gives no meaning to the tag or the values: it copies, resets and persists them, and
/// compares only the point.
///
/// Operations return `ERR_OK` unless stated; predicates answer `ERR_YES` or `ERR_OK`; on
/// `ERR_FAIL` the object and the outputs are untouched.
class NORVMATH_EXPORT XYZTs final {
public:
  /// Tag `SYM_PARA_DEFAULT`, point (0, 0, 0), four zero values.
  XYZTs();
  /// Copies the tag, the point and the four values.
  XYZTs(XYZTs const& other);
  ~XYZTs() = default;

  /// Copies the tag, the point and the four values; returns `ERR_OK` (not a reference).
  Norv::ERR operator=(XYZTs const& other);
  /// The same operation as `operator=`.
  Norv::ERR CopyFrom(XYZTs const& other);

  /// Stores `type` without any check.
  Norv::ERR SetParaType(Math::SYM type);
  /// The stored tag.
  Math::SYM GetParaType() const;

  /// Stores the point.
  Norv::ERR SetPt(XYZ const& p);
  /// `p` receives the point.
  Norv::ERR GetPt(XYZ& p) const;
  /// Sets parameter value `index` (0 to 3).
  /// \retval ERR_FAIL for any other index; nothing changes.
  Norv::ERR SetParaVal(int index, double value);
  /// Reads parameter value `index` (0 to 3).
  /// \retval ERR_FAIL for any other index; `value` untouched.
  Norv::ERR GetParaVal(int index, double& value) const;

  /// As a new object: `SYM_PARA_DEFAULT`, (0, 0, 0), four zeros.
  Norv::ERR Init();
  /// Always `ERR_YES`.
  Norv::ERR IsLegal() const;
  /// `XYZ::IsSame` of the point with `p` (each coordinate within dist, strictly); the tag and
  /// the values take no part.
  Norv::ERR IsSame(XYZ const& p) const;

  /// Exact equality of every member: the tag, the point and the four values as doubles (NaN
  /// equals nothing). `IsSame` compares the point alone, within the distance tolerance.
  bool operator==(XYZTs const& other) const;
  /// `!(*this == other)`.
  bool operator!=(XYZTs const& other) const;
  /// Record: the point (its own `Save`), the tag as an integer, the four values as doubles in
  /// index order.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads the same record. The tag is read into a temporary that starts with the current tag,
  /// so a read that fills nothing keeps it.
  virtual Norv::ERR Load(CFiler* filer);

private:
  static constexpr int kValueCount = 4;
  static bool IsValueIndex(int index);
  void CopyValues(XYZTs const& other);

  Math::SYM m_ParaType;
  XYZ m_Pt;
  double m_ParaVal[kValueCount];
};

/// Writes `XYZTs(tag, XYZ(x, y, z), v0, v1, v2, v3)`: the tag as its integer value, then the
/// point and the four values, every double in its shortest form that reads back to the same
/// double.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, XYZTs const& t);

inline XYZTs::XYZTs() : m_ParaType(Math::SYM_PARA_DEFAULT), m_Pt(), m_ParaVal{0.0, 0.0, 0.0, 0.0} {}

inline XYZTs::XYZTs(XYZTs const& other)
    : m_ParaType(other.m_ParaType), m_Pt(other.m_Pt), m_ParaVal{} {
  CopyValues(other);
}

inline Norv::ERR XYZTs::operator=(XYZTs const& other) { return CopyFrom(other); }

inline Norv::ERR XYZTs::CopyFrom(XYZTs const& other) {
  m_ParaType = other.m_ParaType;
  m_Pt = other.m_Pt;
  CopyValues(other);
  return Norv::ERR_OK;
}

inline Norv::ERR XYZTs::SetParaType(Math::SYM type) {
  m_ParaType = type;
  return Norv::ERR_OK;
}

inline Math::SYM XYZTs::GetParaType() const { return m_ParaType; }

inline Norv::ERR XYZTs::SetPt(XYZ const& p) { return m_Pt = p; }

inline Norv::ERR XYZTs::GetPt(XYZ& p) const { return p = m_Pt; }

inline Norv::ERR XYZTs::SetParaVal(int index, double value) {
  if (!IsValueIndex(index)) return Norv::ERR_FAIL;
  m_ParaVal[index] = value;
  return Norv::ERR_OK;
}

inline Norv::ERR XYZTs::GetParaVal(int index, double& value) const {
  if (!IsValueIndex(index)) return Norv::ERR_FAIL;
  value = m_ParaVal[index];
  return Norv::ERR_OK;
}

inline Norv::ERR XYZTs::Init() { return CopyFrom(XYZTs()); }

inline Norv::ERR XYZTs::IsLegal() const { return Norv::ERR_YES; }

inline Norv::ERR XYZTs::IsSame(XYZ const& p) const { return m_Pt.IsSame(p); }

inline bool XYZTs::operator==(XYZTs const& other) const {
  if (m_ParaType != other.m_ParaType || m_Pt != other.m_Pt) return false;
  for (int i = 0; i < kValueCount; ++i) {
    if (!Norv::IsSameDouble(m_ParaVal[i], other.m_ParaVal[i])) return false;
  }
  return true;
}

inline bool XYZTs::operator!=(XYZTs const& other) const { return !(*this == other); }

inline bool XYZTs::IsValueIndex(int index) { return index >= 0 && index < kValueCount; }

inline void XYZTs::CopyValues(XYZTs const& other) {
  for (int i = 0; i < kValueCount; ++i) m_ParaVal[i] = other.m_ParaVal[i];
}

#endif
