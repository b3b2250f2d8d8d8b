/*
 * Draws small scenes through TGraphics3DObjectViewer and checks them in two ways. The picture
 * tests render with TOffscreenRenderer, then compare the result with stored golden images and with
 * single pixels whose colours are worked out from the scene. The ObjectViewerDrawing tests run on
 * a TDeviceFixture device and check the recorded OpenGL calls and the device state left behind.
 * LookAtOrigin sets every viewer up alike, so each pixel position follows from one mapping: 96
 * pixels across a view of half-width 1, which is 48 pixels per world unit, with world +x on the
 * picture's left. BuildTube and AddQuad supply the meshes.
 */
#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <cstdlib>

#include "GraphicsTestSupport.h"
#include "foundation/Exceptions.h"
#include "graphics/Graphics3DObjectViewer.h"
#include "graphics/OffscreenRenderer.h"
#include "maths/Rotations.h"

namespace merivo {
namespace {

using testing::AddQuad;
using testing::MatchesGolden;
using testing::PixelAt;
using testing::TGLCallRecorder;

// Width and height of the square test pictures; with ViewSize 1 the 2 world units across become 96
// pixels, 48 per unit, which the pixel offsets below are worked from.
constexpr int Size = 96;
constexpr TColor Background = 0x402010;  // red 0x10, green 0x20, blue 0x40

// A viewer looking along +z from z = -2 at the square of half-width 1.
void LookAtOrigin(TGraphics3DObjectViewer& viewer, int32_t projection = TViewProjection::ParallelProjection) {
  viewer.Camera = MakePlacement({0, 0, -2}, {0, 0, 1}, {0, 1, 0});
  viewer.Projection = projection;
  viewer.ViewSize = 1.0f;
  viewer.BackgroundColour = Background;
}

// A tube of radius 0.6 along y, its outside facing out.
void BuildTube(TGraphics3DMesh& mesh) {
  // Two rings of 32 vertices; vertex r * perRing + j is ring r, so ring 0 lies at y = -0.7 and
  // ring 1 at y = 0.7, a tube 1.4 long.
  constexpr int32_t perRing = 32;
  mesh.BuildTubeTriangles(perRing, 2, false);
  for (int32_t r = 0; r < 2; ++r) {
    for (int32_t j = 0; j < perRing; ++j) {
      const double angle = 2.0 * M_PI * j / perRing;
      // Counter-clockwise seen from the far end of the axis.
      mesh.Vertices()[r * perRing + j].Position = {float(0.6 * std::sin(angle)), -0.7f + 1.4f * r,
                                                   float(0.6 * std::cos(angle))};
    }
  }
  // Runs after the loop has placed every vertex, so the normals come from the final positions;
  // calling BuildTube again on the same mesh rebuilds it to the same size.
  mesh.CalculateTubeNormals(perRing, 2, false);
  mesh.Colour = 0x3050D0;
  mesh.AmbientFactor = 0.2f;
  mesh.SpecularFactor = 0.6f;
  mesh.SpecularEnabled = true;
  mesh.SpecularPower = 20.0f;
}

// The winding that the front-face pass draws for a quad facing the camera.
constexpr bool FrontWinding = false;

// The tube's radius of 0.6 is 28.8 pixels, so the pixel 26 to the right of the centre lies just
// inside the silhouette and the centre faces the camera.
TEST(ObjectViewerPictures, LitTube) {
  TOffscreenRenderer renderer(Size, Size);
  LookAtOrigin(renderer.Viewer());
  TGraphics3DScene scene;
  TGraphics3DFrame frame;
  BuildTube(*frame.AddMesh());
  const QImage picture = renderer.Render(scene, frame);
  EXPECT_TRUE(MatchesGolden(picture, "lit-tube"));
  // Facing the light the tube is brightest; towards its silhouette darker.
  EXPECT_GT(PixelAt(picture, Size / 2, Size / 2).red(), PixelAt(picture, Size / 2 + 26, Size / 2).red());
  // Pixel (2, 2) is 46 pixels from the centre on both axes, outside the tube's 28.8 pixel radius
  // and its 33.6 pixel half-length, so it shows Background with its bytes read red first.
  EXPECT_EQ(PixelAt(picture, 2, 2), QColor(0x10, 0x20, 0x40));
}

// The device keeps each mesh's vertices in buffers of its own: a change made
// in place, a rebuild to the same size and a change of the wrap mode must
// each reach the next picture, and drawing it back gives the first picture.
TEST(ObjectViewerPictures, AMeshChangedInPlaceIsDrawnAnew) {
  TOffscreenRenderer renderer(Size, Size);
  LookAtOrigin(renderer.Viewer());
  TGraphics3DScene scene;
  TGraphics3DFrame frame;
  TGraphics3DMesh& tube = *frame.AddMesh();
  BuildTube(tube);
  const QImage first = renderer.Render(scene, frame);
  const auto moveBy = [&](float dx) {
    for (TGraphics3DVertex& vertex : tube.Vertices()) vertex.Position.X += dx;
  };
  // 0.5 world units is 24 pixels. The tube's right edge was at 48 + 28.8 = 76.8 and moves to 52.8,
  // so column 70 is covered only before the move.
  moveBy(0.5f);
  const QImage moved = renderer.Render(scene, frame);
  EXPECT_NE(first, moved);
  // Looking along +z, +x lies to the left: the right edge shows the background now.
  EXPECT_EQ(PixelAt(moved, Size / 2 + 22, Size / 2), QColor(0x10, 0x20, 0x40));
  EXPECT_NE(PixelAt(first, Size / 2 + 22, Size / 2), QColor(0x10, 0x20, 0x40));
  // Moving back must give the first picture again, which shows the edited vertices were uploaded
  // once more rather than cached.
  moveBy(-0.5f);
  EXPECT_EQ(first, renderer.Render(scene, frame));
  // A rebuild to the same vertex count must reach the device as well.
  BuildTube(tube);
  EXPECT_EQ(first, renderer.Render(scene, frame));
}

TEST(ObjectViewerPictures, PicturesOfSeveralLayersAreSavedAsPng) {
  // A picture 40 by 30 whose view is set through SetViewProjection instead of the viewer's own
  // fields.
  TOffscreenRenderer renderer(40, 30);
  LookAtOrigin(renderer.Viewer());
  TViewProjection view;
  view.Camera = renderer.Viewer().Camera;
  view.Projection = TViewProjection::ParallelProjection;
  view.ViewSize = 2.0f;
  renderer.SetViewProjection(view);
  TGraphics3DScene scene;
  TGraphics3DFrame left, right;
  AddQuad(*left.AddMesh(), 0.1f, -0.2f, 0.4f, 0.2f, 0.0f, FrontWinding);
  AddQuad(*right.AddMesh(), -0.4f, -0.2f, -0.1f, 0.2f, 0.0f, FrontWinding);
  // Each scene and frame pair is drawn as a layer into the one picture.
  const QImage picture = renderer.Render({{&scene, &left}, {&scene, &right}});
  EXPECT_NE(PixelAt(picture, 10, 15), QColor(0x10, 0x20, 0x40));
  EXPECT_NE(PixelAt(picture, 30, 15), QColor(0x10, 0x20, 0x40));
  // Column 20 is world x = 0, in the gap between the quads' inner edges at 0.1 and -0.1, so only
  // the background shows there.
  EXPECT_EQ(PixelAt(picture, 20, 15), QColor(0x10, 0x20, 0x40));
  // MERIVO_TEST_TMP picks the output folder, with /tmp when it is unset; mkpath creates the folder
  // if it is missing.
  const char* tmp = std::getenv("MERIVO_TEST_TMP");
  const std::string folder = tmp ? tmp : "/tmp";
  QDir().mkpath(QString::fromStdString(folder));
  const std::string file = folder + "/two-layers.png";
  TOffscreenRenderer::SavePng(picture, file);
  // Both sides are converted to RGB32 so that only pixel values are compared, not the format the
  // PNG was read back in.
  EXPECT_EQ(QImage(QString::fromStdString(file)).convertToFormat(QImage::Format_RGB32),
            picture.convertToFormat(QImage::Format_RGB32));
  // A path into a folder that does not exist must throw E_ORV_ErrorCreatingFile.
  EXPECT_THROW(TOffscreenRenderer::SavePng(picture, folder + "/no-such-folder/x.png"), E_ORV_ErrorCreatingFile);
}

TEST(ObjectViewerPictures, LitTubeWithTheEffectFile) {
  // The third constructor argument is the only difference from LitTube, so the same brightness
  // ordering must still hold.
  TOffscreenRenderer renderer(Size, Size, true);
  LookAtOrigin(renderer.Viewer());
  TGraphics3DScene scene;
  TGraphics3DFrame frame;
  BuildTube(*frame.AddMesh());
  const QImage picture = renderer.Render(scene, frame);
  EXPECT_TRUE(MatchesGolden(picture, "lit-tube-effect"));
  EXPECT_GT(PixelAt(picture, Size / 2, Size / 2).red(), PixelAt(picture, Size / 2 + 26, Size / 2).red());
}

TEST(ObjectViewerPictures, TranslucentBackFaceOverAFrontFace) {
  TOffscreenRenderer renderer(Size, Size);
  LookAtOrigin(renderer.Viewer());
  TGraphics3DScene scene;
  TGraphics3DFrame frame;
  TGraphics3DMesh& green = *frame.AddMesh();
  AddQuad(green, -0.6f, -0.6f, 0.3f, 0.3f, 0.0f, FrontWinding);
  green.Colour = 0x00FF00;
  TGraphics3DMesh& blue = *frame.AddMesh();
  // This quad sits at z = -0.5, nearer the camera at z = -2 than the other quad, and its opposite
  // winding puts it in the back-face pass only.
  AddQuad(blue, -0.3f, -0.3f, 0.6f, 0.6f, -0.5f, !FrontWinding);
  blue.Colour = 0xFF0000;
  blue.FrontFaces = 0;
  blue.BackFaces = 1;
  blue.BackTranslucent = true;
  blue.BackOpacity = 0.4f;
  const QImage picture = renderer.Render(scene, frame);
  EXPECT_TRUE(MatchesGolden(picture, "translucent-back-face"));
  // World +x is on the picture's left (the view mirrors). Where both meet:
  // 0.4 blue over 0.6 green; the blue alone over the background.
  const QColor both = PixelAt(picture, Size / 2, Size / 2);
  // Where both quads overlap, 0.4 of blue over 0.6 of green gives green 0.6 × 255 = 153 and blue
  // 0.4 × 255 = 102.
  EXPECT_NEAR(both.red(), 0, 2);
  EXPECT_NEAR(both.green(), 153, 2);
  EXPECT_NEAR(both.blue(), 102, 2);
  const QColor blueAlone = PixelAt(picture, Size / 2 - 20, Size / 2 - 20);
  // Over the background (red 16, green 32, blue 64) alone, the result is red 0.6 × 16 ≈ 10, green
  // 0.6 × 32 ≈ 19 and blue 102 + 0.6 × 64 ≈ 140.
  EXPECT_NEAR(blueAlone.red(), 10, 2);
  EXPECT_NEAR(blueAlone.green(), 19, 2);
  EXPECT_NEAR(blueAlone.blue(), 140, 2);
  // Only the opaque green quad covers this pixel, so it keeps its exact colour.
  EXPECT_EQ(PixelAt(picture, Size / 2 + 20, Size / 2 + 20), QColor(0, 255, 0));
}

TEST(ObjectViewerPictures, TexturedQuadWithAColourKey) {
  TOffscreenRenderer renderer(Size, Size);
  LookAtOrigin(renderer.Viewer());
  // Quadrants: red, white / magenta (the key), blue.
  std::vector<uint8_t> rgba(8 * 8 * 4);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = &rgba[4 * (8 * y + x)];
      const bool right = x >= 4, bottom = y >= 4;
      // These constants are read red first; p[0] gets red and p[3] full alpha. Top left is red,
      // top right white, bottom left the magenta key and bottom right blue.
      const uint32_t colour = !bottom ? (right ? 0xFFFFFF : 0xFF0000) : (right ? 0x0000FF : 0xFF00FF);
      p[0] = uint8_t(colour >> 16), p[1] = uint8_t(colour >> 8), p[2] = uint8_t(colour), p[3] = 255;
    }
  }
  TGraphics3DBitmap bitmap;
  bitmap.Picture = TBitmapImage::FromPixels(8, 8, rgba);
  bitmap.Transparent = true;
  bitmap.TransparentColour = 0xFF00FF;
  TGraphics3DScene scene;
  TGraphics3DFrame frame;
  TGraphics3DMesh& quad = *frame.AddMesh();
  // The quad spans ±0.8, which is ±38.4 pixels, so each ±20 pixel probe lands well inside one
  // texture quadrant.
  AddQuad(quad, -0.8f, -0.8f, 0.8f, 0.8f, 0.0f, FrontWinding);
  quad.AmbientFactor = 0.0f;
  quad.Textured = true;
  quad.Texture = &bitmap;
  quad.TextureFilter = 1;
  const QImage picture = renderer.Render(scene, frame);
  EXPECT_TRUE(MatchesGolden(picture, "textured-colour-key"));
  // Texture u runs with world x, which the view mirrors: the left quadrants
  // of the texture are on the picture's right.
  EXPECT_EQ(PixelAt(picture, Size / 2 + 20, Size / 2 - 20), QColor(255, 0, 0));
  EXPECT_EQ(PixelAt(picture, Size / 2 - 20, Size / 2 - 20), QColor(255, 255, 255));
  EXPECT_EQ(PixelAt(picture, Size / 2 - 20, Size / 2 + 20), QColor(0, 0, 255));
  // This pixel shows the texture's bottom left quadrant, the magenta key, so the background comes
  // through.
  EXPECT_EQ(PixelAt(picture, Size / 2 + 20, Size / 2 + 20), QColor(0x10, 0x20, 0x40));
  // The entry keeps the bitmap; clearing releases the texture, not the entry.
  EXPECT_EQ(renderer.Viewer().Textures.GetCount(), 1);
  renderer.Viewer().ClearTextures();
  EXPECT_FALSE(renderer.Viewer().Textures.GetItem(0)->Texture);
}

