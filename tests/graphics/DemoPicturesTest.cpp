// Reference pictures of the demo animation as the player shows it, drawn by
// Mesa's software renderer: the colon cut away so that its textured inside
// shows, and the endoscope inside it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>

#include "GraphicsTestSupport.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "playerscene/AnimationFramePictures.h"
#include "samples/SampleAnimations.h"
#include "sequence/TraineeActions.h"

namespace merivo {
namespace {

using testing::MatchesGolden;
using testing::PixelAt;

constexpr int Width = 640, Height = 480;
const QColor Background(255, 128, 128);  // the animation's 0x8080FF

// Light grey pixels: the white depth-mark figures on the black scope (the
// software renderer's mip-maps grey them at this size); nothing else in
// the picture is light and grey.
int WhitePixels(const QImage& picture) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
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
  // The S of the sigmoid lies in the plane of the front view: from the side
  // the colon is one upright column.
  EXPECT_EQ(Background, PixelAt(picture, 200, 240));
  EXPECT_NE(Background, PixelAt(picture, 320, 240));
}

TEST_F(DemoPictures, TheScopeWithItsDepthMarksInsideTheSigmoid) {
  // Two pushes in from the root: half way round the sigmoid colon.
  const TColonoscopySequenceNodes& list = pictures->GetSequence().GetFrames();
  const TColonoscopySequenceNode* frame = list.GetRoot()->Links[taPushIn]->Links[taPushIn];
  ASSERT_NE(nullptr, frame);
  const QImage picture = pictures->Render(frame->GetIndex(), 0);
  EXPECT_TRUE(MatchesGolden(picture, "demo-sigmoid-front"));
  EXPECT_GT(WhitePixels(picture), 20) << "the depth marks show on the scope";
}

}  // namespace
}  // namespace merivo
