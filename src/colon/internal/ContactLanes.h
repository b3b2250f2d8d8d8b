#pragma once
// Two single-precision values side by side in memory (X and Y of a vector,
// of an outline point) into the two low lanes of an SSE2 register, for the
// contact code's lane-wise arithmetic. Copied, not cast: the values are only
// 4-byte aligned.

#include <emmintrin.h>

#include <cstring>

namespace merivo::internal {

inline __m128 LoadTwoFloats(const float* First) {
  double both;
  std::memcpy(&both, First, sizeof both);
  return _mm_castpd_ps(_mm_set_sd(both));
}

}  // namespace merivo::internal
