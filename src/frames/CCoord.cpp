#include <norvmath/CCoord.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>

#include <norvmath/CFiler.h>
#include <norvmath/CLine.h>
#include <norvmath/CPlane.h>

namespace {

char const* const kDefaultName = "unnamed";

/// What the name's length holds before `ReadLength`: not 0, so that a filer that reports a read
/// and fills nothing does not give the empty name (its text is not handed out either).
constexpr std::uint32_t kLengthNotRead = std::numeric_limits<std::uint32_t>::max();

bool IsFinite(CVector const& v) {
  return std::isfinite(v.m_X) && std::isfinite(v.m_Y) && std::isfinite(v.m_Z);
}

/// The normalisation turns a frame with a NaN axis into the identity, as if it were degenerate:
/// such a frame is refused before it gets there.
/// Whether the 16 elements of a and b are the same doubles (a NaN matches nothing).
bool SameElements(CMatrix const& a, CMatrix const& b) {
  double x[4][4], y[4][4];
  a.Get2DArray(x);
  b.Get2DArray(y);
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (x[i][j] < y[i][j] || x[i][j] > y[i][j] || std::isnan(x[i][j])) return false;
    }
  }
  return true;
}

bool HasFiniteAxes(CMatrix const& m) {
  CVector x, y, z;
  m.GetXAx(x);
  m.GetYAx(y);
  m.GetZAx(z);
  return IsFinite(x) && IsFinite(y) && IsFinite(z);
}

}  // namespace

CCoord::CCoord() : m_PlnStatus(Math::SYM_XY), m_Name(kDefaultName) {}

CCoord::CCoord(CMatrix const& m, Math::SYM s) : m_PosMat(m), m_PlnStatus(CheckedPlane(s)) {
  Refresh(true);
}

CCoord::CCoord(XYZ const& o, CVector const& x, CVector const& z, Math::SYM s)
    : m_PosMat(o, x, z), m_PlnStatus(CheckedPlane(s)) {
  Refresh(true);
}

CCoord::CCoord(double const (*a)[4], Math::SYM s) : m_PosMat(a), m_PlnStatus(CheckedPlane(s)) {
  Refresh(true);
}

Norv::ERR CCoord::Make(CMatrix const& m, Math::SYM s, CCoord& out) {
  CCoord c;
  c.m_PosMat = m;
  c.m_PlnStatus = CheckedPlane(s);
  return c.CommitChecked(out);
}

Norv::ERR CCoord::Make(XYZ const& o, CVector const& x, CVector const& z, Math::SYM s, CCoord& out) {
  CMatrix frame;
  if (CMatrix::Make(o, x, z, frame) != Norv::ERR_OK) return Norv::ERR_FAIL;
  return Make(frame, s, out);
}

Norv::ERR CCoord::Make(double const (*a)[4], Math::SYM s, CCoord& out) {
  return Make(CMatrix(a), s, out);
}

Norv::ERR CCoord::MakeByTriPts(XYZ const& p1, XYZ const& p2, XYZ const& p3, CCoord& out) {
  CPlane plane;
  if (CPlane::Make(p1, p2, p3, plane) != Norv::ERR_OK) return Norv::ERR_FAIL;
  CVector normal;
  plane.GetNorm(normal);
  return Make(p1, CVector(p1, p2), normal, Math::SYM_XY, out);
}

Norv::ERR CCoord::CommitChecked(CCoord& out) {
  m_Name.clear();
  if (!Refresh(true)) return Norv::ERR_FAIL;
  out = *this;
  return Norv::ERR_OK;
}

CCoord::CCoord(CCoord const& c)
    : m_PosMat(c.m_PosMat),
      m_InvrsMat(c.m_InvrsMat),
      m_PlnStatus(c.m_PlnStatus),
      m_InvrsOfFrame(c.m_InvrsOfFrame),
      m_Name(c.m_Name) {}

CCoord::~CCoord() = default;

Norv::ERR CCoord::operator=(CCoord const& c) {
  m_PosMat = c.m_PosMat;
  m_InvrsMat = c.m_InvrsMat;
  m_PlnStatus = c.m_PlnStatus;
  m_InvrsOfFrame = c.m_InvrsOfFrame;
  m_Name = c.m_Name;
  return Norv::ERR_OK;
}

Norv::ERR CCoord::SetMatrix(CMatrix const& m) { return Commit(m, Norv::ERR_OK, true); }

Norv::ERR CCoord::Init() {
  m_PosMat.Init();
  m_InvrsMat.Init();
  m_InvrsOfFrame = true;
  m_PlnStatus = Math::SYM_XY;
  m_Name = kDefaultName;
  return Norv::ERR_OK;
}

