/*
 * Turns placements into matrices and derives new placements from old ones. Both matrices use Up x
 * Direction as the side axis. The view matrix puts the axes in its rows, with each translation
 * entry the negated dot product of that axis with Position. It therefore undoes PlacementToMatrix
 * only when the axes are orthonormal. Interpolation blends each field linearly, then renormalises
 * Direction and makes Up perpendicular to it, or falls back on DefaultPlacement's orientation.
 */
#include "maths/Placement.h"

namespace merivo {

TMatrix4x4 PlacementToMatrix(const TPlacement& P) {
  const TVector3D s = CrossProduct(P.Up, P.Direction);
  const TVector3D& u = P.Up;
  const TVector3D& d = P.Direction;
  const TVector3D& p = P.Position;
  return {{s.X, u.X, d.X, p.X,  //
           s.Y, u.Y, d.Y, p.Y,  //
           s.Z, u.Z, d.Z, p.Z,  //
           0, 0, 0, 1}};
}

TMatrix4x4 PlacementToViewMatrix(const TPlacement& P) {
  // The side axis enters the translation unrounded.
  const TVector3DDouble side = internal::Cross(internal::Widen(P.Up), internal::Widen(P.Direction));
  // The rounded side axis is what the matrix stores as its first row.
  const TVector3D s = internal::Round3(side);
  const TVector3D& u = P.Up;
  const TVector3D& d = P.Direction;
  const TVector3D& p = P.Position;
  // With the default axes and Position (0, 0, 5), the translation column is (0, 0, -5, 1), which
  // carries the camera's own position to the origin.
  return {{s.X, s.Y, s.Z, static_cast<float>(-internal::Dot(side, internal::Widen(p))),  //
           u.X, u.Y, u.Z, -DotProduct(u, p),                                             //
           d.X, d.Y, d.Z, -DotProduct(d, p),                                             //
           0, 0, 0, 1}};
}

// Up is kept, so the side axis Up x Direction changes sign as well: the placement is turned half a
// turn about Up.
TPlacement ReversePlacement(const TPlacement& P) { return {P.Position, NegateVector(P.Direction), P.Up}; }

namespace {
TVector3D Blend(const TVector3D& A, const TVector3D& B, double t) {
  // t = 0 gives A and t = 1 gives B; t outside that range extrapolates.
  const double u = 1.0 - t;
  return internal::Round3(u * A.X + t * B.X, u * A.Y + t * B.Y, u * A.Z + t * B.Z);
}
}  // namespace

TPlacement InterpolatePlacements(const TPlacement& A, const TPlacement& B, double t) {
  TPlacement result{Blend(A.Position, B.Position, t), Blend(A.Direction, B.Direction, t), Blend(A.Up, B.Up, t)};
  // A blend without a direction (opposite directions at t = 0.5) falls back
  // to the default orientation; it is tested, not raised, so that the
  // player's blend of such frames allocates nothing.
  TVector3D direction, up;
  bool valid = internal::TryNormalizeVector(result.Direction, direction);
  if (valid) {
    const TVector3D& u = result.Up;
    // Taking away Up's part along the unit direction leaves a vector at right angles to it. An Up
    // parallel to the direction leaves zero, and the fallback is used.
    const double along = internal::Dot(u, direction);
    valid = internal::TryNormalizeVector(
        internal::Round3(u.X - along * direction.X, u.Y - along * direction.Y, u.Z - along * direction.Z), up);
  }
  // Both axes come from the blend or both from the default, never one of each.
  result.Direction = valid ? direction : DefaultPlacement.Direction;
  result.Up = valid ? up : DefaultPlacement.Up;
  return result;
}

}  // namespace merivo
