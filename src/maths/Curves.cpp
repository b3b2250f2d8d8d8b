#include "maths/Curves.h"

namespace merivo {

TCubicCurve MakeHermiteCurve(const TVector3D& P0, const TVector3D& T0, const TVector3D& P1, const TVector3D& T1,
                             double Scale) {
  const TVector3D m0 = ScaleVector(T0, Scale);
  const TVector3D m1 = ScaleVector(T1, Scale);
  TCubicCurve curve;
  curve.D = P0;
  curve.C = m0;
  curve.A = AddVectors3(m0, m1, ScaleVector(SubtractVectors(P0, P1), 2.0));
  curve.B = SubtractVectors(P1, AddVectors3(curve.A, curve.C, curve.D));
  return curve;
}

TQuadraticCurve CurveDerivative(const TCubicCurve& C) {
  return {ScaleVector(C.A, 3.0), ScaleVector(C.B, 2.0), C.C};
}

}  // namespace merivo
