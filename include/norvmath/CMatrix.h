#ifndef NORVMATH_CMATRIX_H
#define NORVMATH_CMATRIX_H

#include <cstddef>
#include <iosfwd>
#include <limits>
#include <vector>

#include <norvmath/CVector.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>
#include <norvmath/XYZ.h>

class CFiler;
class CLine;
class CMatrix;
class CPlane;

/// Writes `CMatrix(a00, a01, a02, a03, a10, …, a33)`: the 16 values of the array view in
/// row-major order (the order of `CMatrix(values, Math::SYM_ARRAY)`), each in its shortest form
/// that reads back to the same double. The mirror members are not shown.
NORVMATH_EXPORT std::ostream& operator<<(std::ostream& os, CMatrix const& m);

/// A 4×4 transformation in the row-vector convention.
///
/// The array view A of the matrix is
///
///     | m_XAx.x  m_XAx.y  m_XAx.z  m_PAx.x |
///     | m_YAx.x  m_YAx.y  m_YAx.z  m_PAx.y |
///     | m_ZAx.x  m_ZAx.y  m_ZAx.z  m_PAx.z |
///     | m_Ori.x  m_Ori.y  m_Ori.z  m_Scale |
///
/// and a flat array of 16 doubles holds A[i][j] at 4i + j (row-major). A point p = (x, y, z) maps
/// to x·X + y·Y + z·Z + O (X, Y, Z the axis rows, O the origin row), a vector to x·X + y·Y + z·Z;
/// the fourth column never enters the application and nothing is divided by a homogeneous
/// coordinate. In a product a · b, a acts first, and composing operations replace M by M · T. A
/// frame matrix (origin and axes in world coordinates) maps frame-local coordinates to world
/// coordinates; its inverse maps world to local. Angles are in radians; rotations turn
/// counter-clockwise seen from the positive end of their axis.
///
/// The mirror members (`m_MirrorFlag`, `m_MirrorAngle`) are bookkeeping for the host: no operation
/// reads them to compute a transformation. They are copied by copying, combined by `operator*`,
/// kept by operations that edit a part of the matrix, and reset to (false, 0) by operations that
/// rebuild it ("mirror (false, 0)" below). They are not part of the persisted record.
///
/// Operations return `ERR_OK` unless stated; predicates answer `ERR_YES` or `ERR_OK`; on
/// `ERR_FAIL` the matrix and the outputs are untouched. "math" is `CMT::GetTol().GetMath()` and
/// "dist" `CMT::GetTol().GetDist()`, read at every call; no guard lets NaN through. Arrays passed
/// by pointer hold at least 16 doubles. No operation allocates or throws.
class NORVMATH_EXPORT CMatrix final {
public:
  // ---------------------------------------------------------------------------------------------
  // Construction and assignment

  /// The identity; mirror (false, 0).
  CMatrix();
  /// A[i][j] = a[i][j] for the 16 values; mirror (false, 0).
  explicit CMatrix(double const (*a)[4]);
  /// Copies all members.
  CMatrix(CMatrix const& m) = default;
  /// The pure translation by p: identity with `m_Ori` = p.
  explicit CMatrix(XYZ const& p);
  /// Frame with origin o, X along x and Z along z: Y = z × x from the given (unnormalised)
  /// vectors, then `Unit()`. X and Z are unit copies of x and z and are not made perpendicular.
  /// A zero x or z, or parallel x and z, give the identity at the world origin.
  CMatrix(XYZ const& o, CVector const& x, CVector const& z);
  /// The 16 row-major values when kind is `SYM_ARRAY` or `SYM_ARRAY_ALT` (both read the array the
  /// same way); the identity for any other kind (the array is then not read). Mirror (false, 0).
  CMatrix(double const* values, Math::SYM kind);
  /// Frame with origin o whose named coordinate plane has normal d (unit u = d normalised) and
  /// whose in-plane axis q is the perpendicular that `CLine(o, d).GetPerpLn(o, …)` yields:
  /// `SYM_XY`: Z = u, X = q, Y = Z × X; `SYM_YZ`: X = u, Y = q, Z = X × Y; `SYM_ZX`: Y = u, Z = q,
  /// X = Y × Z. Any other selector gives the identity at the world origin. Right-handed, local to
  /// world. A zero d gives two zero axes (the one receiving d and the cross product), q in the
  /// third, and no failure. `m_PAx` 0, `m_Scale` 1, mirror (false, 0).
  CMatrix(XYZ const& o, CVector const& d, Math::SYM plane);
  ~CMatrix() = default;
  /// The checked form of `CMatrix(o, x, z)`: `out` becomes that frame.
  /// \retval ERR_FAIL where that constructor gives the identity (an axis that `Unit` cannot
  /// normalise: a zero x or z, parallel x and z, NaN or infinite); `out` untouched.
  static Norv::ERR Make(XYZ const& o, CVector const& x, CVector const& z, CMatrix& out);

