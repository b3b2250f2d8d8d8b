/*
 * Sets the frame's default placement and makes it visible, then rebuilds its meshes only when
 * their count differs, and otherwise clears each existing mesh in place.
 */
#include "colon/internal/FrameReuse.h"

#include "scene/Graphics3DFrame.h"

namespace merivo {

void PrepareFrame(TGraphics3DFrame& Frame, int32_t MeshCount) {
  Frame.SetPlacement(DefaultPlacement);
  Frame.Visible = true;
  if (Frame.MeshCount() != MeshCount) {
    Frame.ClearContents();
    for (int32_t i = 0; i < MeshCount; ++i) Frame.AddMesh();
    return;
  }
  for (int32_t i = 0; i < MeshCount; ++i) Frame.Meshes(i)->Clear();
}

}  // namespace merivo
