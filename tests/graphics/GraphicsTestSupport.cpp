/*
 * Implements the shared test helpers: an OpenGL call recorder, the device fixture's setup and
 * teardown, a tolerant comparison with reference pictures, and a quad builder. The recorder swaps
 * libepoxy's pointers for a fixed set of functions with hooks that log the name and arguments,
 * then call the driver. Hooks log only while ActiveRecorder is set: the constructor installs every
 * hook and then sets it, and the destructor clears it and then restores the saved pointers.
 */
#include "GraphicsTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace merivo::testing {

namespace {

// The recorder that hooks append to; null outside a recorder's lifetime.
TGLCallRecorder* ActiveRecorder = nullptr;

// Calls reaching a hook while no recorder is active are dropped.
void Record(const char* name, std::vector<int64_t> arguments) {
  if (ActiveRecorder) ActiveRecorder->Calls.push_back({name, std::move(arguments)});
}

// Each hook records and calls the driver. libepoxy resolves a function on
// its first call only while its pointer still holds the resolver, so the
// hook steps aside for the call and takes the resolved pointer afterwards.
#define MERIVO_GL_HOOK(name, params, args, ...)                     \
  decltype(epoxy_##name) Original_##name = nullptr;                 \
  void EPOXY_CALLSPEC Hook_##name params {                          \
    Record(#name, {__VA_ARGS__});                                   \
    epoxy_##name = Original_##name;                                 \
    Original_##name args;                                           \
    Original_##name = epoxy_##name;                                 \
    epoxy_##name = &Hook_##name;                                    \
  }

// Pointer arguments are not logged, so the uniform and draw hooks keep only their leading numbers,
// and glBufferSubData keeps target and size without the offset. glBlendColor logs each float as
// float*255+0.5 cut to an integer, so 0.4 is logged as 102.
MERIVO_GL_HOOK(glEnable, (GLenum a), (a), a)
MERIVO_GL_HOOK(glDisable, (GLenum a), (a), a)
MERIVO_GL_HOOK(glCullFace, (GLenum a), (a), a)
MERIVO_GL_HOOK(glPolygonMode, (GLenum a, GLenum b), (a, b), a, b)
MERIVO_GL_HOOK(glBlendFuncSeparate, (GLenum a, GLenum b, GLenum c, GLenum d), (a, b, c, d), a, b, c, d)
MERIVO_GL_HOOK(glBlendColor, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d), int64_t(a * 255 + 0.5f),
               int64_t(b * 255 + 0.5f), int64_t(c * 255 + 0.5f), int64_t(d * 255 + 0.5f))
MERIVO_GL_HOOK(glDepthMask, (GLboolean a), (a), a)
MERIVO_GL_HOOK(glDepthFunc, (GLenum a), (a), a)
MERIVO_GL_HOOK(glViewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d), a, b, c, d)
MERIVO_GL_HOOK(glBindFramebuffer, (GLenum a, GLuint b), (a, b), a, b)
MERIVO_GL_HOOK(glBindTexture, (GLenum a, GLuint b), (a, b), a, b)
MERIVO_GL_HOOK(glSamplerParameteri, (GLuint a, GLenum b, GLint c), (a, b, c), a, b, c)
MERIVO_GL_HOOK(glUniform1i, (GLint a, GLint b), (a, b), a, b)
MERIVO_GL_HOOK(glUniform4fv, (GLint a, GLsizei b, const GLfloat* c), (a, b, c), a, b)
MERIVO_GL_HOOK(glUniformMatrix4fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d), a, b)
MERIVO_GL_HOOK(glFlush, (), (), )
MERIVO_GL_HOOK(glDrawElements, (GLenum a, GLsizei b, GLenum c, const void* d), (a, b, c, d), a, b)
MERIVO_GL_HOOK(glBufferData, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d), a, b)
MERIVO_GL_HOOK(glBufferSubData, (GLenum a, GLintptr b, GLsizeiptr c, const void* d), (a, b, c, d), a, c)
MERIVO_GL_HOOK(glClear, (GLbitfield a), (a), a)

#define MERIVO_INSTALL(name)          \
  Original_##name = epoxy_##name;     \
  epoxy_##name = &Hook_##name;
#define MERIVO_REMOVE(name) epoxy_##name = Original_##name;
#define MERIVO_ALL_HOOKS(X)                                                                                      \
  X(glEnable) X(glDisable) X(glCullFace) X(glPolygonMode) X(glBlendFuncSeparate) X(glBlendColor) X(glDepthMask) \
  X(glDepthFunc) X(glViewport) X(glBindFramebuffer) X(glBindTexture) X(glSamplerParameteri) X(glUniform1i)      \
  X(glUniform4fv) X(glUniformMatrix4fv) X(glFlush) X(glDrawElements) X(glBufferData) X(glBufferSubData) X(glClear)

}  // namespace

// Each current pointer is saved before its hook replaces it; ActiveRecorder is set only after all
// hooks are in place.
TGLCallRecorder::TGLCallRecorder() {
  MERIVO_ALL_HOOKS(MERIVO_INSTALL)
  ActiveRecorder = this;
}

// Logging stops before the pointers are restored, so no call is logged while the hooks are being
// taken out.
TGLCallRecorder::~TGLCallRecorder() {
  ActiveRecorder = nullptr;
  MERIVO_ALL_HOOKS(MERIVO_REMOVE)
}

