#pragma once
// Pictures of frames without a display: a graphics device on a surfaceless
// EGL context drawing into a colour and a depth buffer of its own, read back
// into a QImage. What the picture tests and the render command of
// animations use.

#include <QImage>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "graphics/EglContext.h"
#include "graphics/Graphics3DObjectViewer.h"
#include "graphics/GraphicsDevice.h"
#include "scene/Graphics3DFrame.h"
#include "scene/Graphics3DScene.h"
#include "scene/SceneLayer.h"
#include "scene/ViewProjection.h"

namespace merivo {

class TOffscreenRenderer {
 public:
  // A picture of Width x Height pixels. The device is made on the first
  // Render; UseLightingEffects draws with the effect file instead of the
  // built-in lighting.
  TOffscreenRenderer(int32_t Width, int32_t Height, bool UseLightingEffects = false);
  ~TOffscreenRenderer();
  TOffscreenRenderer(const TOffscreenRenderer&) = delete;
  TOffscreenRenderer& operator=(const TOffscreenRenderer&) = delete;

  TGraphicsDevice& Device() { return GraphicsDevice; }
  // The camera, projection and drawing settings; Width and Height are the picture's.
  TGraphics3DObjectViewer& Viewer() { return ObjectViewer; }
  // Takes camera and projection from a view projection (its size stays the picture's).
  void SetViewProjection(const TViewProjection& View);

  // Clears to the viewer's background colour and draws the layers in order.
  // Once the device is made and the meshes' buffers are filled, a draw of
  // unchanged layers allocates nothing.
  void Draw(std::span<const TSceneLayer> Layers);
  // The picture drawn last: opaque RGB pixels.
  QImage ReadPicture();
  // Draws and reads the picture back.
  QImage Render(const std::vector<TSceneLayer>& Layers);
  QImage Render(const TGraphics3DScene& Scene, const TGraphics3DFrame& Frame);

  // Writes the picture as a PNG file, replacing the file only once the whole
  // picture is written. A failure raises E_ORV_ErrorCreatingFile.
  static void SavePng(const QImage& Picture, const std::string& FileName);

 private:
  void RequireGraphics();
  void CleanUpGraphics();

  int32_t Width, Height;
  TEglContextFactory ContextFactory;
  TGraphicsDevice GraphicsDevice;
  TGraphics3DObjectViewer ObjectViewer;
  ComPtr<TGraphicsSurface> ColourBuffer;
  ComPtr<TGraphicsSurface> DepthBuffer;
};

}  // namespace merivo
