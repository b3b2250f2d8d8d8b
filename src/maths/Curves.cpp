#include "maths/Curves.h"

namespace merivo {

TCubicCurve MakeHermiteCurve(const TVector3D& P0, const TVector3D& T0, const TVector3D& P1, const TVector3D& T1,
                             double Scale) {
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

TQuadraticCurve CurveDerivative(const TCubicCurve& C) {
  return {ScaleVector(C.A, 3.0), ScaleVector(C.B, 2.0), C.C};
}

}  // namespace merivo
