#pragma once
// Divisions and results that a trapping processor would refuse. We run
// without floating-point traps, so the places where the design counts on a
// trap check explicitly and raise the same run-time failure.

#include <cmath>

#include "maths/Vectors.h"

namespace merivo {

namespace internal {
[[noreturn]] void RaiseDivideByZero();
[[noreturn]] void RaiseInvalidOperation();
}  // namespace internal

// Numerator / Denominator; a zero denominator raises EFloatingPointDivideByZero,
// or EInvalidFloatingPointOperation when the numerator is zero or not a number
// as well (0/0 is an invalid operation, not a division by zero).
inline double CheckedDivide(double Numerator, double Denominator) {
  if (Denominator == 0.0) {
    if (Numerator == 0.0 || std::isnan(Numerator)) internal::RaiseInvalidOperation();
    internal::RaiseDivideByZero();
  }
  return Numerator / Denominator;
}

// Raises EInvalidFloatingPointOperation unless X is finite.
inline double CheckFinite(double X) {
  if (!std::isfinite(X)) internal::RaiseInvalidOperation();
  return X;
}

inline const TVector3D& CheckFinite(const TVector3D& V) {
  if (!std::isfinite(V.X) || !std::isfinite(V.Y) || !std::isfinite(V.Z)) internal::RaiseInvalidOperation();
  return V;
}

}  // namespace merivo
