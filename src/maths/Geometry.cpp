#include "maths/Geometry.h"

namespace merivo {

TVector3D NearestPointOnSegment(const TVector3D& P, const TVector3D& A, const TVector3D& B) {
  const TVector3D ab = SubtractVectors(B, A);
  const double lengthSquared = internal::Dot(ab, ab);
  if (lengthSquared == 0.0) return A;
  const double t = internal::Dot(SubtractVectors(P, A), ab) / lengthSquared;
  if (t <= 0.0) return A;
  if (t >= 1.0) return B;
  return internal::Round3(A.X + t * ab.X, A.Y + t * ab.Y, A.Z + t * ab.Z);
}

float DistanceToSegment(const TVector3D& P, const TVector3D& A, const TVector3D& B) {
  return Distance(P, NearestPointOnSegment(P, A, B));
}

TVector3D ProjectOntoLine(const TVector3D& P, const TVector3D& A, const TVector3D& D) {
  const double along = internal::Dot(SubtractVectors(P, A), D);
  return internal::Round3(A.X + along * D.X, A.Y + along * D.Y, A.Z + along * D.Z);
}

bool IsPointOverTriangle(const TVector3D& P, const TVector3D& V0, const TVector3D& V1, const TVector3D& V2,
                         float MaxDistance, TVector3D& Normal, float& Height) {
  const TVector3D edge01 = SubtractVectors(V1, V0);
  const TVector3D fromV0 = SubtractVectors(P, V0);
  TVector3D n = CrossProduct(edge01, SubtractVectors(V2, V0));
  if (internal::Dot(fromV0, n) < 0.0) return false;
  n = NormalizeVector(n);
  Normal = n;
  Height = DotProduct(fromV0, n);
  if (Height > MaxDistance) return false;
  if (internal::Dot(fromV0, CrossProduct(n, edge01)) < 0.0) return false;
  if (internal::Dot(SubtractVectors(P, V1), CrossProduct(n, SubtractVectors(V2, V1))) < 0.0) return false;
  if (internal::Dot(SubtractVectors(P, V2), CrossProduct(n, SubtractVectors(V0, V2))) < 0.0) return false;
  return true;
}

}  // namespace merivo