  /// Copies every member including the mirror flag and angle.
  Norv::ERR operator=(CMatrix const& m);
  /// The 16 values as the array constructor; mirror (false, 0).
  Norv::ERR operator=(double const (*a)[4]);

  // ---------------------------------------------------------------------------------------------
  // Access

  /// a[i][j] = A[i][j] for all 16 values (`m_Scale` at [3][3]).
  Norv::ERR Get2DArray(double (*a)[4]) const;
  /// `v` receives row 0, 1 or 2: the image of the X, Y or Z axis.
  Norv::ERR GetXAx(CVector& v) const;
  /// \copydoc GetXAx
  Norv::ERR GetYAx(CVector& v) const;
  /// \copydoc GetXAx
  Norv::ERR GetZAx(CVector& v) const;
  /// The fourth column of rows 0–2.
  Norv::ERR GetPAx(CVector& v) const;
  /// The translation row.
  Norv::ERR GetOri(XYZ& p) const;
  /// A[i][j] of the array view (`m_Scale` at (3, 3)); NaN for an index above 3.
  double operator()(unsigned int i, unsigned int j) const;
  /// Replaces the translation row only.
  Norv::ERR SetOri(XYZ const& p);
  /// Replaces the fourth column of rows 0–2 only.
  Norv::ERR SetPAx(CVector const& v);
  /// The pure translation by (dx, dy, dz): identity otherwise, mirror (false, 0).
  Norv::ERR SetTranslate(double const& dx, double const& dy, double const& dz);
  /// `m_Ori` += d component by component; nothing else changes.
  Norv::ERR Move(XYZ const& d);
  /// The identity, mirror (false, 0).
  Norv::ERR Init();
  /// The XY-plane matrix, which is the identity: the same operation as `Init`.
  Norv::ERR InitToXYPlnMat();

  // ---------------------------------------------------------------------------------------------
  // Algebra and tests

