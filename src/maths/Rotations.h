#pragma once
// Turning vectors, and the angle between two oriented cross-sections.

#include "maths/FloatChecks.h"
#include "maths/Vectors.h"
#include "maths/internal/SmallAngles.h"

namespace merivo {

// V turned by the smallest rotation that takes From onto To (both unit).
// When From and To are opposite no rotation is preferred and V comes back
// unchanged.
TVector3D RotateByRotationBetween(const TVector3D& From, const TVector3D& V, const TVector3D& To);

// V turned about the unit Axis by Angle, anticlockwise when Axis points at
// the viewer.
TVector3D RotateAboutAxis(const TVector3D& V, const TVector3D& Axis, double Angle);

// The same turn, worked out once for several vectors; Apply gives exactly
// what RotateAboutAxis gives. Inline: every time step turns every node.
class TAxisRotation {
 public:
  TAxisRotation(const TVector3D& Axis, double Angle) {
    const double c = std::cos(Angle), s = std::sin(Angle), d = 1.0 - c;
    const double ax = Axis.X, ay = Axis.Y, az = Axis.Z;
    M[0][0] = c + ax * ax * d, M[0][1] = ax * ay * d - az * s, M[0][2] = ax * az * d + ay * s;
    M[1][0] = ax * ay * d + az * s, M[1][1] = c + ay * ay * d, M[1][2] = ay * az * d - ax * s;
    M[2][0] = ax * az * d - ay * s, M[2][1] = ay * az * d + ax * s, M[2][2] = c + az * az * d;
  }

  TVector3D Apply(const TVector3D& V) const {
    const double x = V.X, y = V.Y, z = V.Z;
    return internal::Round3(M[0][0] * x + M[0][1] * y + M[0][2] * z, M[1][0] * x + M[1][1] * y + M[1][2] * z,
                            M[2][0] * x + M[2][1] * y + M[2][2] * z);
  }

 private:
  double M[3][3];
};

// Direction and Up turned by one time step's turn vector (axis times angle):
// about Turn's direction by its length rounded to single. False, leaving
// both alone, when that angle is zero. A turn that is not finite raises
// E_ORV_Maths_AttemptingToNormalizeAZeroLengthVector.
inline bool ApplyTurn(const TVector3D& Turn, TVector3D& Direction, TVector3D& Up) {
  const double length = VectorLength(Turn);
  const float angle = static_cast<float>(length);
  if (angle == 0.0f) return false;
  TVector3D axis;
  if (!internal::TryNormalizeVectorOfLength(Turn, length, axis)) internal::RaiseZeroLengthVector();
  const TAxisRotation rotation(axis, angle);
  Direction = rotation.Apply(Direction);
  Up = rotation.Apply(Up);
  return true;
}

TVector3D RotateAboutY(const TVector3D& V, float Angle);

// The signed angle by which the cross-section (DirB, UpB) is twisted against
// (DirA, UpA) once DirA has been carried onto DirB by the smallest rotation.
// Opposite directions leave the twist undefined and raise
// EFloatingPointDivideByZero; non-finite input raises
// EInvalidFloatingPointOperation.
double TwistAngle(const TVector3D& DirA, const TVector3D& UpA, const TVector3D& DirB, const TVector3D& UpB);

namespace internal {
// The twist angle as the arc tangent of Rise over Run, negated when
// Negative; Rise is 0 when the sections are not twisted (the angle is 0).
// Raises as TwistAngle does.
struct TTwistArc {
  double Rise, Run;
  bool Negative;
};
// Inline: every simulation step works it out for every pair of neighbours.
inline TTwistArc TwistArc(const TVector3D& DirA, const TVector3D& UpA, const TVector3D& DirB, const TVector3D& UpB) {
  const double numerator = Dot(UpB, DirA) * Dot(UpA, DirB);
  const double divisor = Dot(DirA, DirB) + 1.0;
  // Opposite directions: the processor would trap this division.
  if (divisor == 0.0) RaiseDivideByZero();
  double q = Dot(UpA, UpB) - numerator / divisor;
  if (std::isnan(q)) RaiseInvalidOperation();
  if (q < -1.0) q = -1.0;
  const TVector3DDouble across = {double(DirA.X) + DirB.X, double(DirA.Y) + DirB.Y, double(DirA.Z) + DirB.Z};
  const double s = Dot(across, Cross(Widen(UpA), Widen(UpB)));
  return {q >= 1.0 ? 0.0 : std::sqrt((1.0 + q) * (1.0 - q)), q, !(s >= 0.0)};
}

double TwistAngleOfArc(const TTwistArc& Arc);

template <class UseAngle>
auto UseTwistAngleWithSlack(const TVector3D& DirA, const TVector3D& UpA, const TVector3D& DirB, const TVector3D& UpB,
                            UseAngle Use, double Slack) {
  const TTwistArc arc = TwistArc(DirA, UpA, DirB, UpB);
  TAngleBounds bounds;
  if (ArcTangentBounds(arc.Rise, arc.Run, bounds, Slack)) {
    if (arc.Negative) bounds = {-bounds.Hi, -bounds.Lo};
    decltype(Use(0.0)) result;
    if (SameAtBothEnds(bounds, Use, result)) return result;
  }
  return Use(TwistAngleOfArc(arc));
}
}  // namespace internal

// Use(TwistAngle(DirA, UpA, DirB, UpB)), for a Use whose result is a chain
// of roundings each monotone in the angle (a spring constant times it, a
// vector scaled by that, rounded to single). Small twists skip the arc
// tangent wherever a short series proves that Use's result is the same.
template <class UseAngle>
auto UseTwistAngle(const TVector3D& DirA, const TVector3D& UpA, const TVector3D& DirB, const TVector3D& UpB,
                   UseAngle Use) {
  return internal::UseTwistAngleWithSlack(DirA, UpA, DirB, UpB, Use, internal::kAngleBoundsSlack);
}

// A horizontal unit vector at right angles to V's projection on the X-Y plane.
TVector3D HorizontalPerpendicular(const TVector3D& V);

// L in the frame whose axes are Up x Direction, Up and Direction.
TVector3D LocalToWorld(const TVector3D& L, const TVector3D& Direction, const TVector3D& Up);

}  // namespace merivo
