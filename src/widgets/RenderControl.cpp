/*
 * Shows what a shared graphics device draws, inside a Qt OpenGL widget. A paint runs paintGL, then
 * Render, then either Present or DrawPlaceholder, then the overlay, and finally the failure
 * handler. Render has the device draw into this control's own colour and depth buffers. Present
 * copies the colour buffer into the widget's framebuffer. RequireGraphics makes the buffers and
 * CleanUpGraphics releases them; both share the GraphicsReady flag. The object-viewer subclass
 * adds its viewer's device objects to those two calls and keeps the viewer's size and colour in
 * step.
 */
#include "widgets/RenderControl.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QResizeEvent>

#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>
#include <utility>

#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"

namespace merivo {

namespace {

void ReportToStandardError(std::exception_ptr failure) {
  std::cerr << GetExceptionMessage(failure) << std::endl;
}

// One handler for every control, made on first use.
TRenderControl::TPaintFailureHandler& PaintFailureHandler() {
  static TRenderControl::TPaintFailureHandler handler = ReportToStandardError;
  return handler;
}

}  // namespace

TRenderControl::TRenderControl(QWidget* Parent) : QOpenGLWidget(Parent) {
  // The control paints every pixel itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// A destructor must not throw, so a failure while releasing buffers is dropped.
TRenderControl::~TRenderControl() {
  try {
    CleanUpGraphics();
  } catch (...) {
  }
}

void TRenderControl::SetPaintFailureHandler(TPaintFailureHandler Handler) {
  // An empty function puts back the default, so the handler can always be called.
  PaintFailureHandler() = Handler ? std::move(Handler) : TPaintFailureHandler(ReportToStandardError);
}

void TRenderControl::SetGraphicsDevice(TGraphicsDevice* Value) {
  Graphics = Value;
  ApplySwapInterval();
}

void TRenderControl::showEvent(QShowEvent* Event) {
  ApplySwapInterval();
  QOpenGLWidget::showEvent(Event);
}

// The window's surface is made when the control is first shown; its format,
// and with it the swap interval, cannot change afterwards.
void TRenderControl::ApplySwapInterval() {
  // Once the widget's context exists, its format is fixed and the interval can no longer change.
  if (!Graphics || context()) return;
  QSurfaceFormat surface = format();
  const int interval = Graphics->VerticalSync ? 1 : 0;
  if (surface.swapInterval() == interval) return;
  surface.setSwapInterval(interval);
  setFormat(surface);
}

void TRenderControl::SetColor(TColor Value) {
  if (Value == Color) return;
  Color = Value;
  ColorChanged();
  update();
}

// Logical size times the device pixel ratio, rounded: 301 at ratio 1.5 gives 451.5, which becomes
// 452.
int32_t TRenderControl::PixelWidth() const { return static_cast<int32_t>(std::lround(width() * devicePixelRatioF())); }
int32_t TRenderControl::PixelHeight() const {
  return static_cast<int32_t>(std::lround(height() * devicePixelRatioF()));
}

void TRenderControl::RequireGraphics() {
  if (!Graphics) return;
  // The flag is set even at zero size, so a second call makes nothing new until CleanUpGraphics
  // clears it.
  if (!GraphicsReady && width() > 0 && height() > 0) {
    CleanUpGraphics();
    BackSurface = Graphics->CreateColourBuffer(PixelWidth(), PixelHeight());
    DepthBuffer = Graphics->CreateDepthBuffer(PixelWidth(), PixelHeight(), FormatD24X8, 0, 0, true);
  }
  GraphicsReady = true;
}

void TRenderControl::CleanUpGraphics() {
  GraphicsReady = false;
  BackSurface.Reset();
  DepthBuffer.Reset();
}

TRenderControl::TRenderResult TRenderControl::Render() {
  if (!Graphics) throw E_ORV_ProgramError("GraphicsDevice property is not set in object of type TRenderControl.");
  // A control with no size gets a plain placeholder without text.
  if (width() == 0 || height() == 0) return TRenderResult::Nothing;
  try {
    if (!Graphics->IsDeviceReady()) Graphics->CleanUp();
    Graphics->RequireGraphics();
  } catch (...) {
    // The failure is marked on the device before it is passed on to paintGL.
    Graphics->SetGraphicsDied(true);
    throw;
  }
  // Drawing needs this control's buffers and a ready device; anything else shows the placeholder.
  if (GraphicsReady && BackSurface && Graphics->IsDeviceReady()) {
    Graphics->MakeCurrent();
    Graphics->SetDefaultStates();
    Graphics->SetRenderTarget(BackSurface.Get());
    Graphics->SetDepthStencilSurface(DepthBuffer.Get());
    Graphics->SetViewport({0, 0, static_cast<uint32_t>(PixelWidth()), static_cast<uint32_t>(PixelHeight()), 0, 1});
    if (OnPaint) OnPaint(*this);
    // The widget's own context shows the picture: it must be complete first.
    Graphics->Flush();
    return TRenderResult::Drawn;
  }
  // A window that cannot draw does not spin.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return TRenderResult::Placeholder;
}

void TRenderControl::paintGL() {
  TRenderResult result = TRenderResult::Placeholder;
  std::exception_ptr failure;
  // The request is used up, so it holds for one paint only.
  const TPlaceholderRequest request = std::exchange(PlaceholderRequest, TPlaceholderRequest::None);
  if (request != TPlaceholderRequest::None) {
    result = request == TPlaceholderRequest::Plain ? TRenderResult::Nothing : TRenderResult::Placeholder;
  } else {
    try {
      result = Render();
      // A placeholder result keeps the last failure's text on screen.
      if (result == TRenderResult::Drawn) FailureText.clear();
    } catch (...) {
      failure = std::current_exception();
      FailureText = QString::fromStdString(GetExceptionMessage(failure));
      result = TRenderResult::Placeholder;
    }
  }
  // The device may have made its own context current.
  makeCurrent();
  if (result == TRenderResult::Drawn) {
    Present();
  } else {
    DrawPlaceholder(result == TRenderResult::Placeholder);
  }
  if (OnPaintOverlay) {
    try {
      QPainter painter(this);
      OnPaintOverlay(*this, painter);
    } catch (...) {
      // Only the first failure of a paint is reported, so the handler runs at most once per paint.
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) PaintFailureHandler()(failure);
}

void TRenderControl::PaintPlaceholder(bool ShowText) {
  PlaceholderRequest = ShowText ? TPlaceholderRequest::WithText : TPlaceholderRequest::Plain;
  update();
}

void TRenderControl::Present() {
  // A missing buffer or an empty or hidden window shows nothing, without any error.
  if (!GraphicsReady || !BackSurface || !isVisible() || width() == 0 || height() == 0) return;
  try {
    TGraphicsDevice::CopySurfaceToFramebuffer(*BackSurface, defaultFramebufferObject(), PixelWidth(), PixelHeight());
    // The device's pictures carry no opacity (a cleared background has
    // alpha 0, as the design's colours have no alpha); the window would
    // blend them with what lies beneath. Make the shown picture opaque.
    QOpenGLFunctions* gl = context()->functions();
    // With the mask set, only alpha is written: alpha is cleared to 1 and the colours stay as they
    // are.
    gl->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE);
    gl->glClearColor(0, 0, 0, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  } catch (...) {
    // Failures here are reported but do not change FailureText.
    PaintFailureHandler()(std::current_exception());
  }
}

void TRenderControl::resizeEvent(QResizeEvent* Event) {
  QOpenGLWidget::resizeEvent(Event);
  // The buffers have the old size: everything is made again by the next paint.
  if (GraphicsReady && Graphics) {
    try {
      // The buffers are then remade at the next paint, through Render's call to the device's
      // RequireGraphics.
      Graphics->CleanUp();
    } catch (...) {
      PaintFailureHandler()(std::current_exception());
    }
  }
  update();
}

// The colour is compared by its distance to black and to white in the RGB cube. Pure red is 1 from
// black and about 1.414 from white, so it gets white text. Mid grey is equally far from both, and
// the tie goes to black.
QColor TRenderControl::ContrastColour(TColor Value) {
  const auto rgb = static_cast<uint32_t>(ColorToRGB(Value));
  const double r = (rgb & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = ((rgb >> 16) & 0xFF) / 255.0;
  const double toBlack = std::sqrt(r * r + g * g + b * b);
  const double toWhite = std::sqrt((1 - r) * (1 - r) + (1 - g) * (1 - g) + (1 - b) * (1 - b));
  return toBlack >= toWhite ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

QImage TRenderControl::PlaceholderPicture(bool ShowText) const {
  // The size is at least 1×1, so a control without size still gets a usable image.
  QImage picture(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
  const auto rgb = static_cast<uint32_t>(ColorToRGB(Color));
  picture.fill(QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
  if (ShowText) {
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(ContrastColour(Color));
    // The failure's own sentence comes before the device's state.
    const bool died = Graphics && Graphics->GetGraphicsDied();
    const QString text = !FailureText.isEmpty() ? FailureText
                         : died                 ? QStringLiteral("Graphics died")
                                                : QStringLiteral("Graphics not initialized");
    // The text keeps a 4-pixel margin on every side and wraps at the right margin.
    painter.drawText(QRect(4, 4, picture.width() - 8, picture.height() - 8),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
  }
  return picture;
}

void TRenderControl::DrawPlaceholder(bool ShowText) {
  QPainter painter(this);
  painter.drawImage(0, 0, PlaceholderPicture(ShowText));
}

// ---------------------------------------------------------------------------

TRenderControlWithObjectViewer::TRenderControlWithObjectViewer(QWidget* Parent) : TRenderControl(Parent) {
  ObjectViewer.BackgroundColour = GetColor();
}

void TRenderControlWithObjectViewer::SetGraphicsDevice(TGraphicsDevice* Value) {
  TRenderControl::SetGraphicsDevice(Value);
  ObjectViewer.Graphics = Value;
}

void TRenderControlWithObjectViewer::RequireGraphics() {
  TRenderControl::RequireGraphics();
  // The control's buffers are made before the viewer's objects; clean-up releases them in the
  // reverse order.
  ObjectViewer.RequireGraphics();
}

void TRenderControlWithObjectViewer::CleanUpGraphics() {
  ObjectViewer.CleanUpGraphics();
  TRenderControl::CleanUpGraphics();
}

void TRenderControlWithObjectViewer::resizeEvent(QResizeEvent* Event) {
  // The viewer gets its new size before the base class cleans up and asks for a repaint.
  ObjectViewer.Width = Event->size().width();
  ObjectViewer.Height = Event->size().height();
  TRenderControl::resizeEvent(Event);
}

// SetColor calls this only when the colour really changes.
void TRenderControlWithObjectViewer::ColorChanged() { ObjectViewer.BackgroundColour = GetColor(); }

}  // namespace merivo
