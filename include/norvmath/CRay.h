#ifndef NORVMATH_CRAY_H
#define NORVMATH_CRAY_H

#include <iosfwd>

#include <norvmath/CLine.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>

class CRay;

/// Writes `CRay(XYZ(x, y, z), CVector(x, y, z))`: start and direction, every value in its
/// shortest form that reads back to the same double.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, CRay const& ray);

/// A half-line: the points m_Pt + t·m_Dir with t ≥ 0, starting at `m_Pt`.
///
/// Operations return `ERR_OK` unless stated; predicates answer `ERR_YES` or `ERR_OK`; on
/// `ERR_FAIL` the outputs are untouched unless stated. "dist" is `CMT::GetTol().GetDist()`.
///
/// Overrides the three virtual queries of `CLine`: the distance from a point and the foot of the
/// perpendicular respect the one-sided extent; the distance to another line is that of the
/// carrier lines. The inherited queries that measure through `GetDistToPt` (`IsOn`, `GetAngLn`,
/// `GetPerpLn`) see the ray's own distance. A point lies behind the start when the angle
/// between m_Dir and p − m_Pt exceeds π/2, that is when their dot product is negative; a point
/// abeam the start, and any point of a ray whose direction is shorter than dist, counts as in
/// front. A ray is saved and loaded exactly like a line.
class NORVMATH_EXPORT CRay : public CLine {
public:
  /// Start (0, 0, 0), direction (0, 0, 1).
  CRay() = default;
  /// Start `pt`, direction `dir` normalised (as the matching `CLine` constructor).
  CRay(XYZ const& pt, CVector const& dir);
  /// Start `p1`, direction from `p1` towards `p2`, normalised.
  CRay(XYZ const& p1, XYZ const& p2);
  /// Copies start and direction.
  CRay(CRay const& ray) = default;
  ~CRay() override;

  /// Copies start and direction; returns this ray.
  CRay& operator=(CRay const& ray);

  /// Reverses the direction; the start stays.
  Norv::ERR AntiDir();

  /// dist = the distance from `p` to the ray: 0 for a point within dist of the start; the
  /// distance to the start for a point behind it; else the distance to the carrier line.
  /// \retval ERR_FAIL for a point behind the start, reporting that the nearest point is the
  /// start; `dist` is written all the same. Also for a distance that is not a finite double
  /// (as `CLine::GetDistToPt`), with `dist` untouched.
  Norv::ERR GetDistToPt(XYZ const& p, double& dist) const override;
  /// dist = the distance between the carrier lines; the extent of the ray is not considered (a
  /// parallel line behind the start is measured across, not to the start).
  /// \retval ERR_FAIL when the distance is not a finite double (as `CLine::GetDistToLn`);
  /// `dist` untouched.
  Norv::ERR GetDistToLn(CLine const& ln, double& dist) const override;
  /// foot = the foot of the perpendicular on the ray.
  /// \retval ERR_YES when `p` lies on the ray (ray distance at or below dist); foot = p.
  /// \retval ERR_FAIL when the perpendicular meets the carrier line behind the start, or its
  /// foot is not a finite point; `foot` untouched.
  Norv::ERR GetPerpPt(XYZ const& p, XYZ& foot) const override;

  /// `ERR_YES` when `ln`, an infinite line, lies along the ray: parallel (|m_Dir × ln.m_Dir| ≤
  /// dist) and its base point on the carrier line, ahead of or behind the start.
  Norv::ERR IfOverlap(CLine const& ln) const;
  /// `ERR_YES` when the unit directions are the same (`CVector::IsSame`) and the starts differ
  /// by less than dist in every coordinate. Rays on one carrier line with different starts or
  /// opposite directions are not the same.
  Norv::ERR IsSame(CRay const& ray) const;

private:
  /// Whether `p` lies behind the start (see the class comment).
  bool IsBehind(XYZ const& p) const;
};

inline CRay::CRay(XYZ const& pt, CVector const& dir) : CLine(pt, dir) {}

inline CRay::CRay(XYZ const& p1, XYZ const& p2) : CLine(p1, p2) {}

inline CRay& CRay::operator=(CRay const& ray) {
  CLine::operator=(ray);
  return *this;
}

inline Norv::ERR CRay::AntiDir() { return m_Dir.AntiDir(); }

#endif
