#ifndef NORVMATH_CMATHGLOBALPARAS_H
#define NORVMATH_CMATHGLOBALPARAS_H

#include <norvmath/CTol.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>

class CFiler;

/// The global parameters: π, the number that stands for infinity, a tolerance set, a maximum
/// integer and a maximum length. The process-wide instance is `CMT`'s; other instances are values.
class NORVMATH_EXPORT CMathGlobalParas final {
public:
  /// π = 3.141592653589793 (2 acos 0), infinite 10^20, maximum integer 65530, maximum length
  /// 10000 and the default tolerance set. Constant-initialised, so the process-wide instance
  /// holds these values before any code of the host runs.
  constexpr CMathGlobalParas()
      : m_PI(3.141592653589793), m_Infinite(1e20), m_Tol(), m_MaxInt(65530), m_MaxLen(10000.0) {}
  constexpr CMathGlobalParas(CMathGlobalParas const&) = default;
  CMathGlobalParas& operator=(CMathGlobalParas const&) = default;
  ~CMathGlobalParas() = default;

  /// Copies π, the tolerance set (unless it is this one's), the maximum integer, and the infinite
  /// value only when that is not negative. The maximum length is not copied. `ERR_OK`.
  Norv::ERR CopyFrom(CMathGlobalParas const& paras);

  constexpr double GetPI() const { return m_PI; }
  constexpr double GetInfinite() const { return m_Infinite; }
  constexpr double GetMaxLen() const { return m_MaxLen; }
  constexpr int GetMaxInt() const { return m_MaxInt; }
  constexpr CTol const& GetTol() const { return m_Tol; }

  /// `ERR_FAIL` and no change for a negative value; 0 is accepted.
  Norv::ERR SetInfinite(double value);
  /// `m_Tol.CopyFrom(tol)`; `ERR_OK`.
  Norv::ERR SetTol(CTol const& tol);
  /// No check; `ERR_OK`.
  Norv::ERR SetMaxInt(int value);
  /// Sets the maximum length and derives the tolerance set from it (`CTol::SetMaxLen`).
  /// `ERR_FAIL` and no change for `len` at or below 0.
  Norv::ERR SetMaxLen(double len);

  /// Record: the tolerance set, m_Infinite, m_PI (doubles), m_MaxInt (integer). Not m_MaxLen.
  virtual Norv::ERR Save(CFiler* filer) const;
  virtual Norv::ERR Load(CFiler* filer);

private:
  double m_PI;
  double m_Infinite;
  CTol m_Tol;
  int m_MaxInt;
  double m_MaxLen;
};

#endif
