#pragma once
// The push back towards an axis on a point off it: the tube around the
// colon's centre line and the straight entry tube. Inline, as the coupling
// asks for it at every touching sample of every step; X and Y of each
// scaling share the lanes of one register, which round as the scalar
// ScaleVector does.

#include "colon/ColonTypes.h"
#include "colon/internal/ContactLanes.h"
#include "maths/Vectors.h"

namespace merivo::internal {

// V scaled by S, as ScaleVector(V, S).
inline TVector3D ScaledInLanes(const TVector3D& V, double S) {
  const TFloatPair xy = RoundToFloats(Splat(S) * WidenTwoFloats(&V.X));
  return {xy[0], xy[1], static_cast<float>(S * V.Z)};
}

// The push on a point Offset away from the axis, at Distance (the length of
// Offset), once it is at least Radius out.
inline TContactForce RadialContact(const TVector3D& Offset, double Distance, float Radius, float Stiffness) {
  if (!(Distance >= Radius)) return {};
  // Only a zero radius lets a point on the axis itself count as touching.
  if (Distance == 0.0) return {true, {0, 0, 0}};
  const TVector3D outward = ScaledInLanes(Offset, 1.0 / Distance);
  return {true, NegateVector(ScaledInLanes(outward, (Distance - Radius) * Stiffness))};
}

}  // namespace merivo::internal
