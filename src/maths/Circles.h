#pragma once
// Points evenly spaced on the unit circle in the X-Y plane, starting at
// (0, 1) and running anticlockwise: point i = (-sin a, cos a) with
// a = 2 pi i / N rounded to single, so every ring built from them starts at
// the same place.

#include <cstdint>
#include <span>

#include "maths/Vectors.h"

namespace merivo {

// Point I of N, with no array: for builders that write straight into their
// own storage.
TVector2D UnitCirclePoint2D(int32_t I, int32_t N);

// Fills the first N points; N below 1 fills nothing. Points must hold at
// least N elements, else E_ORV_InvalidArg.
void UnitCircle2D(int32_t N, std::span<TVector2D> Points);
void UnitCircle3D(int32_t N, std::span<TVector3D> Points);

}  // namespace merivo
