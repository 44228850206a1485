#ifndef NORVMATH_CLINE_H
#define NORVMATH_CLINE_H

#include <cmath>
#include <typeinfo>

#include <norvmath/CMT.h>
#include <norvmath/CVector.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>
#include <norvmath/XYZ.h>

class CFiler;
class CMatrix;
class CPlane;
class CRay;

/// An infinite straight line: a base point `m_Pt` and a direction `m_Dir`.
///
/// The constructors from a point and a vector or from two points, `SetDir`, `GetParlLn` and
/// `GetAngLn` normalise the direction with `CVector::Unit` (a vector at or below the math
/// tolerance stays as it is); `Trans` maps it without normalising again. The distance and
/// relation queries read `m_Dir` as a unit vector. "dist" below is `CMT::GetTol().GetDist()`,
/// read at every call.
///
/// `GetDistToPt`, `GetDistToLn` and `GetPerpPt` are virtual (`CRay` overrides them), and the
/// line's own queries call them through the virtual slots, so a ray or a host's subclass gets
/// its own distance there; only on an object that is exactly a `CLine`, whose slots hold this
/// class's queries, does inline code compute them in place (`IsPlainLine`). Several queries work in
/// the local frame of the line: origin `m_Pt`, X along `m_Dir`, Z along a normal n chosen by the
/// query, Y = Z × X (right-handed, orthonormal).
class NORVMATH_EXPORT CLine {
public:
  /// The Z axis: base point (0, 0, 0), direction (0, 0, 1).
  CLine() : m_Pt(), m_Dir(0.0, 0.0, 1.0) {}
  /// Base point `pt`, direction `dir` normalised (left as it is when at or below math).
  CLine(XYZ const& pt, CVector const& dir) : m_Pt(pt), m_Dir(dir) { m_Dir.Unit(); }
  /// Base point `p1`, direction `p2 − p1` normalised. Points no farther apart than the math
  /// tolerance leave the difference as the direction: the line is then not legal.
  CLine(XYZ const& p1, XYZ const& p2) : m_Pt(p1), m_Dir(p1, p2) { m_Dir.Unit(); }
  /// Copies point and direction unchanged.
  CLine(CLine const& ln) : m_Pt(ln.m_Pt), m_Dir(ln.m_Dir) {}
  /// The carrier line of a ray: its start and direction, copied unchanged.
  CLine(CRay const& ray);
  virtual ~CLine();

  /// Copies point and direction. `ERR_OK` (a result code, not a reference).
  Norv::ERR operator=(CLine const& ln) {
    m_Pt = ln.m_Pt;
    m_Dir = ln.m_Dir;
    return Norv::ERR_OK;
  }

  Norv::ERR SetPt(XYZ const& pt) { return m_Pt = pt; }
  Norv::ERR GetPt(XYZ& pt) const { return pt = m_Pt; }
  Norv::ERR GetDir(CVector& dir) const { return dir = m_Dir; }
  /// Stores `dir`, then normalises it; the result of `CVector::Unit`: `ERR_FAIL` when |dir| is
  /// at or below math (the vector then stays stored as it is), else `ERR_OK`.
  Norv::ERR SetDir(CVector const& dir) {
    m_Dir = dir;
    return m_Dir.Unit();
  }
  /// The Z axis through the origin. `ERR_OK`.
  Norv::ERR Init() {
    m_Pt.Init();
    m_Dir.Set(0.0, 0.0, 1.0);
    return Norv::ERR_OK;
  }
  /// `ERR_YES` when |m_Dir| > dist (strictly), else `ERR_OK`.
  Norv::ERR IsLegal() const { return m_Dir.IsLegal(); }

  /// Moves the line by `m`: the point with translation, the direction as a vector (not
  /// normalised again, so a scaling scales it). The line is moved in every case; `ERR_FAIL`
  /// when the moved direction's length is at or below dist, else `ERR_OK`.
  Norv::ERR Trans(CMatrix const& m);

  /// Perpendicular distance from `p`: with v = p − m_Pt and t = v · m_Dir,
  /// dist = √|v·v − t²| (the absolute value absorbs rounding for a point on the line).
  /// Always `ERR_OK`.
  NORVMATH_INLINE_VISIBLE virtual Norv::ERR GetDistToPt(XYZ const& p, double& dist) const {
    dist = CarrierDistToPt(p);
    return Norv::ERR_OK;
  }
  /// Distance between the two infinite lines. Parallel lines (|m_Dir × ln.m_Dir| ≤ dist): the
  /// virtual `GetDistToPt(ln.m_Pt)` and its result. Otherwise the length of the common
  /// perpendicular, |(ln.m_Pt − m_Pt) · n̂| with n = m_Dir × ln.m_Dir; `ERR_OK`.
  virtual Norv::ERR GetDistToLn(CLine const& ln, double& dist) const;
  /// Foot of the perpendicular from `p`: `p` itself when the virtual `GetDistToPt(p)` is at
  /// or below dist (`IsOn`), else m_Pt + ((p − m_Pt) · m_Dir) m_Dir. Always `ERR_OK`.
  NORVMATH_INLINE_VISIBLE virtual Norv::ERR GetPerpPt(XYZ const& p, XYZ& foot) const {
    if (IsOn(p) == Norv::ERR_YES) {
      foot.m_X = p.m_X;
      foot.m_Y = p.m_Y;
      foot.m_Z = p.m_Z;
    } else {
      SetCarrierFoot(p, foot);
    }
    return Norv::ERR_OK;
  }

