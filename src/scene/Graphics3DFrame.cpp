/*
 * Owns the frame's meshes and caches its world matrix. A placement change only marks the cache
 * stale, and GetWorldMatrix recomputes the matrix on the next request.
 */
#include "scene/Graphics3DFrame.h"

#include "foundation/Exceptions.h"

namespace merivo {

void TGraphics3DFrame::Clear() {
  FMeshes.Clear();
  FPlacement = DefaultPlacement;
  // The placement was reset, so the cached matrix no longer matches it.
  FWorldMatrixValid = false;
  Visible = true;
}

void TGraphics3DFrame::ClearContents() { FMeshes.Clear(); }

TGraphics3DMesh* TGraphics3DFrame::AddMesh() {
  auto* mesh = new TGraphics3DMesh();
  // If the list cannot take the new mesh, the mesh is freed here and the error passed on, so it
  // does not leak.
  try {
    FMeshes.Add(mesh);
  } catch (...) {
    delete mesh;
    throw;
  }
  return mesh;
}

TGraphics3DMesh* TGraphics3DFrame::Meshes(int32_t Index) const {
  if (Index < 0 || Index >= FMeshes.GetCount()) throw E_ORV_InvalidArg();
  return FMeshes.GetItem(Index);
}

void TGraphics3DFrame::SetPlacement(const TPlacement& Placement) {
  FPlacement = Placement;
  FWorldMatrixValid = false;
}

const TMatrix4x4& TGraphics3DFrame::GetWorldMatrix() const {
  if (!FWorldMatrixValid) {
    FWorldMatrix = PlacementToMatrix(FPlacement);
    FWorldMatrixValid = true;
  }
  return FWorldMatrix;
}

}  // namespace merivo