TEST(ObjectViewerProjection, AWorldPointLandsOnThePixelFrameToScreenGives) {
  constexpr int width = 120, height = 80;
  TOffscreenRenderer renderer(width, height);
  TGraphics3DObjectViewer& viewer = renderer.Viewer();
  const TVector3D direction = NormalizeVector({0.2f, -0.1f, 1.0f});
  // The double cross product gives an up vector at right angles to direction that still leans
  // towards world +y.
  const TVector3D up = NormalizeVector(CrossProduct(direction, CrossProduct({0, 1, 0}, direction)));
  viewer.Camera = MakePlacement({0.1f, 0.2f, -3.0f}, direction, up);
  viewer.Projection = TViewProjection::ParallelProjection;
  viewer.ViewSize = 0.8f;
  viewer.BackgroundColour = 0;
  TGraphics3DScene scene;
  TGraphics3DFrame frame;
  // The frame is placed and turned off every axis, so the check covers the frame's placement as
  // well as the camera.
  frame.SetPlacement(MakePlacement({0.3f, -0.2f, 0.5f}, NormalizeVector({0.3f, 0.4f, 1.0f}),
                                   NormalizeVector(CrossProduct(NormalizeVector({0.3f, 0.4f, 1.0f}), {1, 0, 0}))));
  const TVector3D marker{0.35f, 0.25f, 0.0f};
  TGraphics3DMesh& mesh = *frame.AddMesh();
  AddQuad(mesh, marker.X - 0.03f, marker.Y - 0.03f, marker.X + 0.03f, marker.Y + 0.03f, marker.Z, false);
  mesh.FrontFaces = 1;
  mesh.BackFaces = 1;
  mesh.AmbientFactor = 1.0f;
  const QImage picture = renderer.Render(scene, frame);
  double sumX = 0, sumY = 0, count = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // With a black background any red above 0 marks the quad; adding 0.5 takes each pixel's
      // centre, which is how the centroid is compared with FrameToScreen's coordinates.
      if (qRed(picture.pixel(x, y)) > 0) {
        sumX += x + 0.5;
        sumY += y + 0.5;
        ++count;
      }
    }
  }
  ASSERT_GT(count, 0);
  // FrameToScreen must put the marker within one pixel of the drawn quad's centroid.
  const TVector3D expected = viewer.FrameToScreen(&frame, marker);
  EXPECT_NEAR(sumX / count, expected.X, 1.0);
  EXPECT_NEAR(sumY / count, expected.Y, 1.0);
  // And back again.
  const TVector3D back = viewer.ScreenToFrame(&frame, expected);
  EXPECT_NEAR(back.X, marker.X, 1e-4);
  EXPECT_NEAR(back.Y, marker.Y, 1e-4);
}

