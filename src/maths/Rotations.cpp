/*
 * Turns vectors by rotations given as two directions, an axis and an angle, an angle about Y, or a
 * local frame. It also finishes TwistAngle from the arc that TwistArc works out. Each function
 * computes in double and rounds its result once. RotateAboutAxis goes through TAxisRotation, so
 * both give the same bits.
 */
#include "maths/Rotations.h"

#include <cmath>

#include "maths/FloatChecks.h"

namespace merivo {

TVector3D RotateByRotationBetween(const TVector3D& From, const TVector3D& V, const TVector3D& To) {
  // c is the cosine between From and To, rounded to single by DotProduct. With k = From x To,
  // whose length is the sine, the matrix below is the axis-angle rotation with (1 - c) / sine
  // squared written as h = 1 / (1 + c).
  const double c = DotProduct(From, To);
  // Near c = -1, h would grow without bound.
  if (std::fabs(c + 1.0) <= 1e-6) return V;
  const double h = 1.0 / (1.0 + c);
  const TVector3DDouble k = internal::Cross(internal::Widen(From), internal::Widen(To));
  const double kx = k.X, ky = k.Y, kz = k.Z;
  const double x = V.X, y = V.Y, z = V.Z;
  // For From = (1, 0, 0) and To = (0, 1, 0): c = 0, k = (0, 0, 1) and h = 1, so V = (1, 0, 0)
  // comes out as (0, 1, 0).
  return internal::Round3((c + h * kx * kx) * x + (h * kx * ky - kz) * y + (h * kx * kz + ky) * z,
                          (h * kx * ky + kz) * x + (c + h * ky * ky) * y + (h * ky * kz - kx) * z,
                          (h * kx * kz - ky) * x + (h * ky * kz + kx) * y + (c + h * kz * kz) * z);
}

TVector3D RotateAboutAxis(const TVector3D& V, const TVector3D& Axis, double Angle) {
  return TAxisRotation(Axis, Angle).Apply(V);
}

TVector3D RotateAboutY(const TVector3D& V, float Angle) {
  const double c = std::cos(double(Angle)), s = std::sin(double(Angle));
  // A positive Angle turns +Z toward +X: V = (0, 0, 1) at a quarter turn gives (1, 0, 0).
  return internal::Round3(V.X * c + V.Z * s, V.Y, -V.X * s + V.Z * c);
}

namespace internal {

double TwistAngleOfArc(const TTwistArc& Arc) {
  // At q = 1 (often: neighbours not twisted at all) the arc tangent of
  // (0, 1) is 0.
  const double a = Arc.Run >= 1.0 ? 0.0 : std::atan2(Arc.Rise, Arc.Run);
  return Arc.Negative ? -a : a;
}

}  // namespace internal

double TwistAngle(const TVector3D& DirA, const TVector3D& UpA, const TVector3D& DirB, const TVector3D& UpB) {
  return internal::TwistAngleOfArc(internal::TwistArc(DirA, UpA, DirB, UpB));
}

TVector3D HorizontalPerpendicular(const TVector3D& V) {
  // Going through the angle gives a unit result even when V is not a unit vector. V = (1, 0, 0)
  // gives a = 0 and so (-0, 1, 0), V turned a quarter turn about Z.
  const double a = std::atan2(double(V.Y), double(V.X));
  return internal::Round3(-std::sin(a), std::cos(a), 0.0);
}

TVector3D LocalToWorld(const TVector3D& L, const TVector3D& Direction, const TVector3D& Up) {
  // The side axis stays in double, so L.X multiplies it unrounded.
  const TVector3DDouble side = internal::Cross(internal::Widen(Up), internal::Widen(Direction));
  return internal::Round3(double(L.X) * side.X + double(L.Y) * Up.X + double(L.Z) * Direction.X,
                          double(L.X) * side.Y + double(L.Y) * Up.Y + double(L.Z) * Direction.Y,
                          double(L.X) * side.Z + double(L.Y) * Up.Z + double(L.Z) * Direction.Z);
}

}  // namespace merivo
