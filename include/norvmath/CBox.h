#ifndef NORVMATH_CBOX_H
#define NORVMATH_CBOX_H

#include <iosfwd>
#include <vector>

#include <norvmath/CMT.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>
#include <norvmath/XYZ.h>

#include <cstring>

class CFiler;
class CMatrix;
class CPlane;
class CVector;

/// Axis-aligned bounding box given by its maximum and minimum corners.
///
/// A default box is empty: its maximum corner is (-I, -I, -I) and its minimum (I, I, I), with I the
/// process-wide infinite value `CMT::GetInfinite()` read when the box is built or reset. It is the
/// neutral element of `Union` and is not legal. No operation reorders the corners on its own: the
/// setters, `Scale` and `Trans` store what they compute, so they may leave an illegal box.
///
/// The containment and overlap tests work in the XY plane; Z enters only where a point has to
/// coincide with a corner (`XYZ::IsSame`, strict distance tolerance). Predicates answer `ERR_YES`
/// or `ERR_OK` (no) for any box, an illegal one included. The only operations that fail are those
/// whose result would leave the doubles (`Scale`, `Mirror`, `GetMinDistByDir`): they answer
/// `ERR_FAIL` and leave their box or output as it was; every other operation returns `ERR_OK`.
class NORVMATH_EXPORT CBox final {
public:
  /// The empty box, from the current infinite value.
  CBox();
  /// The box spanned by two points, whatever their order: component-wise maximum and minimum.
  CBox(XYZ const& p, XYZ const& q);
  /// Copies both corners.
  CBox(CBox const& b) = default;
  ~CBox() = default;
  /// Copies both corners.
  Norv::ERR operator=(CBox const& b);

  /// Makes the box empty again with the current infinite value.
  Norv::ERR Init();
  /// `ERR_OK` when on some axis the minimum exceeds the maximum (strictly), else `ERR_YES`.
  /// A box of a single point is legal; the empty box is not.
  Norv::ERR IsLegal() const;

  /// `p` receives the maximum or the minimum corner.
  Norv::ERR GetMaxPos(XYZ& p) const;
  /// \copydoc GetMaxPos
  Norv::ERR GetMinPos(XYZ& p) const;
  /// Stores the corner without any check.
  Norv::ERR SetMaxPos(XYZ const& p);
  /// Stores the corner without any check.
  Norv::ERR SetMinPos(XYZ const& p);
  /// Writes the maximum corner's coordinates through the three pointers (all must be valid).
  Norv::ERR GetMaxPosCoord(double* x, double* y, double* z) const;
  /// Writes the minimum corner's coordinates through the three pointers (all must be valid).
  Norv::ERR GetMinPosCoord(double* x, double* y, double* z) const;
  /// The maximum corner becomes (x, y, z), without any check.
  Norv::ERR SetMaxPosCoord(double x, double y, double z);
  /// The minimum corner becomes (x, y, z), without any check.
  Norv::ERR SetMinPosCoord(double x, double y, double z);

  /// Grows the box to hold p. On each axis the maximum and the minimum are compared separately,
  /// so the first point added to an empty box becomes both corners.
  Norv::ERR Union(XYZ const& p);
  /// `Union` with each of the n points of pts in order (read only, so the points of a
  /// `const std::vector<XYZ>` do); nothing when n <= 0. `pts` must hold n points.
  Norv::ERR Union(XYZ const* pts, int n);
  /// `Union` with each point of the container in order (any number of points).
  Norv::ERR Union(std::vector<XYZ> const& pts);
  /// Component-wise maximum of the maxima and minimum of the minima. b is not tested for
  /// legality, so an empty b changes nothing.
  Norv::ERR Union(CBox const& b);

  /// `ERR_YES` when both corners are the same points as b's by `XYZ::IsSame` (each coordinate
  /// within the distance tolerance, strictly), else `ERR_OK`.
  Norv::ERR IsSame(CBox const& b) const;

  /// Point test in XY. When p is at or beyond the minimum corner in x and y, the answer is
  /// whether it is at or before the maximum corner in x and y (Z is ignored, no tolerance).
  /// Otherwise p is inside only when it coincides with the maximum or the minimum corner by
  /// `XYZ::IsSame` (all three coordinates within the distance tolerance, strictly).
  Norv::ERR IfPtIn(XYZ const& p) const;
  /// This box lies in b: the point test against b passes for the maximum, then the minimum corner.
  Norv::ERR IsIn(CBox const& b) const;