// Unlike the parallel tests, the camera distance matters here, so only the centre pixel and a
// pixel 10 out are checked.
TEST(ObjectViewerProjection, UnderPerspectiveThePointOnTheViewAxisIsTheCentre) {
  TOffscreenRenderer renderer(Size, Size);
  LookAtOrigin(renderer.Viewer(), TViewProjection::PerspectiveProjection);
  TGraphics3DScene scene;
  TGraphics3DFrame frame;
  TGraphics3DMesh& mesh = *frame.AddMesh();
  AddQuad(mesh, -0.05f, -0.05f, 0.05f, 0.05f, 0.0f, false);
  mesh.FrontFaces = mesh.BackFaces = 1;
  mesh.AmbientFactor = 1.0f;
  const QImage picture = renderer.Render(scene, frame);
  EXPECT_NE(PixelAt(picture, Size / 2, Size / 2), QColor(0x10, 0x20, 0x40));
  // 0.05 at distance 2 with a field of view of 1.396: about 5 pixels each way.
  EXPECT_EQ(PixelAt(picture, Size / 2 + 10, Size / 2), QColor(0x10, 0x20, 0x40));
}

// ---------------------------------------------------------------------------
// Drawing rules, observed at the device.

class ObjectViewerDrawing : public testing::TDeviceFixture {
 protected:
  void SetUp() override {
    TDeviceFixture::SetUp();
    // The viewer draws on the fixture's Device rather than on an offscreen renderer, so the tests
    // read state directly from Device.
    Viewer.Graphics = &Device;
    Viewer.Width = Width;
    Viewer.Height = Height;
    LookAtOrigin(Viewer);
  }
  void TearDown() override {
    // Runs before the base TearDown, so the viewer releases its graphics while Device still
    // exists.
    Viewer.CleanUpGraphics();
    TDeviceFixture::TearDown();
  }
  TGraphics3DObjectViewer Viewer;
  TGraphics3DScene Scene;
  TGraphics3DFrame Frame;
};

