/*
 * Tests TGraphicsDevice: its require and clean-up handler lists, failed initialisation, the
 * render-state cache and state stack, scenes, drawing, clearing, loading textures, creating depth
 * buffers, and objects still referenced when CleanUp runs. The handler and lifetime tests build
 * their own device. The other tests use TDeviceFixture, whose device is already initialised and
 * draws into 64x48 buffers. Those tests open a TGLCallRecorder around the code they check, so they
 * can count which OpenGL calls really reach the driver. A recorder only sees calls made while it
 * exists, so each test creates it after any setup it wants to leave out.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "GraphicsTestSupport.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/streams/MemoryStream.h"
#include "graphics/GraphicsDevice.h"
#include "graphics/GraphicsErrors.h"

namespace merivo {
namespace {

using testing::TDeviceFixture;
using testing::TGLCallRecorder;

// ---------------------------------------------------------------------------
// Handlers: their rules hold without any context.

class TFailingFactory : public IGraphicsContextFactory {
 public:
  // Throws where a context would be returned, so Initialize can be tested with context creation
  // failing.
  std::unique_ptr<IGraphicsContext> CreateContext() override {
    throw E_ORV_Graphics_OpenGLIsNotInstalled("no context here");
  }
};

// Require handlers run in the order they were added and clean-up handlers in reverse, which gives
// the expected log.
TEST(GraphicsDeviceHandlers, RequireRunsInOrderAndCleanUpInReverse) {
  TGraphicsDevice device;
  std::string log;
  int a = 0, b = 0;
  device.AddRequireGraphicsHandler(&a, [&] { log += "require a;"; });
  device.AddRequireGraphicsHandler(&b, [&] { log += "require b;"; });
  device.AddCleanUpGraphicsHandler(&a, [&] { log += "clean a;"; });
  device.AddCleanUpGraphicsHandler(&b, [&] { log += "clean b;"; });
  device.RequireGraphics();
  device.CleanUp();
  EXPECT_EQ(log, "require a;require b;clean b;clean a;");
  try {
    // Adding a second handler for an owner already in the list raises E_ORV_ProgramError; the
    // first one is not replaced.
    device.AddRequireGraphicsHandler(&a, [] {});
    FAIL();
  } catch (const E_ORV_ProgramError& e) {
    EXPECT_EQ(e.Message, "Already present in procedure method list.");
  }
  // Handlers are removed by owner pointer, which leaves the device with no handlers; Destroy
  // refuses otherwise, as tested below.
  device.RemoveRequireGraphicsHandler(&a);
  device.RemoveRequireGraphicsHandler(&b);
  device.RemoveCleanUpGraphicsHandler(&a);
  device.RemoveCleanUpGraphicsHandler(&b);
}

// The handler calls RequireGraphics while it is itself being run; that inner call returns without
// running handlers again, so one top-level call counts one. A second top-level call runs the
// handler again, so requiring is not done only once.
TEST(GraphicsDeviceHandlers, NestedRequireDoesNothing) {
  TGraphicsDevice device;
  int calls = 0;
  device.AddRequireGraphicsHandler(&calls, [&] {
    ++calls;
    device.RequireGraphics();
  });
  device.RequireGraphics();
  EXPECT_EQ(calls, 1);
  device.RequireGraphics();
  EXPECT_EQ(calls, 2);
  device.RemoveRequireGraphicsHandler(&calls);
}

// The handler calls CleanUp while CleanUp is running it; that inner call raises E_ORV_Graphics,
// which passes out of the outer call. Afterwards the in-clean-up flag is clear, so once nested is
// false a later CleanUp runs the handler without raising.
TEST(GraphicsDeviceHandlers, CleanUpFromACleanUpHandlerRaisesAndLeavesTheFlagClear) {
  TGraphicsDevice device;
  bool nested = true;
  device.AddCleanUpGraphicsHandler(&nested, [&] {
    if (nested) device.CleanUp();
  });
  try {
    device.CleanUp();
    FAIL();
  } catch (const E_ORV_Graphics& e) {
    EXPECT_EQ(e.Message, "TGraphicsDevice.CleanUp should not be called from within a OnCleanUpGraphicsHandler.");
  }
  nested = false;
  EXPECT_NO_THROW(device.CleanUp());
  device.RemoveCleanUpGraphicsHandler(&nested);
}

// When a require handler throws, the device runs the clean-up handlers once, marks graphics died
// and rethrows. After that RequireGraphics returns without calling any handler, so calls stays 1
// through the two later calls.
TEST(GraphicsDeviceHandlers, AFailedRequireMarksTheLayerDiedForGood) {
  TGraphicsDevice device;
  int calls = 0, cleanUps = 0;
  device.AddRequireGraphicsHandler(&calls, [&] {
    ++calls;
    throw E_ORV_Graphics("broken");
  });
  device.AddCleanUpGraphicsHandler(&calls, [&] { ++cleanUps; });
  EXPECT_THROW(device.RequireGraphics(), E_ORV_Graphics);
  EXPECT_TRUE(device.GetGraphicsDied());
  EXPECT_EQ(cleanUps, 1);
  EXPECT_NO_THROW(device.RequireGraphics());
  EXPECT_NO_THROW(device.RequireGraphics());
  EXPECT_EQ(calls, 1);
  device.RemoveRequireGraphicsHandler(&calls);
  device.RemoveCleanUpGraphicsHandler(&calls);
}

// Destroy checks the require list before the clean-up list. The first failure names the require
// handlers, the second, once those are removed, names the clean-up handlers, and Destroy succeeds
// only when both lists are empty.
TEST(GraphicsDeviceHandlers, DestroyRefusesWhileHandlersAreConnected) {
  TGraphicsDevice device;
  int owner = 0;
  device.AddRequireGraphicsHandler(&owner, [] {});
  device.AddCleanUpGraphicsHandler(&owner, [] {});
  try {
    device.Destroy();
    FAIL();
  } catch (const E_ORV_ProgramError& e) {
    EXPECT_EQ(e.Message, "Attempting to destroy GraphicsDevice when RequireGraphics handlers are still connected.");
  }
  device.RemoveRequireGraphicsHandler(&owner);
  try {
    device.Destroy();
    FAIL();
  } catch (const E_ORV_ProgramError& e) {
    EXPECT_EQ(e.Message, "Attempting to destroy GraphicsDevice when CleanUpGraphics handlers are still connected.");
  }
  device.RemoveCleanUpGraphicsHandler(&owner);
  EXPECT_NO_THROW(device.Destroy());
}

TEST(GraphicsDeviceInitialize, FailuresLeaveTheDeviceCleanedUp) {
  TGraphicsDevice device;
  TEglContextFactory egl;
  // A first argument of 3 is refused with E_ORV_InvalidArg and leaves the device uninitialised
  // with no context; the fixture and the other tests pass 2.
  EXPECT_THROW(device.Initialize(3, false, 0, egl, false), E_ORV_InvalidArg);
  EXPECT_FALSE(device.GetInitialized());
  EXPECT_EQ(device.GetContext(), nullptr);
  TFailingFactory failing;
  try {
    // The factory's exception reaches the caller with its type kept and its Context set to
    // "Initializing graphics", and the device is not ready afterwards.
    device.Initialize(2, false, 0, failing, false);
    FAIL();
  } catch (const E_ORV_Graphics_OpenGLIsNotInstalled& e) {
    EXPECT_EQ(e.Context, "Initializing graphics");
  }
  EXPECT_FALSE(device.IsDeviceReady());
}

// ---------------------------------------------------------------------------
// State cache and stack: only real changes reach OpenGL.

using GraphicsDeviceState = TDeviceFixture;

// The fixture has already initialised the device, so these are the defaults Initialize sets; the
// stack holds one level before any PushState.
TEST_F(GraphicsDeviceState, InitializeSetsTheDefaultStates) {
  EXPECT_TRUE(Device.IsDeviceReady());
  EXPECT_EQ(Device.GetRenderState(RenderState::Lighting), 1);
  EXPECT_EQ(Device.GetRenderState(RenderState::ZEnable), 1);
  EXPECT_EQ(Device.GetRenderState(RenderState::CullMode), CullClockwise);  // the program's 3, exchanged
  EXPECT_EQ(Device.GetRenderState(RenderState::FillMode), FillSolid);
  EXPECT_EQ(Device.GetMaterial().Diffuse, (TColourValue{1, 1, 1, 0}));
  EXPECT_EQ(Device.GetSamplerState(0, SamplerState::MipFilter), FilterLinear);
  EXPECT_EQ(Device.GetTextureStageState(0, StageState::ColourOp), TextureOpModulate);
  EXPECT_EQ(Device.GetTextureStageState(3, StageState::ColourOp), TextureOpDisable);
  EXPECT_EQ(Device.StateDepth(), 1);
  EXPECT_EQ(CapturedRenderStates().size(), 103u);
}

// Each of the first five calls sets a state to the value it already has after initialisation
// (depth test on, solid fill, blending off, linear min filter, no texture), so the cache filters
// all five and no OpenGL call is recorded.
TEST_F(GraphicsDeviceState, ASetterSendsOnlyRealChanges) {
  TGLCallRecorder gl;
  Device.SetDepthTest(true);
  Device.SetFillMode(FillSolid);
  Device.SetRenderState(RenderState::AlphaBlendEnable, 0);
  Device.SetSamplerState(0, SamplerState::MinFilter, FilterLinear);
  Device.SetTexture(0, nullptr);
  EXPECT_EQ(gl.Total(), 0u);
  // The first false changes the cached value and disables GL_DEPTH_TEST; the second equals the
  // cache and sends nothing.
  Device.SetDepthTest(false);
  Device.SetDepthTest(false);
  EXPECT_EQ(gl.Count("glDisable"), 1u);
  EXPECT_EQ(gl.Last("glDisable"), (std::vector<int64_t>{GL_DEPTH_TEST}));
  // Each byte of 0x66666666 is 0x66 = 102. The hook logs each float channel as channel*255+0.5 cut
  // to an integer, so logging 102 means each channel reached OpenGL as 102/255.
  Device.SetRenderState(RenderState::BlendFactor, 0x66666666);
  Device.SetRenderState(RenderState::BlendFactor, 0x66666666);
  EXPECT_EQ(gl.Count("glBlendColor"), 1u);
  EXPECT_EQ(gl.Last("glBlendColor"), (std::vector<int64_t>{102, 102, 102, 102}));
}

TEST_F(GraphicsDeviceState, TheStateStackHasAFixedDepthAndReusesItsLevels) {
  // Each level restores its own snapshot, also after the level was used before.
  for (int round = 0; round < 2; ++round) {
    // The stack starts at depth 1, so pushing from level 2 up to MaxStateDepth fills it. Each
    // level stores its own number as BlendFactor so that each pop can check its own snapshot.
    for (int32_t level = 2; level <= TGraphicsDevice::MaxStateDepth; ++level) {
      Device.PushState();
      Device.SetRenderState(RenderState::BlendFactor, level);
    }
    // One more push at full depth raises E_ORV_InvalidCall and leaves the depth unchanged.
    EXPECT_THROW(Device.PushState(), E_ORV_InvalidCall);
    EXPECT_EQ(Device.StateDepth(), TGraphicsDevice::MaxStateDepth);
    // Popping walks back down, each level still showing its own value until it is popped; after
    // the last pop BlendFactor is back at the default. The second round shows that reused levels
    // take fresh snapshots.
    for (int32_t level = TGraphicsDevice::MaxStateDepth; level > 1; --level) {
      EXPECT_EQ(Device.GetRenderState(RenderState::BlendFactor), level);
      Device.PopState();
    }
    EXPECT_EQ(Device.GetRenderState(RenderState::BlendFactor), DefaultRenderStateValue(RenderState::BlendFactor));
  }
  // After both rounds the stack is back at depth 1, and the base level cannot be popped.
  EXPECT_THROW(Device.PopState(), E_ORV_InvalidCall);
}

TEST_F(GraphicsDeviceState, PopStateRestoresThroughTheCache) {
  Device.PushState();
  EXPECT_EQ(Device.StateDepth(), 2);
  Device.SetRenderState(RenderState::AlphaBlendEnable, 1);
  Device.SetRenderState(RenderState::SrcBlend, BlendFactorBlend);
  TGraphicsMaterial red;
  red.Diffuse = {1, 0, 0, 0};
  Device.SetMaterial(red);
  TGLCallRecorder gl;
  // PopState restores through the same change-filtering setters, so only states that differ from
  // the snapshot reach OpenGL. Blending off gives one glDisable, SrcBlend back to one gives
  // glBlendFuncSeparate(ONE, ZERO, ONE, ZERO), and the material comes back with no recorded call.
  Device.PopState();
  EXPECT_EQ(Device.StateDepth(), 1);
  EXPECT_EQ(Device.GetRenderState(RenderState::AlphaBlendEnable), 0);
  EXPECT_EQ(Device.GetRenderState(RenderState::SrcBlend), BlendOne);
  EXPECT_EQ(Device.GetMaterial().Diffuse, (TColourValue{1, 1, 1, 0}));
  // The two changed states and the viewport, which is always sent; nothing else.
  EXPECT_EQ(gl.Count("glDisable"), 1u);
  EXPECT_EQ(gl.Count("glBlendFuncSeparate"), 1u);
  EXPECT_EQ(gl.Last("glBlendFuncSeparate"), (std::vector<int64_t>{GL_ONE, GL_ZERO, GL_ONE, GL_ZERO}));
  EXPECT_EQ(gl.Count("glViewport"), 1u);
  EXPECT_EQ(gl.Count("glEnable") + gl.Count("glBindFramebuffer") + gl.Count("glBindTexture"), 0u);
  // Reading GL_BLEND from the driver checks the real OpenGL state, not only the device's cache.
  GLboolean blend = GL_TRUE;
  glGetBooleanv(GL_BLEND, &blend);
  EXPECT_EQ(blend, GL_FALSE);
}

// BeginScene nests, and only the EndScene that brings the depth back to 0 calls glFlush. PopState
// or EndScene with nothing open raises E_ORV_InvalidCall.
TEST_F(GraphicsDeviceState, StackAndSceneMisuseRaiseInvalidCall) {
  EXPECT_THROW(Device.PopState(), E_ORV_InvalidCall);
  EXPECT_THROW(Device.EndScene(), E_ORV_InvalidCall);
  TGLCallRecorder gl;
  Device.BeginScene();
  Device.BeginScene();
  Device.EndScene();
  EXPECT_EQ(gl.Count("glFlush"), 0u);
  Device.EndScene();
  EXPECT_EQ(gl.Count("glFlush"), 1u);
  EXPECT_EQ(Device.GetSceneDepth(), 0);
}

TEST_F(GraphicsDeviceState, CullModesAreExchangedAndViewportsNeverEmpty) {
  struct {
    int32_t program, device;
    int64_t face;
  } cases[] = {{CullClockwise, CullCounterClockwise, GL_FRONT},
               {CullCounterClockwise, CullClockwise, GL_BACK},
               {CullNone, CullNone, -1}};
  // The device stores the opposite winding of the program's cull mode: program clockwise is kept
  // as counter-clockwise and culls GL_FRONT, counter-clockwise culls GL_BACK, and CullNone stays
  // CullNone with no glCullFace expected. Each case first resets to CullNone so that the setter
  // sees a real change.
  for (const auto& c : cases) {
    Device.SetCullMode(CullNone);
    TGLCallRecorder gl;
    Device.SetCullMode(c.program);
    EXPECT_EQ(Device.GetRenderState(RenderState::CullMode), c.device);
    if (c.face >= 0) {
      EXPECT_EQ(gl.Last("glCullFace"), (std::vector<int64_t>{c.face}));
    }
  }
  TGLCallRecorder gl;
  // A width and height of 0 are raised to 1, so the viewport is never empty.
  Device.SetViewport({4, 6, 0, 0, 0, 1});
  EXPECT_EQ(Device.GetViewport().Width, 1u);
  EXPECT_EQ(Device.GetViewport().Height, 1u);
  // Rows count from the bottom in OpenGL: 48 - 6 - 1.
  EXPECT_EQ(gl.Last("glViewport"), (std::vector<int64_t>{4, 41, 1, 1}));
  // Setting the same viewport again still calls glViewport, unlike the cached states.
  Device.SetViewport({4, 6, 0, 0, 0, 1});
  EXPECT_EQ(gl.Count("glViewport"), 2u);
}

TEST_F(GraphicsDeviceState, IndicesOutsideTheRangeOfAStageOrLightAreRefused) {
  // Stage 8, light -1 and light 8 are refused with E_ORV_InvalidArg; ResetTextureStage refuses 9
  // and accepts 256.
  EXPECT_THROW(Device.SetTexture(8, nullptr), E_ORV_InvalidArg);
  EXPECT_THROW(Device.SetLight(-1, TGraphicsLight{}), E_ORV_InvalidArg);
  EXPECT_THROW(Device.EnableLight(8, true), E_ORV_InvalidArg);
  EXPECT_THROW(Device.ResetTextureStage(9), E_ORV_InvalidArg);
  EXPECT_NO_THROW(Device.ResetTextureStage(256));
}

TEST_F(GraphicsDeviceState, DrawingNothingTouchesNothing) {
  TGLCallRecorder gl;
  // With zero vertices and zero triangles the draw returns before touching OpenGL, so the null
  // pointers are never read.
  Device.DrawIndexedTriangles(0, nullptr, 0, nullptr, 0, 0, 0);
  EXPECT_EQ(gl.Total(), 0u);
}

TEST_F(GraphicsDeviceState, UnchangedStateIsNotUploadedAgainForTheNextDraw) {
  TGraphics3DMesh mesh;
  testing::AddQuad(mesh, -1, -1, 1, 1, 0.5f, false);
  auto draw = [&] {
    Device.DrawIndexedTriangles(mesh.VertexCount(), mesh.Vertices().data(), mesh.TriangleCount(),
                                mesh.Triangles().data(), 6, 32, 0x112);
  };
  draw();
  // The recorder starts after a first draw, so that draw's buffer and uniform uploads are not
  // counted.
  TGLCallRecorder gl;
  // Setting the material and world matrix to their current values changes nothing, so the next
  // draw sends no uniforms and only glDrawElements.
  Device.SetMaterial(Device.GetMaterial());
  Device.SetWorldMatrix(Device.GetWorldMatrix());
  draw();
  EXPECT_EQ(gl.Count("glDrawElements"), 1u);
  EXPECT_EQ(gl.Count("glUniformMatrix4fv") + gl.Count("glUniform4fv"), 0u);
  // Same-size draws reuse the buffers' storage.
  EXPECT_EQ(gl.Count("glBufferData"), 0u);
  TGraphicsMaterial blue;
  blue.Diffuse = {0, 0, 1, 0};
  // A changed diffuse colour makes the next draw upload the material with glUniform4fv.
  Device.SetMaterial(blue);
  draw();
  EXPECT_GT(gl.Count("glUniform4fv"), 0u);
}

TEST_F(GraphicsDeviceState, AVertexIndexOutsideTheVerticesIsRefusedBeforeDrawing) {
  TGraphics3DMesh mesh;
  testing::AddQuad(mesh, -1, -1, 1, 1, 0.5f, false);
  // Triangle 1 becomes (0, 1, 4) while only vertices 0 to 3 exist, so the draw raises
  // E_ORV_InvalidArg before any glDrawElements.
  mesh.SetTriangle(1, MakeTriangle(0, 1, 4));
  TGLCallRecorder gl;
  EXPECT_THROW(Device.DrawIndexedTriangles(4, mesh.Vertices().data(), 2, mesh.Triangles().data(), 6, 32, 0x112),
               E_ORV_InvalidArg);
  EXPECT_EQ(gl.Count("glDrawElements"), 0u);
  // The same draw with 24 in place of 32 is refused as well.
  EXPECT_THROW(Device.DrawIndexedTriangles(4, mesh.Vertices().data(), 2, mesh.Triangles().data(), 6, 24, 0x112),
               E_ORV_InvalidArg);
}

TEST_F(GraphicsDeviceState, ClearUsesTheWindowsColourOrder) {
  Device.Clear(0x00336699);  // red 0x99, green 0x66, blue 0x33
  // Pixels() gives the top-left pixel first as RGBA, and a full clear sets every pixel.
  const auto pixels = Pixels();
  EXPECT_EQ(pixels[0], 0x99);
  EXPECT_EQ(pixels[1], 0x66);
  EXPECT_EQ(pixels[2], 0x33);
  TGLCallRecorder gl;
  // With no depth-stencil surface bound, Clear clears only the colour buffer.
  Device.SetDepthStencilSurface(nullptr);
  Device.Clear(0);
  EXPECT_EQ(gl.Last("glClear"), (std::vector<int64_t>{GL_COLOR_BUFFER_BIT}));
}

// ---------------------------------------------------------------------------
// Textures and buffers

ComPtr<IStream> StreamOf(const std::vector<uint8_t>& bytes) {
  // Writes the bytes into a new memory stream, skipping the write for an empty vector, and seeks
  // back to the start so the loader reads from byte 0.
  ComPtr<IStream> stream = CreateMemoryStream();
  ULONG written = 0;
  if (!bytes.empty()) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  stream->Seek(0, STREAM_SEEK_SET, nullptr);
  return stream;
}

TEST_F(GraphicsDeviceState, TexturesLoadFromBmpAndPngWithAFullMipChain) {
  // 8*4 pixels of 4 bytes each, every byte 0xFF.
  std::vector<uint8_t> rgba(8 * 4 * 4, 0xFF);
  const TBitmapImage bmp = TBitmapImage::FromPixels(8, 4, rgba);
  ComPtr<IStream> bmpStream = StreamOf(bmp.EncodedBytes());
  // With a full mip chain an 8x4 picture has the levels 8x4, 4x2, 2x1 and 1x1, so GetLevels is 4.
  auto texture = Device.LoadTexture(*bmpStream, FormatUnknown, true, 0, 0, 0);
  EXPECT_EQ(texture->GetWidth(), 8);
  EXPECT_EQ(texture->GetHeight(), 4);
  EXPECT_EQ(texture->GetLevels(), 4);

  // A PNG written by Qt loads the same way; with mipmaps off the 5x3 texture has one level.
  QImage png(5, 3, QImage::Format_RGB32);
  png.fill(Qt::green);
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(png.save(&buffer, "PNG"));
  ComPtr<IStream> pngStream = StreamOf(std::vector<uint8_t>(encoded.begin(), encoded.end()));
  auto fromPng = Device.LoadTexture(*pngStream, FormatUnknown, false, 0, 0, 0);
  EXPECT_EQ(fromPng->GetWidth(), 5);
  EXPECT_EQ(fromPng->GetLevels(), 1);
}

TEST_F(GraphicsDeviceState, UnreadablePicturesFailToLoad) {
  // An empty stream, a truncated BMP header and plain text all raise
  // E_ORV_Graphics_FailedToLoadTexture, as does an empty TBitmapImage.
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{'B', 'M', 1, 2, 3},
                                            std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', 'n', 'y'}}) {
    ComPtr<IStream> stream = StreamOf(bytes);
    EXPECT_THROW(Device.LoadTexture(*stream, FormatUnknown, true, 0, 0, 0), E_ORV_Graphics_FailedToLoadTexture);
  }
  EXPECT_THROW(Device.LoadTextureFromGraphic(TBitmapImage(), FormatUnknown, true, 0, 0, 0),
               E_ORV_Graphics_FailedToLoadTexture);
}

TEST_F(GraphicsDeviceState, DepthBuffersOfAnotherFormatNameIt) {
  try {
    // Format 22 is not a depth format; the error message names the size and the format, which
    // FormatName gives as X8R8G8B8.
    Device.CreateDepthBuffer(4, 5, 22, 0, 0, true);
    FAIL();
  } catch (const E_ORV_Graphics_FailedToCreateDepthBuffer& e) {
    EXPECT_EQ(e.Message, "Width=4, Height=5, Format=X8R8G8B8.");
  }
  // A zero width is refused even with a depth format, while D24S8 is accepted and kept.
  EXPECT_THROW(Device.CreateDepthBuffer(0, 5, FormatD24X8, 0, 0, true), E_ORV_Graphics_FailedToCreateDepthBuffer);
  EXPECT_EQ(Device.CreateDepthBuffer(4, 5, FormatD24S8, 0, 0, true)->GetFormat(), FormatD24S8);
}

TEST(GraphicsDeviceLifetime, ObjectsStillReferencedAtCleanUpAreReportedAndOrphaned) {
  std::vector<std::string> reports;
  // The reporter collects messages into a local vector, and it is cleared before the first ASSERT
  // so that it never outlives the test.
  SetGraphicsLeakReporter([&](const std::string& message) { reports.push_back(message); });
  TEglContextFactory factory;
  TGraphicsDevice device;
  device.Initialize(2, false, 0, factory, false);
  // kept holds the texture across CleanUp, so it is the one live resource.
  ComPtr<TGraphicsTexture> kept = device.CreateTextureFromPixels(1, 1, {1, 2, 3, 255}, false, 0);
  EXPECT_EQ(device.LiveResourceCount(), 1u);
  // CleanUp reports the still-referenced object once and detaches it from the device.
  device.CleanUp();
  SetGraphicsLeakReporter(nullptr);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "Failed to free COM object 'OpenGLContext' due to non-zero reference count (1).");
  // After CleanUp the texture has OpenGL name 0 and no device, so releasing it later has nothing
  // to delete.
  EXPECT_EQ(kept->GetName(), 0u);
  EXPECT_EQ(kept->GetDevice(), nullptr);
  kept.Reset();  // nothing left to delete: no crash
  // The same device can be initialised again after CleanUp.
  device.Initialize(2, false, 0, factory, false);
  EXPECT_TRUE(device.IsDeviceReady());
  device.Destroy();
}

}  // namespace
}  // namespace merivo