  /// The product this · b (this acts first on points when its fourth column is zero). The
  /// elements [3][3] of both operands are taken as 1 in the sums and the result's [3][3] is the
  /// product of the two `m_Scale`s. Mirror flag: set if either operand's is; the mirror angle is
  /// then b's angle (this one's is dropped), else 0.
  CMatrix operator*(CMatrix const& b) const;
  /// `*this = *this * b` (this acts first), the mirror members included.
  CMatrix& operator*=(CMatrix const& b);
  /// Exact equality of every member: the 16 values of the array view as doubles (NaN equals
  /// nothing) and the mirror flag and angle. `IsSame` is the tolerant test of the 16 values.
  bool operator==(CMatrix const& m) const;
  /// `!(*this == m)`.
  bool operator!=(CMatrix const& m) const;
  /// Determinant of the full 4×4 array view (`m_PAx` and `m_Scale` included), by cofactor
  /// expansion along row 0, each 3×3 minor by the rule of Sarrus in the order of
  /// `CMT::GetDeterm`.
  double GetValue() const;
  /// Replaces the matrix by its inverse. It succeeds or fails exactly as Gauss–Jordan elimination
  /// with partial pivoting (the first row of largest magnitude) on the full array view does; an
  /// affine matrix with a well-conditioned block, far from both thresholds, takes a closed form
  /// of the same accuracy. The mirror members are kept.
  /// \retval ERR_FAIL when |`GetValue()`| < math (strictly) or is NaN, or when a pivot's
  /// magnitude is below math × 0.0001 or NaN; unchanged.
  Norv::ERR Inverse();
  /// out := the inverse of this matrix with its mirror members: what `Inverse` leaves in a copy,
  /// without the copy. `out` may be this matrix.
  /// \retval ERR_FAIL as `Inverse`; out untouched.
  Norv::ERR GetInverse(CMatrix& out) const;
  /// A becomes its transpose (all 16 elements: the translation row becomes `m_PAx` and `m_PAx`
  /// the translation). Mirror members kept.
  Norv::ERR Transpose();
  /// Makes the three axis rows unit length (not perpendicular), then `m_PAx` = 0 and `m_Scale` =
  /// 1; `m_Ori` and the mirror members are kept. If an axis cannot be normalised (not longer than
  /// math), the whole matrix becomes the identity at the world origin with mirror (false, 0).
  /// Never fails.
  Norv::ERR Unit();
  /// `out` = this matrix as `Unit` leaves it; `out` may be this matrix.
  /// \retval ERR_FAIL where `Unit` falls back to the identity; `out` untouched.
  Norv::ERR GetUnit(CMatrix& out) const;
  /// `ERR_YES` when every one of the 16 elements is within math of the identity's
  /// (|A[i][j] − I[i][j]| ≤ math). Mirror members are not looked at.
  Norv::ERR IsUnit() const;
  /// `ERR_YES` when every one of the 16 elements is within math of m's (≤ math). Mirror members
  /// are not compared.
  Norv::ERR IsSame(CMatrix const& m) const;
  /// Always `ERR_YES`: any 16 values form a matrix.
  Norv::ERR IsLegal() const;

  // ---------------------------------------------------------------------------------------------
  // Application (inline: no branch, no allocation). Each sum is formed in the order
  // x·X + y·Y + z·Z (+ O), and every input is read before any output is written. `p * m` and
  // `v * m` below are the same maps as values. No check: an image beyond the largest double is
  // infinite, returned with `ERR_OK` (a finiteness test costs these maps a fifth of their time
  // or more); `XYZ::GetMirrorPt`, `CVector::Mirror` and the other constructions test their
  // results.

  /// p := p mapped as a point (with translation).
  Norv::ERR Trans(XYZ& p) const;
  /// v := v mapped as a vector (axis rows only, no translation).
  Norv::ERR Trans(CVector& v) const;
  /// (x, y, z) mapped as a point, in place.
  Norv::ERR Trans(double& x, double& y, double& z) const;
  /// (ox, oy, oz) = the image of the point (x, y, z). All three inputs are read before any output
  /// is written, so outputs may alias inputs (or the matrix's own members).
  Norv::ERR Trans(double const& x, double const& y, double const& z, double& ox, double& oy,
                  double& oz) const;
  /// Maps `count` points stored as interleaved x, y, z in `src` to `dst`, each exactly as
  /// `Trans(XYZ&)` would. `dst` may be `src` (in place); other overlaps are not allowed.
  void TransPts(double const* src, double* dst, std::size_t count) const;
  /// Maps `count` vectors stored as interleaved x, y, z in `src` to `dst`, each exactly as
  /// `Trans(CVector&)` would. `dst` may be `src` (in place); other overlaps are not allowed.
  void TransVecs(double const* src, double* dst, std::size_t count) const;
  /// The same maps on arrays of points and vectors: `count` of them from `src` to `dst`, each
  /// exactly as `Trans` would; `dst` may be `src`, other overlaps are not allowed.
  void TransPts(XYZ const* src, XYZ* dst, std::size_t count) const;
  /// \copydoc TransPts(XYZ const*, XYZ*, std::size_t) const
  void TransVecs(CVector const* src, CVector* dst, std::size_t count) const;
  /// Every point (vector) of the container mapped in place.
  void TransPts(std::vector<XYZ>& pts) const;
  /// \copydoc TransPts(std::vector<XYZ>&) const
  void TransVecs(std::vector<CVector>& vecs) const;

