#pragma once
// Whoever makes the OpenGL context: the device layer only asks for one and
// makes it current, so the same code draws in a context that Qt made for
// the program's windows and in a surfaceless EGL context without a display.

#include <cstdint>
#include <memory>

namespace merivo {

// An OpenGL 3.3 core context (or a later, compatible one) that belongs to
// one device. Destroying it releases every OpenGL object made in it.
class IGraphicsContext {
 public:
  virtual ~IGraphicsContext() = default;
  // Makes the context current on this thread; raises when it cannot.
  virtual void MakeCurrent() = 0;
  // False once the context was lost (a reset of the driver, a closed display).
  virtual bool IsValid() const = 0;
  // The framebuffer that holds the context's own picture, and its size
  // (0 x 0 when the context draws only into framebuffers the device makes).
  virtual uint32_t DefaultFramebuffer() const = 0;
  virtual int32_t DefaultWidth() const = 0;
  virtual int32_t DefaultHeight() const = 0;
};

// Makes the contexts of a device: one for each Initialize.
class IGraphicsContextFactory {
 public:
  virtual ~IGraphicsContextFactory() = default;
  // Raises E_ORV_Graphics_OpenGLIsNotInstalled when no OpenGL 3.3 core
  // context can be made.
  virtual std::unique_ptr<IGraphicsContext> CreateContext() = 0;
};

}  // namespace merivo
