#pragma once
// X and Y of a vector side by side in the two lanes of one register, for the
// contact code's hot loops. The lanes are the compilers' vector extension,
// which every target has (SSE2 on x86-64, NEON on arm64, two scalars
// elsewhere): each lane multiplies, adds and converts as the scalar code
// does, in the order the expression is written, so the lanes change the count
// of instructions, not a bit of a result.

#include <cstring>

namespace merivo::internal {

using TDoublePair = double __attribute__((vector_size(16)));
using TFloatPair = float __attribute__((vector_size(8)));
// What comparing two pairs gives: all bits set in a lane that holds, none in
// one that does not.
using TMaskPair = decltype(TDoublePair{} < TDoublePair{});

inline TDoublePair Pair(double X, double Y) { return TDoublePair{X, Y}; }
inline TDoublePair Splat(double Value) { return TDoublePair{Value, Value}; }

// Two single-precision values side by side in memory (X and Y of a vector,
// of an outline point), widened. Copied, not cast: they are only 4-byte
// aligned.
inline TDoublePair WidenTwoFloats(const float* First) {
  TFloatPair both;
  std::memcpy(&both, First, sizeof both);
  return __builtin_convertvector(both, TDoublePair);
}

// Two doubles side by side in memory, copied in (they are only 8-byte
// aligned).
inline TDoublePair LoadPair(const double* First) {
  TDoublePair both;
  std::memcpy(&both, First, sizeof both);
  return both;
}

// Each lane without its sign, as std::fabs does it.
inline TDoublePair Abs(TDoublePair Value) {
  constexpr long long noSign = 0x7fffffffffffffff;
  return (TDoublePair)((TMaskPair)Value & TMaskPair{noSign, noSign});
}

// Each lane rounded to single precision.
inline TFloatPair RoundToFloats(TDoublePair Value) { return __builtin_convertvector(Value, TFloatPair); }

}  // namespace merivo::internal
