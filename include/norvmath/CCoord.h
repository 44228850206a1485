#ifndef NORVMATH_CCOORD_H
#define NORVMATH_CCOORD_H

#include <cstddef>
#include <iosfwd>
#include <string>

#include <norvmath/CMatrix.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>

class CFiler;
class CPlane;

/// A named user coordinate system (UCS): a frame placed in world coordinates (WCS) by its position
/// matrix, with a current-plane selector.
///
/// The position matrix maps UCS to WCS: its rows X, Y, Z are the UCS axes and its origin row the
/// UCS origin, all in world coordinates. A second matrix is kept as its inverse, refreshed after
/// every change of the frame (a copy of the position matrix, then `CMatrix::Inverse`), so that each
/// direction of conversion is one matrix application. When the position matrix is singular the
/// inversion is refused and the inverse matrix equals the position matrix.
///
/// Operations marked "normalises" apply `CMatrix::Unit` to the position matrix before the refresh:
/// the axes become unit length (not made perpendicular), the fourth column zero and the scale 1,
/// and a frame with an axis of length at or below the math tolerance becomes the identity.
///
/// Operations return `ERR_OK` unless stated. An editing operation whose matrix operation refuses
/// its input, or whose new frame would have an axis that is not finite (a NaN angle, a NaN or
/// infinite matrix), returns `ERR_FAIL` and leaves the system exactly as it was: no
/// normalisation, no refresh.
class NORVMATH_EXPORT CCoord final {
public:
  /// The world frame: identity matrices, plane `SYM_XY`, name "unnamed".
  CCoord();
  /// Frame m (all members), normalised. Plane s if it is `SYM_XY`, `SYM_YZ` or `SYM_ZX`, else
  /// `SYM_XY`. Empty name.
  CCoord(CMatrix const& m, Math::SYM s);
  /// Frame `CMatrix(o, x, z)`: origin o, X along x, Z along z, Y = z × x; normalised. Plane as
  /// above, empty name.
  CCoord(XYZ const& o, CVector const& x, CVector const& z, Math::SYM s);
  /// Frame from the 4×4 row-major array a (`CMatrix(a)`), normalised. Plane as above, empty name.
  CCoord(double const (*a)[4], Math::SYM s);
  /// The checked forms of the three constructors above: `out` becomes that system.
  /// \retval ERR_FAIL where the constructor falls back: an axis that the normalisation cannot
  /// normalise (the frame would become the identity: a zero or parallel axis, NaN or infinite
  /// values), or a normalised frame that `CMatrix::Inverse` refuses (the inverse would be the
  /// position matrix); `out` untouched.
  static Norv::ERR Make(CMatrix const& m, Math::SYM s, CCoord& out);
  /// \overload
  static Norv::ERR Make(XYZ const& o, CVector const& x, CVector const& z, Math::SYM s, CCoord& out);
  /// \overload
  static Norv::ERR Make(double const (*a)[4], Math::SYM s, CCoord& out);
  /// The user frame of three points: origin p1, X towards p2, Z along the normal of
  /// `CPlane(p1, p2, p3)` (p2 − p1) × (p3 − p1), so that p3 lies on the positive-Y side of the
  /// local XY plane; Y = Z × X. Built from the differences of the points. Plane `SYM_XY`,
  /// empty name.
  /// \retval ERR_FAIL where the checked three-point plane (`CPlane::Make`) refuses the points
  /// or `Make(o, x, z, …)` refuses the frame; `out` untouched.
  static Norv::ERR MakeByTriPts(XYZ const& p1, XYZ const& p2, XYZ const& p3, CCoord& out);
  /// Copies both matrices (the inverse is copied, not recomputed), the plane and the name.
  CCoord(CCoord const& c);
  ~CCoord();
  /// As the copy constructor.
  Norv::ERR operator=(CCoord const& c);
  /// Frame m (all members), normalised; plane and name unchanged.
  /// \retval ERR_FAIL when an axis of m is not finite; unchanged.
  Norv::ERR SetMatrix(CMatrix const& m);
  /// The same operation as `SetMatrix`.
  Norv::ERR operator=(CMatrix const& m);
  /// Back to the world frame, plane `SYM_XY`, name "unnamed".
  Norv::ERR Init();