  // ---------------------------------------------------------------------------------------------
  // Rotations, scalings, axis changes and reflections. "Compose" replaces M by M · T for a fresh T
  // (T acts after M; a set mirror flag stays, the mirror angle becomes 0); "build" replaces M.

  /// Compose Rx(t), rows (1, 0, 0), (0, c, s), (0, −s, c).
  /// \retval ERR_FAIL unless 0 ≤ t ≤ 2π (NaN included); unchanged.
  Norv::ERR RotRndX(double t);
  /// Compose Ry(t), rows (c, 0, −s), (0, 1, 0), (s, 0, c).
  /// \retval ERR_FAIL unless 0 ≤ t ≤ 2π (NaN included); unchanged.
  Norv::ERR RotRndY(double t);
  /// Compose Rz(t), rows (c, s, 0), (−s, c, 0), (0, 0, 1); any t. Whole turns are removed when
  /// |t| ≥ 2π, exactly (not with the double π; a negative angle then lands in [0, 2π) as if it
  /// got one turn added), and an angle within the degree value of
  /// the angle tolerance (strictly) of 0, π/2, π, 3π/2 or 2π gets exact cosine and sine. NaN or
  /// infinite t gives NaN elements. Never fails.
  Norv::ERR RotRndZ(double t);
  /// Compose Rx(tx) · Ry(ty) · Rz(tz) (turns about the world X, then Y, then Z axis).
  /// \retval ERR_FAIL unless all three angles lie in [0, 2π]; unchanged.
  Norv::ERR Rotate(double tx, double ty, double tz);
  /// Compose the turn by t about `line`, counter-clockwise seen from the end its direction points
  /// to (the `RotRndZ` angle rules apply). A zero direction turns about the world Z axis through
  /// the world origin. Never fails.
  Norv::ERR Rotate(double t, CLine const& line);
  /// Build T(−p) · Rx(tx) · Ry(ty) · Rz(tz) · T(p): the three turns about axes through p. A tx or
  /// ty outside [0, 2π] leaves its turn out without report. Never fails.
  Norv::ERR GetRotMat(XYZ const& p, double tx, double ty, double tz);
  /// Build the rotation that maps `from` to |from| times the unit vector of `to` (a fixed
  /// construction through the +Z axis, not in general the smallest rotation). A direction near
  /// ±X keeps its small components: the turn about X is left out only for one exactly along ±X.
  /// \retval ERR_FAIL when either vector is shorter than dist, or its length is NaN or infinite;
  /// unchanged.
  Norv::ERR InitToVecRotMat(CVector const& from, CVector const& to);
  /// `m_XAx` becomes v normalised (left as it is when not longer than math); `m_YAx` and `m_ZAx`
  /// are turned by the rotation `InitToVecRotMat(old m_XAx, v)` (left as they are when that
  /// fails). `m_Ori`, `m_PAx`, `m_Scale` and the mirror members are kept. Never fails.
  Norv::ERR ChangeXAxTo(CVector const& v);
  /// As `ChangeXAxTo` for `m_YAx`; `m_XAx` and `m_ZAx` are carried along.
  Norv::ERR ChangeYAxTo(CVector const& v);
  /// As `ChangeXAxTo` for `m_ZAx`; `m_XAx` and `m_YAx` are carried along.
  Norv::ERR ChangeZAxTo(CVector const& v);
  /// Build rows (0, 0, 1), (1, 0, 0), (0, 1, 0): (x, y, z) ↦ (y, z, x), world to the YZ plane as
  /// the local XY plane.
  Norv::ERR InitToYZPlnMat();
  /// Build rows (0, 1, 0), (0, 0, 1), (1, 0, 0): (x, y, z) ↦ (z, x, y).
  Norv::ERR InitToZXPlnMat();
  /// Build the reflection in the point p: axes −I, `m_Ori` = 2p; mirror (true, 0).
  Norv::ERR InitToPtMirrorMat(XYZ const& p);
  /// For the triple (−1, 1, 1) only: build the reflection in the world XY plane (z negated),
  /// mirror (true, 0).
  /// \retval ERR_FAIL for every other triple; unchanged.
  Norv::ERR InitToCoordPlnMirrorMat(int a, int b, int c);
  /// Build the uniform scaling by s about p: axes s·I, `m_Ori` = (1 − s)·p.
  /// \retval ERR_FAIL when s ≤ dist or s is NaN; unchanged.
  Norv::ERR InitToScaleMat(XYZ const& p, double s);
  /// Build the scaling by (f.x, f.y, f.z) about the world origin; any factors.
  Norv::ERR GetScaleMat(XYZ const& f);
  /// Build T(−p) · `GetScaleMat`(f) · T(p), the per-axis scaling by f about p; any factors.
  Norv::ERR InitToScaleMat(XYZ const& p, XYZ const& f);
  /// Compose the uniform scaling by s about M's own origin `m_Ori` when s > dist, else (NaN
  /// included) the identity: the array view stays, the mirror angle becomes 0. Never fails.
  Norv::ERR SetScale(double s);
  /// Compose the per-axis scaling by f about p (`InitToScaleMat(p, f)`). Never fails.
  Norv::ERR SetScaleByPt(XYZ const& p, XYZ const& f);

