#pragma once
// One frame of a picture and the lighting it is drawn with: what the
// player's scene composes and what a device draws, in order, one layer
// after the other.

#include "scene/Graphics3DFrame.h"
#include "scene/Graphics3DScene.h"

namespace merivo {

struct TSceneLayer {
  const TGraphics3DScene* Scene = nullptr;
  const TGraphics3DFrame* Frame = nullptr;
};

}  // namespace merivo
