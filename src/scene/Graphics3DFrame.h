#pragma once
// A placed group of meshes: what a model hands to the object viewer.

#include <cstdint>

#include "foundation/ORVList.h"
#include "maths/Matrices.h"
#include "maths/Placement.h"
#include "scene/Graphics3DMesh.h"

namespace merivo {

class TGraphics3DFrame : public TORVObject {
  MERIVO_ORV_CLASS(TGraphics3DFrame)

 public:
  TGraphics3DFrame() = default;

  // Frees every mesh and puts the frame back at the default placement, visible.
  void Clear() override;
  // Frees every mesh; placement and visibility stay.
  void ClearContents();

  // A new mesh with default settings, appended; the frame owns it.
  TGraphics3DMesh* AddMesh();
  int32_t MeshCount() const { return FMeshes.GetCount(); }
  // Index outside 0..MeshCount-1 raises E_ORV_InvalidArg.
  TGraphics3DMesh* Meshes(int32_t Index) const;

  const TPlacement& GetPlacement() const { return FPlacement; }
  void SetPlacement(const TPlacement& Placement);
  // PlacementToMatrix of the placement: local to world, column vectors.
  // Computed on first request after a change and kept.
  const TMatrix4x4& GetWorldMatrix() const;

  bool Visible = true;

 private:
  TGraphics3DMeshes FMeshes;
  TPlacement FPlacement = DefaultPlacement;
  mutable TMatrix4x4 FWorldMatrix = IdentityMatrix4;
  mutable bool FWorldMatrixValid = false;
};

class TGraphics3DFrames : public TORVListOf<TGraphics3DFrame> {
 public:
  TGraphics3DFrames() : TORVListOf<TGraphics3DFrame>(true) {}
  TORVObject* CreateItem() override { return new TGraphics3DFrame(); }
};

}  // namespace merivo
