#ifndef NORVMATH_CRAY_H
#define NORVMATH_CRAY_H

#include <norvmath/CLine.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>

/// A half-line: the points m_Pt + t·m_Dir with t ≥ 0, starting at `m_Pt`.
///
/// Overrides the three virtual queries of `CLine`: the distance from a point and the foot of the
/// perpendicular respect the one-sided extent; the distance to another line is that of the
/// carrier lines. The inherited queries that measure through `GetDistToPt` (`IsOn`, `GetAngLn`,
/// `GetPerpLn`) see the ray's own distance. A ray is saved and loaded exactly like a line.
class NORVMATH_EXPORT CRay : public CLine {
public:
  /// Start (0, 0, 0), direction (0, 0, 1).
  CRay() = default;
  /// Start `pt`, direction `dir` normalised (as the matching `CLine` constructor).
  CRay(XYZ const& pt, CVector const& dir) : CLine(pt, dir) {}
  /// Start `p1`, direction from `p1` towards `p2`, normalised.
  CRay(XYZ const& p1, XYZ const& p2) : CLine(p1, p2) {}
  CRay(CRay const& ray) = default;
  ~CRay() override;

  /// Copies start and direction; returns this ray.
  CRay& operator=(CRay const& ray) {
    CLine::operator=(ray);
    return *this;
  }

  /// Reverses the direction; the start stays. `ERR_OK`.
  Norv::ERR AntiDir() { return m_Dir.AntiDir(); }

  /// Distance from `p` to the ray. A point within dist of the start: 0, `ERR_OK`. A point
  /// behind the start (angle between m_Dir and p − m_Pt above π/2, strictly): the distance to
  /// the start and `ERR_FAIL`, which reports that the nearest point is the start. Otherwise the
  /// distance to the carrier line, `ERR_OK`. A point abeam the start counts as in front.
  Norv::ERR GetDistToPt(XYZ const& p, double& dist) const override;
  /// Distance between the carrier lines; the extent of the ray is not considered (a parallel
  /// line behind the start is measured across, not to the start). Always `ERR_OK`.
  Norv::ERR GetDistToLn(CLine const& ln, double& dist) const override;
  /// Foot of the perpendicular on the ray: `p` itself with `ERR_YES` when `p` lies on the ray
  /// (ray distance at or below dist); `ERR_FAIL` with `foot` unchanged when the perpendicular
  /// meets the carrier line behind the start; else the foot on the carrier line, `ERR_OK`.
  Norv::ERR GetPerpPt(XYZ const& p, XYZ& foot) const override;

  /// `ERR_YES` when `ln`, an infinite line, lies along the ray: parallel (|m_Dir × ln.m_Dir| ≤
  /// dist) and its base point on the carrier line, ahead of or behind the start. Else `ERR_OK`.
  Norv::ERR IfOverlap(CLine const& ln) const;
  /// `ERR_YES` when the unit directions are the same (`CVector::IsSame`) and the starts differ
  /// by less than dist in every coordinate. Rays on one carrier line with different starts or
  /// opposite directions are not the same.
  Norv::ERR IsSame(CRay const& ray) const;
};

#endif
