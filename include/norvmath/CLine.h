#ifndef NORVMATH_CLINE_H
#define NORVMATH_CLINE_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <limits>
#include <typeinfo>

#include <norvmath/CMT.h>
#include <norvmath/CVector.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>
#include <norvmath/XYZ.h>

class CFiler;
class CLine;
class CMatrix;
class CPlane;
class CRay;

/// Writes `CLine(XYZ(x, y, z), CVector(x, y, z))`: base point and direction, every value in its
/// shortest form that reads back to the same double.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, CLine const& ln);

/// An infinite straight line: a base point `m_Pt` and a direction `m_Dir`.
///
/// Operations return `ERR_OK` unless stated; predicates answer `ERR_YES` or `ERR_OK`; on
/// `ERR_FAIL` the outputs are untouched unless stated. "dist" below is
/// `CMT::GetTol().GetDist()` and "math" `CMT::GetTol().GetMath()`, read at every call.
///
/// The constructors from a point and a vector or from two points, `SetDir`, `GetParlLn` and
/// `GetAngLn` normalise the direction with `CVector::Unit` (a vector at or below math stays as
/// it is); `Trans` maps it without normalising again, so after a scaling it is not of unit
/// length. Distances, feet and intersections are those of the carrier line whatever the length
/// of the direction, computed in forms whose error stays within a few ulps of the size of the
/// inputs: |v × d| / |d| for a point, and a common normal of two lines that
/// keeps its relative accuracy when they are nearly parallel. Every tolerance decision is taken
/// on these values; NaN never passes a guard.
///
/// `GetDistToPt`, `GetDistToLn` and `GetPerpPt` are virtual (`CRay` overrides them), and the
/// line's own queries call them through the virtual slots, so a ray or a host's subclass gets
/// its own distance there; only on an object that is exactly a `CLine` (`IsPlainLine`) does
/// inline code compute them in place.
///
/// Beware `CLine(p, q - p)`: `XYZ - XYZ` is a point, so this calls the two-point constructor
/// and the line runs from p towards the point q − p. For the line through p along q − p write
/// `CLine(p, CVector(p, q))`, or `CLine(p, q)` for the line through both points.
class NORVMATH_EXPORT CLine {
public:
  /// The Z axis: base point (0, 0, 0), direction (0, 0, 1).
  CLine();
  /// Base point `pt`, direction `dir` normalised (left as it is when at or below math).
  CLine(XYZ const& pt, CVector const& dir);
  /// Base point `p1`, direction p2 − p1 normalised. Points no farther apart than math leave
  /// the difference as the direction: the line is then not legal.
  CLine(XYZ const& p1, XYZ const& p2);
  /// The checked form of `CLine(pt, dir)`: `out` becomes that line.
  /// \retval ERR_FAIL where that constructor leaves the direction as given (`CVector::Unit`
  /// fails: |dir| ≤ math, NaN or infinite); `out` untouched.
  static Norv::ERR Make(XYZ const& pt, CVector const& dir, CLine& out);
  /// The checked form of `CLine(p1, p2)`.
  /// \retval ERR_FAIL where that constructor leaves the difference as the direction; `out`
  /// untouched.
  static Norv::ERR Make(XYZ const& p1, XYZ const& p2, CLine& out);
  /// Copies point and direction.
  CLine(CLine const& ln) = default;
  /// The carrier line of a ray: its start and direction, copied unchanged.
  CLine(CRay const& ray);
  virtual ~CLine();

  /// Copies point and direction; returns `ERR_OK` (a result code, not a reference).
  Norv::ERR operator=(CLine const& ln);
  /// Exact equality: the same dynamic type (a ray is never equal to a line) and the point and
  /// the direction equal as doubles (NaN equals nothing). `IsSame` is the tolerant test.
  bool operator==(CLine const& ln) const;
  /// `!(*this == ln)`.
  bool operator!=(CLine const& ln) const;

