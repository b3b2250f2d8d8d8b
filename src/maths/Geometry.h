#pragma once
// Nearest points, lines and triangles.

#include "maths/Vectors.h"

namespace merivo {

// The point of segment A-B nearest to P; A when the segment has no length.
TVector3D NearestPointOnSegment(const TVector3D& P, const TVector3D& A, const TVector3D& B);

float DistanceToSegment(const TVector3D& P, const TVector3D& A, const TVector3D& B);

// P projected onto the line through A along the unit direction D. Inline: the
// endoscope coupling projects every sample outside the colon onto the entry
// axis, every step.
inline TVector3D ProjectOntoLine(const TVector3D& P, const TVector3D& A, const TVector3D& D) {
  const double along = internal::Dot(internal::Difference(P, A), internal::Widen(D));
  return internal::Round3(A.X + along * D.X, A.Y + along * D.Y, A.Z + along * D.Z);
}

// True when P lies on the front side of triangle V0 V1 V2 (anticlockwise seen
// from the front), no higher than MaxDistance above its plane, and over its
// interior; points on the plane or on an edge count. Normal (the unit normal)
// and Height (P above the plane) are written once P is known to be in front,
// and left as they were when P is behind. A degenerate triangle raises
// E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector.
bool IsPointOverTriangle(const TVector3D& P, const TVector3D& V0, const TVector3D& V1, const TVector3D& V2,
                         float MaxDistance, TVector3D& Normal, float& Height);

}  // namespace merivo
