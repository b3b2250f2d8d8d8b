#pragma once
// Shared pieces of the graphics tests: a device on a surfaceless EGL
// context drawing into its own buffers, a recorder of the OpenGL calls that
// reach the driver (it swaps libepoxy's function pointers), and scene and
// picture helpers.

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/EglContext.h"
#include "graphics/GraphicsDevice.h"
#include "scene/Graphics3DFrame.h"

namespace merivo::testing {

struct TGLCall {
  std::string Name;
  std::vector<int64_t> Arguments;
};

// Records the calls of a set of state-changing OpenGL functions while it lives.
class TGLCallRecorder {
 public:
  TGLCallRecorder();
  ~TGLCallRecorder();
  size_t Count(const std::string& Name) const;
  size_t Total() const { return Calls.size(); }
  // The arguments of the last call of that name (empty when none).
  std::vector<int64_t> Last(const std::string& Name) const;
  void Clear() { Calls.clear(); }
  std::vector<TGLCall> Calls;
};

// A device on a surfaceless context, initialised, drawing into a colour and
// depth buffer of Width x Height.
class TDeviceFixture : public ::testing::Test {
 protected:
  static constexpr int32_t Width = 64, Height = 48;
  void SetUp() override;
  void TearDown() override;
  // The target's pixels, rows top-down, RGBA.
  std::vector<uint8_t> Pixels() { return Device.ReadPixels(*Colour); }

  TEglContextFactory Factory;
  TGraphicsDevice Device;
  ComPtr<TGraphicsSurface> Colour;
  ComPtr<TGraphicsSurface> Depth;
};

// Pictures: the reference file of that name under tests/graphics/golden/
// compared with a tolerance; MERIVO_UPDATE_GOLDEN=1 writes the reference.
::testing::AssertionResult MatchesGolden(const QImage& Picture, const std::string& Name);
// A quad of two triangles in the z = Z plane with normals along -z (towards
// a camera at negative z), corners (X0, Y0) and (X1, Y1), texture (0,0) at
// the top left. Clockwise selects the winding.
void AddQuad(TGraphics3DMesh& Mesh, float X0, float Y0, float X1, float Y1, float Z, bool ReverseWinding);
QColor PixelAt(const QImage& Picture, int X, int Y);

}  // namespace merivo::testing