  // ---------------------------------------------------------------------------------------------
  // Transformations about planes

  /// Build the reflection in `pln`: p ↦ p − 2((p − P)·n)·n (P its point, n its unit normal), as
  /// world → plane frame, z negated, back. Mirror flag true, angle = the direction angle in
  /// [0, 2π) of n projected on the XY plane. A zero normal gives the reflection in the world XY
  /// plane with angle 0. Never fails.
  Norv::ERR InitToPlnMirrorMat(CPlane const& pln);
  /// Build the world-to-local matrix of the frame with origin p1, Z along the normal of the plane
  /// through the three points and X towards p2 (p3 lands in the local XY plane at y > 0).
  /// Collinear points use the plane normal (0, 0, 1). The turn about Z comes from the difference
  /// p2 − p1 (not from p2 moved by the translation), its angle by atan2; the `RotRndZ` snaps
  /// apply to it. Mirror (false, 0).
  /// \retval ERR_FAIL when p2 has no extent across the normal as seen from p1 (below dist,
  /// strictly, or NaN), or the normal cannot be aligned with Z; unchanged.
  Norv::ERR InitToTriPtsMat(XYZ const& p1, XYZ const& p2, XYZ const& p3);

  // ---------------------------------------------------------------------------------------------
  // Analysis and export

