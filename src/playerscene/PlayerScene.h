#pragma once
// What the player shows of an animation's live models: the lighting of the
// endoscope and of the colon, the camera turned about the vertical axis, the
// background picture, the action arrow, and the frames to draw in the order
// the animation's display switches ask for. Shared by the player's view and
// by pictures of frames drawn without a display, so both show the same.

#include <cstdint>
#include <vector>

#include "scene/Graphics3DBitmap.h"
#include "scene/Graphics3DFrame.h"
#include "scene/Graphics3DScene.h"
#include "scene/SceneLayer.h"
#include "scene/ViewProjection.h"

namespace merivo {

class TColonoscopySequence;

class TPlayerScene {
 public:
  static constexpr float ViewSize = 3.8f;
  static constexpr float NearPlane = 0.01f;
  static constexpr float FarPlane = 10.0f;
  // Action slots above this one have no arrow.
  static constexpr int32_t LastArrowAction = 7;

  TPlayerScene();
  TPlayerScene(const TPlayerScene&) = delete;
  TPlayerScene& operator=(const TPlayerScene&) = delete;

  // Forgets the background picture and the arrow.
  void Reset();

  // After a sequence was loaded: the colon's wall texture, the mesentery
  // texture and the background picture from the data the animation embeds
  // (the last two only when it has them), and the arrow pictures. A picture
  // that cannot be read raises its loading error.
  void LoadPictures(TColonoscopySequence& Sequence);

  // The player's camera: on the unit circle about the vertical axis at
  // ViewAngle radians from the front (0 looks along -z), looking at the
  // origin with +y up; parallel projection, ViewSize 3.8.
  static void SetCamera(TViewProjection& View, float ViewAngle);

  // The arrow of action ActionIndex at the colon's entry, turned towards a
  // camera looking along CameraDirection. A failure (an action without an
  // arrow, a degenerate entry) hides the arrow and is not passed on.
  void ShowArrow(TColonoscopySequence& Sequence, const TVector3D& CameraDirection, int32_t ActionIndex);
  void HideArrow();
  bool IsArrowShown() const { return ArrowShown; }

  // Switches the colon's cutaway as the animation says and gives the frames
  // to draw, in order: the endoscope, the mesenteries, the background, the
  // colon wall and the arrow, each only when its display switch is on (the
  // arrow while it is shown). The frames belong to the live models and to
  // this scene and change when they do.
  std::vector<TSceneLayer> Layers(TColonoscopySequence& Sequence);
  // The same into Layers, whose memory is reused: what a redraw calls.
  void CollectLayers(TColonoscopySequence& Sequence, std::vector<TSceneLayer>& Layers);

  // Endoscope and arrow: full ambient, diffuse and specular light.
  TGraphics3DScene EndoscopeScene;
  // Colon, mesenteries and background: little ambient light, no specular.
  TGraphics3DScene ColonScene;
  TGraphics3DBitmap BackgroundBitmap;
  TGraphics3DFrame BackgroundFrame;
  bool BackgroundValid = false;
  TGraphics3DFrame ArrowFrame;

 private:
  bool ArrowShown = false;
  void BuildBackground(const TColonoscopySequence& Sequence);
};

// The arrow of action Index (0-7) in Frame, which is cleared first: a band
// of 10 rings of 20 vertices, 4 cm long with a radius of 2.5 cm, around the
// frame's z axis, carrying the arrow picture. Indices above 7 leave the
// frame empty.
void BuildArrowMesh(TGraphics3DFrame& Frame, int32_t Index, TGraphics3DBitmaps& ArrowTextures);

}  // namespace merivo
