#pragma once
// The bending spring of a colon segment's end.

#include <algorithm>
#include <cmath>

#include "colon/ColonTypes.h"
#include "foundation/Exceptions.h"
#include "maths/Vectors.h"
#include "maths/internal/SmallAngles.h"

namespace merivo::internal {

// The torque that turns a node's Direction towards the unit chord n, once the
// bend between them exceeds the threshold: about Direction x n, the excess
// times the spring constant. A Direction along the chord gets none when it
// points forward and raises E_ORV ("Colon is bent back on itself") when it
// points back. Forced inline: the optimiser leaves it out of line, and its
// calls (two per segment per step) cost more than its series.
[[gnu::always_inline]] inline TVector3D BendingTorque(const TVector3D& Direction, const TVector3D& n,
                                                      const TColonParameters& P) {
  const double cosine = std::clamp(static_cast<double>(DotProduct(Direction, n)), -1.0, 1.0);
  const auto bendOf = [&](double Angle) { return Angle - P.BendingThreshold; };
  // Small bends skip the arc cosine where its bounds settle the result: the
  // bend, its product with the spring constant and each component rounded to
  // single are all monotone in the angle.
  TAngleBounds bounds{};
  bool bounded = ArcCosineBounds(cosine, bounds);
  if (bounded) {
    if (!(bendOf(bounds.Hi) > 0.0)) return {0, 0, 0};
    bounded = bendOf(bounds.Lo) > 0.0;
  }
  double bend = 0.0;
  if (!bounded) {
    bend = bendOf(std::acos(cosine));
    if (!(bend > 0.0)) return {0, 0, 0};
  }
  TVector3D axis;
  try {
    axis = NormalizeVector(CrossProduct(Direction, n));
  } catch (const E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector&) {
    // The direction lies along the chord. Pointing forward, the bend above is
    // only the rounding of a direction that is not exactly unit: nothing to
    // straighten. Pointing back, there is no axis to turn it about.
    if (cosine > 0.0) return {0, 0, 0};
    throw E_ORV("Colon is bent back on itself");
  }
  const auto torqueAt = [&](double Bend) { return ScaleVector(axis, Bend * P.BendSpringConstant); };
  if (bounded) {
    TVector3D torque;
    if (SameAtBothEnds(bounds, [&](double Angle) { return torqueAt(bendOf(Angle)); }, torque))
      return torque;
    bend = bendOf(std::acos(cosine));
  }
  return torqueAt(bend);
}

}  // namespace merivo::internal
