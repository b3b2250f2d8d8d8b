/*
 * Builds a small test animation from generated pixels, using the sequence's own calls. SetPixel
 * writes into tightly packed RGBA buffers, which WallTexture and DepthMarkStrip fill and turn into
 * bitmaps. WriteTestAnimation saves the scope and wall files first, because NewAnimation is handed
 * their paths. It then adds a pushed-in copy of the root frame and links the two by the push-in
 * action. The animation is saved last, after the caller's Adjust has run.
 */
#include "support/AnimationTestSupport.h"

#include <gtest/gtest.h>


#include <vector>

#include "endoscope/Endoscope.h"
#include "foundation/BitmapImage.h"
#include "foundation/streams/FileHelpers.h"
#include "sequence/ColonoscopySequenceNode.h"
#include "sequence/TraineeActions.h"

namespace merivo::testing {

namespace {

void SetPixel(std::vector<uint8_t>& Rgba, int32_t Width, int32_t X, int32_t Y, uint8_t R, uint8_t G, uint8_t B) {
  // Each row is Width pixels of four bytes, so in a 32-wide image pixel (3, 2) starts at byte 4 *
  // (2 * 32 + 3) = 268; alpha is always opaque.
  uint8_t* p = &Rgba[4 * (size_t(Y) * Width + X)];
  p[0] = R, p[1] = G, p[2] = B, p[3] = 255;
}

void SaveBitmap(const TBitmapImage& Picture, const std::string& File) {
  SaveObjectToFile(File, FileShareMode::DenyWrite, [&](IStream& s) { Picture.SaveToStream(s); });
}

// Pink with darker folds across and a lighter stripe along.
TBitmapImage WallTexture() {
  constexpr int32_t size = 32;
  std::vector<uint8_t> rgba(size * size * 4);
  for (int32_t y = 0; y < size; ++y) {
    for (int32_t x = 0; x < size; ++x) {
      // Folds are rows 0–1 and 16–17 and stripes columns 0–1 and 16–17; where they cross, the fold
      // wins. Red takes a third of the shade, so a fold pixel is (207, 50, 50) and a stripe pixel
      // (236, 140, 140).
      const bool fold = y % 16 < 2, stripe = x % 16 < 2;
      const int shade = fold ? -70 : stripe ? 20 : 0;
      SetPixel(rgba, size, x, y, uint8_t(WallRed + shade / 3), uint8_t(WallGreen + shade), uint8_t(WallBlue + shade));
    }
  }
  return TBitmapImage::FromPixels(size, size, rgba);
}

// Six white tiles, each with a black mark across its middle row (where the
// scope's 0.1 m marks fall) and as many black dots as its number.
TBitmapImage DepthMarkStrip() {
  constexpr int32_t tile = 16, tiles = 6;
  std::vector<uint8_t> rgba(size_t(tile) * tiles * tile * 4);
  for (int32_t t = 0; t < tiles; ++t) {
    for (int32_t y = 0; y < tile; ++y) {
      for (int32_t x = 0; x < tile; ++x) {
        const bool mark = y == 7 || y == 8;
        // Dots sit on row 11 at x = 1, 4, 7, 10, 13, and x / 3 <= t keeps the first t + 1 of them,
        // so tile 0 gets one dot and tiles 4 and 5 get all five.
        const bool dot = y == 11 && x % 3 == 1 && x / 3 <= t;
        const uint8_t v = mark || dot ? 0 : 255;
        // The strip's row is tile * tiles = 96 pixels wide, so column x of tile t lands at t * 16
        // + x.
        SetPixel(rgba, tile * tiles, t * tile + x, y, v, v, v);
      }
    }
  }
  return TBitmapImage::FromPixels(tile * tiles, tile, rgba);
}

}  // namespace

std::string WriteTestAnimation(const std::string& Folder, const std::function<void(TColonoscopySequence&)>& Adjust) {
  TEndoscope scope;
  scope.ResetParameters();
  scope.SetTextureStrip(DepthMarkStrip());
  // The endoscope and wall files must exist before NewAnimation reads them by path.
  SaveObjectToFile(Folder + "/scope.end", FileShareMode::DenyWrite, [&](IStream& s) { scope.SaveToStream(s); });
  SaveBitmap(WallTexture(), Folder + "/wall.bmp");

  TColonoscopySequence sequence;
  const TSequenceOutcome outcome = sequence.NewAnimation(Folder + "/scope.end", Folder + "/wall.bmp", "");
  // A failed NewAnimation only records a test failure; the code still goes on to use the frames.
  if (!outcome) ADD_FAILURE() << outcome.Message << " " << outcome.Detail;
  TColonoscopySequenceNode& root = *sequence.GetFrames().GetRoot();
  root.Text = "Start";
  auto* pushed = new TColonoscopySequenceNode();
  sequence.GetFrames().Add(pushed);
  // The second frame starts as a copy of the root, so only its text and scope placement differ.
  pushed->Assign(root);
  pushed->Text = "Pushed in";
  // The tip 0.3 m up from the entry at (0, -0.2, 0): inside the colon.
  sequence.PlaceEndoscopeStraight(*pushed, MakePlacement({0, 0.1f, 0}, {0, 1, 0}, {0, 0, 1}));
  // Pushing in from the root frame now leads to the new frame.
  root.Links[taPushIn] = pushed;
  // Adjust runs after both frames exist and before saving, so whatever it changes is in the file.
  if (Adjust) Adjust(sequence);
  const std::string file = Folder + "/animation.mvo";
  SaveObjectToFile(file, FileShareMode::DenyWrite, [&](IStream& s) { sequence.SaveToStream(s); });
  return file;
}

}  // namespace merivo::testing
