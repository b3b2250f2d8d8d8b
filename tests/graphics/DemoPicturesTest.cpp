// Reference pictures of the demo animation as the player shows it, drawn by
// Mesa's software renderer: the colon cut away so that its textured inside
// shows, and the endoscope inside it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>

#include "GraphicsTestSupport.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "graphics/AnimationFramePictures.h"
#include "samples/SampleAnimations.h"
#include "sequence/TraineeActions.h"

namespace merivo {
namespace {

using testing::MatchesGolden;
using testing::PixelAt;

constexpr int Width = 640, Height = 480;
const QColor Background(255, 128, 128);  // the animation's 0x8080FF
// The colon's entry, 0.2 m below the centre of the view.
constexpr int EntryRow = 420;

// Light grey pixels: the white depth-mark figures on the black scope (the
// software renderer's mip-maps grey them at this size); nothing else in
// the picture is light and grey. Counted in the rows above Bottom.
int WhitePixels(const QImage& picture, int Bottom = Height) {
  int count = 0;
  for (int y = 0; y < Bottom; ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y);
      count += qGreen(p) > 130 && std::abs(qRed(p) - qGreen(p)) < 24 && std::abs(qGreen(p) - qBlue(p)) < 24;
    }
  }
  return count;
}

class DemoPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    pictures = new TAnimationFramePictures(Width, Height);
    TColonoscopySequence demo;
    frames = samples::BuildDemoAnimation(demo);
    ComPtr<IStream> stream = CreateMemoryStream();
    demo.SaveToStream(*stream);
    RewindStream(*stream);
    pictures->LoadFromStream(*stream);
  }
  static void TearDownTestSuite() {
    delete pictures;
    pictures = nullptr;
  }
  static TAnimationFramePictures* pictures;
  static samples::TDemoFrames frames;
};
TAnimationFramePictures* DemoPictures::pictures = nullptr;
samples::TDemoFrames DemoPictures::frames;

TEST_F(DemoPictures, FirstFrameFromTheFront) {
  const QImage picture = pictures->Render(frames.Root, 0);
  EXPECT_TRUE(MatchesGolden(picture, "demo-frame0-front"));
  EXPECT_EQ(Background, PixelAt(picture, 4, 4));
  // The scope's tip has just entered the rectum at the bottom of the view:
  // dark below the colon, the colon's inside around it.
  EXPECT_LT(PixelAt(picture, 320, 470).red(), 80);
  EXPECT_NE(Background, PixelAt(picture, 320, 400));
  EXPECT_EQ(0, WhitePixels(picture));
}

TEST_F(DemoPictures, FirstFrameFromTheSide) {
  const QImage picture = pictures->Render(frames.Root, float(std::numbers::pi / 2));
  EXPECT_TRUE(MatchesGolden(picture, "demo-frame0-side"));
  EXPECT_EQ(Background, PixelAt(picture, 4, 4));
  // The ascending and descending colon stand in one upright column against
  // the back; the sigmoid (low) and the transverse colon (high) hang in
  // front of it, to the left, on their mesocolons.
  EXPECT_NE(Background, PixelAt(picture, 320, 240));
  EXPECT_NE(Background, PixelAt(picture, 265, 320));
  EXPECT_NE(Background, PixelAt(picture, 245, 165));
  EXPECT_EQ(Background, PixelAt(picture, 200, 240));
  EXPECT_EQ(Background, PixelAt(picture, 420, 240));
}

TEST_F(DemoPictures, TheScopeWithItsDepthMarksInsideTheSigmoid) {
  // Three pushes in from the root: the tip leaves the sigmoid colon and the
  // scope lies all round it, its figures turned towards the viewer.
  const TColonoscopySequenceNodes& list = pictures->GetSequence().GetFrames();
  const TColonoscopySequenceNode* frame = list.GetRoot();
  for (int push = 0; push < 3 && frame != nullptr; ++push) frame = frame->Links[taPushIn];
  ASSERT_NE(nullptr, frame);
  const QImage picture = pictures->Render(frame->GetIndex(), 0);
  EXPECT_TRUE(MatchesGolden(picture, "demo-sigmoid-front"));
  // Above the row where the scope enters the colon.
  EXPECT_GT(WhitePixels(picture, EntryRow), 20) << "the depth marks show on the scope inside the colon";
}

TEST_F(DemoPictures, TheWholeScopeReachesTheCaecumWellInsideThePicture) {
  const QImage picture = pictures->Render(frames.Caecum, 0);
  EXPECT_TRUE(MatchesGolden(picture, "demo-caecum-front"));
  // The colon with the whole scope inside it clears every edge.
  int touching = 0;
  for (int x = 0; x < Width; ++x) touching += (PixelAt(picture, x, 0) != Background) + (PixelAt(picture, x, Height - 1) != Background);
  for (int y = 0; y < Height; ++y) touching += (PixelAt(picture, 0, y) != Background) + (PixelAt(picture, Width - 1, y) != Background);
  EXPECT_EQ(0, touching);
  EXPECT_GT(WhitePixels(picture), 20) << "the depth marks show on the scope";
}

}  // namespace
}  // namespace merivo
