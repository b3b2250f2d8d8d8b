#pragma once
// The lighting of one drawing. The light shines along the camera's view;
// intensities are grey levels applied to all three colour channels.

#include "foundation/ORVObject.h"

namespace merivo {

class TGraphics3DScene : public TORVObject {
  MERIVO_ORV_CLASS(TGraphics3DScene)

 public:
  float LightingAttenuation0 = 1.0f;
  float LightingAttenuation1 = 0.0f;
  float LightingAttenuation2 = 0.0f;
  float AmbientLighting = 1.0f;
  float DiffuseLighting = 1.0f;
  float SpecularLighting = 1.0f;
};

}  // namespace merivo