  /// Overlap in XY: `ERR_OK` when the boxes are apart along x or y by more than
  /// t = max(0.001, 1.1 × link tolerance), else `ERR_YES`. Boxes apart by t or less, or apart
  /// only in Z, overlap.
  Norv::ERR IfIntWith(CBox const& b) const;
  /// `ERR_YES` when this box overlaps b1, b1 overlaps b2 and this box overlaps b2 (in that order).
  Norv::ERR IfIntWith(CBox const& b1, CBox const& b2) const;

  /// Every coordinate v of both corners becomes (v - c) × s + c; no reordering, so s < 0 leaves
  /// an illegal box.
  /// \retval ERR_FAIL when either scaled corner is not finite (a coordinate beyond the largest
  /// double, or a NaN or infinite input); both corners untouched.
  Norv::ERR Scale(double s, XYZ const& c);
  /// Both corners mapped as points by m, the maximum first; no reordering.
  Norv::ERR Trans(CMatrix const& m);
  /// out = the box of the moved box: the smallest box holding the eight corners of this box
  /// mapped as points by m (`CMatrix::Trans`), which holds every moved point of the box; exact
  /// for translations and quarter turns. An illegal box (the empty box included) holds no
  /// point and gives the empty box. out may be this box.
  Norv::ERR GetTransBox(CMatrix const& m, CBox& out) const;
  /// Exact equality: both corners equal as doubles (NaN equals nothing). `IsSame` is the
  /// tolerant test.
  bool operator==(CBox const& b) const;
  /// `!(*this == b)`.
  bool operator!=(CBox const& b) const;
  /// out = the box spanned by the two stored corners reflected in pln (sorted, hence legal for a
  /// legal box). Exact for a plane parallel to a coordinate plane; for any other plane it does not
  /// in general hold the reflected box. out may be this box.
  /// \retval ERR_FAIL when a reflected corner is not finite; out untouched.
  Norv::ERR Mirror(CPlane const& pln, CBox& out) const;
  /// dist = the gap between this box and b along dir: the corners of each box are projected on
  /// the line through the world origin along the unit direction u of dir, and dist is the gap
  /// between the two intervals of their parameters along u (0 when they overlap or touch).
  /// A direction too short to normalise leaves dist unchanged.
  /// \retval ERR_FAIL when the gap is not finite (beyond the largest double, or a NaN or
  /// infinite input); dist unchanged.
  Norv::ERR GetMinDistByDir(CBox const& b, CVector const& dir, double& dist) const;

  /// Writes the maximum corner's record, then the minimum corner's.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads the maximum corner, then the minimum corner, as stored.
  virtual Norv::ERR Load(CFiler* filer);

private:
  /// Each coordinate of corner that p exceeds takes p's value (a branch-free maximum; NaN in p
  /// leaves the corner).
  static void GrowMax(XYZ& corner, XYZ const& p);
  /// Each coordinate of corner that p is below takes p's value.
  static void GrowMin(XYZ& corner, XYZ const& p);
  /// Gap allowed between boxes that still count as overlapping.
  static double OverlapGap();
  /// True when a and b are apart by more than the overlap gap along x or y, by the exact
  /// differences of the corners' coordinates.
  static bool IfApartXY(CBox const& a, CBox const& b);
  /// `IfApartXY` with a rounded gap equal to `t`: each difference taken exactly.
  static bool IfApartXYExact(CBox const& a, CBox const& b, double t);

  XYZ m_MaxPos;
  XYZ m_MinPos;
};

/// Writes `CBox(XYZ(max x, y, z), XYZ(min x, y, z))`: the maximum corner, then the minimum, every
/// coordinate in its shortest form that reads back to the same double.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, CBox const& b);

inline CBox::CBox() { Init(); }

inline Norv::ERR CBox::operator=(CBox const& b) {
  m_MaxPos = b.m_MaxPos;
  m_MinPos = b.m_MinPos;
  return Norv::ERR_OK;
}

inline Norv::ERR CBox::Init() {
  double const inf = CMT::GetInfinite();
  m_MaxPos.Set(-inf, -inf, -inf);
  m_MinPos.Set(inf, inf, inf);
  return Norv::ERR_OK;
}

inline Norv::ERR CBox::GetMaxPos(XYZ& p) const {
  p = m_MaxPos;
  return Norv::ERR_OK;
}

inline Norv::ERR CBox::GetMinPos(XYZ& p) const {
  p = m_MinPos;
  return Norv::ERR_OK;
}

inline Norv::ERR CBox::SetMaxPos(XYZ const& p) {
  m_MaxPos = p;
  return Norv::ERR_OK;
}

inline Norv::ERR CBox::SetMinPos(XYZ const& p) {
  m_MinPos = p;
  return Norv::ERR_OK;
}

