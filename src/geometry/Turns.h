#ifndef NORVMATH_SRC_GEOMETRY_TURNS_H
#define NORVMATH_SRC_GEOMETRY_TURNS_H

// The turn of the rotations about Z and about a line: its cosine and sine with whole turns
// removed exactly and quarter turns snapped, shared by `CMatrix::RotRndZ`, `CMatrix::Rotate`
// about a line and `XYZ::Rotate`.

#include <norvmath/CLine.h>
#include <norvmath/CMatrix.h>

namespace norvmath_detail {

/// The cosine and sine of a turn.
struct CosSin {
  double c;
  double s;
};

/// cos t and sin t under the angle rules of `RotRndZ`. The angle that the snaps look at is t
/// itself when |t| < 2π, and otherwise t with its whole turns removed, brought into [0, 2π); with
/// `intoOneTurn` a negative t is brought into [0, 2π) too (the reduction of `XYZ::Rotate`). The
/// turns are removed exactly: the cosine and sine of a reduced angle are those of t itself (the
/// library's cos and sin reduce by π carried to many more bits than a double's), and the reduced
/// angle the snaps compare is the direction angle atan2(sin t, cos t) of that pair, not
/// t − 2k·π with the double π, whose error grows with k. An angle within the degree value of the
/// angle tolerance (strictly) of 0, π/2, π, 3π/2 or 2π gets the exact pair. NaN or infinite t
/// gives NaN.
CosSin SnappedTurn(double t, bool intoOneTurn);

/// The turn (c, s) about `axis`, counter-clockwise seen from the end its direction points to:
/// into the axis's frame (Z along it), Rz(c, s), back out.
CMatrix TurnAboutLine(CLine const& axis, CosSin turn);

}  // namespace norvmath_detail

#endif
