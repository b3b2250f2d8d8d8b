#pragma once
// OpenGL contexts without a display: EGL on Mesa's surfaceless platform,
// or, where that is missing, a small pbuffer on the default display.

#include <memory>

#include "graphics/GraphicsContext.h"

namespace merivo {

class TEglContextFactory : public IGraphicsContextFactory {
 public:
  // Raises E_ORV_Graphics_OpenGLIsNotInstalled when EGL gives no OpenGL 3.3
  // core context either way.
  std::unique_ptr<IGraphicsContext> CreateContext() override;
};

}  // namespace merivo