  /// trans = `m_Ori`; scale = the lengths of the three axis rows; rot = the transpose of the block
  /// of axis rows each divided by its length (rows of length ≤ math left as they are), with
  /// `m_PAx` 0, `m_Ori` 0, `m_Scale` 1, mirror (false, 0). For an orthonormal block rot is the
  /// inverse rotation. The matrix is not changed; rot may be this matrix. Never fails.
  Norv::ERR MatrixDecompose(CVector& trans, CVector& scale, CMatrix& rot) const;
  /// *ang = the direction angle of the X axis row in the XY plane, in [0, 2π), components within
  /// math of zero taken as zero; a zero X row gives π. Never fails.
  Norv::ERR GetRotZAng(double* ang) const;
  /// |`m_ZAx`.z| when the axis block looks like a turn about Z with a uniform scale (|x.x| − |y.y|
  /// within dist of 0, or, when |y.y| < dist, y.x + x.y within dist of 0), else 1.
  double GetScale() const;
  /// `ERR_YES` when the 12 elements of rows 0–2 (axes and `m_PAx`) are within math (≤) of the
  /// identity's; `m_Ori`, `m_Scale` and the mirror members are not looked at.
  Norv::ERR IsOnlyMove() const;
  /// The mirror flag, stored without any check.
  bool GetMirrorFlag() const;
  /// \copydoc GetMirrorFlag
  void SetMirrorFlag(bool flag);
  /// Radians; the direction angle of the reflection plane's normal (see `InitToPlnMirrorMat`).
  double GetMirrorAngle() const;
  /// Stores the angle as given (no normalisation).
  void SetMirrorAngle(double ang);
  /// out[k] = A[k / 4][k % 4] for k < 15 and out[15] = 1 (OpenGL's element order: translation at
  /// 12, 13, 14).
  Norv::ERR GetGlMat(double* out) const;
  /// Writes nothing.
  Norv::ERR GetPkMat(double* out) const;
  /// out[k] = A[k % 4][k / 4], the column-vector form: translation at 3, 7, 11, `m_PAx` at 12, 13,
  /// 14, `m_Scale` at 15.
  Norv::ERR GetGiMat(double* const out) const;
  /// A[k % 4][k / 4] = in[k] for the 16 values (the `GetGiMat` layout); mirror members kept.
  Norv::ERR PutGiMat(double const* const in);

  // ---------------------------------------------------------------------------------------------
  // Persistence

  /// Record: the `CVector` records of `m_XAx`, `m_YAx`, `m_ZAx`, `m_PAx`, the `XYZ` record of
  /// `m_Ori`, then `m_Scale`: 16 doubles. The mirror members are not written.
  virtual Norv::ERR Save(CFiler* filer) const;
  /// Reads the record of `Save` into the members; the mirror members are left as they were.
  virtual Norv::ERR Load(CFiler* filer);

private:
  /// The frame of `CMatrix(o, x, z)`, built in place from the identity.
  /// \retval ERR_FAIL when `Unit` falls back; the matrix is then the identity.
  Norv::ERR InitToFrame(XYZ const& o, CVector const& x, CVector const& z);
  /// The loop of every array form: `get(i, x, y, z)` reads element i (all three before any
  /// output is written), `put(i, x, y, z)` writes its image, summed in the order of `Trans` (with
  /// the origin row for points, without it for vectors).
  template <bool kPoint, class Get, class Put>
  void MapEach(std::size_t count, Get const& get, Put const& put) const;
  /// `MapEach` on interleaved x, y, z.
  template <bool kPoint>
  void MapPacked(double const* src, double* dst, std::size_t count) const;
  /// `MapEach` on the members of points or vectors.
  template <bool kPoint, class T>
  void MapObjects(T const* src, T* dst, std::size_t count) const;
  /// Writes the 16 values of the array view from a[i][j]; the mirror members are not touched.
  void SetArray(double const (*a)[4]);
  /// The array view from a, the mirror members from mirror (which may be this matrix).
  void SetArrayAndMirror(double const (*a)[4], CMatrix const& mirror);
  /// The general path of `GetInverse`: Gauss–Jordan elimination on the array view.
  Norv::ERR InverseByElimination(double tol, double pivotTol, CMatrix& out) const;
  /// The direction angle in [0, 2π) of pln's normal projected on the XY plane, components within
  /// dist of zero taken as zero (a normal along ±Z, or zero, gives 0).
  double GetPlnToYOZAngle(CPlane const& pln) const;

  CVector m_XAx;
  CVector m_YAx;
  CVector m_ZAx;
  CVector m_PAx;
  XYZ m_Ori;
  double m_Scale = 1.0;
  bool m_MirrorFlag = false;
  double m_MirrorAngle = 0.0;
};

