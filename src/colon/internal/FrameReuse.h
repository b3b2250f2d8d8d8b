#pragma once
// Refills a frame with meshes as if it had been cleared, but keeps the meshes
// (and their arrays) it already has, so that rebuilding a model of unchanged
// size allocates nothing. Hand out meshes with Next, then call Finish to drop
// the ones not used. A rebuild that fails before Finish leaves the frame
// empty, as a cleared frame would be.

#include <cstdint>

namespace merivo {

class TGraphics3DFrame;
class TGraphics3DMesh;

class TFrameReuse {
 public:
  explicit TFrameReuse(TGraphics3DFrame& Frame);
  ~TFrameReuse();
  TFrameReuse(const TFrameReuse&) = delete;
  TFrameReuse& operator=(const TFrameReuse&) = delete;

  // The next mesh, with the settings of a new mesh and no vertices or triangles.
  TGraphics3DMesh& Next();
  void Finish();

 private:
  TGraphics3DFrame& Frame;
  int32_t Used = 0;
  bool Finished = false;
};

}  // namespace merivo
