#pragma once
// MakeHermiteCurve and CurveDerivative of maths/Curves.h in the lanes of a
// register, for the curves every time step rebuilds. The same operations in
// the same order, lane by lane: the sums stay in double lanes until they are
// stored; the derivative's factors 3 and 2 are floats, whose products with a
// float the float lanes round as ScaleVector does.

#include <cstddef>

#include "maths/Curves.h"
#include "maths/Placement.h"
#include "maths/internal/FloatQuads.h"

namespace merivo::internal {

// Curve = MakeHermiteCurve(Start.Position, Start.Direction, End.Position,
// End.Direction, Scale) and Derivative = CurveDerivative(Curve), bit for bit.
inline void MakeHermiteCurveAndDerivative(const TPlacement& Start, const TPlacement& End, double Scale,
                                          TCubicCurve& Curve, TQuadraticCurve& Derivative) {
  // Written out, not in helpers: a four-double vector is no value to pass
  // around on every target.
  const TFloatQuad p0 = LoadQuad<offsetof(TPlacement, Position)>(Start);
  const TFourDoubles widep0 = __builtin_convertvector(p0, TFourDoubles);
  const TFourDoubles widep1 = __builtin_convertvector(LoadQuad<offsetof(TPlacement, Position)>(End), TFourDoubles);
  const TFourDoubles scaledt0 =
      Scale * __builtin_convertvector(LoadQuad<offsetof(TPlacement, Direction)>(Start), TFourDoubles);
  const TFourDoubles scaledt1 =
      Scale * __builtin_convertvector(LoadQuad<offsetof(TPlacement, Direction)>(End), TFourDoubles);
  const TFloatQuad a = __builtin_convertvector(scaledt0 + scaledt1 + 2.0 * (widep0 - widep1), TFloatQuad);
  const TFloatQuad c = __builtin_convertvector(scaledt0, TFloatQuad);
  // B from the stored coefficients, as MakeHermiteCurve forms it.
  const TFloatQuad b = __builtin_convertvector(
      widep1 - (__builtin_convertvector(a, TFourDoubles) + __builtin_convertvector(c, TFourDoubles) + widep0),
      TFloatQuad);
  // In field order, each store writing over the start of the next field.
  StoreQuadOver<offsetof(TCubicCurve, A)>(Curve, a);
  StoreQuadOver<offsetof(TCubicCurve, B)>(Curve, b);
  StoreQuadOver<offsetof(TCubicCurve, C)>(Curve, c);
  Curve.D = VectorOfQuad(p0);
  StoreQuadOver<offsetof(TQuadraticCurve, A)>(Derivative, a * SplatQuad(3.0f));
  StoreQuadOver<offsetof(TQuadraticCurve, B)>(Derivative, b * SplatQuad(2.0f));
  Derivative.C = VectorOfQuad(c);
}

}  // namespace merivo::internal