/// p moved by m as a point, as `m.Trans(p)`: a row vector times the matrix, so `p * a * b`
/// applies a first, as the product a · b does.
XYZ operator*(XYZ const& p, CMatrix const& m);
/// v moved by m as a vector (no translation), as `m.Trans(v)`.
CVector operator*(CVector const& v, CMatrix const& m);
/// `p = p * m`, as `m.Trans(p)` (an image beyond the largest double is infinite).
XYZ& operator*=(XYZ& p, CMatrix const& m);
/// `v = v * m`, as `m.Trans(v)` (an image beyond the largest double is infinite).
CVector& operator*=(CVector& v, CMatrix const& m);

// -------------------------------------------------------------------------------------------------
// Inline definitions

inline CMatrix::CMatrix() : m_XAx(1.0, 0.0, 0.0), m_YAx(0.0, 1.0, 0.0), m_ZAx(0.0, 0.0, 1.0) {}

inline CMatrix::CMatrix(XYZ const& p) : CMatrix() { m_Ori = p; }

inline Norv::ERR CMatrix::Get2DArray(double (*a)[4]) const {
  a[0][0] = m_XAx.m_X;
  a[0][1] = m_XAx.m_Y;
  a[0][2] = m_XAx.m_Z;
  a[0][3] = m_PAx.m_X;
  a[1][0] = m_YAx.m_X;
  a[1][1] = m_YAx.m_Y;
  a[1][2] = m_YAx.m_Z;
  a[1][3] = m_PAx.m_Y;
  a[2][0] = m_ZAx.m_X;
  a[2][1] = m_ZAx.m_Y;
  a[2][2] = m_ZAx.m_Z;
  a[2][3] = m_PAx.m_Z;
  a[3][0] = m_Ori.m_X;
  a[3][1] = m_Ori.m_Y;
  a[3][2] = m_Ori.m_Z;
  a[3][3] = m_Scale;
  return Norv::ERR_OK;
}

inline Norv::ERR CMatrix::GetXAx(CVector& v) const {
  v = m_XAx;
  return Norv::ERR_OK;
}

inline Norv::ERR CMatrix::GetYAx(CVector& v) const {
  v = m_YAx;
  return Norv::ERR_OK;
}

inline Norv::ERR CMatrix::GetZAx(CVector& v) const {
  v = m_ZAx;
  return Norv::ERR_OK;
}

inline Norv::ERR CMatrix::GetPAx(CVector& v) const {
  v = m_PAx;
  return Norv::ERR_OK;
}

inline Norv::ERR CMatrix::GetOri(XYZ& p) const {
  p = m_Ori;
  return Norv::ERR_OK;
}

inline double CMatrix::operator()(unsigned int i, unsigned int j) const {
  if (i > 3 || j > 3) return std::numeric_limits<double>::quiet_NaN();
  if (i == 3) return j == 3 ? m_Scale : m_Ori[j];
  CVector const& row = i == 0 ? m_XAx : (i == 1 ? m_YAx : m_ZAx);
  return j == 3 ? m_PAx[i] : row[j];
}

inline Norv::ERR CMatrix::SetOri(XYZ const& p) {
  m_Ori = p;
  return Norv::ERR_OK;
}

inline Norv::ERR CMatrix::SetPAx(CVector const& v) {
  m_PAx = v;
  return Norv::ERR_OK;
}

inline Norv::ERR CMatrix::InitToXYPlnMat() { return Init(); }

inline Norv::ERR CMatrix::IsLegal() const { return Norv::ERR_YES; }

inline Norv::ERR CMatrix::Trans(XYZ& p) const {
  Trans(p.m_X, p.m_Y, p.m_Z);
  return Norv::ERR_OK;
}

