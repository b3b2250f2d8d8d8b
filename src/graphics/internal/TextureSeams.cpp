/*
 * Rewrites a mesh so that wrapped texture coordinates interpolate the short way across a seam. The
 * input is copied into the scratch buffers, then each full triangle's second and third corners are
 * compared with its first. A corner that needs a shift gets a fresh copy of its vertex appended,
 * and the index is redirected to that copy.
 */
#include "graphics/internal/TextureSeams.h"

#include <cstring>

namespace merivo::internal {

size_t WrapAcrossSeams(int32_t Wrap, const void* Vertices, size_t VertexCount, const uint32_t* Indices,
                       size_t IndexCount, std::vector<uint8_t>& VerticesOut, std::vector<uint32_t>& IndicesOut) {
  constexpr size_t stride = 32, texCoordOffset = 24;
  // Each corner but the first of a triangle may need a copy of its own.
  const size_t worst = VertexCount + IndexCount;
  if (VerticesOut.size() < worst * stride) VerticesOut.resize(worst * stride);
  if (IndicesOut.size() < IndexCount) IndicesOut.resize(IndexCount);
  std::memcpy(VerticesOut.data(), Vertices, VertexCount * stride);
  std::memcpy(IndicesOut.data(), Indices, IndexCount * sizeof(uint32_t));
  uint8_t* vertices = VerticesOut.data();
  uint32_t* indices = IndicesOut.data();
  const auto coordinate = [&](size_t vertex, int axis) {
    return reinterpret_cast<float*>(vertices + vertex * stride + texCoordOffset + 4 * static_cast<size_t>(axis));
  };
  size_t vertexTotal = VertexCount;
  // Only whole triangles are visited, and one or two trailing indices are copied unchanged.
  for (size_t t = 0; t + 2 < IndexCount; t += 3) {
    for (size_t corner = 1; corner < 3; ++corner) {
      float shift[2] = {0.0f, 0.0f};
      for (int axis = 0; axis < 2; ++axis) {
        if ((Wrap & (1 << axis)) == 0) continue;
        const float first = *coordinate(indices[t], axis);
        const float here = *coordinate(indices[t + corner], axis);
        // With a first u of 0.9 and a corner u of 0.1, first - here is 0.8, so the shift is +1 and
        // the copy gets u = 1.1. Corners exactly half a texture apart are not moved.
        if (here - first > 0.5f) shift[axis] = -1.0f;
        else if (first - here > 0.5f) shift[axis] = 1.0f;
      }
      if (shift[0] == 0.0f && shift[1] == 0.0f) continue;
      // Every triangle that needs a shift gets its own copy, even of a vertex shared with other
      // triangles. The first corner is never moved, so comparisons always use the original vertex.
      std::memcpy(vertices + vertexTotal * stride, vertices + indices[t + corner] * stride, stride);
      *coordinate(vertexTotal, 0) += shift[0];
      *coordinate(vertexTotal, 1) += shift[1];
      indices[t + corner] = static_cast<uint32_t>(vertexTotal);
      ++vertexTotal;
    }
  }
  return vertexTotal;
}

}  // namespace merivo::internal
