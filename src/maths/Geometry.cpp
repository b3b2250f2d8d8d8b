/*
 * Point-to-segment and point-over-triangle tests on single-precision vectors, with differences,
 * dot and cross products taken in double and results rounded back.
 */
#include "maths/Geometry.h"

namespace merivo {

using internal::Cross;
using internal::Difference;
using internal::Dot;
using internal::Round3;
using internal::Widen;

TVector3D NearestPointOnSegment(const TVector3D& P, const TVector3D& A, const TVector3D& B) {
  const TVector3DDouble ab = Difference(B, A);
  const double lengthSquared = Dot(ab, ab);
  if (lengthSquared == 0.0) return A;
  // t is P projected onto AB as a fraction of its length, clamped to the ends. A zero-length
  // segment returns A.
  const double t = Dot(Difference(P, A), ab) / lengthSquared;
  if (t <= 0.0) return A;
  if (t >= 1.0) return B;
  return Round3(A.X + t * ab.X, A.Y + t * ab.Y, A.Z + t * ab.Z);
}

float DistanceToSegment(const TVector3D& P, const TVector3D& A, const TVector3D& B) {
  return Distance(P, NearestPointOnSegment(P, A, B));
}

bool IsPointOverTriangle(const TVector3D& P, const TVector3D& V0, const TVector3D& V1, const TVector3D& V2,
                         float MaxDistance, TVector3D& Normal, float& Height) {
  const TVector3DDouble edge01 = Difference(V1, V0);
  const TVector3DDouble fromV0 = Difference(P, V0);
  const TVector3DDouble side = Cross(edge01, Difference(V2, V0));
  // The unnormalised normal follows the winding V0, V1, V2, so points behind the triangle's plane
  // are rejected first.
  if (Dot(fromV0, side) < 0.0) return false;
  Normal = NormalizeVector(Round3(side));
  const TVector3DDouble n = Widen(Normal);
  // Normal and Height are written even when a later test returns false. For V0 = (0,0,0), V1 =
  // (1,0,0), V2 = (0,1,0) and P = (0.2,0.2,0.5), Height is 0.5.
  Height = static_cast<float>(Dot(fromV0, n));
  if (Height > MaxDistance) return false;
  // Cross(n, edge) points into the triangle for each edge, so P passes only when it lies on the
  // inner side of all three edges.
  if (Dot(fromV0, Cross(n, edge01)) < 0.0) return false;
  if (Dot(Difference(P, V1), Cross(n, Difference(V2, V1))) < 0.0) return false;
  if (Dot(Difference(P, V2), Cross(n, Difference(V0, V2))) < 0.0) return false;
  return true;
}

}  // namespace merivo
