#pragma once
// A vector's three floats in the lanes of one register, the fourth lane zero,
// for the per-node time steps. Lane by lane the operators are the ones of
// maths/Vectors.h: the sum, difference or product of two floats, worked out
// in double and rounded to single as those functions do, is exactly the
// single-precision operation (double holds the product of two floats
// exactly and rounds their sum so that rounding again to single is
// innocuous), so a float lane gives the same bits. A factor that is not a
// float goes through double lanes (ScaleInDouble).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "maths/Vectors.h"

namespace merivo::internal {

using TFloatQuad = float __attribute__((vector_size(16)));
using TFloatQuadMask = int32_t __attribute__((vector_size(16)));
using TFloatQuadPair = float __attribute__((vector_size(8)));
using TFourDoubles = double __attribute__((vector_size(32)));

// The vector at Offset in Object, read with the four bytes after it (which
// must still be Object's) in one load; that fourth lane is cleared.
template <size_t Offset, typename T>
inline TFloatQuad LoadQuad(const T& Object) {
  static_assert(Offset + sizeof(TFloatQuad) <= sizeof(T) && std::is_trivially_copyable_v<T>);
  TFloatQuad quad;
  std::memcpy(&quad, reinterpret_cast<const unsigned char*>(&Object) + Offset, sizeof quad);
  return reinterpret_cast<TFloatQuad>(reinterpret_cast<TFloatQuadMask>(quad) & TFloatQuadMask{-1, -1, -1, 0});
}

// Quad's three lanes stored at Offset in Object in one store, which also
// writes over the four bytes after them (which must still be Object's): store
// the field that follows afterwards.
template <size_t Offset, typename T>
inline void StoreQuadOver(T& Object, TFloatQuad Quad) {
  static_assert(Offset + sizeof(TFloatQuad) <= sizeof(T) && std::is_trivially_copyable_v<T>);
  std::memcpy(reinterpret_cast<unsigned char*>(&Object) + Offset, &Quad, sizeof Quad);
}

inline TFloatQuad SplatQuad(float Value) { return TFloatQuad{Value, Value, Value, Value}; }

inline TVector3D VectorOfQuad(TFloatQuad Quad) {
  TVector3D result;
  const TFloatQuadPair xy = __builtin_shufflevector(Quad, Quad, 0, 1);
  std::memcpy(&result.X, &xy, sizeof xy);
  result.Z = Quad[2];
  return result;
}

// Each lane times S in double, rounded to single: ScaleVector(V, S).
inline TFloatQuad ScaleInDouble(TFloatQuad Quad, double S) {
  return __builtin_convertvector(__builtin_convertvector(Quad, TFourDoubles) * S, TFloatQuad);
}

}  // namespace merivo::internal