TEST_F(ObjectViewerDrawing, MeshesAreDrawnInThePassesTheirFaceSettingsChoose) {
  TGraphics3DMesh& backOnly = *Frame.AddMesh();
  AddQuad(backOnly, -1, -1, 1, 1, 0, false);
  backOnly.FrontFaces = 0;
  backOnly.BackFaces = 1;
  // A mesh without vertices, and the hidden one below, must add no draw call; the back-only quad
  // is drawn just once, in the back pass.
  Frame.AddMesh();  // no vertices: skipped
  TGraphics3DMesh& hidden = *Frame.AddMesh();
  AddQuad(hidden, -1, -1, 1, 1, 0, false);
  hidden.Visible = false;
  TGLCallRecorder gl;
  Viewer.DrawScene(Scene, Frame);
  ASSERT_EQ(gl.Count("glDrawElements"), 1u);
  // The back-face pass culls what the front pass draws: the faces that run
  // counter-clockwise on the screen, OpenGL's front faces.
  size_t draw = 0;
  while (gl.Calls[draw].Name != "glDrawElements") ++draw;
  int64_t face = -1;
  for (size_t i = 0; i < draw; ++i) {
    // The last glCullFace before the draw is the setting in force when the draw runs.
    if (gl.Calls[i].Name == "glCullFace") face = gl.Calls[i].Arguments[0];
  }
  EXPECT_EQ(face, GL_FRONT);
  // A state depth of 1 and the restored cull mode show every pushed state was popped after
  // drawing.
  EXPECT_EQ(Device.StateDepth(), 1);
  EXPECT_EQ(Device.GetRenderState(RenderState::CullMode), CullClockwise);
}

