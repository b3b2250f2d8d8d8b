/*
 * Tests how the player scene turns a loaded animation into drawing layers, pictures, a direction
 * arrow and a camera. The layer fixture writes a test animation with an embedded 4x4 background
 * bitmap to a scratch folder. It loads the file back into a sequence and has the scene load its
 * pictures, so every picture has come through a file. Layers pairs each frame with the lit
 * endoscope scene or the dim colon scene, and the sequence's view switches choose which frames
 * appear. The camera test needs no fixture since SetCamera is static.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "colon/Colon.h"
#include "endoscope/Endoscope.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/streams/FileHelpers.h"
#include "maths/Rotations.h"
#include "playerscene/PlayerScene.h"
#include "scene/Graphics3DBitmap.h"
#include "support/AnimationTestSupport.h"

namespace merivo {
namespace {

// The animation with a background picture embedded.
void AddBackground(TColonoscopySequence& sequence, const std::string& folder) {
  // 4x4 pixels of 4 bytes each, every byte 200.
  std::vector<uint8_t> rgba(4 * 4 * 4, 200);
  const TBitmapImage picture = TBitmapImage::FromPixels(4, 4, rgba);
  SaveObjectToFile(folder + "/background.bmp", FileShareMode::DenyWrite, [&](IStream& s) { picture.SaveToStream(s); });
  const TSequenceOutcome outcome =
      sequence.EmbedPictureFile(TColonoscopySequence::TEmbeddedPicture::BackgroundBitmap, folder + "/background.bmp");
  ASSERT_TRUE(outcome) << outcome.Message;
  sequence.HasBackgroundBitmap = true;
}

class PlayerSceneLayers : public ::testing::Test {
 protected:
  // A round trip through a file, so the scene loads the embedded copies rather than the bitmap
  // file.
  void SetUp() override {
    folder = testing::ScratchFolder("layers");
    const std::string file =
        testing::WriteTestAnimation(folder, [&](TColonoscopySequence& s) { AddBackground(s, folder); });
    LoadObjectFromFile(file, FileShareMode::DenyWrite, [&](IStream& s) { sequence.LoadFromStream(s); });
    scene.LoadPictures(sequence);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string folder;
  TColonoscopySequence sequence;
  TPlayerScene scene;
};

// Layers keep a fixed order: endoscope, mesenteries, background, wall, arrow. Each is present only
// when its switch is on. The background also needs a picture, and the arrow needs both ViewArrows
// and a shown arrow.
TEST_F(PlayerSceneLayers, FollowTheDisplaySwitchesInDrawingOrder) {
  TColon& colon = sequence.GetColon();
  const TGraphics3DFrame* endoscope = &sequence.GetEndoscope().GetFrame();
  const TGraphics3DFrame* mesenteries = &colon.GetMesenteryFrame();
  const TGraphics3DFrame* wall = &colon.GetWallFrame();
  const TGraphics3DFrame* background = &scene.BackgroundFrame;
  const TGraphics3DFrame* arrow = &scene.ArrowFrame;
  const TGraphics3DScene* lit = &scene.EndoscopeScene;
  const TGraphics3DScene* dim = &scene.ColonScene;
  struct TCase {
    const char* Name;
    bool Endoscope, Mesenteries, Background, HasBackground, Colon, Arrows, ArrowShown;
    std::vector<TSceneLayer> Expected;
  };
  // E.g. 'as made' has the background switch off and no arrow shown, so three layers. 'arrows
  // switched off' has an arrow shown but ViewArrows false, so it is dropped.
  const TCase cases[] = {
      {"as made", true, true, false, true, true, true, false, {{lit, endoscope}, {dim, mesenteries}, {dim, wall}}},
      {"everything", true, true, true, true, true, true, true,
       {{lit, endoscope}, {dim, mesenteries}, {dim, background}, {dim, wall}, {lit, arrow}}},
      {"background switch without a picture", true, false, true, false, true, false, false,
       {{lit, endoscope}, {dim, wall}}},
      {"arrows switched off", false, false, false, true, true, false, true, {{dim, wall}}},
      {"nothing", false, false, false, true, false, true, false, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    sequence.ViewEndoscope = c.Endoscope;
    sequence.ViewMesenteries = c.Mesenteries;
    sequence.ViewBackgroundBitmap = c.Background;
    sequence.HasBackgroundBitmap = c.HasBackground;
    sequence.ViewColon = c.Colon;
    sequence.ViewArrows = c.Arrows;
    if (c.ArrowShown) {
      scene.ShowArrow(sequence, {0, 0, -1}, 0);
      ASSERT_TRUE(scene.IsArrowShown());
    } else {
      scene.HideArrow();
    }
    const std::vector<TSceneLayer> layers = scene.Layers(sequence);
    ASSERT_EQ(c.Expected.size(), layers.size());
    for (size_t i = 0; i < layers.size(); ++i) {
      EXPECT_EQ(c.Expected[i].Scene, layers[i].Scene) << i;
      EXPECT_EQ(c.Expected[i].Frame, layers[i].Frame) << i;
    }
  }
}

// Wall textures, the background and eight arrow textures come from the file. Layers builds the
// background quad lazily, and Reset drops it.
TEST_F(PlayerSceneLayers, PicturesComeFromTheEmbeddedData) {
  ASSERT_EQ(1, sequence.GetColon().GetWallTextures().GetCount());
  EXPECT_EQ(32, sequence.GetColon().GetWallTextures().GetItem(0)->Picture.Width());
  EXPECT_EQ(0, sequence.GetColon().GetMesenteryTextures().GetCount());
  EXPECT_EQ(4, scene.BackgroundBitmap.Picture.Width());
  EXPECT_EQ(8, sequence.GetArrowTextures().GetCount());

  // The background quad is built on first use, at the stored corners.
  sequence.ViewBackgroundBitmap = true;
  // One corner is changed before first use, so the built quad must carry it.
  sequence.BackgroundCorners[3] = {0.3f, 0.25f, -0.1f};
  scene.Layers(sequence);
  ASSERT_TRUE(scene.BackgroundValid);
  const TGraphics3DMesh& quad = *scene.BackgroundFrame.Meshes(0);
  EXPECT_EQ((TVector3D{0.3f, 0.25f, -0.1f}), quad.GetVertex(3).Position);
  EXPECT_EQ((TVector2D{0, 1}), quad.GetVertex(0).TexCoord);
  EXPECT_EQ(&scene.BackgroundBitmap, quad.Texture);
  EXPECT_EQ(2, quad.GetTriangle(1).A);

  // Reset clears both the built quad and the loaded picture.
  scene.Reset();
  EXPECT_FALSE(scene.BackgroundValid);
  EXPECT_TRUE(scene.BackgroundBitmap.Picture.IsEmpty());
}

// Layers copies the sequence's cutaway switch into the colon on each call.
TEST_F(PlayerSceneLayers, TheCutawaySwitchReachesTheColon) {
  for (bool cutaway : {true, false}) {
    sequence.UseCutaway = cutaway;
    scene.Layers(sequence);
    EXPECT_EQ(cutaway, sequence.GetColon().GetUseCutaway());
  }
}

// The arrow sits 0.03 below the entry in Y, points along the entry direction and turns its up
// vector toward the camera.
TEST_F(PlayerSceneLayers, TheArrowStandsBeforeTheEntryFacingTheCamera) {
  const TVector3D cameraDirection = NormalizeVector({0.6f, 0, -0.8f});
  scene.ShowArrow(sequence, cameraDirection, 4);
  ASSERT_TRUE(scene.IsArrowShown());
  EXPECT_TRUE(scene.ArrowFrame.Visible);
  const TPlacement entry = sequence.GetColon().GetEntryPlacement();
  const TPlacement& placed = scene.ArrowFrame.GetPlacement();
  EXPECT_NEAR(entry.Position.Y - 0.03f, placed.Position.Y, 1e-6);
  EXPECT_EQ(entry.Direction, placed.Direction);
  // Up lies in the plane of the colon's direction and the camera's.
  EXPECT_NEAR(0, DotProduct(placed.Up, entry.Direction), 1e-6);
  // A zero dot product with this cross product puts Up in the plane of the camera and entry
  // directions.
  EXPECT_NEAR(0, DotProduct(placed.Up, CrossProduct(cameraDirection, entry.Direction)), 1e-6);

  ASSERT_EQ(1, scene.ArrowFrame.MeshCount());
  const TGraphics3DMesh& band = *scene.ArrowFrame.Meshes(0);
  // Rings of 20 vertices (the last has U = 19/20), so 200 vertices make 10 rings; 9 gaps of 2*20
  // triangles give 360.
  EXPECT_EQ(200, band.VertexCount());
  EXPECT_EQ(2 * 20 * 9, band.TriangleCount());
  EXPECT_EQ(sequence.GetArrowTextures().GetItem(4), band.Texture);
  // U wraps around each ring, while V runs once along the band, from 1 at ring 0 to 0 at the last.
  EXPECT_TRUE(band.WrapTextureU);
  EXPECT_FALSE(band.WrapTextureV);
  // Ring 0 at z = -0.02, its first vertex 2.5 cm from the axis, V = 1 there.
  const TGraphics3DVertex first = band.GetVertex(0);
  EXPECT_NEAR(-0.02f, first.Position.Z, 1e-7);
  EXPECT_NEAR(0.025, std::hypot(first.Position.X, first.Position.Y), 1e-7);
  EXPECT_EQ((TVector2D{0, 1}), first.TexCoord);
  // The last ring is at z = 0.02, so the band spans 4 cm.
  EXPECT_NEAR(0.02f, band.GetVertex(199).Position.Z, 1e-7);
  EXPECT_EQ((TVector2D{19.0f / 20, 0}), band.GetVertex(199).TexCoord);

  // Actions without an arrow, or missing pictures, only hide it.
  scene.ShowArrow(sequence, cameraDirection, 9);
  EXPECT_TRUE(scene.IsArrowShown());
  EXPECT_EQ(0, scene.ArrowFrame.MeshCount());
  sequence.GetArrowTextures().Clear();
  scene.ShowArrow(sequence, cameraDirection, 2);
  EXPECT_FALSE(scene.IsArrowShown());
  EXPECT_FALSE(scene.ArrowFrame.Visible);
}

// The camera circles at radius 1 about Y, starting at (0,0,1) and looking at the origin. For each
// angle it checks RotateAboutY's position, a parallel projection of size 3.8, and near and far
// planes of 0.01 and 10.
TEST(PlayerSceneCamera, TurnsAboutTheVerticalAxisLookingAtTheOrigin) {
  for (float angle : {0.0f, float(std::numbers::pi / 2), -1.0f}) {
    SCOPED_TRACE(angle);
    TViewProjection view;
    TPlayerScene::SetCamera(view, angle);
    const TVector3D expected = RotateAboutY({0, 0, 1}, angle);
    EXPECT_EQ(expected, view.Camera.Position);
    EXPECT_EQ(NegateVector(expected), view.Camera.Direction);
    EXPECT_EQ((TVector3D{0, 1, 0}), view.Camera.Up);
    EXPECT_EQ(TViewProjection::ParallelProjection, view.Projection);
    EXPECT_EQ(3.8f, view.ViewSize);
    EXPECT_EQ(0.01f, view.NearPlane);
    EXPECT_EQ(10.0f, view.FarPlane);
  }
}

}  // namespace
}  // namespace merivo