inline Norv::ERR CMatrix::Trans(CVector& v) const {
  double const x = v.m_X, y = v.m_Y, z = v.m_Z;
  double const ox = x * m_XAx.m_X + y * m_YAx.m_X + z * m_ZAx.m_X;
  double const oy = x * m_XAx.m_Y + y * m_YAx.m_Y + z * m_ZAx.m_Y;
  double const oz = x * m_XAx.m_Z + y * m_YAx.m_Z + z * m_ZAx.m_Z;
  v.m_X = ox;
  v.m_Y = oy;
  v.m_Z = oz;
  return Norv::ERR_OK;
}

inline Norv::ERR CMatrix::Trans(double& x, double& y, double& z) const {
  return Trans(x, y, z, x, y, z);
}

inline Norv::ERR CMatrix::Trans(double const& x, double const& y, double const& z, double& ox,
                                double& oy, double& oz) const {
  double const px = x, py = y, pz = z;
  double const rx = px * m_XAx.m_X + py * m_YAx.m_X + pz * m_ZAx.m_X + m_Ori.m_X;
  double const ry = px * m_XAx.m_Y + py * m_YAx.m_Y + pz * m_ZAx.m_Y + m_Ori.m_Y;
  double const rz = px * m_XAx.m_Z + py * m_YAx.m_Z + pz * m_ZAx.m_Z + m_Ori.m_Z;
  ox = rx;
  oy = ry;
  oz = rz;
  return Norv::ERR_OK;
}

inline CMatrix& CMatrix::operator*=(CMatrix const& b) {
  *this = *this * b;
  return *this;
}

inline bool CMatrix::operator==(CMatrix const& m) const {
  double a[4][4], b[4][4];
  Get2DArray(a);
  m.Get2DArray(b);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (!Norv::IsSameDouble(a[i][j], b[i][j])) return false;
    }
  }
  return m_MirrorFlag == m.m_MirrorFlag && Norv::IsSameDouble(m_MirrorAngle, m.m_MirrorAngle);
}

inline bool CMatrix::operator!=(CMatrix const& m) const { return !(*this == m); }

inline bool CMatrix::GetMirrorFlag() const { return m_MirrorFlag; }

inline void CMatrix::SetMirrorFlag(bool flag) { m_MirrorFlag = flag; }

inline double CMatrix::GetMirrorAngle() const { return m_MirrorAngle; }

inline void CMatrix::SetMirrorAngle(double ang) { m_MirrorAngle = ang; }

inline void CMatrix::SetArray(double const (*a)[4]) {
  m_XAx.m_X = a[0][0];
  m_XAx.m_Y = a[0][1];
  m_XAx.m_Z = a[0][2];
  m_PAx.m_X = a[0][3];
  m_YAx.m_X = a[1][0];
  m_YAx.m_Y = a[1][1];
  m_YAx.m_Z = a[1][2];
  m_PAx.m_Y = a[1][3];
  m_ZAx.m_X = a[2][0];
  m_ZAx.m_Y = a[2][1];
  m_ZAx.m_Z = a[2][2];
  m_PAx.m_Z = a[2][3];
  m_Ori.m_X = a[3][0];
  m_Ori.m_Y = a[3][1];
  m_Ori.m_Z = a[3][2];
  m_Scale = a[3][3];
}

inline void CMatrix::SetArrayAndMirror(double const (*a)[4], CMatrix const& mirror) {
  SetArray(a);
  m_MirrorFlag = mirror.m_MirrorFlag;
  m_MirrorAngle = mirror.m_MirrorAngle;
}

inline XYZ operator*(XYZ const& p, CMatrix const& m) {
  XYZ r(p);
  m.Trans(r);
  return r;
}

inline CVector operator*(CVector const& v, CMatrix const& m) {
  CVector r(v);
  m.Trans(r);
  return r;
}

inline XYZ& operator*=(XYZ& p, CMatrix const& m) {
  m.Trans(p);
  return p;
}

inline CVector& operator*=(CVector& v, CMatrix const& m) {
  m.Trans(v);
  return v;
}

#endif
