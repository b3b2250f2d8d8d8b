#pragma once
// Turning vectors, and the angle between two oriented cross-sections.

#include "maths/Vectors.h"

namespace merivo {

// V turned by the smallest rotation that takes From onto To (both unit).
// When From and To are opposite no rotation is preferred and V comes back
// unchanged.
TVector3D RotateByRotationBetween(const TVector3D& From, const TVector3D& V, const TVector3D& To);

// V turned about the unit Axis by Angle, anticlockwise when Axis points at
// the viewer.
TVector3D RotateAboutAxis(const TVector3D& V, const TVector3D& Axis, double Angle);

// The same turn, worked out once for several vectors; Apply gives exactly
// what RotateAboutAxis gives.
class TAxisRotation {
 public:
  TAxisRotation(const TVector3D& Axis, double Angle);
  TVector3D Apply(const TVector3D& V) const;

 private:
  double M[3][3];
};

TVector3D RotateAboutY(const TVector3D& V, float Angle);

// The signed angle by which the cross-section (DirB, UpB) is twisted against
// (DirA, UpA) once DirA has been carried onto DirB by the smallest rotation.
// Opposite directions leave the twist undefined and raise
// EFloatingPointDivideByZero; non-finite input raises
// EInvalidFloatingPointOperation.
double TwistAngle(const TVector3D& DirA, const TVector3D& UpA, const TVector3D& DirB, const TVector3D& UpB);

// A horizontal unit vector at right angles to V's projection on the X-Y plane.
TVector3D HorizontalPerpendicular(const TVector3D& V);

// L in the frame whose axes are Up x Direction, Up and Direction.
TVector3D LocalToWorld(const TVector3D& L, const TVector3D& Direction, const TVector3D& Up);

}  // namespace merivo
