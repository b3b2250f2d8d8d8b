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
TCubicCurve MakeHermiteCurve(const TVector3D& P0, const TVector3D& T0, const TVector3D& P1, const TVector3D& T1,
                             double Scale);

TQuadraticCurve CurveDerivative(const TCubicCurve& C);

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
