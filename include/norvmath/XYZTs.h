#ifndef NORVMATH_XYZTS_H
#define NORVMATH_XYZTS_H

#include <norvmath/Config.h>
#include <norvmath/Enums.h>
#include <norvmath/XYZ.h>

class CFiler;

/// A point tagged with a parameter type (any `Math::SYM` value) and four parameter values. The
/// library gives no meaning to the tag or the values: it copies, resets and persists them, and
/// compares only the point.
class NORVMATH_EXPORT XYZTs final {
public:
  /// Tag `SYM_PARA_DEFAULT`, point (0, 0, 0), four zero values.
  XYZTs() : m_ParaType(Math::SYM_PARA_DEFAULT), m_Pt(), m_ParaVal{0.0, 0.0, 0.0, 0.0} {}
  XYZTs(XYZTs const& other) : m_ParaType(other.m_ParaType), m_Pt(other.m_Pt), m_ParaVal{} {
    CopyValues(other);
  }
  /// Not virtual.
  ~XYZTs() = default;

  /// Copies the tag, the point and the four values. `ERR_OK`.
  Norv::ERR operator=(XYZTs const& other) { return CopyFrom(other); }
  /// The same operation as `operator=`. `ERR_OK`.
  Norv::ERR CopyFrom(XYZTs const& other) {
    m_ParaType = other.m_ParaType;
    m_Pt = other.m_Pt;
    CopyValues(other);
    return Norv::ERR_OK;
  }

  /// Stores `type` without any check. `ERR_OK`.
  Norv::ERR SetParaType(Math::SYM type) {
    m_ParaType = type;
    return Norv::ERR_OK;
  }
  /// The stored tag.
  Math::SYM GetParaType() const { return m_ParaType; }

  /// Sets the point. `ERR_OK`.
  Norv::ERR SetPt(XYZ const& p) { return m_Pt = p; }
  /// `p` receives the point. `ERR_OK`.
  Norv::ERR GetPt(XYZ& p) const { return p = m_Pt; }
  /// Sets parameter value `index` (0 to 3). Any other index: `ERR_FAIL` and no change.
  Norv::ERR SetParaVal(int index, double value) {
    if (!IsValueIndex(index)) return Norv::ERR_FAIL;
    m_ParaVal[index] = value;
    return Norv::ERR_OK;
  }
  /// Reads parameter value `index` (0 to 3). Any other index: `ERR_FAIL`, `value` unchanged.
  Norv::ERR GetParaVal(int index, double& value) const {
    if (!IsValueIndex(index)) return Norv::ERR_FAIL;
    value = m_ParaVal[index];
    return Norv::ERR_OK;
  }

  /// As a new object: `SYM_PARA_DEFAULT`, (0, 0, 0), four zeros. `ERR_OK`.
  Norv::ERR Init() { return CopyFrom(XYZTs()); }
  /// Always `ERR_YES`.
  Norv::ERR IsLegal() const { return Norv::ERR_YES; }
  /// `XYZ::IsSame` of the point with `p` (each coordinate within dist, strictly); the tag and
  /// the values take no part.
  Norv::ERR IsSame(XYZ const& p) const { return m_Pt.IsSame(p); }

  /// Record: the point (its own `Save`), the tag as an integer, the four values as doubles in
  /// index order. `ERR_OK`.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads the same record. The tag is read into a temporary that starts with the current tag,
  /// so a read that fills nothing keeps it. `ERR_OK`.
  virtual Norv::ERR Load(CFiler* filer);

private:
  static constexpr int kValueCount = 4;
  static bool IsValueIndex(int index) { return index >= 0 && index < kValueCount; }
  void CopyValues(XYZTs const& other) {
    for (int i = 0; i < kValueCount; ++i) m_ParaVal[i] = other.m_ParaVal[i];
  }

  Math::SYM m_ParaType;
  XYZ m_Pt;
  double m_ParaVal[kValueCount];
};

#endif
