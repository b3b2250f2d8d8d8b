#pragma once
// Draws the frames of the scene objects through the graphics device: a
// camera, a parallel or perspective projection, and the lighting of a
// scene, either the device's built-in lighting or the effect file
// "Graphic objects.fx". Under parallel projection it also turns frame points
// into pixels of the control and back (the view projection it extends).
// Each texture bitmap becomes a device texture on first use and is kept.

#include <cstdint>
#include <string>

#include "foundation/ORVList.h"
#include "foundation/SystemColors.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/GraphicsEffect.h"
#include "scene/Graphics3DBitmap.h"
#include "scene/Graphics3DFrame.h"
#include "scene/Graphics3DScene.h"
#include "scene/ViewProjection.h"

namespace merivo {

// A cache entry: the device texture made from a bitmap (the key, by identity).
class TGraphics3DTexture : public TORVObject {
  MERIVO_ORV_CLASS(TGraphics3DTexture)

 public:
  const TGraphics3DBitmap* Bitmap = nullptr;  // not owned
  ComPtr<TGraphicsTexture> Texture;
  bool Transparent = false;          // as the bitmap said when the entry was made
  uint32_t TransparentColour = 0;
};

class TGraphics3DTextures : public TORVListOf<TGraphics3DTexture> {
 public:
  TGraphics3DTextures() : TORVListOf<TGraphics3DTexture>(true) {}
  TORVObject* CreateItem() override { return new TGraphics3DTexture(); }
};

inline constexpr const char* GraphicObjectsEffectFileName = "Graphic objects.fx";

class TGraphics3DObjectViewer : public TORVObject, public TViewProjection {
  MERIVO_ORV_CLASS(TGraphics3DObjectViewer)

 public:
  TGraphics3DObjectViewer();
  ~TGraphics3DObjectViewer() override;

  // Releases the device objects, then the camera, projection and drawing
  // defaults; Graphics, BackgroundColour, Width, Height and
  // UseLightingEffects keep their values.
  void Clear() override;

  // Loads the effect, its technique and its 15 parameters when
  // UseLightingEffects.
  void RequireGraphics();
  // Releases every device texture (the cache entries stay) and forgets the
  // effect, the technique and the parameters.
  void CleanUpGraphics();
  // Releases every device texture; the next draw makes them again from the
  // current pictures.
  void ClearTextures();
  // Clears the render target to BackgroundColour.
  void ClearBackground();
  // Draws the frame's meshes: the front faces of the whole frame, then the
  // back faces. The device state is as before afterwards, also on failure.
  void DrawScene(const TGraphics3DScene& Scene, const TGraphics3DFrame& Frame);

  // The effect file: beside the program unless set.
  std::string EffectFileName() const;
  std::string EffectFileOverride;

  TGraphicsEffect* Effect = nullptr;
  std::string EffectFoundFor;  // the EffectFileOverride that Effect was found for
  const TEffectTechnique* StandardLightingTechnique = nullptr;
  TGraphics3DTextures Textures;
  const TEffectParameter* MaterialAmbientParameter = nullptr;
  const TEffectParameter* MaterialDiffuseParameter = nullptr;
  const TEffectParameter* MaterialSpecularParameter = nullptr;
  const TEffectParameter* MaterialSpecularPowerParameter = nullptr;
  const TEffectParameter* LightDirectionParameter = nullptr;
  const TEffectParameter* AmbientLightingParameter = nullptr;
  const TEffectParameter* DiffuseLightingParameter = nullptr;
  const TEffectParameter* SpecularLightingParameter = nullptr;
  const TEffectParameter* LightingAttenuation0Parameter = nullptr;
  const TEffectParameter* LightingAttenuation1Parameter = nullptr;
  const TEffectParameter* LightingAttenuation2Parameter = nullptr;
  const TEffectParameter* CameraPointParameter = nullptr;
  const TEffectParameter* WorldParameter = nullptr;
  const TEffectParameter* ViewParameter = nullptr;
  const TEffectParameter* ProjectionParameter = nullptr;

  TGraphicsDevice* Graphics = nullptr;  // set by the owning control
  TColor BackgroundColour = 0;
  bool UseLightingEffects = false;
  int32_t TextureMode = 2;  // the scene's texture filter: 1 point, 2 linear
  bool ShowFrontFaces = true;
  bool ShowBackFaces = false;
  bool Wireframe = false;
  bool DepthTest = true;

  static constexpr int32_t FrontFacePass = 0;
  static constexpr int32_t BackFacePass = 1;

 private:
  void DrawFrame(const TGraphics3DFrame& Frame, int32_t Pass);
  void DrawMesh(const TGraphics3DMesh& Mesh, int32_t Pass);
  void DrawTriangles(const TGraphics3DMesh& Mesh);
  TGraphicsTexture* DeviceTexture(const TGraphics3DBitmap& Bitmap);
  TGraphicsDevice& Device() const;
};

// The blend factor of a translucent mesh: each 8-bit channel is the opacity
// times 255, rounded to nearest (halves to even) and clamped to 0..255.
uint32_t OpacityBlendFactor(float Opacity);

}  // namespace merivo
