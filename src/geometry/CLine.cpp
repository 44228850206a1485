#include <norvmath/CLine.h>

#include <cmath>

#include <norvmath/CFiler.h>
#include <norvmath/CMT.h>
#include <norvmath/CMatrix.h>
#include <norvmath/CPlane.h>
#include <norvmath/CRay.h>

namespace {

double Tol() { return CMT::GetTol().GetDist(); }

/// The local frame of a line: origin on the line, X along its direction, Z along a chosen
/// normal n, Y = n × direction, each axis normalised. This is the frame that the matrix
/// constructor from an origin, an X axis and a Z axis builds, including its fallback to the
/// world axes when an axis is too short to normalise. The normals the line queries choose are
/// perpendicular to the direction, so the frame is orthonormal and world coordinates come into
/// it by dot products with the axes.
struct LineFrame {
  LineFrame(XYZ const& origin, CVector const& dir, CVector const& normal)
      : o(origin), x(dir), y(normal.Cross(dir)), z(normal) {
    if (x.Unit() != Norv::ERR_OK || y.Unit() != Norv::ERR_OK || z.Unit() != Norv::ERR_OK) {
      o.Init();
      x.Set(1.0, 0.0, 0.0);
      y.Set(0.0, 1.0, 0.0);
      z.Set(0.0, 0.0, 1.0);
    }
  }

  /// Frame coordinates of a world point.
  XYZ PointToLocal(XYZ const& p) const {
    CVector const d(o, p);
    return XYZ(d.Dot(x), d.Dot(y), d.Dot(z));
  }
  /// Frame components of a world vector.
  CVector VectorToLocal(CVector const& v) const { return CVector(v.Dot(x), v.Dot(y), v.Dot(z)); }
  /// World vector of frame components (u, v, w).
  CVector VectorToWorld(double u, double v, double w) const { return x * u + y * v + z * w; }

  XYZ o;
  CVector x;
  CVector y;
  CVector z;
};

/// Normal of the plane in which `GetAngLn` lays out its angle for a point on the line.
CVector OnLineNormal(CVector const& dir) {
  double const tol = Tol();
  if (std::fabs(dir.m_X) <= tol) return CVector(1.0, 0.0, 0.0);
  if (std::fabs(dir.m_Y) <= tol) return CVector(0.0, 1.0, 0.0);
  if (std::fabs(dir.m_Z) <= tol) return CVector(0.0, 0.0, 1.0);
  // The horizontal projection of the direction, from its azimuth and its angle to +Z: the
  // normal is horizontal, so the angle is laid out in the vertical plane of the direction.
  double const azimuth = std::atan2(dir.m_Y, dir.m_X);
  double polar = 0.0;
  dir.GetAngTo(CVector(0.0, 0.0, 1.0), polar);
  CVector const horizontal(std::cos(azimuth) * std::sin(polar), std::sin(azimuth) * std::sin(polar),
                           0.0);
  return dir.Cross(horizontal);
}

}  // namespace

CLine::CLine(CRay const& ray) : m_Pt(ray.m_Pt), m_Dir(ray.m_Dir) {}

CLine::~CLine() {}

Norv::ERR CLine::Trans(CMatrix const& m) {
  m.Trans(m_Pt.m_X, m_Pt.m_Y, m_Pt.m_Z);
  m.Trans(m_Dir);
  return m_Dir.Length() <= Tol() ? Norv::ERR_FAIL : Norv::ERR_OK;
}

Norv::ERR CLine::GetDistToLn(CLine const& ln, double& dist) const {
  CVector const n = m_Dir.Cross(ln.m_Dir);
  if (n.Length() <= Tol()) return GetDistToPt(ln.m_Pt, dist);
  dist = std::fabs(LineFrame(m_Pt, m_Dir, n).PointToLocal(ln.m_Pt).m_Z);
  return Norv::ERR_OK;
}

Norv::ERR CLine::GetIntPt(CLine const& ln, XYZ& pt) const {
  double const tol = Tol();
  CVector const n = m_Dir.Cross(ln.m_Dir);
  if (n.Length() <= tol) return Norv::ERR_FAIL;  // parallel or coincident
  LineFrame const frame(m_Pt, m_Dir, n);
  XYZ const q = frame.PointToLocal(ln.m_Pt);
  if (std::fabs(q.m_Z) > tol) return Norv::ERR_FAIL;  // skew
  // In the frame this line is the X axis; the other line crosses it where its y vanishes.
  CVector const e = frame.VectorToLocal(ln.m_Dir);
  double const x = q.m_X - e.m_X * q.m_Y / e.m_Y;
  pt = XYZ(frame.o.m_X + x * frame.x.m_X, frame.o.m_Y + x * frame.x.m_Y,
           frame.o.m_Z + x * frame.x.m_Z);
  return Norv::ERR_OK;
}