  /// The origin becomes p, without any check; not normalised.
  Norv::ERR SetOrigin(XYZ const& p);
  /// The fourth column becomes v, without any check; not normalised.
  Norv::ERR SetPAxis(CVector const& v);
  /// `CMatrix::ChangeXAxTo`: the X axis is turned onto v and Y, Z with it; not normalised.
  /// \retval ERR_FAIL when the matrix operation refuses v or an axis would not be finite.
  Norv::ERR ChangeXAxTo(CVector const& v);
  /// `CMatrix::ChangeYAxTo`; not normalised. Failures as `ChangeXAxTo`.
  Norv::ERR ChangeYAxTo(CVector const& v);
  /// `CMatrix::ChangeZAxTo`; not normalised. Failures as `ChangeXAxTo`.
  Norv::ERR ChangeZAxTo(CVector const& v);
  /// The origin moves by the displacement d; normalises.
  /// \retval ERR_FAIL when an axis would not be finite; unchanged.
  Norv::ERR Move(XYZ const& d);
  /// Frame := frame · t (the frame first, then t); normalises.
  /// \retval ERR_FAIL when an axis of the product is not finite; unchanged.
  Norv::ERR Trans(CMatrix const& t);
  /// Turns the frame by angle (radians, counter-clockwise seen from the end axis points to) about
  /// the line through pt along axis (made unit; a zero axis stays zero); normalises.
  /// \retval ERR_FAIL when `CMatrix::Rotate` refuses or an axis would not be finite (a NaN
  /// angle); unchanged.
  Norv::ERR Rotate(double angle, CVector const& axis, XYZ const& pt);
  /// Composes a turn about the world X axis (`CMatrix::RotRndX`); normalises.
  /// \retval ERR_FAIL when the angle lies outside [0, 2π] or is NaN; unchanged.
  Norv::ERR RotRndX(double a);
  /// As `RotRndX`, about the world Y axis.
  Norv::ERR RotRndY(double a);
  /// Composes a turn about the world Z axis (`CMatrix::RotRndZ`, any finite angle); normalises.
  /// \retval ERR_FAIL when the angle is NaN or infinite (no finite frame); unchanged.
  Norv::ERR RotRndZ(double a);

  /// out's frame becomes this frame followed by the reflection in pln (through `SetMatrix`, so
  /// normalised, mirror flag set). This system and out's plane and name are unchanged.
  /// \retval ERR_FAIL when the reflected frame is refused by `SetMatrix`; out unchanged.
  Norv::ERR Mirror(CPlane const& pln, CCoord& out) const;

  /// The X, Y or Z axis of the system, in world coordinates.
  Norv::ERR GetXAxis(CVector& v) const;
  /// \copydoc GetXAxis
  Norv::ERR GetYAxis(CVector& v) const;
  /// \copydoc GetXAxis
  Norv::ERR GetZAxis(CVector& v) const;
  /// The fourth column of the position matrix.
  Norv::ERR GetPAxis(CVector& v) const;
  /// The origin of the system in world coordinates.
  Norv::ERR GetOrigin(XYZ& p) const;
  /// m = the position matrix (UCS to WCS), all members.
  Norv::ERR GetPosMat(CMatrix& m) const;
  /// m = the inverse matrix (WCS to UCS), all members.
  Norv::ERR GetInvrsMat(CMatrix& m) const;
  /// The current plane: `SYM_XY`, `SYM_YZ`, `SYM_ZX` or what `SetPlnStatus` stored.
  Math::SYM GetPlnStatus() const;
  /// Stores s without any check and returns the previous status.
  Math::SYM SetPlnStatus(Math::SYM s);
  /// Normal of the current plane: X for `SYM_YZ`, -Y for `SYM_ZX`, Z for `SYM_XY` and any other
  /// value.
  Norv::ERR GetCurCoordPlnNorm(CVector& n) const;
  /// m = inverse · identity: world point with UCS coordinates (x, y, z) goes to (x, y, z).
  Norv::ERR GetXYPlnMat(CMatrix& m) const;
  /// m = inverse · YZ-plane matrix: UCS (x, y, z) goes to (y, z, x).
  Norv::ERR GetYZPlnMat(CMatrix& m) const;
  /// m = inverse · ZX-plane matrix: UCS (x, y, z) goes to (z, x, y).
  Norv::ERR GetZXPlnMat(CMatrix& m) const;