  /// Stores `pt` as the base point; the direction is kept.
  Norv::ERR SetPt(XYZ const& pt);
  /// `pt` receives the base point.
  Norv::ERR GetPt(XYZ& pt) const;
  /// `dir` receives the direction.
  Norv::ERR GetDir(CVector& dir) const;
  /// Stores `dir`, then normalises it.
  /// \retval ERR_FAIL when |dir| ≤ math; the vector then stays stored as it is.
  Norv::ERR SetDir(CVector const& dir);
  /// The Z axis through the origin.
  Norv::ERR Init();
  /// `ERR_YES` when |m_Dir| > dist (strictly).
  Norv::ERR IsLegal() const;

  /// Moves the line by `m`: the point with translation, the direction as a vector (not
  /// normalised again, so a scaling scales it).
  /// \retval ERR_FAIL when the moved point or direction is not finite (a coordinate beyond the
  /// largest double, or a NaN or infinite input), the line untouched; and when the moved
  /// direction's length is not above dist, the line moved all the same.
  Norv::ERR Trans(CMatrix const& m);

  /// dist = the distance from `p` to the line, |v × d| / |d| with v = p − m_Pt and d = m_Dir;
  /// a direction of length 0 gives |v|. Where the squares would overflow (a distance beyond
  /// about 1e154) v and d are scaled by powers of two first.
  /// \retval ERR_FAIL when the distance is not a finite double (beyond the largest double, or
  /// an input NaN or infinite); `dist` untouched.
  NORVMATH_INLINE_VISIBLE virtual Norv::ERR GetDistToPt(XYZ const& p, double& dist) const;
  /// dist = the distance between the two infinite lines. With n = m_Dir × ln.m_Dir computed
  /// accurately: for |n| ≤ dist (parallel lines) the virtual `GetDistToPt(ln.m_Pt)` and its
  /// result; otherwise the length of the common perpendicular |(ln.m_Pt − m_Pt) · n̂|.
  /// \retval ERR_FAIL when that length is not a finite double (beyond the largest double, or an
  /// input NaN or infinite); `dist` untouched.
  virtual Norv::ERR GetDistToLn(CLine const& ln, double& dist) const;
  /// foot = the foot of the perpendicular from `p`: `p` itself when `IsOn(p)`, else
  /// m_Pt + (v·d / d·d) d.
  /// \retval ERR_FAIL when that foot is not a finite point (v·d overflows for points beyond
  /// about 1e308, or an input is NaN or infinite); `foot` untouched.
  NORVMATH_INLINE_VISIBLE virtual Norv::ERR GetPerpPt(XYZ const& p, XYZ& foot) const;

  /// pt = the point where two coplanar, non-parallel lines cross: the point of this line
  /// nearest to `ln`. On rays the carrier lines are intersected.
  /// \retval ERR_FAIL for skew lines (not `IsCopln`) and for parallel or coincident lines
  /// (|m_Dir × ln.m_Dir| ≤ dist); `pt` untouched.
  Norv::ERR GetIntPt(CLine const& ln, XYZ& pt) const;
  /// ang = the angle between the two directions in [0, π] (opposite directions give π), as
  /// `CVector::GetAngTo` measures it (atan2 of sine and cosine, a few ulps at every angle).
  /// \retval ERR_FAIL for a direction shorter than dist, NaN or infinite; ang =
  /// −`CMT::GetInfinite`.
  Norv::ERR GetAngTo(CLine const& ln, double& ang) const;
  /// `ERR_YES` when |m_Dir × ln.m_Dir| ≤ dist; opposite directions count as parallel.
  Norv::ERR IsParl(CLine const& ln) const;
  /// `ERR_YES` when |m_Dir · ln.m_Dir| ≤ 1000 × dist, else `ERR_OK`.
  /// \retval ERR_FAIL for lines that are not coplanar.
  Norv::ERR IsPerp(CLine const& ln) const;
  /// `ERR_YES` when the lines lie in one plane: parallel lines always do; otherwise the other
  /// base point lies within dist of the plane through this line with normal m_Dir × ln.m_Dir.
  Norv::ERR IsCopln(CLine const& ln) const;
  /// `ERR_YES` when the distance of `GetDistToPt(p)` is at or below dist, decided on the exact
  /// distance from the stored doubles for a line, a ray, and a subclass whose distance is
  /// theirs; a subclass with a distance of its own decides on that distance as it rounds it.
  Norv::ERR IsOn(XYZ const& p) const;

