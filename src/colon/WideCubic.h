#pragma once
// A cubic curve whose single-precision coefficients are widened once for
// many points: each point is worked out in exactly the operations of
// EvaluateCubic, so it is bit for bit the same, without converting twelve
// coefficients again for every point. The colon's walk along its centre line
// and the endoscope coupling's samples evaluate hundreds per step.

#include "maths/Curves.h"

namespace merivo {

class TWideCubic {
 public:
  TWideCubic() = default;
  explicit TWideCubic(const TCubicCurve& Curve)
      : A{Curve.A.X, Curve.A.Y, Curve.A.Z},
        B{Curve.B.X, Curve.B.Y, Curve.B.Z},
        C{Curve.C.X, Curve.C.Y, Curve.C.Z},
        D{Curve.D.X, Curve.D.Y, Curve.D.Z} {}

  // T1 = t, T2 = t * t, T3 = T2 * t, as EvaluateCubic forms them.
  TVector3D At(double T1, double T2, double T3) const {
    return {static_cast<float>(A[0] * T3 + B[0] * T2 + C[0] * T1 + D[0]),
            static_cast<float>(A[1] * T3 + B[1] * T2 + C[1] * T1 + D[1]),
            static_cast<float>(A[2] * T3 + B[2] * T2 + C[2] * T1 + D[2])};
  }
  TVector3D At(double T) const {
    const double t2 = T * T;
    return At(T, t2, t2 * T);
  }

 private:
  double A[3] = {}, B[3] = {}, C[3] = {}, D[3] = {};
};

}  // namespace merivo