Math::SYM CCoord::CheckedPlane(Math::SYM s) {
  return s == Math::SYM_XY || s == Math::SYM_YZ || s == Math::SYM_ZX ? s : Math::SYM_XY;
}

Norv::ERR CCoord::Commit(CMatrix const& edited, Norv::ERR code, bool normalise) {
  if (code != Norv::ERR_OK) return code;
  if (!HasFiniteAxes(edited)) return Norv::ERR_FAIL;
  m_PosMat = edited;
  Refresh(normalise);
  return Norv::ERR_OK;
}

bool CCoord::Refresh(bool normalise) {
  bool const normalised = !normalise || m_PosMat.GetUnit(m_PosMat) == Norv::ERR_OK;
  if (!normalised) m_PosMat.Unit();  // the fallback of the normalisation: the identity
  // A singular frame is refused by Inverse, which leaves the copy as it is.
  m_InvrsMat = m_PosMat;
  bool const inverted = m_InvrsMat.Inverse() == Norv::ERR_OK;
  m_InvrsOfFrame = IsInverseOfFrame(m_PosMat, m_InvrsMat, inverted);
  return inverted && normalised;
}

bool CCoord::IsInverseOfFrame(CMatrix const& pos, CMatrix const& inv, bool inverted) {
  if (!inverted) return false;
  double a[4][4], b[4][4];
  pos.Get2DArray(a);
  inv.Get2DArray(b);
  // Exact comparisons: the affine frame has column 3 exactly (0, 0, 0, 1), and so has the
  // closed-form inverse of such a frame; a translation-free frame gains nothing.
  auto const zero = [](double v) { return !(v < 0.0 || v > 0.0); };
  auto const one = [](double v) { return !(v < 1.0 || v > 1.0); };
  return zero(a[0][3]) && zero(a[1][3]) && zero(a[2][3]) && one(a[3][3]) && zero(b[0][3]) &&
         zero(b[1][3]) && zero(b[2][3]) && one(b[3][3]);
}

Norv::ERR CCoord::SetOrigin(XYZ const& p) {
  m_PosMat.SetOri(p);
  Refresh(false);
  return Norv::ERR_OK;
}

Norv::ERR CCoord::SetPAxis(CVector const& v) {
  m_PosMat.SetPAx(v);
  Refresh(false);
  return Norv::ERR_OK;
}

Norv::ERR CCoord::ChangeXAxTo(CVector const& v) {
  CMatrix frame(m_PosMat);
  Norv::ERR const code = frame.ChangeXAxTo(v);
  return Commit(frame, code, false);
}

Norv::ERR CCoord::ChangeYAxTo(CVector const& v) {
  CMatrix frame(m_PosMat);
  Norv::ERR const code = frame.ChangeYAxTo(v);
  return Commit(frame, code, false);
}

Norv::ERR CCoord::ChangeZAxTo(CVector const& v) {
  CMatrix frame(m_PosMat);
  Norv::ERR const code = frame.ChangeZAxTo(v);
  return Commit(frame, code, false);
}

Norv::ERR CCoord::Move(XYZ const& d) {
  CMatrix frame(m_PosMat);
  Norv::ERR const code = frame.Move(d);
  return Commit(frame, code, true);
}

Norv::ERR CCoord::Trans(CMatrix const& t) { return Commit(m_PosMat * t, Norv::ERR_OK, true); }

Norv::ERR CCoord::Rotate(double angle, CVector const& axis, XYZ const& pt) {
  // The line normalises the axis; a zero axis stays zero and reaches the matrix as it is.
  CLine const line(pt, axis);
  CMatrix frame(m_PosMat);
  Norv::ERR const code = frame.Rotate(angle, line);
  return Commit(frame, code, true);
}

Norv::ERR CCoord::RotRndX(double a) {
  CMatrix frame(m_PosMat);
  Norv::ERR const code = frame.RotRndX(a);
  return Commit(frame, code, true);
}

Norv::ERR CCoord::RotRndY(double a) {
  CMatrix frame(m_PosMat);
  Norv::ERR const code = frame.RotRndY(a);
  return Commit(frame, code, true);
}

Norv::ERR CCoord::RotRndZ(double a) {
  CMatrix frame(m_PosMat);
  Norv::ERR const code = frame.RotRndZ(a);
  return Commit(frame, code, true);
}

