#pragma once
// Polynomial curves over t in [0, 1]: the centre lines of colon segments and
// endoscope links are cubics, their derivatives quadratics.

#include <type_traits>

#include "maths/Vectors.h"

namespace merivo {

// value(t) = A t^2 + B t + C
struct TQuadraticCurve {
  TVector3D A, B, C;
  bool operator==(const TQuadraticCurve&) const = default;
};

// value(t) = A t^3 + B t^2 + C t + D
struct TCubicCurve {
  TVector3D A, B, C, D;
  bool operator==(const TCubicCurve&) const = default;
};

static_assert(sizeof(TQuadraticCurve) == 36 && std::is_trivially_copyable_v<TQuadraticCurve>);
static_assert(sizeof(TCubicCurve) == 48 && std::is_trivially_copyable_v<TCubicCurve>);

// The cubic through P0 (t = 0) and P1 (t = 1) whose derivatives there are
// Scale T0 and Scale T1.
// Inline: both bodies rebuild their curves every step.
inline TCubicCurve MakeHermiteCurve(const TVector3D& P0, const TVector3D& T0, const TVector3D& P1,
                                    const TVector3D& T1, double Scale) {
  // The end derivatives M0 and M1 stay in double until they are stored.
  const auto a = [&](float p0, float t0, float p1, float t1) {
    return Scale * t0 + Scale * t1 + 2.0 * (double(p0) - p1);
  };
  TCubicCurve curve;
  curve.D = P0;
  curve.C = ScaleVector(T0, Scale);
  curve.A = internal::Round3(a(P0.X, T0.X, P1.X, T1.X), a(P0.Y, T0.Y, P1.Y, T1.Y), a(P0.Z, T0.Z, P1.Z, T1.Z));
  // B from the stored coefficients, so that value(1) comes as close to P1 as they allow.
  const auto b = [](float p1, float a, float c, float d) { return double(p1) - (double(a) + c + d); };
  curve.B = internal::Round3(b(P1.X, curve.A.X, curve.C.X, curve.D.X), b(P1.Y, curve.A.Y, curve.C.Y, curve.D.Y),
                             b(P1.Z, curve.A.Z, curve.C.Z, curve.D.Z));
  return curve;
}

inline TQuadraticCurve CurveDerivative(const TCubicCurve& C) {
  return {ScaleVector(C.A, 3.0), ScaleVector(C.B, 2.0), C.C};
}

inline TVector3D EvaluateCubic(const TCubicCurve& C, double t) {
  const double t2 = t * t, t3 = t2 * t;
  return internal::Round3(C.A.X * t3 + C.B.X * t2 + C.C.X * t + C.D.X,  //
                          C.A.Y * t3 + C.B.Y * t2 + C.C.Y * t + C.D.Y,  //
                          C.A.Z * t3 + C.B.Z * t2 + C.C.Z * t + C.D.Z);
}

inline TVector3D EvaluateQuadratic(const TQuadraticCurve& Q, double t) {
  const double t2 = t * t;
  return internal::Round3(Q.A.X * t2 + Q.B.X * t + Q.C.X,  //
                          Q.A.Y * t2 + Q.B.Y * t + Q.C.Y,  //
                          Q.A.Z * t2 + Q.B.Z * t + Q.C.Z);
}

}  // namespace merivo
