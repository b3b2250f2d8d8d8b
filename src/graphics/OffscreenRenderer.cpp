/*
 * Renders scene layers into a picture without a window. The constructor links the viewer to the
 * device and registers two handlers: one creates the device and the colour and depth buffers, the
 * other releases them. Draw asks the device for its graphics, resets its states, targets the
 * buffers and draws each layer. ReadPicture then copies the colour buffer into a QImage row by
 * row. The destructor cleans up before removing the handlers and destroying the device.
 */
#include "graphics/OffscreenRenderer.h"

#include <QSaveFile>

#include <cstring>

#include "foundation/Exceptions.h"

namespace merivo {

TOffscreenRenderer::TOffscreenRenderer(int32_t Width, int32_t Height, bool UseLightingEffects)
    : Width(Width), Height(Height) {
  // Zero or negative sizes are refused before anything is made.
  if (Width <= 0 || Height <= 0) {
    throw E_ORV_InvalidArg("Picture of " + std::to_string(Width) + " x " + std::to_string(Height) + " pixels.");
  }
  ObjectViewer.Graphics = &GraphicsDevice;
  ObjectViewer.Width = Width;
  ObjectViewer.Height = Height;
  ObjectViewer.UseLightingEffects = UseLightingEffects;
  // this is the key that the destructor's Remove calls use.
  GraphicsDevice.AddRequireGraphicsHandler(this, [this] { RequireGraphics(); });
  GraphicsDevice.AddCleanUpGraphicsHandler(this, [this] { CleanUpGraphics(); });
}

TOffscreenRenderer::~TOffscreenRenderer() {
  try {
    // CleanUp runs first, while the clean-up handler is still registered, so both buffers are
    // released before Destroy. Exceptions are swallowed because a destructor must not throw.
    GraphicsDevice.CleanUp();
    GraphicsDevice.RemoveRequireGraphicsHandler(this);
    GraphicsDevice.RemoveCleanUpGraphicsHandler(this);
    GraphicsDevice.Destroy();
  } catch (...) {
  }
}

void TOffscreenRenderer::SetViewProjection(const TViewProjection& View) {
  ObjectViewer.Camera = View.Camera;
  ObjectViewer.FieldOfView = View.FieldOfView;
  ObjectViewer.Projection = View.Projection;
  ObjectViewer.NearPlane = View.NearPlane;
  ObjectViewer.FarPlane = View.FarPlane;
  ObjectViewer.ViewSize = View.ViewSize;
  ObjectViewer.ViewFit = View.ViewFit;
}

void TOffscreenRenderer::RequireGraphics() {
  // Once the graphics have died, no new initialisation is tried; Draw then fails its readiness
  // check.
  if (!GraphicsDevice.GetInitialized() && !GraphicsDevice.GetGraphicsDied()) {
    GraphicsDevice.Initialize(2, false, 0, ContextFactory, false);
  }
  // Each buffer is made only once and then kept across draws, which is why repeated draws allocate
  // nothing.
  if (!ColourBuffer) ColourBuffer = GraphicsDevice.CreateColourBuffer(Width, Height);
  if (!DepthBuffer) DepthBuffer = GraphicsDevice.CreateDepthBuffer(Width, Height, FormatD24X8, 0, 0, true);
  ObjectViewer.RequireGraphics();
}

void TOffscreenRenderer::CleanUpGraphics() {
  ObjectViewer.CleanUpGraphics();
  ColourBuffer.Reset();
  DepthBuffer.Reset();
}

void TOffscreenRenderer::Draw(std::span<const TSceneLayer> Layers) {
  // The require handler added in the constructor is what makes the device and the buffers.
  GraphicsDevice.RequireGraphics();
  if (!GraphicsDevice.IsDeviceReady() || !ColourBuffer) throw E_ORV_Graphics("Graphics not initialized");
  // States are reset on every draw so settings left by an earlier draw do not carry over.
  GraphicsDevice.SetDefaultStates();
  GraphicsDevice.SetRenderTarget(ColourBuffer.Get());
  GraphicsDevice.SetDepthStencilSurface(DepthBuffer.Get());
  GraphicsDevice.SetViewport({0, 0, static_cast<uint32_t>(Width), static_cast<uint32_t>(Height), 0.0f, 1.0f});
  ObjectViewer.ClearBackground();
  for (const TSceneLayer& layer : Layers) {
    // A null scene or frame throws after the earlier layers have already been drawn.
    if (!layer.Scene || !layer.Frame) throw E_ORV_InvalidArg("A picture layer needs a scene and a frame.");
    ObjectViewer.DrawScene(*layer.Scene, *layer.Frame);
  }
}

QImage TOffscreenRenderer::Render(const std::vector<TSceneLayer>& Layers) {
  Draw(Layers);
  return ReadPicture();
}

QImage TOffscreenRenderer::ReadPicture() {
  if (!ColourBuffer) throw E_ORV_Graphics("Graphics not initialized");
  // Needs at least Width × Height × 4 bytes of tightly packed rows. Row y of the buffer goes to
  // scan line y without flipping.
  const std::vector<uint8_t> pixels = GraphicsDevice.ReadPixels(*ColourBuffer);
  QImage picture(Width, Height, QImage::Format_RGBX8888);
  const size_t row = size_t(Width) * 4;
  for (int32_t y = 0; y < Height; ++y) {
    uint8_t* line = picture.scanLine(y);
    std::memcpy(line, &pixels[row * size_t(y)], row);
    // For example, at width 640 a row is 2560 bytes, and bytes 3, 7, … 2559 are set to 0xFF.
    for (size_t x = 3; x < row; x += 4) line[x] = 0xFF;  // the picture has no alpha
  }
  return picture;
}

QImage TOffscreenRenderer::Render(const TGraphics3DScene& Scene, const TGraphics3DFrame& Frame) {
  // The pointers point into the caller's arguments and are used only during this call.
  return Render(std::vector<TSceneLayer>{{&Scene, &Frame}});
}

void TOffscreenRenderer::SavePng(const QImage& Picture, const std::string& FileName) {
  QSaveFile file(QString::fromStdString(FileName));
  // If open, save or commit fails, the exception is thrown. Because commit is never reached,
  // QSaveFile drops its temporary file and any existing file stays as it was.
  if (!file.open(QIODevice::WriteOnly) || !Picture.save(&file, "PNG") || !file.commit()) {
    throw E_ORV_ErrorCreatingFile("File name='" + FileName + "'");
  }
}

}  // namespace merivo
