#ifndef NORVMATH_CMATHGLOBALPARAS_H
#define NORVMATH_CMATHGLOBALPARAS_H

#include <iosfwd>

#include <norvmath/CTol.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>

class CFiler;

/// The global parameters: π, the number that stands for infinity, a tolerance set, a maximum
/// integer and a maximum length. The process-wide instance is `CMT`'s; other instances are values.
///
/// Operations return `ERR_OK` unless stated; on `ERR_FAIL` the parameters are left as they were.
/// No setter stores NaN, and no setter stores an infinite tolerance, length or infinite value.
class NORVMATH_EXPORT CMathGlobalParas final {
public:
  /// π = 3.141592653589793 (2 acos 0), infinite 10^20, maximum integer 65530, maximum length
  /// 10000 and the default tolerance set. Constant-initialised, so the process-wide instance
  /// holds these values before any code of the host runs.
  constexpr CMathGlobalParas();
  /// Copies every member.
  constexpr CMathGlobalParas(CMathGlobalParas const&) = default;
  /// Copies every member.
  CMathGlobalParas& operator=(CMathGlobalParas const&) = default;
  ~CMathGlobalParas() = default;

  /// Copies π, the tolerance set (unless it is this one's), the maximum integer, and the infinite
  /// value only when `SetInfinite` would take it. The maximum length is not copied.
  Norv::ERR CopyFrom(CMathGlobalParas const& paras);

  /// π.
  constexpr double GetPI() const;
  /// The number that stands for infinity.
  constexpr double GetInfinite() const;
  /// The model size L.
  constexpr double GetMaxLen() const;
  /// The largest integer.
  constexpr int GetMaxInt() const;
  /// The tolerance set.
  constexpr CTol const& GetTol() const;

  /// The number that stands for infinity; 0 is accepted. It must stay finite: a matrix applied to
  /// the corners of the empty box (−I to I) takes products such as 0 × I, which a true infinity
  /// would turn into NaN corners.
  /// \retval ERR_FAIL when value is negative, NaN or infinite; unchanged.
  Norv::ERR SetInfinite(double value);
  /// `m_Tol.CopyFrom(tol)`.
  /// \retval ERR_FAIL when a member of tol is NaN or infinite (`CTol::IsLegal`); unchanged.
  Norv::ERR SetTol(CTol const& tol);
  /// No check.
  Norv::ERR SetMaxInt(int value);
  /// Sets the maximum length and derives the tolerance set from it (`CTol::SetMaxLen`).
  /// \retval ERR_FAIL when len is not greater than 0, is NaN or infinite; unchanged.
  Norv::ERR SetMaxLen(double len);

  /// Exact equality of every member (NaN equals nothing).
  bool operator==(CMathGlobalParas const& paras) const;
  /// `!(*this == paras)`.
  bool operator!=(CMathGlobalParas const& paras) const;
  /// Record: the tolerance set, m_Infinite, m_PI (doubles), m_MaxInt (integer). Not m_MaxLen.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads the whole record, then takes it only when every value is one a setter would store: a
  /// legal tolerance set (`CTol::IsLegal`), an infinite value `SetInfinite` takes and a finite
  /// π. A value the filer did not fill keeps the current one.
  /// \retval ERR_FAIL for any other record; the parameters unchanged, the stream past the record
  /// all the same.
  virtual Norv::ERR Load(CFiler* filer);

private:
  double m_PI;
  double m_Infinite;
  CTol m_Tol;
  int m_MaxInt;
  double m_MaxLen;
};

/// Writes `CMathGlobalParas(pi=…, infinite=…, tol=CTol(…), maxInt=…, maxLen=…)`, every double in
/// its shortest form that reads back to the same double.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, CMathGlobalParas const& paras);

constexpr CMathGlobalParas::CMathGlobalParas()
    : m_PI(3.141592653589793), m_Infinite(1e20), m_Tol(), m_MaxInt(65530), m_MaxLen(10000.0) {}

constexpr double CMathGlobalParas::GetPI() const { return m_PI; }
constexpr double CMathGlobalParas::GetInfinite() const { return m_Infinite; }
constexpr double CMathGlobalParas::GetMaxLen() const { return m_MaxLen; }
constexpr int CMathGlobalParas::GetMaxInt() const { return m_MaxInt; }
constexpr CTol const& CMathGlobalParas::GetTol() const { return m_Tol; }

#endif