  /// The point where two coplanar, non-parallel lines cross. `ERR_FAIL` with `pt` unchanged for
  /// skew lines (not `IsCopln`) and for parallel or coincident lines (|m_Dir × ln.m_Dir| ≤
  /// dist). On rays the carrier lines are intersected. Else `ERR_OK`.
  Norv::ERR GetIntPt(CLine const& ln, XYZ& pt) const;
  /// The angle between the two directions in [0, π] (opposite directions give π), as
  /// `CVector::GetAngTo`: `ERR_FAIL` and −`CMT::GetInfinite` for a direction shorter than dist.
  Norv::ERR GetAngTo(CLine const& ln, double& ang) const { return m_Dir.GetAngTo(ln.m_Dir, ang); }
  /// `ERR_YES` when |m_Dir × ln.m_Dir| ≤ dist; opposite directions count as parallel.
  Norv::ERR IsParl(CLine const& ln) const { return m_Dir.IsParl(ln.m_Dir); }
  /// `ERR_FAIL` for lines that are not coplanar; else `ERR_YES` when |m_Dir · ln.m_Dir| ≤
  /// 1000 × dist, else `ERR_OK`.
  Norv::ERR IsPerp(CLine const& ln) const;
  /// `ERR_YES` when the lines lie in one plane: parallel lines always do; otherwise the other
  /// base point lies within dist of the plane through this line with normal m_Dir × ln.m_Dir.
  Norv::ERR IsCopln(CLine const& ln) const;
  /// `ERR_YES` when the virtual `GetDistToPt(p)` is at or below dist, else `ERR_OK`. On an
  /// object that is exactly a `CLine` that distance is the carrier distance, and the test is
  /// made on its square where the square decides it (`IsRootAtMost`).
  Norv::ERR IsOn(XYZ const& p) const {
    bool on = false;
    if (IsPlainLine()) {
      on = IsRootAtMost(CarrierDistSq(p), CMT::GetTol().GetDist());
    } else {
      double dist = 0.0;
      GetDistToPt(p, dist);
      on = dist <= CMT::GetTol().GetDist();
    }
    return on ? Norv::ERR_YES : Norv::ERR_OK;
  }
  /// `ERR_YES` when both are the same infinite line: parallel (|m_Dir × ln.m_Dir| ≤ dist) and
  /// the base points coincide or the unit vector between them is ± the unit direction. Lines
  /// with opposite directions can be the same line.
  Norv::ERR IsSame(CLine const& ln) const;

  /// `GetAngLn(p, π/2, out)`: the perpendicular through `p`. For `p` off the line it points from
  /// the foot of the perpendicular to `p`; for `p` on the line (or, on a ray, on the carrier line
  /// behind the start) it is Ŷ of the on-the-line frame of `GetAngLn`, for instance (0, −1, 0)
  /// on the Z axis, (0, 0, −1) on the X axis and (0, 0, 1) on the Y axis. `ERR_OK`.
  Norv::ERR GetPerpLn(XYZ const& p, CLine& out) const;
  /// `out` = the line through `p` with this direction, normalised. `ERR_OK`.
  Norv::ERR GetParlLn(XYZ const& p, CLine& out) const;
  /// The line through `p` at angle `ang` to this line, laid out in the plane with normal n:
  /// - `p` off the line (virtual `GetDistToPt` above dist and |m_Dir × (p − m_Pt)| above dist):
  ///   n = m_Dir × (p − m_Pt), so a positive angle turns towards `p`;
  /// - otherwise, first match of |component| ≤ dist: dir.x → n = X; dir.y → n = Y; dir.z → n = Z;
  ///   else n = m_Dir × (dir.x, dir.y, 0), the vertical plane through the direction.
  /// The direction is c·X̂ + s·Ŷ of the frame with Z along n (c = cos ang and s = sin ang, each
  /// set to exactly 0 when below dist in magnitude), normalised. `ERR_OK`.
  Norv::ERR GetAngLn(XYZ const& p, double ang, CLine& out) const;

