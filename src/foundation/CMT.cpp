#include <norvmath/CMT.h>

#include <cmath>

// Constant initialisation: the parameters hold their values before any dynamic initialiser runs,
// so a host's static objects may read them during their own construction.
static_assert(CMathGlobalParas().GetMaxInt() == 65530,
              "global parameters must be constant-initialised");
CMathGlobalParas CMT::m_Paras;

Norv::ERR CMT::SetTol(CTol const& tol) { return m_Paras.SetTol(tol); }

Norv::ERR CMT::SetMaxInt(int value) { return m_Paras.SetMaxInt(value); }

Norv::ERR CMT::SetMaxLen(double len) { return m_Paras.SetMaxLen(len); }

double CMT::GetArcCos(double c) {
  if (c > 1.0) {
    return 0.0;
  }
  if (c < -1.0) {
    return m_Paras.GetPI();
  }
  return std::acos(c);
}

double CMT::GetAngIn2Pi(double ang) {
  double const turn = 2.0 * m_Paras.GetPI();
  // Whole turns truncated toward zero in floating point: exact wherever a 32-bit count would be,
  // and defined (never an out-of-range integer conversion) for every other angle.
  double const turns = std::trunc(ang / turn);
  if (turns == 0.0) {
    return ang < 0.0 ? turn + ang : ang;
  }
  double rest = ang - turns * turn;
  if (ang < 0.0) {
    rest = turn + rest;
  }
  return rest;
}

Norv::ERR CMT::Save(CFiler* filer) const { return m_Paras.Save(filer); }

Norv::ERR CMT::Load(CFiler* filer) { return m_Paras.Load(filer); }
