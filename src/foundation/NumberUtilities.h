#pragma once
// Small numeric helpers.

#include <cmath>
#include <cstdint>

namespace merivo {

// Value limited to the range between the bounds, whichever is the smaller.
constexpr int32_t ClampInt(int32_t Value, int32_t Bound1, int32_t Bound2) {
  const int32_t low = Bound1 < Bound2 ? Bound1 : Bound2;
  const int32_t high = Bound1 < Bound2 ? Bound2 : Bound1;
  return Value < low ? low : Value > high ? high : Value;
}

inline bool WithinTolerance(double Tolerance, double Value) { return std::fabs(Value) <= Tolerance; }
inline bool WithinTolerance(float Tolerance, float Value) { return std::fabs(Value) <= Tolerance; }

}  // namespace merivo