// Matches the exact function name.
size_t TGLCallRecorder::Count(const std::string& Name) const {
  return static_cast<size_t>(std::count_if(Calls.begin(), Calls.end(), [&](const TGLCall& c) { return c.Name == Name; }));
}

// Searches from the newest call backwards and returns an empty vector when that name was never
// called.
std::vector<int64_t> TGLCallRecorder::Last(const std::string& Name) const {
  for (auto it = Calls.rbegin(); it != Calls.rend(); ++it) {
    if (it->Name == Name) return it->Arguments;
  }
  return {};
}

void TDeviceFixture::SetUp() {
  // An overwrite flag of 0 keeps a value set outside the test. The device is then initialised, the
  // 64x48 colour and depth buffers are created and bound, and the viewport is set to cover them.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  Device.Initialize(2, false, 0, Factory, false);
  Colour = Device.CreateColourBuffer(Width, Height);
  Depth = Device.CreateDepthBuffer(Width, Height, FormatD24X8, 0, 0, true);
  Device.SetRenderTarget(Colour.Get());
  Device.SetDepthStencilSurface(Depth.Get());
  Device.SetViewport({0, 0, Width, Height, 0, 1});
}

void TDeviceFixture::TearDown() {
  // The buffers are released before Destroy, so no surface is still referenced when the device
  // goes away.
  Colour.Reset();
  Depth.Reset();
  Device.Destroy();
}

::testing::AssertionResult MatchesGolden(const QImage& Picture, const std::string& Name) {
  const QString path = QDir(MERIVO_GOLDEN_DIR).filePath(QString::fromStdString(Name + ".png"));
  const char* update = std::getenv("MERIVO_UPDATE_GOLDEN");
  // With MERIVO_UPDATE_GOLDEN=1 the picture is first written as the reference and then compared as
  // usual, so the check passes unless the write fails.
  if (update && std::string(update) == "1") {
    QDir().mkpath(MERIVO_GOLDEN_DIR);
    if (!Picture.convertToFormat(QImage::Format_RGB32).save(path, "PNG")) {
      return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
    }
  }
  QImage golden(path);
  if (golden.isNull()) return ::testing::AssertionFailure() << "no reference picture " << path.toStdString();
  golden = golden.convertToFormat(QImage::Format_RGB32);
  const QImage picture = Picture.convertToFormat(QImage::Format_RGB32);
  if (golden.size() != picture.size()) return ::testing::AssertionFailure() << "size differs from " << Name;
  // Software rasterisers round a little differently from version to version:
  // a few pixels along edges may differ, colours by a few steps.
  int differing = 0, worst = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb a = picture.pixel(x, y), b = golden.pixel(x, y);
      // A pixel's difference is its largest difference over red, green and blue; alpha is ignored.
      const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      worst = std::max(worst, d);
      if (d > 6) ++differing;
    }
  }
  // Up to 1% of the pixels may differ by more than 6 steps; for 64x48 that is 3072 / 100 = 30
  // pixels.
  const int allowed = picture.width() * picture.height() / 100;
  if (differing > allowed) {
    // On failure the actual picture is saved as Name.actual.png in the test folder so it can be
    // inspected.
    const std::string failed = std::string(std::getenv("MERIVO_TEST_TMP") ? std::getenv("MERIVO_TEST_TMP") : "/tmp");
    QDir().mkpath(QString::fromStdString(failed));
    picture.save(QString::fromStdString(failed + "/" + Name + ".actual.png"), "PNG");
    return ::testing::AssertionFailure() << Name << ": " << differing << " pixels differ (worst by " << worst
                                         << "); the picture is in " << failed;
  }
  return ::testing::AssertionSuccess();
}

// Vertex 0 is (X0, Y1) with texture (0, 0), 1 is (X1, Y1), 2 is (X0, Y0) and 3 is (X1, Y0). The
// default triangles (0, 1, 2) and (2, 1, 3) share the edge 1 to 2, and ReverseWinding swaps the
// last two indices of each.
void AddQuad(TGraphics3DMesh& Mesh, float X0, float Y0, float X1, float Y1, float Z, bool ReverseWinding) {
  Mesh.SetVertexCount(4);
  Mesh.SetTriangleCount(2);
  const TVector3D normal{0, 0, -1};
  Mesh.SetVertex(0, MakeVertex({X0, Y1, Z}, normal, {0, 0}));
  Mesh.SetVertex(1, MakeVertex({X1, Y1, Z}, normal, {1, 0}));
  Mesh.SetVertex(2, MakeVertex({X0, Y0, Z}, normal, {0, 1}));
  Mesh.SetVertex(3, MakeVertex({X1, Y0, Z}, normal, {1, 1}));
  if (ReverseWinding) {
    Mesh.SetTriangle(0, MakeTriangle(0, 2, 1));
    Mesh.SetTriangle(1, MakeTriangle(2, 3, 1));
  } else {
    Mesh.SetTriangle(0, MakeTriangle(0, 1, 2));
    Mesh.SetTriangle(1, MakeTriangle(2, 1, 3));
  }
}

QColor PixelAt(const QImage& Picture, int X, int Y) { return QColor(Picture.pixel(X, Y)); }

}  // namespace merivo::testing
