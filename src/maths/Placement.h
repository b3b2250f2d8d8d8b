#pragma once
// Where an object or the camera stands and how it is turned. The local axes
// are x = Up x Direction, y = Up, z = Direction (x = y x z, as the world's).
// Direction and Up are meant to be unit vectors at right angles; nothing here
// enforces it.

#include <type_traits>

#include "maths/Matrices.h"
#include "maths/Vectors.h"

namespace merivo {

struct TPlacement {
  TVector3D Position, Direction, Up;
  bool operator==(const TPlacement&) const = default;
};

static_assert(sizeof(TPlacement) == 36 && std::is_trivially_copyable_v<TPlacement>);

inline TPlacement MakePlacement(const TVector3D& Position, const TVector3D& Direction, const TVector3D& Up) {
  return {Position, Direction, Up};
}

// The placement of a new scene object and of a reset camera: at the origin,
// looking along +z with +y up.
inline constexpr TPlacement DefaultPlacement = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}};

// Columns (S, 0), (Up, 0), (Direction, 0), (Position, 1) with S = Up x
// Direction: local to world.
TMatrix4x4 PlacementToMatrix(const TPlacement& P);

// The inverse of PlacementToMatrix for an orthonormal placement: world to
// local, the camera's view matrix.
TMatrix4x4 PlacementToViewMatrix(const TPlacement& P);

// Same Position and Up, Direction negated.
TPlacement ReversePlacement(const TPlacement& P);

// The field-wise blend at t, with Direction normalised and Up made
// perpendicular to it. When the blend has no direction (A and B opposite at
// t = 0.5), the default orientation is used and the blended Position kept.
TPlacement InterpolatePlacements(const TPlacement& A, const TPlacement& B, double t);

}  // namespace merivo