inline Norv::ERR CBox::Union(XYZ const& p) {
  GrowMax(m_MaxPos, p);
  GrowMin(m_MinPos, p);
  return Norv::ERR_OK;
}

inline Norv::ERR CBox::Union(XYZ const* pts, int n) {
  for (int i = 0; i < n; ++i) Union(pts[i]);
  return Norv::ERR_OK;
}

inline Norv::ERR CBox::Union(std::vector<XYZ> const& pts) {
  for (XYZ const& p : pts) Union(p);
  return Norv::ERR_OK;
}

inline bool CBox::operator==(CBox const& b) const {
  return m_MaxPos == b.m_MaxPos && m_MinPos == b.m_MinPos;
}

inline bool CBox::operator!=(CBox const& b) const { return !(*this == b); }

inline Norv::ERR CBox::Union(CBox const& b) {
  GrowMax(m_MaxPos, b.m_MaxPos);
  GrowMin(m_MinPos, b.m_MinPos);
  return Norv::ERR_OK;
}

inline Norv::ERR CBox::IfIntWith(CBox const& b) const {
  return IfApartXY(*this, b) ? Norv::ERR_OK : Norv::ERR_YES;
}

inline Norv::ERR CBox::IfIntWith(CBox const& b1, CBox const& b2) const {
  return IfApartXY(*this, b1) || IfApartXY(b1, b2) || IfApartXY(*this, b2) ? Norv::ERR_OK
                                                                           : Norv::ERR_YES;
}

#if defined(__GNUC__)

// The corners grow as pairs of the compiler's vector type where it has one (GCC, Clang): x and
// y (the adjacent members m_X, m_Y) as one pair, z alone. The selection p > corner ? p : corner
// in each lane keeps the corner when either is NaN or both are zeros of either sign, as the
// scalar form does, bit for bit; on x86-64 it is one packed maximum (MAXPD) or minimum.
namespace Norv {
namespace detail {
typedef double BoxPair __attribute__((vector_size(16), aligned(8)));
}  // namespace detail
}  // namespace Norv

inline void CBox::GrowMax(XYZ& corner, XYZ const& p) {
  Norv::detail::BoxPair a, c;
  std::memcpy(&a, &p.m_X, sizeof a);
  std::memcpy(&c, &corner.m_X, sizeof c);
  c = a > c ? a : c;
  std::memcpy(&corner.m_X, &c, sizeof c);
  corner.m_Z = p.m_Z > corner.m_Z ? p.m_Z : corner.m_Z;
}

inline void CBox::GrowMin(XYZ& corner, XYZ const& p) {
  Norv::detail::BoxPair a, c;
  std::memcpy(&a, &p.m_X, sizeof a);
  std::memcpy(&c, &corner.m_X, sizeof c);
  c = a < c ? a : c;
  std::memcpy(&corner.m_X, &c, sizeof c);
  corner.m_Z = p.m_Z < corner.m_Z ? p.m_Z : corner.m_Z;
}

#else

inline void CBox::GrowMax(XYZ& corner, XYZ const& p) {
  corner.m_X = p.m_X > corner.m_X ? p.m_X : corner.m_X;
  corner.m_Y = p.m_Y > corner.m_Y ? p.m_Y : corner.m_Y;
  corner.m_Z = p.m_Z > corner.m_Z ? p.m_Z : corner.m_Z;
}

inline void CBox::GrowMin(XYZ& corner, XYZ const& p) {
  corner.m_X = p.m_X < corner.m_X ? p.m_X : corner.m_X;
  corner.m_Y = p.m_Y < corner.m_Y ? p.m_Y : corner.m_Y;
  corner.m_Z = p.m_Z < corner.m_Z ? p.m_Z : corner.m_Z;
}

#endif

inline double CBox::OverlapGap() {
  double const link = 1.1 * CMT::GetTol().GetLink();
  return link > 0.001 ? link : 0.001;
}

inline bool CBox::IfApartXY(CBox const& a, CBox const& b) {
  double const t = OverlapGap();
  double const gx = a.m_MinPos.m_X - b.m_MaxPos.m_X;
  double const gy = a.m_MinPos.m_Y - b.m_MaxPos.m_Y;
  double const hx = b.m_MinPos.m_X - a.m_MaxPos.m_X;
  double const hy = b.m_MinPos.m_Y - a.m_MaxPos.m_Y;
  // A rounded gap above t is an exact gap above t and one below t an exact gap below it; only
  // a gap rounded to t itself is settled out of line, on the exact differences.
  if (gx > t || gy > t || hx > t || hy > t) return true;
  if (gx < t && gy < t && hx < t && hy < t) return false;
  return IfApartXYExact(a, b, t);
}

#endif