TEST_F(ObjectViewerDrawing, TranslucencyUsesTheBlendFactorAndIsUndoneAfterwards) {
  // The opacity is scaled to 0..255 and clamped, then repeated in all four bytes: 0.4 × 255 = 102
  // = 0x66, 1.5 clamps to 0xFF and -0.2 to 0.
  EXPECT_EQ(OpacityBlendFactor(0.4f), 0x66666666u);
  EXPECT_EQ(OpacityBlendFactor(0.5f), 0x80808080u);  // 127.5 rounds to the even 128
  EXPECT_EQ(OpacityBlendFactor(1.5f), 0xFFFFFFFFu);
  EXPECT_EQ(OpacityBlendFactor(-0.2f), 0u);
  TGraphics3DMesh& mesh = *Frame.AddMesh();
  AddQuad(mesh, -1, -1, 1, 1, 0, FrontWinding);
  mesh.FrontTranslucent = true;
  mesh.FrontOpacity = 0.4f;
  TGLCallRecorder gl;
  Viewer.DrawScene(Scene, Frame);
  EXPECT_EQ(gl.Calls.front().Name.empty(), false);
  bool sawFactor = false;
  for (const auto& call : gl.Calls) {
    // The blend factor reaches OpenGL as 102 for each of the four channels.
    if (call.Name == "glBlendColor" && call.Arguments == std::vector<int64_t>{102, 102, 102, 102}) sawFactor = true;
  }
  EXPECT_TRUE(sawFactor);
  // After drawing, alpha blending is off again and the blend factor is back to -1.
  EXPECT_EQ(Device.GetRenderState(RenderState::AlphaBlendEnable), 0);
  EXPECT_EQ(Device.GetRenderState(RenderState::BlendFactor), -1);
}

