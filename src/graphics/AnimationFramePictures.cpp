/*
 * Loads an animation into a sequence and a player scene, then applies a chosen frame to the models
 * and draws it through an offscreen renderer whose viewer uses parallel projection and texture
 * mode 2. ShowFrame, Draw and Render refuse with E_ORV_InvalidState until LoadFromStream has
 * succeeded. Render is ShowFrame, then Draw, then reading the picture back and adding the caption.
 * Layers is a member, so it is refilled on each draw rather than rebuilt.
 */
#include "graphics/AnimationFramePictures.h"

#include "colon/Colon.h"
#include "foundation/Exceptions.h"
#include "foundation/streams/FileHelpers.h"
#include "graphics/FrameNumberCaption.h"

namespace merivo {

namespace {

// Side 0 or 8193 throws E_ORV_InvalidArg naming the side; 1 and 8192 pass through unchanged.
int32_t CheckedSide(int32_t Side, const char* Name) {
  if (Side < 1 || Side > TAnimationFramePictures::MaxPictureSide) {
    throw E_ORV_InvalidArg(std::string("Picture ") + Name + " of " + std::to_string(Side) + " pixels; it must lie in 1.." +
                           std::to_string(TAnimationFramePictures::MaxPictureSide));
  }
  return Side;
}

}  // namespace

// Both sides are checked in the initialiser list, so a bad size throws before the renderer is
// made.
TAnimationFramePictures::TAnimationFramePictures(int32_t Width, int32_t Height)
    : Renderer(CheckedSide(Width, "width"), CheckedSide(Height, "height"), true) {
  TGraphics3DObjectViewer& viewer = Renderer.Viewer();
  viewer.Projection = TViewProjection::ParallelProjection;
  viewer.TextureMode = 2;
}

void TAnimationFramePictures::LoadFromFile(const std::string& FileName) {
  // Cleared before the file is opened, so a file that cannot be opened also leaves nothing loaded.
  Loaded = false;
  LoadObjectFromFile(FileName, FileShareMode::DenyWrite, [this](IStream& Stream) { LoadFromStream(Stream); });
}

void TAnimationFramePictures::LoadFromStream(IStream& Stream) {
  Loaded = false;
  Scene.Reset();
  Sequence.Clear();
  // Textures of an earlier animation must not be drawn for pictures of this one.
  Renderer.Viewer().ClearTextures();
  try {
    Sequence.LoadFromStream(Stream);
    Scene.LoadPictures(Sequence);
  } catch (...) {
    Scene.Reset();
    Sequence.Clear();
    throw;
  }
  Loaded = true;
}

void TAnimationFramePictures::ShowFrame(int32_t FrameIndex) {
  if (!Loaded) throw E_ORV_InvalidState("No animation is loaded");
  const int32_t count = Sequence.GetFrames().GetCount();
  // With one frame and FrameIndex 3, the message ends "the animation has 1 frame".
  if (FrameIndex < 0 || FrameIndex >= count) {
    throw E_ORV_InvalidArg("There is no frame " + std::to_string(FrameIndex) + ": the animation has " +
                           std::to_string(count) + (count == 1 ? " frame" : " frames"));
  }
  Sequence.ApplyFrame(*Sequence.GetFrames().GetFrame(FrameIndex));
  // Keeps the colon's lighting switch in step with the viewer's, so the models match the lighting
  // path the draw will take.
  Sequence.GetColon().SetUseLightingEffects(Renderer.Viewer().UseLightingEffects);
}

void TAnimationFramePictures::Draw(float ViewAngle) {
  if (!Loaded) throw E_ORV_InvalidState("No animation is loaded");
  TGraphics3DObjectViewer& viewer = Renderer.Viewer();
  TPlayerScene::SetCamera(viewer, ViewAngle);
  viewer.BackgroundColour = static_cast<TColor>(Sequence.BackgroundColour);
  Scene.CollectLayers(Sequence, Layers);
  Renderer.Draw(Layers);
}

QImage TAnimationFramePictures::Render(int32_t FrameIndex, float ViewAngle) {
  ShowFrame(FrameIndex);
  Draw(ViewAngle);
  QImage picture = Renderer.ReadPicture();
  if (Sequence.ViewFrameNumber) DrawFrameNumberCaption(picture, Sequence.Font, FrameIndex);
  return picture;
}

}  // namespace merivo