Norv::ERR CCoord::Mirror(CPlane const& pln, CCoord& out) const {
  CMatrix reflection;
  reflection.InitToPlnMirrorMat(pln);
  return out.SetMatrix(m_PosMat * reflection);
}

Norv::ERR CCoord::GetCurCoordPlnNorm(CVector& n) const {
  switch (m_PlnStatus) {
    case Math::SYM_YZ:
      return m_PosMat.GetXAx(n);
    case Math::SYM_ZX:
      m_PosMat.GetYAx(n);
      n = n * -1.0;
      return Norv::ERR_OK;
    default:
      return m_PosMat.GetZAx(n);
  }
}

Norv::ERR CCoord::GetXYPlnMat(CMatrix& m) const {
  m = m_InvrsMat * CMatrix();
  return Norv::ERR_OK;
}

Norv::ERR CCoord::GetYZPlnMat(CMatrix& m) const {
  CMatrix plane;
  plane.InitToYZPlnMat();
  m = m_InvrsMat * plane;
  return Norv::ERR_OK;
}

Norv::ERR CCoord::GetZXPlnMat(CMatrix& m) const {
  CMatrix plane;
  plane.InitToZXPlnMat();
  m = m_InvrsMat * plane;
  return Norv::ERR_OK;
}

Norv::ERR CCoord::IsSame(CCoord const& c) const {
  return m_PosMat.IsSame(c.m_PosMat) == Norv::ERR_YES ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CCoord::GetName(std::string& name) const {
  name = m_Name;
  return Norv::ERR_OK;
}

bool CCoord::operator==(CCoord const& c) const {
  return m_PosMat == c.m_PosMat && m_InvrsMat == c.m_InvrsMat && m_PlnStatus == c.m_PlnStatus &&
         m_Name == c.m_Name;
}

bool CCoord::operator!=(CCoord const& c) const { return !(*this == c); }

Norv::ERR CCoord::SetName(std::string const& name) {
  if (name.find('\0') != std::string::npos) return Norv::ERR_FAIL;
  m_Name = name;
  return Norv::ERR_OK;
}

Norv::ERR CCoord::Save(CFiler* filer) const {
  m_PosMat.Save(filer);
  m_InvrsMat.Save(filer);
  filer->WriteInt(m_PlnStatus);
  // The name's text runs to its first zero byte; the terminator is not written.
  auto const length = static_cast<std::uint32_t>(std::strlen(m_Name.c_str()));
  filer->WriteLength(length);
  if (length != 0) filer->WriteStr(m_Name.c_str(), length);
  return Norv::ERR_OK;
}

Norv::ERR CCoord::Load(CFiler* filer) {
  m_PosMat.Load(filer);
  m_InvrsMat.Load(filer);
  // The record's inverse is applied as stored unless it is, to the last bit, the one the frame
  // gives.
  CMatrix computed;
  bool const inverted =
      m_PosMat.GetInverse(computed) == Norv::ERR_OK && SameElements(computed, m_InvrsMat);
  m_InvrsOfFrame = IsInverseOfFrame(m_PosMat, m_InvrsMat, inverted);
  std::int32_t status = m_PlnStatus;
  filer->ReadInt(&status);
  m_PlnStatus = static_cast<Math::SYM>(status);
  // A length the filer could not read keeps the name, and no text is asked for after it.
  std::uint32_t length = kLengthNotRead;
  if (!filer->ReadLength(&length)) return Norv::ERR_OK;
  if (length == 0) {
    m_Name.clear();
    return Norv::ERR_OK;
  }
  char* text = nullptr;
  filer->ReadStr(&text, length);
  // A filer that hands out no buffer leaves the name; otherwise take at most `length` characters,
  // up to the buffer's first zero byte.
  if (text == nullptr) return Norv::ERR_OK;
  auto const* const zero = static_cast<char const*>(std::memchr(text, 0, length));
  m_Name.assign(text, zero != nullptr ? static_cast<std::size_t>(zero - text) : length);
  return Norv::ERR_OK;
}

std::ostream& operator<<(std::ostream& os, CCoord const& c) {
  CMatrix pos;
  c.GetPosMat(pos);
  std::string name;
  c.GetName(name);
  // std::to_string: the status without the digit grouping a stream's locale may add.
  return os << "CCoord(" << pos << ", " << std::to_string(c.GetPlnStatus()) << ", \"" << name
            << "\")";
}

Norv::ERR CCoord::WCSToUCSByInverse(XYZ const& p, XYZ& q) const {
  return m_InvrsMat.Trans(p.m_X, p.m_Y, p.m_Z, q.m_X, q.m_Y, q.m_Z);
}
