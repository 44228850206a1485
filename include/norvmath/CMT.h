#ifndef NORVMATH_CMT_H
#define NORVMATH_CMT_H

#include <norvmath/CMathGlobalParas.h>
#include <norvmath/CTol.h>
#include <norvmath/Config.h>
#include <norvmath/Enums.h>

class CFiler;

/// Static facade over the one process-wide `CMathGlobalParas`. Every tolerance test of the library
/// reads `CMT::GetTol()` at the moment of the call, so a change here takes effect everywhere at
/// once. Nothing is locked: change the parameters only while no other thread runs library
/// operations.
///
/// Operations return `ERR_OK` unless stated; on `ERR_FAIL` the parameters are left as they were.
class NORVMATH_EXPORT CMT final {
public:
  CMT() = default;
  /// An instance holds nothing: every one reads the process-wide parameters.
  CMT(CMT const&) = default;
  /// \copydoc CMT(CMT const&)
  CMT& operator=(CMT const&) = default;
  ~CMT() = default;

  /// π of the process-wide parameters.
  static double GetPI();
  /// The number that stands for infinity.
  static double GetInfinite();
  /// The process-wide tolerance set, against which every geometric decision is taken.
  static CTol const& GetTol();
  /// The largest integer of the process-wide parameters.
  static int GetMaxInt();
  /// The model size L the tolerances were derived from.
  static double GetMaxLen();

  /// Copies `tol` into the process-wide set (unless it is that set itself).
  /// \retval ERR_FAIL when a member of tol is NaN or infinite; the set is unchanged.
  static Norv::ERR SetTol(CTol const& tol);
  /// No check.
  static Norv::ERR SetMaxInt(int value);
  /// `CMathGlobalParas::SetMaxLen` on the process-wide parameters.
  /// \retval ERR_FAIL when len is not greater than 0, is NaN or infinite; unchanged.
  static Norv::ERR SetMaxLen(double len);

  /// acos(c), with c above 1 giving 0 and c below -1 giving π.
  static double GetArcCos(double c);
  /// Determinant of the 3×3 matrix with rows (a1, a2, a3), (a4, a5, a6), (a7, a8, a9), summed as
  /// ((((a2 a6 a7 + a1 a5 a9) + a3 a4 a8) - a1 a6 a8) - a2 a4 a9) - a3 a5 a7.
  static double GetDeterm(double a1, double a2, double a3, double a4, double a5, double a6,
                          double a7, double a8, double a9);
  /// Reduces an angle to [0, 2π]: the whole turns n = trunc(a / 2π) are removed (in floating
  /// point, so any finite angle has an answer); a negative angle then gets one turn added; a
  /// positive exact multiple of 2π gives 0, a negative one 2π. NaN and infinities give NaN.
  static double GetAngIn2Pi(double ang);

  /// Saves or loads the process-wide parameters (the `CMathGlobalParas` record), whatever
  /// instance this is called on. Loading is the only way π and the infinite value change; a
  /// load refuses, with `ERR_FAIL` and the parameters unchanged, a record that
  /// `CMathGlobalParas::Load` refuses (NaN or infinite tolerances, π or infinite value).
  virtual Norv::ERR Save(CFiler* filer) const;
  /// \copydoc Save
  virtual Norv::ERR Load(CFiler* filer);

private:
  static CMathGlobalParas m_Paras;
};

inline double CMT::GetPI() { return m_Paras.GetPI(); }
inline double CMT::GetInfinite() { return m_Paras.GetInfinite(); }
inline CTol const& CMT::GetTol() { return m_Paras.GetTol(); }
inline int CMT::GetMaxInt() { return m_Paras.GetMaxInt(); }
inline double CMT::GetMaxLen() { return m_Paras.GetMaxLen(); }

inline double CMT::GetDeterm(double a1, double a2, double a3, double a4, double a5, double a6,
                             double a7, double a8, double a9) {
  return ((((a2 * a6 * a7 + a1 * a5 * a9) + a3 * a4 * a8) - a1 * a6 * a8) - a2 * a4 * a9) -
         a3 * a5 * a7;
}

#endif
