#include "maths/Rotations.h"

#include <cmath>

#include "maths/FloatChecks.h"

namespace merivo {

TVector3D RotateByRotationBetween(const TVector3D& From, const TVector3D& V, const TVector3D& To) {
  const double c = DotProduct(From, To);
  if (std::fabs(c + 1.0) <= 1e-6) return V;
  const double h = 1.0 / (1.0 + c);
  const TVector3DDouble k = internal::Cross(internal::Widen(From), internal::Widen(To));
  const double kx = k.X, ky = k.Y, kz = k.Z;
  const double x = V.X, y = V.Y, z = V.Z;
  return internal::Round3((c + h * kx * kx) * x + (h * kx * ky - kz) * y + (h * kx * kz + ky) * z,
                          (h * kx * ky + kz) * x + (c + h * ky * ky) * y + (h * ky * kz - kx) * z,
                          (h * kx * kz - ky) * x + (h * ky * kz + kx) * y + (c + h * kz * kz) * z);
}

TVector3D RotateAboutAxis(const TVector3D& V, const TVector3D& Axis, double Angle) {
  return TAxisRotation(Axis, Angle).Apply(V);
}

TVector3D RotateAboutY(const TVector3D& V, float Angle) {
  const double c = std::cos(double(Angle)), s = std::sin(double(Angle));
  return internal::Round3(V.X * c + V.Z * s, V.Y, -V.X * s + V.Z * c);
}

double TwistAngle(const TVector3D& DirA, const TVector3D& UpA, const TVector3D& DirB, const TVector3D& UpB) {
  using internal::Dot;
  const double numerator = Dot(UpB, DirA) * Dot(UpA, DirB);
  const double divisor = Dot(DirA, DirB) + 1.0;
  // Opposite directions: the processor would trap this division.
  if (divisor == 0.0) internal::RaiseDivideByZero();
  double q = Dot(UpA, UpB) - numerator / divisor;
  if (std::isnan(q)) internal::RaiseInvalidOperation();
  if (q < -1.0) q = -1.0;
  // At q = 1 (often: neighbours not twisted at all) the arc tangent of
  // (0, 1) is 0.
  const double a = q >= 1.0 ? 0.0 : std::atan2(std::sqrt((1.0 + q) * (1.0 - q)), q);
  const TVector3DDouble across = {double(DirA.X) + DirB.X, double(DirA.Y) + DirB.Y, double(DirA.Z) + DirB.Z};
  const double s = Dot(across, internal::Cross(internal::Widen(UpA), internal::Widen(UpB)));
  return s >= 0.0 ? a : -a;
}

TVector3D HorizontalPerpendicular(const TVector3D& V) {
  const double a = std::atan2(double(V.Y), double(V.X));
  return internal::Round3(-std::sin(a), std::cos(a), 0.0);
}

TVector3D LocalToWorld(const TVector3D& L, const TVector3D& Direction, const TVector3D& Up) {
  const TVector3DDouble side = internal::Cross(internal::Widen(Up), internal::Widen(Direction));
  return internal::Round3(double(L.X) * side.X + double(L.Y) * Up.X + double(L.Z) * Direction.X,
                          double(L.X) * side.Y + double(L.Y) * Up.Y + double(L.Z) * Direction.Y,
                          double(L.X) * side.Z + double(L.Y) * Up.Z + double(L.Z) * Direction.Z);
}

}  // namespace merivo
