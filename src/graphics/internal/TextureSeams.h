#pragma once
// Texture coordinates that wrap take the shorter way round between the
// corners of a triangle: a corner more than half a texture away from the
// triangle's first corner is moved by one whole texture, on a copy of its
// vertex. Done once per change of a mesh, not per draw.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace merivo::internal {

// Copies VertexCount 32-byte vertices and IndexCount indices into
// VerticesOut and IndicesOut (which only grow), adds the moved copies after
// the vertices and points the indices at them. Wrap holds WrapCoordinate0
// (u) and WrapCoordinate1 (v). Returns the number of vertices written.
size_t WrapAcrossSeams(int32_t Wrap, const void* Vertices, size_t VertexCount, const uint32_t* Indices,
                       size_t IndexCount, std::vector<uint8_t>& VerticesOut, std::vector<uint32_t>& IndicesOut);

}  // namespace merivo::internal
