#pragma once
// The vertex and triangle layouts that meshes hand to the device unchanged.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "maths/Vectors.h"

namespace merivo {

// Position, normal and one pair of texture coordinates: 32 bytes.
struct TGraphics3DVertex {
  TVector3D Position;
  TVector3D Normal;
  TVector2D TexCoord;
  bool operator==(const TGraphics3DVertex&) const = default;
};

// The device's code for that layout (position | normal | one texture pair).
inline constexpr uint32_t Graphics3DVertexFormat = 0x112;
inline constexpr int32_t Graphics3DVertexStride = 32;

static_assert(sizeof(TGraphics3DVertex) == Graphics3DVertexStride);
static_assert(offsetof(TGraphics3DVertex, Position) == 0);
static_assert(offsetof(TGraphics3DVertex, Normal) == 12);
static_assert(offsetof(TGraphics3DVertex, TexCoord) == 24);
static_assert(std::is_trivially_copyable_v<TGraphics3DVertex> && std::is_standard_layout_v<TGraphics3DVertex>);

// Three 32-bit indices into the mesh's vertices.
struct TGraphics3DTriangle {
  int32_t A, B, C;
  bool operator==(const TGraphics3DTriangle&) const = default;
};

static_assert(sizeof(TGraphics3DTriangle) == 12);
static_assert(offsetof(TGraphics3DTriangle, B) == 4 && offsetof(TGraphics3DTriangle, C) == 8);
static_assert(std::is_trivially_copyable_v<TGraphics3DTriangle> && std::is_standard_layout_v<TGraphics3DTriangle>);

inline TGraphics3DVertex MakeVertex(const TVector3D& Position, const TVector3D& Normal, const TVector2D& TexCoord) {
  return {Position, Normal, TexCoord};
}

inline TGraphics3DTriangle MakeTriangle(int32_t A, int32_t B, int32_t C) { return {A, B, C}; }

}  // namespace merivo
