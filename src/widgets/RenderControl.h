#pragma once
// A window control into which the graphics device draws. Several controls
// share one device: each has a back buffer of its own size and a depth
// buffer, selects them before it raises OnPaint, and then shows the back
// buffer in its own window. When nothing can be drawn it shows a plain
// placeholder that says why: the sentence of the failure that stopped the
// picture, else "Graphics died" or "Graphics not initialized".
//
// The swap interval of the control's window follows the device's
// VerticalSync setting as it is when the control is first shown.

#include <QOpenGLWidget>

#include <exception>
#include <functional>

#include "foundation/SystemColors.h"
#include "graphics/Graphics3DObjectViewer.h"
#include "graphics/GraphicsDevice.h"

namespace merivo {

class TRenderControl : public QOpenGLWidget {
  Q_OBJECT

 public:
  explicit TRenderControl(QWidget* Parent = nullptr);
  ~TRenderControl() override;

  virtual void SetGraphicsDevice(TGraphicsDevice* Graphics);
  TGraphicsDevice* GetGraphicsDevice() const { return Graphics; }
  // Makes the back buffer and depth buffer (when the control has a size);
  // owners call it from the device's RequireGraphics handler.
  virtual void RequireGraphics();
  // Releases them; owners call it from the device's CleanUpGraphics handler.
  virtual void CleanUpGraphics();

  bool GetGraphicsReady() const { return GraphicsReady; }
  TGraphicsSurface* GetBackSurface() const { return BackSurface.Get(); }
  TGraphicsSurface* GetDepthBuffer() const { return DepthBuffer.Get(); }

  // The control's colour (0x00BBGGRR or a system colour), button face at first.
  TColor GetColor() const { return Color; }
  void SetColor(TColor Value);

  // Raised with the control's buffers as render target and depth buffer,
  // the viewport on the whole control and the default states set.
  std::function<void(TRenderControl& Sender)> OnPaint;
  // Raised after the picture (or the placeholder) is in the window, with a
  // painter on the control: text over the 3D picture.
  std::function<void(TRenderControl& Sender, QPainter& Painter)> OnPaintOverlay;

  // The next paint shows the placeholder instead of drawing (with ShowText,
  // its words); what an owner shows while it has no device to draw with.
  void PaintPlaceholder(bool ShowText);
  // The sentence of the failure that stopped the last paint; empty after a
  // paint that drew.
  const QString& GetFailureText() const { return FailureText; }

  // The placeholder: the control's colour, and with ShowText the failure's
  // sentence, "Graphics died" (when the device died) or "Graphics not
  // initialized" at (4, 4) in the colour that contrasts with it.
  QImage PlaceholderPicture(bool ShowText) const;
  // Black on light colours, white on dark ones.
  static QColor ContrastColour(TColor Color);

  // Where a failed paint is reported (the paint itself cannot pass it on).
  // The default writes the message to standard error; an empty handler
  // restores it.
  using TPaintFailureHandler = std::function<void(std::exception_ptr Failure)>;
  static void SetPaintFailureHandler(TPaintFailureHandler Handler);

 protected:
  void paintGL() override;
  void resizeEvent(QResizeEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  virtual void ColorChanged() {}

 private:
  enum class TRenderResult { Nothing, Drawn, Placeholder };
  TRenderResult Render();
  void DrawPlaceholder(bool ShowText);
  void Present();
  void ApplySwapInterval();
  int32_t PixelWidth() const;
  int32_t PixelHeight() const;

  TGraphicsDevice* Graphics = nullptr;
  ComPtr<TGraphicsSurface> BackSurface;
  ComPtr<TGraphicsSurface> DepthBuffer;
  bool GraphicsReady = false;
  TColor Color = clBtnFace;
  QString FailureText;
  enum class TPlaceholderRequest { None, Plain, WithText } PlaceholderRequest = TPlaceholderRequest::None;
};

// A render control with an object viewer of its own, kept in step with it:
// the same device, the control's size and colour, and its device objects.
class TRenderControlWithObjectViewer : public TRenderControl {
  Q_OBJECT

 public:
  explicit TRenderControlWithObjectViewer(QWidget* Parent = nullptr);
  void SetGraphicsDevice(TGraphicsDevice* Graphics) override;
  void RequireGraphics() override;
  void CleanUpGraphics() override;
  TGraphics3DObjectViewer& GetObjectViewer() { return ObjectViewer; }

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void ColorChanged() override;

 private:
  TGraphics3DObjectViewer ObjectViewer;
};

}  // namespace merivo
