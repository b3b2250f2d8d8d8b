/*
 * Checks TAnimationFramePictures against a two-frame test animation, written once per suite into a
 * scratch folder. Rendering before a load, or after a failed one, raises the invalid-state error.
 * A frame index outside 0 to count - 1 raises the invalid-argument error with a sentence naming
 * the count, and picture sizes out of range are refused. Pixel checks show the background colour,
 * the colon at the centre, and that each render starts afresh.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "GraphicsTestSupport.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "graphics/AnimationFramePictures.h"
#include "support/AnimationTestSupport.h"

namespace merivo {
namespace {

using testing::PixelAt;

class FramePictures : public ::testing::Test {
 protected:
  // The folder and file are held through static pointers so that all tests share one copy;
  // tear-down deletes the folder with everything in it.
  static void SetUpTestSuite() {
    folder = new std::string(testing::ScratchFolder("frames"));
    file = new std::string(testing::WriteTestAnimation(*folder));
  }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(*folder);
    delete folder;
    delete file;
  }
  static std::string* folder;
  static std::string* file;
};
std::string* FramePictures::folder = nullptr;
std::string* FramePictures::file = nullptr;

// Counts differing pixels over a's size; every pair compared here comes from the same renderer, so
// the sizes match.
int Differing(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

TEST_F(FramePictures, ShowTheColonOverTheBackgroundColour) {
  TAnimationFramePictures pictures(120, 90);
  pictures.LoadFromFile(*file);
  const QImage root = pictures.Render(0, 0);
  ASSERT_EQ(QSize(120, 90), root.size());
  // 0x8080FF is red 255, green 128, blue 128 in the stored colour's order.
  EXPECT_EQ(QColor(255, 128, 128), PixelAt(root, 2, 2));
  EXPECT_EQ(QColor(255, 128, 128), PixelAt(root, 20, 45));
  // The colon runs up the middle: its wall covers the centre.
  EXPECT_NE(QColor(255, 128, 128), PixelAt(root, 60, 45));

  const QImage pushed = pictures.Render(1, 0);
  EXPECT_GT(Differing(root, pushed), 50) << "the scope inside the colon changes the picture";
  // Drawing the root again gives the first picture: nothing of frame 1 stays.
  EXPECT_EQ(0, Differing(root, pictures.Render(0, 0)));
}

TEST_F(FramePictures, RefuseFramesThatDoNotExist) {
  TAnimationFramePictures pictures(32, 32);
  EXPECT_THROW(pictures.Render(0, 0), E_ORV_InvalidState);
  pictures.LoadFromFile(*file);
  // -1 and 2 lie just outside the two frames, 1000 far outside; each gets the same sentence with
  // its own index.
  for (int32_t index : {-1, 2, 1000}) {
    try {
      pictures.Render(index, 0);
      ADD_FAILURE() << index;
    } catch (const E_ORV_InvalidArg&) {
      EXPECT_EQ("Invalid argument. There is no frame " + std::to_string(index) + ": the animation has 2 frames.",
                GetExceptionMessage());
    }
  }
}

TEST_F(FramePictures, AFailedLoadLeavesNothingToDraw) {
  TAnimationFramePictures pictures(32, 32);
  pictures.LoadFromFile(*file);
  // Loading a file that is not an animation fails and also drops the animation loaded before.
  EXPECT_THROW(pictures.LoadFromFile(*folder + "/wall.bmp"), E_ORV);
  EXPECT_EQ(0, pictures.GetSequence().GetFrames().GetCount());
  EXPECT_THROW(pictures.Render(0, 0), E_ORV_InvalidState);
}

TEST(FramePictureSize, IsRefusedOutsideItsRange) {
  // A zero width, a negative height and a width of 8193 are each refused.
  for (auto [w, h] : {std::pair{0, 10}, {10, -1}, {8193, 10}}) {
    EXPECT_THROW(TAnimationFramePictures(w, h), E_ORV_InvalidArg) << w << " x " << h;
  }
}

}  // namespace
}  // namespace merivo
