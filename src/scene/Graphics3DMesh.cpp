/*
 * Checked access to a mesh's arrays. Counts and indices are validated before the arrays are
 * touched. Each write, resize or clear takes a fresh change stamp, so a device can see that its
 * buffers are out of date.
 */
#include "scene/Graphics3DMesh.h"

#include "foundation/Exceptions.h"

namespace merivo {

namespace {

// The user reads "Invalid argument." alone, as for every bad index of the
// object model.
void CheckIndex(int32_t Index, size_t Count) {
  // The cast to size_t happens only after the negative check, so a negative index cannot wrap to a
  // huge value.
  if (Index < 0 || static_cast<size_t>(Index) >= Count) throw E_ORV_InvalidArg();
}

void CheckCount(int32_t Count) {
  if (Count < 0) throw E_ORV_InvalidArg();
}

}  // namespace

void TGraphics3DMesh::Clear() {
  // Assigning a default-constructed base resets only the appearance settings; clear() then empties
  // the arrays but keeps their capacity.
  static_cast<TGraphics3DMeshSettings&>(*this) = TGraphics3DMeshSettings();
  FVertices.clear();
  FTriangles.clear();
  Changed();
}

void TGraphics3DMesh::SetVertexCount(int32_t Count) {
  CheckCount(Count);
  // resize value-initialises new elements: going from 4 to 6 vertices adds two all-zero vertices,
  // and shrinking drops the tail.
  FVertices.resize(static_cast<size_t>(Count));
  Changed();
}

void TGraphics3DMesh::SetTriangleCount(int32_t Count) {
  CheckCount(Count);
  FTriangles.resize(static_cast<size_t>(Count));
  Changed();
}

TGraphics3DVertex TGraphics3DMesh::GetVertex(int32_t Index) const {
  CheckIndex(Index, FVertices.size());
  return FVertices[static_cast<size_t>(Index)];
}

void TGraphics3DMesh::SetVertex(int32_t Index, const TGraphics3DVertex& Vertex) {
  CheckIndex(Index, FVertices.size());
  FVertices[static_cast<size_t>(Index)] = Vertex;
  Changed();
}

TGraphics3DTriangle TGraphics3DMesh::GetTriangle(int32_t Index) const {
  CheckIndex(Index, FTriangles.size());
  return FTriangles[static_cast<size_t>(Index)];
}

void TGraphics3DMesh::SetTriangle(int32_t Index, const TGraphics3DTriangle& Triangle) {
  CheckIndex(Index, FTriangles.size());
  FTriangles[static_cast<size_t>(Index)] = Triangle;
  Changed();
}

}  // namespace merivo