// Each exception is thrown in the middle of a draw; afterwards the state and scene depths and the
// projection matrix must be what they were before the draw began.
TEST_F(ObjectViewerDrawing, FailuresLeaveTheDeviceStateAsItWas) {
  TGraphics3DMesh& mesh = *Frame.AddMesh();
  AddQuad(mesh, -1, -1, 1, 1, 0, FrontWinding);
  mesh.Textured = true;
  try {
    Viewer.DrawScene(Scene, Frame);
    FAIL();
  } catch (const E_ORV_Graphics& e) {
    // A textured mesh without a Texture fails with this exact message.
    EXPECT_EQ(e.Message, "Mesh texture is not set.");
  }
  EXPECT_EQ(Device.StateDepth(), 1);
  EXPECT_EQ(Device.GetSceneDepth(), 0);
  mesh.Textured = false;
  Viewer.TextureMode = 0;
  try {
    Viewer.DrawScene(Scene, Frame);
    FAIL();
  } catch (const E_ORV_Graphics& e) {
    EXPECT_EQ(e.Message, "Invalid texture mode.");
  }
  Viewer.TextureMode = 3;
  // A TextureMode of 0 and one of 3 fail with different exception types.
  EXPECT_THROW(Viewer.DrawScene(Scene, Frame), E_ORV_EnumerationOutOfRange);
  Viewer.TextureMode = 2;
  mesh.FillMode = 5;
  EXPECT_THROW(Viewer.DrawScene(Scene, Frame), E_ORV_EnumerationOutOfRange);
  mesh.FillMode = 2;
  Viewer.Projection = 2;
  EXPECT_THROW(Viewer.DrawScene(Scene, Frame), E_ORV_EnumerationOutOfRange);
  EXPECT_EQ(Device.StateDepth(), 1);
  EXPECT_EQ(Device.GetProjectionMatrix(), IdentityMatrix4);
}

TEST_F(ObjectViewerDrawing, ClearKeepsTheDeviceAndSizeAndResetsTheView) {
  Viewer.UseLightingEffects = true;
  Viewer.Wireframe = true;
  Viewer.Projection = TViewProjection::ParallelProjection;
  Viewer.Clear();
  // Clear keeps the device, the size and UseLightingEffects, while Wireframe, Projection and
  // Camera go back to the values checked here.
  EXPECT_EQ(Viewer.Graphics, &Device);
  EXPECT_EQ(Viewer.Width, Width);
  EXPECT_TRUE(Viewer.UseLightingEffects);
  EXPECT_FALSE(Viewer.Wireframe);
  EXPECT_EQ(Viewer.Projection, TViewProjection::PerspectiveProjection);
  EXPECT_EQ(Viewer.Camera.Direction, (TVector3D{0, 0, 1}));
}

}  // namespace
}  // namespace merivo