  /// q = the point p given in UCS, in world coordinates. p and q may be the same object.
  Norv::ERR UCSToWCS(XYZ const& p, XYZ& q) const;
  /// q = the world point p in UCS coordinates: the inverse applied as a point, computed as
  /// (p − o) turned by its axis rows (o the UCS origin) when it is the inverse of an affine
  /// frame, so that a far frame loses nothing to the rounding of its translation row. p and q
  /// may be the same object.
  Norv::ERR WCSToUCS(XYZ const& p, XYZ& q) const;
  /// w = v.x·X + v.y·Y + v.z·Z with the UCS axes: no translation, no normalisation.
  Norv::ERR UCSToWCS(CVector const& v, CVector& w) const;
  /// The world vector v in UCS components (axis rows of the inverse; no translation).
  Norv::ERR WCSToUCS(CVector const& v, CVector& w) const;
  /// Converts `count` world points stored as interleaved x, y, z in `src` into `dst`, each
  /// exactly as `WCSToUCS(XYZ const&, XYZ&)` would. `dst` may be `src` (in place); other
  /// overlaps are not allowed.
  void WCSToUCSPts(double const* src, double* dst, std::size_t count) const;

  /// `ERR_YES` when the position matrices are the same by `CMatrix::IsSame`; the inverses, plane
  /// and name are not compared.
  Norv::ERR IsSame(CCoord const& c) const;
  /// Exact equality of every member: both matrices (`CMatrix::operator==`), the plane status
  /// and the name.
  bool operator==(CCoord const& c) const;
  /// `!(*this == c)`.
  bool operator!=(CCoord const& c) const;
  /// q = p mapped as a point by t; the coordinate system takes no part.
  Norv::ERR GetPtAftTrans(XYZ const& p, CMatrix const& t, XYZ& q) const;
  /// The name of the system, copied out or in.
  Norv::ERR GetName(std::string& name) const;
  /// Sets the name.
  /// \retval ERR_FAIL for a name holding a zero byte, which the record could not keep (its
  /// text ends at the first zero byte); the name unchanged.
  Norv::ERR SetName(std::string const& name);
  /// Always `ERR_YES`.
  Norv::ERR IsLegal() const;

  /// Position matrix, inverse matrix (stored, not recomputed), plane status, then the name as its
  /// length and characters.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads the record of `Save`. A stored length of 0 gives the empty name. A `ReadLength` that
  /// fails (returns false) keeps the name and no text is asked for; a length the filer did not
  /// fill, or a text it did not hand out, also keeps the name.
  virtual Norv::ERR Load(CFiler* filer);

private:
  /// Plane status kept by the constructors: one of the three coordinate planes, else `SYM_XY`.
  static Math::SYM CheckedPlane(Math::SYM s);
  /// Takes `edited` as the new frame when its matrix operation gave `ERR_OK` and its axes are
  /// finite (optionally normalised, then the inverse refreshed); otherwise returns the refusal
  /// and keeps the frame.
  Norv::ERR Commit(CMatrix const& edited, Norv::ERR code, bool normalise);
  /// Optionally normalises the position matrix, then recomputes the inverse. False when the
  /// normalisation fell back to the identity or the inverse was refused.
  bool Refresh(bool normalise);
  /// This system, built by a constructor's initialisers, into `out` when its refresh fell
  /// back on nothing.
  Norv::ERR CommitChecked(CCoord& out);

  /// Whether `m_InvrsMat` is the inverse computed from `m_PosMat` and that frame is affine
  /// (column 3 exactly (0, 0, 0, 1)): points then convert as (p − o)·B⁻¹, with the same map.
  /// Not part of the record: `Load` works it out again.
  static bool IsInverseOfFrame(CMatrix const& pos, CMatrix const& inv, bool inverted);
  /// The world point (x, y, z) in the coordinates of the frame whose inverse `m_InvrsMat` is
  /// (`m_InvrsOfFrame`): (p − o) turned by the inverse's axis rows, read before any output.
  void FrameLocal(double x, double y, double z, double& ox, double& oy, double& oz) const;
  /// `WCSToUCS` of a point by the stored inverse applied as it is (not the frame's own).
  Norv::ERR WCSToUCSByInverse(XYZ const& p, XYZ& q) const;