  /// The array forms of `GetDistToPt`, `GetPerpPt` and `IsOn` on `count` points stored as
  /// interleaved x, y, z in `pts`: the answer for row i goes to row i of the output, bit for bit
  /// that of the one-point operation on this object, with the tolerance read once for the whole
  /// array. On a plain line (`IsPlainLine`) the loop computes in place and takes the exact path of
  /// a decision only for the rows its filter leaves open; on a ray or a host's subclass every row
  /// calls the virtual operation. The outputs must not overlap `pts`, except that `feet` may be
  /// `pts` itself (in place).
  /// `dists` receives the distance, NaN where `GetDistToPt` leaves its output untouched.
  /// \retval ERR_FAIL when `GetDistToPt` fails for some row; the other rows are written all the
  /// same.
  Norv::ERR GetDistToPts(double const* pts, double* dists, std::size_t count) const;
  /// `feet` receives the foot of each row, NaN where `GetPerpPt` fails.
  /// \retval ERR_FAIL when `GetPerpPt` fails for some row; the other rows are written all the same.
  Norv::ERR GetPerpPts(double const* pts, double* feet, std::size_t count) const;
  /// `on` receives `IsOn(row) == ERR_YES` for each row.
  void IsOnPts(double const* pts, bool* on, std::size_t count) const;
  /// `ERR_YES` when both are the same infinite line: parallel (|m_Dir × ln.m_Dir| ≤ dist) and
  /// the base points coincide or the unit vector between them is ± the unit direction. Lines
  /// with opposite directions can be the same line.
  Norv::ERR IsSame(CLine const& ln) const;

  /// `GetAngLn(p, π/2, out)`: the perpendicular through `p`. For `p` off the line it points from
  /// the foot of the perpendicular to `p`; for `p` on the line (or, on a ray, on the carrier line
  /// behind the start) it is Ŷ of the on-the-line frame of `GetAngLn`, for instance (0, −1, 0)
  /// on the Z axis, (0, 0, −1) on the X axis and (0, 0, 1) on the Y axis.
  Norv::ERR GetPerpLn(XYZ const& p, CLine& out) const;
  /// out = the line through `p` with this direction, normalised.
  Norv::ERR GetParlLn(XYZ const& p, CLine& out) const;
  /// out = the line through `p` at angle `ang` to this line, laid out in the plane with normal n:
  /// - `p` off the line (virtual `GetDistToPt` above dist, and so is the distance to the carrier
  ///   line): n = m_Dir × (p − m_Pt), so a positive angle turns towards `p`;
  /// - otherwise, first match of |component| ≤ dist: dir.x → n = X; dir.y → n = Y; dir.z → n = Z;
  ///   else n = m_Dir × (dir.x, dir.y, 0), the vertical plane through the direction.
  /// The direction is c·X̂ + s·Ŷ of the frame with X along m_Dir and Z along n (c = cos ang and
  /// s = sin ang, each set to exactly 0 when below dist in magnitude), normalised. Always
  /// `ERR_OK`.
  Norv::ERR GetAngLn(XYZ const& p, double ang, CLine& out) const;

  /// out = the orthogonal projection onto `pl`: base point and direction projected, the
  /// direction left unnormalised (its length is the sine of the angle to the plane's normal, so
  /// m_Pt + t·m_Dir projects to out.m_Pt + t·out.m_Dir).
  /// A plane of zero coefficients (every point lies on it) gives the line itself.
  /// \retval ERR_FAIL for a line perpendicular to the plane (`CPlane::IsPerp`), or when the
  /// projection of its point or direction fails (degenerate coefficients that some point does
  /// not lie on); `out` untouched.
  Norv::ERR GetProjLn(CPlane const& pl, CLine& out) const;
  /// pt = the intersection of the projections of this line and `ln` onto `pl` (`GetProjLn`,
  /// then `GetIntPt` of the projections).
  /// \retval ERR_FAIL when a projection fails or the projections are parallel, coincident or
  /// (through rounding) skew; `pt` untouched.
  Norv::ERR GetProjIntPt(CLine const& ln, CPlane const& pl, XYZ& pt) const;