  /// Orthogonal projection onto `pl`: base point and direction projected, the direction left
  /// unnormalised (its length is the sine of the angle to the plane's normal, so m_Pt + t·m_Dir
  /// projects to out.m_Pt + t·out.m_Dir). `ERR_FAIL` with `out` unchanged for a line
  /// perpendicular to the plane (`CPlane::IsPerp`) or when the plane is degenerate.
  Norv::ERR GetProjLn(CPlane const& pl, CLine& out) const;
  /// Intersection of the projections of this line and `ln` onto `pl` (`GetProjLn`, then
  /// `GetIntPt` of the projections). `ERR_FAIL` with `pt` unchanged when a projection fails or
  /// the projections are parallel, coincident or (through rounding) skew.
  Norv::ERR GetProjIntPt(CLine const& ln, CPlane const& pl, XYZ& pt) const;

  /// Turns the line by `ang` radians about the axis through `axisPt` along `axisDir` (normalised),
  /// counter-clockwise seen from the tip of `axisDir`. `ERR_FAIL` and no change for an angle
  /// below 0 or above 2π (both ends accepted, no wrapping); else the result of `Trans`.
  Norv::ERR Rotate(double ang, CVector const& axisDir, XYZ const& axisPt);
  /// `out` = the mirror image of this line in `pl`: point reflected as a point, direction as a
  /// vector (its length kept). `ERR_OK`.
  Norv::ERR Mirror(CPlane const& pl, CLine& out) const;

  /// Record: the `XYZ` record of m_Pt, then the `CVector` record of m_Dir. `ERR_OK`.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads the record of `Save` into the members; nothing is normalised. `ERR_OK`.
  virtual Norv::ERR Load(CFiler* filer);

protected:
  /// Square of the distance from `p` to the carrier line, |v·v − t²| with v = p − m_Pt and
  /// t = v · m_Dir (the absolute value absorbs rounding for a point on the line).
  double CarrierDistSq(XYZ const& p) const {
    double const vx = p.m_X - m_Pt.m_X;
    double const vy = p.m_Y - m_Pt.m_Y;
    double const vz = p.m_Z - m_Pt.m_Z;
    double const t = vx * m_Dir.m_X + vy * m_Dir.m_Y + vz * m_Dir.m_Z;
    return std::fabs((vx * vx + vy * vy + vz * vz) - t * t);
  }
  /// Distance from `p` to the carrier line, √|v·v − t²|.
  double CarrierDistToPt(XYZ const& p) const { return std::sqrt(CarrierDistSq(p)); }
  /// Exactly `std::sqrt(sq) <= tol`, the root taken only where the squares leave it open.
  /// tol·tol is rounded once, within a relative 2⁻⁵³ when normal and within 2⁻¹⁰⁷⁵ (half the
  /// spacing) when subnormal, and the factor 4 is exact; so a double sq above 4·tol·tol is at
  /// least 2·tol² (subnormal spacing included) and its correctly rounded root is above tol.
  /// Otherwise, and for NaN, the root decides.
  static bool IsRootAtMost(double sq, double tol) {
    if (sq > 4.0 * (tol * tol)) return false;
    return std::sqrt(sq) <= tol;
  }
  /// Whether this object is exactly a `CLine`, not a ray or a host's subclass: its virtual
  /// queries are then this class's own, and inline code may compute them in place. A type
  /// information object belongs to one type, so equal addresses prove it; without RTTI, or
  /// with a second copy of the type information, the answer is no, which only costs the call.
  bool IsPlainLine() const {
#if defined(__GXX_RTTI) || defined(_CPPRTTI)
    return &typeid(*this) == &typeid(CLine);
#else
    return false;
#endif
  }
  /// `foot` = the foot of the perpendicular from `p` on the carrier line,
  /// m_Pt + ((p − m_Pt) · m_Dir) m_Dir. `p` may be `foot`.
  void SetCarrierFoot(XYZ const& p, XYZ& foot) const {
    double const t = (p.m_X - m_Pt.m_X) * m_Dir.m_X + (p.m_Y - m_Pt.m_Y) * m_Dir.m_Y +
                     (p.m_Z - m_Pt.m_Z) * m_Dir.m_Z;
    foot.m_X = m_Pt.m_X + t * m_Dir.m_X;
    foot.m_Y = m_Pt.m_Y + t * m_Dir.m_Y;
    foot.m_Z = m_Pt.m_Z + t * m_Dir.m_Z;
  }

  XYZ m_Pt;       ///< Base point: any point of the line (the start of a ray).
  CVector m_Dir;  ///< Direction, unit after construction.

  friend class CPlane;
  friend class CRay;  // reads the members of the lines it is compared with
};

#endif
