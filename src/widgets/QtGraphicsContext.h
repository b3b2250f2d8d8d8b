#pragma once
// The graphics device's context inside the program: a Qt OpenGL context on
// an offscreen surface, in the share group of every QOpenGLWidget, so that
// render controls can show what the device drew into its buffers.
// The application must set Qt::AA_ShareOpenGLContexts before it makes its
// QApplication.

#include "graphics/GraphicsContext.h"

namespace merivo {

class TQtGraphicsContextFactory : public IGraphicsContextFactory {
 public:
  // Raises E_ORV_Graphics when the application does not share its OpenGL
  // contexts, E_ORV_Graphics_OpenGLIsNotInstalled when no OpenGL 3.3 core
  // context can be made.
  std::unique_ptr<IGraphicsContext> CreateContext() override;
};

}  // namespace merivo