  /// Turns the line by `ang` radians about the axis through `axisPt` along `axisDir`
  /// (normalised), counter-clockwise seen from the tip of `axisDir`; the result of `Trans`.
  /// \retval ERR_FAIL for an angle below 0, above 2π (both ends accepted, no wrapping) or NaN,
  /// and when the turned point or direction is not finite; the line unchanged.
  Norv::ERR Rotate(double ang, CVector const& axisDir, XYZ const& axisPt);
  /// out = the mirror image of this line in `pl`: point reflected as a point, direction as a
  /// vector (its length kept).
  /// \retval ERR_FAIL when the image's point or direction is not finite (a coordinate beyond the
  /// largest double, or an input NaN or infinite); `out` untouched.
  Norv::ERR Mirror(CPlane const& pl, CLine& out) const;

  /// Record: the `XYZ` record of m_Pt, then the `CVector` record of m_Dir.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads the record of `Save` into the members; nothing is normalised.
  virtual Norv::ERR Load(CFiler* filer);

protected:
  /// The perpendicular from a point to the carrier line: its foot m_Pt + t·m_Dir, and for a
  /// unit direction a lower bound of the square of its length (v = p − m_Pt, d = m_Dir); `unit`
  /// when d·d is within 2⁻³⁰ of 1.
  struct Perp {
    /// Parameter of the foot along m_Dir.
    double t;
    /// For a unit direction (|v|² − t·(v·d)) − 2⁻⁴⁸·|v|², rounded: |v|² − t·(v·d) is the square
    /// of the distance, and the margin takes off more than the rounding error of the whole
    /// (NaN where |v|² overflows); 0 for any other direction.
    double distSqBelow;
    /// Whether d·d is within 2⁻³⁰ of 1.
    bool unit;
  };
  /// t = (v·d) / (d·d), 0 for a direction of length 0; for a unit direction 1 / d·d is taken as
  /// 2 − d·d, within (d·d − 1)² ≤ 2⁻⁶⁰ and one rounding: a product, not a division.
  Perp CarrierPerp(XYZ const& p) const;
  /// Whether the square of a direction's length `dd` is within 2⁻³⁰ of 1: |dd − 1| ≤ 2⁻³⁰
  /// exactly, NaN and negative values answering no, compared on the bits (the doubles of
  /// [1 − 2⁻³⁰, 1 + 2⁻³⁰] are one range of integers), which keeps the floating-point units free.
  static bool IsUnitSquare(double dd);
  /// The square of the distance from `p` to the carrier line, |v × d|² / d·d (|v|² for a
  /// direction of length 0): every component of v × d is within a few ulps of |v|·|d|, so the
  /// distance is within a few ulps of |v|. The distance of `GetDistToPt` and `IsOn`.
  double CarrierDistSq(XYZ const& p) const;
  /// Distance from `p` to the carrier line: the root of `CarrierDistSq` where that sum is
  /// finite (`IsSquareSumFinite`), else `ScaledCarrierDist`.
  double CarrierDistToPt(XYZ const& p) const;
  /// The distance of `CarrierDistSq` where its squares overflow, out of line: |v/2 × d'| / |d'|
  /// doubled, with d' = d scaled by a power of two to a largest component in [0.5, 1) (halving
  /// is exact for normal coordinates, and the moment then stays finite), each length a scaled
  /// norm. Infinite when the distance is beyond the largest double; NaN for a NaN input.
  double ScaledCarrierDist(XYZ const& p) const;
  /// `GetDistToPt` where `CarrierDistSq` overflows: `ScaledCarrierDist`, refused when not
  /// finite.
  Norv::ERR ScaledDistToPt(XYZ const& p, double& dist) const;
  /// Whether the exact distance from `p` to the carrier line is at or below dist, as `IsOn` of
  /// a plain line decides.
  bool IsOnCarrier(XYZ const& p) const;
  /// Whether `perp.distSqBelow` proves the distance from its point to the carrier line above
  /// `tol` (the bound and its proof are in the library's decision code): that value above
  /// 4·tol², which also needs |v|² finite, so |v| below 2⁵¹² and the foot m_Pt + t·d of a point
  /// surely off is within 2⁵¹³ of a finite point and rounds to a finite double.
  static bool IsSurelyOff(Perp const& perp, double tol);
  /// Whether this object is exactly a `CLine`, not a ray or a host's subclass: its virtual
  /// queries are then this class's own, and inline code may compute them in place. A type
  /// information object belongs to one type, so equal addresses prove it; without RTTI, or
  /// with a second copy of the type information, the answer is no, which only costs the call.
  bool IsPlainLine() const;
  /// foot = m_Pt + t·m_Dir; `foot` may be any point, this line's own included.
  void SetFootAt(double t, XYZ& foot) const;
  /// `SetFootAt` when that point is finite; false, `foot` untouched, when it is not. Out of
  /// line: the feet that may not be finite are off the hot paths.
  bool SetFiniteFootAt(double t, XYZ& foot) const;
  /// `GetPerpPt` where the bound does not settle the decision: `p` itself when it is on the
  /// line (`IsOn`, or its carrier-line form on a plain line), else the foot at `t` when it is
  /// finite. Out of line.
  Norv::ERR DecidedPerpPt(XYZ const& p, double t, XYZ& foot) const;
  /// Writes this line moved by `m` (point with translation, direction as a vector) into the
  /// members of `image` when both are finite; false, `image` untouched, when they are not.
  /// `image` may be this line.
  bool SetFiniteImage(CMatrix const& m, CLine& image) const;

