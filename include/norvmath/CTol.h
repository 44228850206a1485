#ifndef NORVMATH_CTOL_H
#define NORVMATH_CTOL_H

#include <iosfwd>

#include <norvmath/Config.h>
#include <norvmath/Enums.h>

class CFiler;
class CTol;

/// Writes `CTol(math=…, para=…, dist=…, ang=…, area=…, link=…, maxLen=…)`, every value in its
/// shortest form that reads back to the same double.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, CTol const& tol);

/// A set of tolerances derived from one model size L (the largest length of the model).
///
/// Derivation rule, from the distance tolerance d and L: parallelism = angle = d / L (radians),
/// math = (d / L) / 100, link = 200 d, area = 0.0001. A new set has L = 10000 and d = L / 10^10.
/// Which tolerance a test uses, and whether it is strict, is part of each test of the library.
///
/// Operations return `ERR_OK` unless stated; on `ERR_FAIL` the set is left as it was. Every
/// tolerance a setter stores is finite: NaN and infinities are refused.
class NORVMATH_EXPORT CTol final {
public:
  /// L = 10000, d = 10^-6 and the rest derived: the values every process starts with.
  constexpr CTol();
  /// Copies all seven members.
  constexpr CTol(CTol const&) = default;
  /// Copies all seven members.
  CTol& operator=(CTol const&) = default;
  ~CTol() = default;

  /// Copies all seven members unless `tol` is this very set.
  Norv::ERR CopyFrom(CTol const& tol);

  /// The numerical tolerance math (d / L / 100): normalisation and matrix algebra.
  constexpr double GetMath() const;
  /// The parallelism tolerance (d / L), offered to the host.
  constexpr double GetPara() const;
  /// The distance tolerance d (L / 10^10 unless set).
  constexpr double GetDist() const;
  /// The angle tolerance in radians.
  constexpr double GetAngRad() const;
  /// The angle tolerance in degrees: m_Ang × 180 / π (multiplied first, then divided).
  double GetAngDeg() const;
  /// The area tolerance (0.0001), offered to the host.
  constexpr double GetArea() const;
  /// The link tolerance (200 d), which the overlap tests of boxes use.
  constexpr double GetLink() const;

  /// Sets the distance tolerance d and re-derives the others from the current model size.
  /// \retval ERR_FAIL when d is not greater than 0, is NaN or infinite, or a derived tolerance
  /// would overflow; the set is unchanged.
  Norv::ERR SetDist(double dist);
  /// Sets the model size L; the distance tolerance becomes L / 10^10 unless that underflows to 0,
  /// in which case only L changes.
  /// \retval ERR_FAIL when L is not greater than 0, is NaN or infinite; the set is unchanged.
  Norv::ERR SetMaxLen(double len);

  /// `ERR_YES` when all seven members are finite, else `ERR_OK` (what `Load` takes from a record).
  Norv::ERR IsLegal() const;

  /// Exact equality of the seven members as doubles (NaN equals nothing).
  bool operator==(CTol const& tol) const;
  /// `!(*this == tol)`.
  bool operator!=(CTol const& tol) const;
  /// Record: m_Ang, m_Area, m_Dist, m_Link, m_Math, m_Para, m_MaxLen (7 doubles, in this order).
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads the whole record, then takes it only when it is legal (`IsLegal`); a value the filer
  /// did not fill keeps the current one.
  /// \retval ERR_FAIL for a record `IsLegal` refuses (NaN, infinities); the set unchanged, the
  /// stream past the record all the same.
  virtual Norv::ERR Load(CFiler* filer);

private:
  friend std::ostream& operator<<(std::ostream& os, CTol const& tol);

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

constexpr CTol::CTol()
    : m_Math(kDefaultMaxLen / kDistPerLen / kDefaultMaxLen / 100.0),
      m_Para(kDefaultMaxLen / kDistPerLen / kDefaultMaxLen),
      m_Dist(kDefaultMaxLen / kDistPerLen),
      m_Ang(kDefaultMaxLen / kDistPerLen / kDefaultMaxLen),
      m_Area(kArea),
      m_Link(kDefaultMaxLen / kDistPerLen * 200.0),
      m_MaxLen(kDefaultMaxLen) {}

constexpr double CTol::GetMath() const { return m_Math; }
constexpr double CTol::GetPara() const { return m_Para; }
constexpr double CTol::GetDist() const { return m_Dist; }
constexpr double CTol::GetAngRad() const { return m_Ang; }
constexpr double CTol::GetArea() const { return m_Area; }
constexpr double CTol::GetLink() const { return m_Link; }

#endif
