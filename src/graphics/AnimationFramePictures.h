#pragma once
// Pictures of an animation's frames as the player shows them, drawn without
// any display: the animation is loaded as the player loads it, a frame is
// applied to the live models and drawn with the player's camera, lighting
// and display switches on a surfaceless EGL context. The device is made on
// the first picture and serves every later one.

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/OffscreenRenderer.h"
#include "playerscene/PlayerScene.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo {

class TAnimationFramePictures {
 public:
  // Pictures of Width x Height pixels (each 1 .. MaxPictureSide).
  TAnimationFramePictures(int32_t Width, int32_t Height);
  static constexpr int32_t MaxPictureSide = 8192;

  // The animation file, read with others allowed to read it too; a failure
  // names the file and leaves no animation loaded.
  void LoadFromFile(const std::string& FileName);
  // The animation block at the stream's position, then its pictures.
  void LoadFromStream(IStream& Stream);

  TColonoscopySequence& GetSequence() { return Sequence; }
  TPlayerScene& GetScene() { return Scene; }
  TOffscreenRenderer& GetRenderer() { return Renderer; }

  // Frame FrameIndex (0 is the root) applied to the live models and drawn
  // with the camera ViewAngle radians about the vertical axis from the
  // front, over the animation's background colour; the frame number is
  // written over it when the animation asks for it (which needs a
  // QGuiApplication). A frame that does not exist raises E_ORV_InvalidArg.
  QImage Render(int32_t FrameIndex, float ViewAngle);

  // The parts of a picture. ShowFrame applies frame FrameIndex (refusing one
  // that does not exist as Render does); Draw draws the models as they are
  // into the renderer's buffers, without reading them back: a redraw, which
  // allocates nothing once the meshes' buffers are filled.
  void ShowFrame(int32_t FrameIndex);
  void Draw(float ViewAngle);

 private:
  TColonoscopySequence Sequence;
  TPlayerScene Scene;
  TOffscreenRenderer Renderer;
  std::vector<TSceneLayer> Layers;
  bool Loaded = false;
};

}  // namespace merivo