Norv::ERR CLine::IsPerp(CLine const& ln) const {
  if (IsCopln(ln) != Norv::ERR_YES) return Norv::ERR_FAIL;
  return std::fabs(m_Dir.Dot(ln.m_Dir)) <= 1000.0 * Tol() ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CLine::IsCopln(CLine const& ln) const {
  double const tol = Tol();
  CVector const n = m_Dir.Cross(ln.m_Dir);
  if (n.Length() <= tol) return Norv::ERR_YES;  // parallel lines always share a plane
  double const z = LineFrame(m_Pt, m_Dir, n).PointToLocal(ln.m_Pt).m_Z;
  return std::fabs(z) <= tol ? Norv::ERR_YES : Norv::ERR_OK;
}

Norv::ERR CLine::IsSame(CLine const& ln) const {
  if (IsParl(ln) != Norv::ERR_YES) return Norv::ERR_OK;
  if (m_Pt.IsSame(ln.m_Pt) == Norv::ERR_YES) return Norv::ERR_YES;
  // The other base point must lie along this direction, ahead or behind.
  if (m_Dir.IsSameDir(CVector(m_Pt, ln.m_Pt)) == Norv::ERR_YES) return Norv::ERR_YES;
  if (m_Dir.IsSameDir(CVector(ln.m_Pt, m_Pt)) == Norv::ERR_YES) return Norv::ERR_YES;
  return Norv::ERR_OK;
}

Norv::ERR CLine::GetPerpLn(XYZ const& p, CLine& out) const {
  return GetAngLn(p, CMT::GetPI() * 0.5, out);
}

Norv::ERR CLine::GetParlLn(XYZ const& p, CLine& out) const {
  out = CLine(p, m_Dir);
  return Norv::ERR_OK;
}

Norv::ERR CLine::GetAngLn(XYZ const& p, double ang, CLine& out) const {
  double const tol = Tol();
  double dist = 0.0;
  GetDistToPt(p, dist);
  // Off the line, the angle is laid out in the plane through the line and p. A point of a
  // ray's carrier line behind its start is at a distance from the ray but spans no plane with
  // it, so it takes the on-the-line choice; for a plain line both distances are the same.
  CVector normal = m_Dir.Cross(CVector(m_Pt, p));
  if (dist <= tol || CarrierDistToPt(p) <= tol) normal = OnLineNormal(m_Dir);
  LineFrame const frame(m_Pt, m_Dir, normal);
  double c = std::cos(ang);
  double s = std::sin(ang);
  if (std::fabs(c) < tol) c = 0.0;  // so that a right angle gives exactly the frame's Y axis
  if (std::fabs(s) < tol) s = 0.0;
  out = CLine(p, frame.VectorToWorld(c, s, 0.0));
  return Norv::ERR_OK;
}

Norv::ERR CLine::GetProjLn(CPlane const& pl, CLine& out) const {
  if (pl.IsPerp(*this) == Norv::ERR_YES) return Norv::ERR_FAIL;  // projects to a point
  XYZ pt;
  CVector dir;
  if (m_Pt.GetProjPt(pl, pt) != Norv::ERR_OK || m_Dir.GetProjVec(pl, dir) != Norv::ERR_OK) {
    return Norv::ERR_FAIL;
  }
  out.m_Pt = pt;
  out.m_Dir = dir;
  return Norv::ERR_OK;
}

Norv::ERR CLine::GetProjIntPt(CLine const& ln, CPlane const& pl, XYZ& pt) const {
  CLine first;
  CLine second;
  if (GetProjLn(pl, first) != Norv::ERR_OK || ln.GetProjLn(pl, second) != Norv::ERR_OK) {
    return Norv::ERR_FAIL;
  }
  return first.GetIntPt(second, pt);
}

Norv::ERR CLine::Rotate(double ang, CVector const& axisDir, XYZ const& axisPt) {
  if (!(ang >= 0.0 && ang <= 2.0 * CMT::GetPI())) return Norv::ERR_FAIL;  // NaN included
  CMatrix rotation;
  rotation.Rotate(ang, CLine(axisPt, axisDir));
  return Trans(rotation);
}

Norv::ERR CLine::Mirror(CPlane const& pl, CLine& out) const {
  CMatrix reflection;
  reflection.InitToPlnMirrorMat(pl);
  CLine image(*this);
  image.Trans(reflection);
  out = image;
  return Norv::ERR_OK;
}

Norv::ERR CLine::Save(CFiler* filer) const {
  m_Pt.Save(filer);
  m_Dir.Save(filer);
  return Norv::ERR_OK;
}

Norv::ERR CLine::Load(CFiler* filer) {
  m_Pt.Load(filer);
  m_Dir.Load(filer);
  return Norv::ERR_OK;
}
