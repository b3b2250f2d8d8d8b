/*
 * Makes OpenGL 3.3 core contexts for offscreen drawing: the factory builds one and runs Create,
 * which pairs a Qt offscreen surface with a context sharing the application's global context and
 * raises if either cannot be made.
 */
#include "widgets/QtGraphicsContext.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include "foundation/Exceptions.h"

namespace merivo {

namespace {

class TQtGraphicsContext final : public IGraphicsContext {
 public:
  TQtGraphicsContext() = default;
  ~TQtGraphicsContext() override {
    // Releases the context only when it is current on this thread, so another current context is
    // left untouched.
    if (QOpenGLContext::currentContext() == &Context) Context.doneCurrent();
  }

  void Create() {
    QSurfaceFormat format;
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // Without the application's global share context, this context's resources could not be used
    // by its other contexts, so creation stops here.
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    if (!share) {
      throw E_ORV_Graphics("The application does not share its OpenGL contexts (Qt::AA_ShareOpenGLContexts).");
    }
    Surface.setFormat(format);
    Surface.create();
    Context.setFormat(format);
    Context.setShareContext(share);
    if (!Context.create() || !Surface.isValid()) {
      throw E_ORV_Graphics_OpenGLIsNotInstalled("No OpenGL context could be made.");
    }
    const QSurfaceFormat made = Context.format();
    // The driver may give another version than asked; a 3.1 context fails here with the message
    // OpenGL 3.1.
    if (made.majorVersion() < 3 || (made.majorVersion() == 3 && made.minorVersion() < 3)) {
      throw E_ORV_Graphics_OpenGLIsNotInstalled("OpenGL " + std::to_string(made.majorVersion()) + "." +
                                                std::to_string(made.minorVersion()));
    }
  }

  void MakeCurrent() override {
    // Skips the switch when already current; a failed switch raises rather than letting drawing go
    // elsewhere.
    if (QOpenGLContext::currentContext() == &Context) return;
    if (!Context.makeCurrent(&Surface)) throw E_ORV_Graphics("The graphics context cannot be made current.");
  }
  bool IsValid() const override { return Context.isValid(); }
  uint32_t DefaultFramebuffer() const override { return Context.defaultFramebufferObject(); }
  int32_t DefaultWidth() const override { return Surface.size().width(); }
  int32_t DefaultHeight() const override { return Surface.size().height(); }

 private:
  QOffscreenSurface Surface;
  QOpenGLContext Context;
};

}  // namespace

std::unique_ptr<IGraphicsContext> TQtGraphicsContextFactory::CreateContext() {
  auto context = std::make_unique<TQtGraphicsContext>();
  context->Create();
  return context;
}

}  // namespace merivo
