/*
 * Makes an OpenGL 3.3 core context through EGL for drawing with no window. It tries Mesa's
 * surfaceless platform first, with no surface at all, and otherwise uses the default display with
 * a one-pixel pbuffer. The factory hands the result to a TEglContext, which makes it current on
 * demand. When destroyed, the TEglContext unbinds the context and destroys it and any surface.
 * Extension strings are searched as space-separated word lists.
 */
#include "graphics/EglContext.h"

#include <epoxy/egl.h>

#include <cstring>
#include <string>

#include "foundation/Exceptions.h"

namespace merivo {

namespace {

// Matches only whole words. Searching "A_b" in "A_bc A_b", the hit at 0 is followed by 'c' and
// rejected. The search resumes one character later, and the hit at 5, preceded by a space and
// followed by the terminator, is accepted.
bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t length = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
    if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
  }
  return false;
}

class TEglContext final : public IGraphicsContext {
 public:
  TEglContext(EGLDisplay display, EGLContext context, EGLSurface surface)
      : Display(display), Context(context), Surface(surface) {}
  ~TEglContext() override {
    eglMakeCurrent(Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (Surface != EGL_NO_SURFACE) eglDestroySurface(Display, Surface);
    eglDestroyContext(Display, Context);
    // The display stays initialised: EGL counts no references, and another
    // device of the process may use it.
  }
  void MakeCurrent() override {
    // eglGetCurrentContext is per thread, so when this context is already current there, repeated
    // calls skip eglMakeCurrent.
    if (eglGetCurrentContext() == Context) return;
    if (!eglMakeCurrent(Display, Surface, Surface, Context)) {
      throw E_ORV_Graphics("eglMakeCurrent failed (" + std::to_string(eglGetError()) + ").");
    }
  }
  bool IsValid() const override { return true; }
  uint32_t DefaultFramebuffer() const override { return 0; }
  // Reports 1 x 1 for the pbuffer and 0 x 0 with no surface.
  int32_t DefaultWidth() const override { return Surface == EGL_NO_SURFACE ? 0 : 1; }
  int32_t DefaultHeight() const override { return Surface == EGL_NO_SURFACE ? 0 : 1; }

 private:
  EGLDisplay Display;
  EGLContext Context;
  EGLSurface Surface;
};

EGLContext CreateCoreContext(EGLDisplay display, EGLConfig config) {
  // EGL's current API starts as OpenGL ES; without this bind the context below would be requested
  // for OpenGL ES.
  if (!eglBindAPI(EGL_OPENGL_API)) return EGL_NO_CONTEXT;
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  return eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
}

EGLConfig ChooseConfig(EGLDisplay display, EGLint surfaceType) {
  const EGLint attributes[] = {EGL_SURFACE_TYPE, surfaceType, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                               EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // Only the first matching config is taken; a failed query or no match gives nullptr.
  if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) return nullptr;
  return config;
}

}  // namespace

std::unique_ptr<IGraphicsContext> TEglContextFactory::CreateContext() {
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // Surfaceless first: no display, no window system at all.
  if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless") &&
      HasExtension(clientExtensions, "EGL_EXT_platform_base")) {
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) &&
        HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
      EGLConfig config = ChooseConfig(display, EGL_PBUFFER_BIT);
      EGLContext context = CreateCoreContext(display, config);
      if (context != EGL_NO_CONTEXT) return std::make_unique<TEglContext>(display, context, EGL_NO_SURFACE);
    }
  }
  // Else a pbuffer of one pixel on the default display; the device draws
  // into framebuffers of its own anyway.
  EGLDisplay display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0, minor = 0;
  if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor)) {
    EGLConfig config = ChooseConfig(display, EGL_PBUFFER_BIT);
    if (config) {
      const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
      EGLSurface surface = eglCreatePbufferSurface(display, config, size);
      // A context is only tried once the pbuffer exists, and the pbuffer is destroyed again if the
      // context fails.
      EGLContext context = surface != EGL_NO_SURFACE ? CreateCoreContext(display, config) : EGL_NO_CONTEXT;
      if (context != EGL_NO_CONTEXT) return std::make_unique<TEglContext>(display, context, surface);
      if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    }
  }
  throw E_ORV_Graphics_OpenGLIsNotInstalled("No OpenGL 3.3 core context could be made through EGL.");
}

}  // namespace merivo