  CMatrix m_PosMat;
  CMatrix m_InvrsMat;
  Math::SYM m_PlnStatus;
  bool m_InvrsOfFrame = true;  // the identity's inverse is the identity
  std::string m_Name;
};

/// Writes `CCoord(CMatrix(a00, …, a33), 1001, "name")`: the position matrix as `CMatrix` prints
/// it (the inverse follows from it), the plane status as its number, the name between double
/// quotes as it stands.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, CCoord const& c);

inline Norv::ERR CCoord::operator=(CMatrix const& m) { return SetMatrix(m); }

inline Norv::ERR CCoord::GetXAxis(CVector& v) const { return m_PosMat.GetXAx(v); }
inline Norv::ERR CCoord::GetYAxis(CVector& v) const { return m_PosMat.GetYAx(v); }
inline Norv::ERR CCoord::GetZAxis(CVector& v) const { return m_PosMat.GetZAx(v); }
inline Norv::ERR CCoord::GetPAxis(CVector& v) const { return m_PosMat.GetPAx(v); }
inline Norv::ERR CCoord::GetOrigin(XYZ& p) const { return m_PosMat.GetOri(p); }

inline Norv::ERR CCoord::GetPosMat(CMatrix& m) const {
  m = m_PosMat;
  return Norv::ERR_OK;
}

inline Norv::ERR CCoord::GetInvrsMat(CMatrix& m) const {
  m = m_InvrsMat;
  return Norv::ERR_OK;
}

inline Math::SYM CCoord::GetPlnStatus() const { return m_PlnStatus; }

inline Math::SYM CCoord::SetPlnStatus(Math::SYM s) {
  Math::SYM const previous = m_PlnStatus;
  m_PlnStatus = s;
  return previous;
}

inline Norv::ERR CCoord::UCSToWCS(XYZ const& p, XYZ& q) const {
  return m_PosMat.Trans(p.m_X, p.m_Y, p.m_Z, q.m_X, q.m_Y, q.m_Z);
}

inline Norv::ERR CCoord::WCSToUCS(XYZ const& p, XYZ& q) const {
  if (!m_InvrsOfFrame) return WCSToUCSByInverse(p, q);
  FrameLocal(p.m_X, p.m_Y, p.m_Z, q.m_X, q.m_Y, q.m_Z);
  return Norv::ERR_OK;
}

inline void CCoord::FrameLocal(double x, double y, double z, double& ox, double& oy,
                               double& oz) const {
  // (p − o) turned by the inverse's axis rows: the inverse's translation row −o·B⁻¹, of the
  // size of the origin o, added to p·B⁻¹ would keep the rounding of both for a far frame.
  XYZ o;
  CVector ax, ay, az;
  m_PosMat.GetOri(o);
  m_InvrsMat.GetXAx(ax);
  m_InvrsMat.GetYAx(ay);
  m_InvrsMat.GetZAx(az);
  double const dx = x - o.m_X, dy = y - o.m_Y, dz = z - o.m_Z;
  ox = dx * ax.m_X + dy * ay.m_X + dz * az.m_X;
  oy = dx * ax.m_Y + dy * ay.m_Y + dz * az.m_Y;
  oz = dx * ax.m_Z + dy * ay.m_Z + dz * az.m_Z;
}

inline void CCoord::WCSToUCSPts(double const* src, double* dst, std::size_t count) const {
  if (!m_InvrsOfFrame) {
    m_InvrsMat.TransPts(src, dst, count);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) {
    FrameLocal(src[3 * i], src[3 * i + 1], src[3 * i + 2], dst[3 * i], dst[3 * i + 1],
               dst[3 * i + 2]);
  }
}

inline Norv::ERR CCoord::UCSToWCS(CVector const& v, CVector& w) const {
  w = v;
  return m_PosMat.Trans(w);
}

inline Norv::ERR CCoord::WCSToUCS(CVector const& v, CVector& w) const {
  w = v;
  return m_InvrsMat.Trans(w);
}

inline Norv::ERR CCoord::GetPtAftTrans(XYZ const& p, CMatrix const& t, XYZ& q) const {
  q = p;
  return t.Trans(q);
}

inline Norv::ERR CCoord::IsLegal() const { return Norv::ERR_YES; }

#endif