  XYZ m_Pt;       ///< Base point: any point of the line (the start of a ray).
  CVector m_Dir;  ///< Direction, unit after construction.

  friend class CPlane;
  friend class CRay;  // reads the members of the lines it is compared with
};

inline CLine::CLine() : m_Pt(), m_Dir(0.0, 0.0, 1.0) {}

inline CLine::CLine(XYZ const& pt, CVector const& dir) : m_Pt(pt), m_Dir(dir) { m_Dir.Unit(); }

inline CLine::CLine(XYZ const& p1, XYZ const& p2) : m_Pt(p1), m_Dir(p1, p2) { m_Dir.Unit(); }

inline Norv::ERR CLine::Make(XYZ const& pt, CVector const& dir, CLine& out) {
  CVector unit;
  if (dir.GetUnit(unit) != Norv::ERR_OK) return Norv::ERR_FAIL;
  out.m_Pt = pt;
  out.m_Dir = unit;
  return Norv::ERR_OK;
}

inline Norv::ERR CLine::Make(XYZ const& p1, XYZ const& p2, CLine& out) {
  return Make(p1, CVector(p1, p2), out);
}

inline bool CLine::operator==(CLine const& ln) const {
  return typeid(*this) == typeid(ln) && m_Pt == ln.m_Pt && m_Dir == ln.m_Dir;
}

inline bool CLine::operator!=(CLine const& ln) const { return !(*this == ln); }

inline Norv::ERR CLine::operator=(CLine const& ln) {
  m_Pt = ln.m_Pt;
  m_Dir = ln.m_Dir;
  return Norv::ERR_OK;
}

inline Norv::ERR CLine::SetPt(XYZ const& pt) { return m_Pt = pt; }

inline Norv::ERR CLine::GetPt(XYZ& pt) const { return pt = m_Pt; }

inline Norv::ERR CLine::GetDir(CVector& dir) const { return dir = m_Dir; }

inline Norv::ERR CLine::SetDir(CVector const& dir) {
  m_Dir = dir;
  return m_Dir.Unit();
}

inline Norv::ERR CLine::Init() {
  m_Pt.Init();
  m_Dir.Set(0.0, 0.0, 1.0);
  return Norv::ERR_OK;
}

inline Norv::ERR CLine::IsLegal() const { return m_Dir.IsLegal(); }

inline Norv::ERR CLine::GetDistToPt(XYZ const& p, double& dist) const {
  double const sq = CarrierDistSq(p);
  if (!norvmath_detail::IsSquareSumFinite(sq)) return ScaledDistToPt(p, dist);
  dist = std::sqrt(sq);
  return Norv::ERR_OK;
}

