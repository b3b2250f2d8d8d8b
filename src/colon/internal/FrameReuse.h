#pragma once
// Puts a frame back into the state Clear gives it, holding MeshCount meshes
// with the settings of new meshes, but keeps the meshes and their arrays
// when the frame already holds that many, so that rebuilding a model of
// unchanged size allocates nothing.

#include <cstdint>

namespace merivo {

class TGraphics3DFrame;

void PrepareFrame(TGraphics3DFrame& Frame, int32_t MeshCount);

}  // namespace merivo
