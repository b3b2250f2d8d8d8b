#pragma once
// The linked program of one effect pass, as the device draws with it.

#include <epoxy/gl.h>

#include <vector>

namespace merivo {
class TGraphicsEffect;
}

namespace merivo::internal {

class TEffectProgram {
 public:
  GLuint Program = 0;
  GLint DeviceTexture0 = -1;
  GLint DeviceTextureBound0 = -1;
  // Per parameter of the effect: the uniform's location (-1 when the pass
  // does not use it) and the version of the value it holds.
  std::vector<GLint> Locations;
  std::vector<uint64_t> Versions;
  TGraphicsEffect* Effect = nullptr;
};

}  // namespace merivo::internal