inline Norv::ERR CLine::GetPerpPt(XYZ const& p, XYZ& foot) const {
  Perp const perp = CarrierPerp(p);
  // On a plain line the lower bound of the distance settles the decision wherever it is clear,
  // and the foot is then finite (|v| < 2⁵¹², a unit direction); the rest is out of line.
  if (IsPlainLine() && IsSurelyOff(perp, CMT::GetTol().GetDist())) {
    SetFootAt(perp.t, foot);
    return Norv::ERR_OK;
  }
  return DecidedPerpPt(p, perp.t, foot);
}

inline CLine::Perp CLine::CarrierPerp(XYZ const& p) const {
  double const vx = p.m_X - m_Pt.m_X;
  double const vy = p.m_Y - m_Pt.m_Y;
  double const vz = p.m_Z - m_Pt.m_Z;
  double const dd = m_Dir.m_X * m_Dir.m_X + m_Dir.m_Y * m_Dir.m_Y + m_Dir.m_Z * m_Dir.m_Z;
  double const vd = vx * m_Dir.m_X + vy * m_Dir.m_Y + vz * m_Dir.m_Z;
  double const vv = vx * vx + vy * vy + vz * vz;
  bool const unit = IsUnitSquare(dd);
  double t = 0.0;
  double below = 0.0;  // no bound where the direction is not of unit length
  if (unit) {
    t = vd * (2.0 - dd);
    below = (vv - t * vd) - vv * 0x1p-48;
  } else if (dd > 0.0) {
    t = vd / dd;
  }
  return Perp{t, below, unit};
}

inline bool CLine::IsUnitSquare(double dd) {
  std::uint64_t bits;
  std::memcpy(&bits, &dd, sizeof bits);
  std::uint64_t const low = 0x3FEFFFFFFF800000;   // 1 − 2⁻³⁰
  std::uint64_t const high = 0x3FF0000000400000;  // 1 + 2⁻³⁰
  return bits - low <= high - low;
}

inline double CLine::CarrierDistSq(XYZ const& p) const {
  double const vx = p.m_X - m_Pt.m_X;
  double const vy = p.m_Y - m_Pt.m_Y;
  double const vz = p.m_Z - m_Pt.m_Z;
  double const dx = m_Dir.m_X;
  double const dy = m_Dir.m_Y;
  double const dz = m_Dir.m_Z;
  double const dd = dx * dx + dy * dy + dz * dz;
  // The moment v × d does not cancel as |v|² − (v·d)² would, and the chain of operations before
  // the root is shorter than that of the residual.
  double const cx = vy * dz - vz * dy;
  double const cy = vz * dx - vx * dz;
  double const cz = vx * dy - vy * dx;
  double const cc = cx * cx + cy * cy + cz * cz;
  if (IsUnitSquare(dd)) return cc * (2.0 - dd);
  if (dd > 0.0) return cc / dd;
  return vx * vx + vy * vy + vz * vz;
}

inline double CLine::CarrierDistToPt(XYZ const& p) const {
  double const sq = CarrierDistSq(p);
  return norvmath_detail::IsSquareSumFinite(sq) ? std::sqrt(sq) : ScaledCarrierDist(p);
}

inline bool CLine::IsSurelyOff(Perp const& perp, double tol) {
  double const tolSq4 = 4.0 * (tol * tol);
  double const bound = tolSq4 > 0x1p-998 ? tolSq4 : 0x1p-998;
  return perp.distSqBelow > bound;
}

inline bool CLine::IsPlainLine() const {
#if defined(__GXX_RTTI) || defined(_CPPRTTI)
  return &typeid(*this) == &typeid(CLine);
#else
  return false;
#endif
}

inline void CLine::SetFootAt(double t, XYZ& foot) const {
  foot.m_X = m_Pt.m_X + t * m_Dir.m_X;
  foot.m_Y = m_Pt.m_Y + t * m_Dir.m_Y;
  foot.m_Z = m_Pt.m_Z + t * m_Dir.m_Z;
}

#endif
