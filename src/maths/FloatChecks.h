#pragma once
// Divisions and results that a trapping processor would refuse. We run
// without floating-point traps, so the places where the design counts on a
// trap check explicitly and raise the same run-time failure.

#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>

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

// True when all Count floats from First on are finite. In one test instead
// of one per float: x - x is +0 for every finite x and NaN for an infinity
// or a NaN, so the sum of those differences, four lanes at a time, is zero
// exactly when all of them are finite.
template <size_t Count>
inline bool AllFloatsFinite(const float* First) {
  if constexpr (Count < 4) {
    float sum = First[0] - First[0];
    for (size_t i = 1; i < Count; ++i) sum += First[i] - First[i];
    return sum == 0.0f;
  } else {
    using TFloatQuad = float __attribute__((vector_size(16)));
    const auto differences = [First](size_t Index) {
      TFloatQuad four;
      std::memcpy(&four, First + Index, sizeof four);
      return four - four;
    };
    TFloatQuad sum = differences(0);
    for (size_t index = 4; index + 4 <= Count; index += 4) sum += differences(index);
    // The last four overlap the ones before when Count is not a multiple of four.
    if constexpr (Count % 4 != 0) sum += differences(Count - 4);
    const TFloatQuad pairs = sum + __builtin_shufflevector(sum, sum, 2, 3, 0, 1);
    return pairs[0] + pairs[1] == 0.0f;
  }
}

// The same for a plain struct of floats and nothing else.
template <typename T>
inline bool AllFloatsFinite(const T& Value) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0);
  return AllFloatsFinite<sizeof(T) / sizeof(float)>(reinterpret_cast<const float*>(&Value));
}

}  // namespace merivo
