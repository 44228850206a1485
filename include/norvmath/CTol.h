#ifndef NORVMATH_CTOL_H
#define NORVMATH_CTOL_H

#include <norvmath/Config.h>
#include <norvmath/Enums.h>

class CFiler;

/// A set of tolerances derived from one model size L (the largest length of the model).
///
/// Derivation rule, from the distance tolerance d and L: parallelism = angle = d / L (radians),
/// math = (d / L) / 100, link = 200 d, area = 0.0001. A new set has L = 10000 and d = L / 10^10.
/// Which tolerance a test uses, and whether it is strict, is part of each test of the library.
class NORVMATH_EXPORT CTol final {
public:
  /// L = 10000, d = 10^-6 and the rest derived: the values every process starts with.
  constexpr CTol()
      : m_Math(kDefaultMaxLen / kDistPerLen / kDefaultMaxLen / 100.0),
        m_Para(kDefaultMaxLen / kDistPerLen / kDefaultMaxLen),
        m_Dist(kDefaultMaxLen / kDistPerLen),
        m_Ang(kDefaultMaxLen / kDistPerLen / kDefaultMaxLen),
        m_Area(kArea),
        m_Link(kDefaultMaxLen / kDistPerLen * 200.0),
        m_MaxLen(kDefaultMaxLen) {}
  constexpr CTol(CTol const&) = default;
  CTol& operator=(CTol const&) = default;
  ~CTol() = default;

  /// Copies all seven members unless `tol` is this very set. `ERR_OK`.
  Norv::ERR CopyFrom(CTol const& tol);

  constexpr double GetMath() const { return m_Math; }
  constexpr double GetPara() const { return m_Para; }
  constexpr double GetDist() const { return m_Dist; }
  constexpr double GetAngRad() const { return m_Ang; }
  /// The angle tolerance in degrees: m_Ang × 180 / π (multiplied first, then divided).
  double GetAngDeg() const;
  constexpr double GetArea() const { return m_Area; }
  constexpr double GetLink() const { return m_Link; }

  /// Sets the distance tolerance and re-derives the others from the current model size.
  /// `ERR_FAIL` and no change for `dist` at or below 0.
  Norv::ERR SetDist(double dist);
  /// Sets the model size L; the distance tolerance becomes L / 10^10 unless that underflows to 0,
  /// in which case only L changes. `ERR_FAIL` and no change for `len` at or below 0.
  Norv::ERR SetMaxLen(double len);

  /// Record: m_Ang, m_Area, m_Dist, m_Link, m_Math, m_Para, m_MaxLen (7 doubles, in this order).
  virtual Norv::ERR Save(CFiler* filer) const;
  virtual Norv::ERR Load(CFiler* filer);

private:
  static constexpr double kDefaultMaxLen = 10000.0;
  static constexpr double kDistPerLen = 1e10;
  static constexpr double kArea = 0.0001;

  /// Applies the derivation rule to the current m_Dist and m_MaxLen.
  void Update();

  double m_Math;
  double m_Para;
  double m_Dist;
  double m_Ang;
  double m_Area;
  double m_Link;
  double m_MaxLen;
};

#endif
