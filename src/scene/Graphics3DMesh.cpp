#include "scene/Graphics3DMesh.h"

#include <string>

#include "foundation/Exceptions.h"

namespace merivo {

namespace {

void CheckIndex(int32_t Index, size_t Count, const char* what) {
  if (Index < 0 || static_cast<size_t>(Index) >= Count) {
    throw E_ORV_InvalidArg(std::string(what) + " index " + std::to_string(Index) + " is outside 0.." +
                           std::to_string(static_cast<int64_t>(Count) - 1));
  }
}

void CheckCount(int32_t Count, const char* what) {
  if (Count < 0) throw E_ORV_InvalidArg(std::string(what) + " count " + std::to_string(Count) + " is negative");
}

}  // namespace

void TGraphics3DMesh::Clear() {
  static_cast<TGraphics3DMeshSettings&>(*this) = TGraphics3DMeshSettings();
  FVertices.clear();
  FTriangles.clear();
}

void TGraphics3DMesh::SetVertexCount(int32_t Count) {
  CheckCount(Count, "Vertex");
  FVertices.resize(static_cast<size_t>(Count));
}

void TGraphics3DMesh::SetTriangleCount(int32_t Count) {
  CheckCount(Count, "Triangle");
  FTriangles.resize(static_cast<size_t>(Count));
}

TGraphics3DVertex TGraphics3DMesh::GetVertex(int32_t Index) const {
  CheckIndex(Index, FVertices.size(), "Vertex");
  return FVertices[static_cast<size_t>(Index)];
}

void TGraphics3DMesh::SetVertex(int32_t Index, const TGraphics3DVertex& Vertex) {
  CheckIndex(Index, FVertices.size(), "Vertex");
  FVertices[static_cast<size_t>(Index)] = Vertex;
}

TGraphics3DTriangle TGraphics3DMesh::GetTriangle(int32_t Index) const {
  CheckIndex(Index, FTriangles.size(), "Triangle");
  return FTriangles[static_cast<size_t>(Index)];
}

void TGraphics3DMesh::SetTriangle(int32_t Index, const TGraphics3DTriangle& Triangle) {
  CheckIndex(Index, FTriangles.size(), "Triangle");
  FTriangles[static_cast<size_t>(Index)] = Triangle;
}

}  // namespace merivo
