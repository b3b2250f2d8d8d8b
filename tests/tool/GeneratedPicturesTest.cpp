// The pictures Merivo draws for itself.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "samples/GeneratedPictures.h"
#include "samples/SampleEndoscopes.h"
#include "samples/internal/DigitGlyphs.h"

namespace merivo::samples {
namespace {

// Reads the digit whose top-left corner is at (X, Y) in the picture, drawn
// with cells of 4 x 5 pixels: the first glyph every cell centre agrees with,
// -1 for none.
int32_t ReadDigit(const TBitmapImage& Picture, int32_t X, int32_t Y) {
  const auto& pixels = Picture.Pixels();
  for (int32_t digit = 0; digit <= 9; ++digit) {
    bool matches = true;
    for (int32_t row = 0; row < internal::GlyphRows && matches; ++row)
      for (int32_t column = 0; column < internal::GlyphColumns && matches; ++column) {
        const int32_t x = X + column * 4 + 2, y = Y + row * 5 + 2;
        const bool white = pixels[(static_cast<size_t>(y) * Picture.Width() + x) * 4] == 255;
        matches = white == internal::GlyphCell(digit, column, row);
      }
    if (matches) return digit;
  }
  return -1;
}

bool White(const TBitmapImage& Picture, int32_t X, int32_t Y) {
  return Picture.Pixels()[(static_cast<size_t>(Y) * Picture.Width() + X) * 4] == 255;
}

TEST(DepthMarkStrip, ThreeTilesShowTwentyThirtyAndFortyAsTheTexturesDialogLaysThemOut) {
  const TBitmapImage strip = MakeDepthMarkStrip(3);
  ASSERT_EQ(strip.Width(), 384);
  ASSERT_EQ(strip.Height(), 128);
  EXPECT_EQ(strip.BitCount(), 4);
  // Text rows start at (128 - 35) / 2 = 46; each digit sits 2 pixels into its 24-pixel cell.
  constexpr int32_t y = 46;
  // Tiles 0 and 2: the number twice, from (64 - 48) / 2 = 8 and 72.
  for (int32_t tile : {0, 2}) {
    const int32_t left = 128 * tile, tens = 2 + tile;
    for (int32_t x : {8, 72}) {
      EXPECT_EQ(ReadDigit(strip, left + x + 2, y), tens) << "tile " << tile << " at " << x;
      EXPECT_EQ(ReadDigit(strip, left + x + 26, y), 0) << "tile " << tile << " at " << x;
    }
    for (int32_t x : {0, 7, 56, 71, 120, 126}) EXPECT_TRUE(White(strip, left + x, 63)) << "bar at " << x;
    EXPECT_FALSE(White(strip, left + 127, 63)) << "the last column stays black";
    EXPECT_FALSE(White(strip, left + 8, 60)) << "bars cover rows 61 to 66 only";
  }
  // Tile 1: 30 in the middle, its 0 alone at the left edge and its 3 alone at the right edge.
  EXPECT_EQ(ReadDigit(strip, 128 + 0 + 2, y), 0);
  EXPECT_EQ(ReadDigit(strip, 128 + 40 + 2, y), 3);
  EXPECT_EQ(ReadDigit(strip, 128 + 64 + 2, y), 0);
  EXPECT_EQ(ReadDigit(strip, 128 + 104 + 2, y), 3);
  for (int32_t x : {25, 38, 88, 102}) EXPECT_TRUE(White(strip, 128 + x, 66)) << "bar at " << x;
  for (int32_t x : {24, 39, 103}) EXPECT_FALSE(White(strip, 128 + x, 66)) << "gap at " << x;
}

TEST(DepthMarkStrip, NumbersKeepTheirLastTwoDigits) {
  const TBitmapImage strip = MakeDepthMarkStrip(2, 105, 2);  // 05, then 07 on an odd tile
  EXPECT_EQ(ReadDigit(strip, 8 + 2, 46), 0);
  EXPECT_EQ(ReadDigit(strip, 8 + 26, 46), 5);
  EXPECT_EQ(ReadDigit(strip, 128 + 40 + 2, 46), 0);
  EXPECT_EQ(ReadDigit(strip, 128 + 64 + 2, 46), 7);
  EXPECT_TRUE(MakeDepthMarkStrip(0).IsEmpty());
}

TEST(DepthMarkStrip, OneTilePerTenthOfAMetreOfBendingSection) {
  const TEndoscopeParameters factory = DefaultEndoscopeParameters;  // 12 bending links of 0.05 m after 0.125 m
  EXPECT_EQ(DepthMarkTextureCount(factory), 6);
  EXPECT_EQ(FirstDepthMark(factory), 20);
  EXPECT_EQ(MakeFactoryEndoscope()->GetTextureStrip().Width(), 6 * 128);
  EXPECT_EQ(MakeDemoEndoscope()->GetTextureStrip().Width(), 14 * 128);  // 28 links: 1.4 m
  TEndoscopeParameters none = factory;
  none.NumAngulationSectionLinks = none.NumLinks;
  EXPECT_EQ(DepthMarkTextureCount(none), 0);
}

// Texture wraps on the colon wall and the mesenteries: no seam may show.
TEST(GeneratedTextures, TileWithoutASeam) {
  for (const TBitmapImage& texture : {MakeColonWallTexture(), MakeMesenteryTexture()}) {
    const int32_t size = texture.Width();
    ASSERT_EQ(texture.Height(), size);
    const auto& p = texture.Pixels();
    const auto step = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
      int32_t most = 0;
      for (int32_t c = 0; c < 3; ++c)
        most = std::max(most, std::abs(p[(size_t(y0) * size + x0) * 4 + c] - p[(size_t(y1) * size + x1) * 4 + c]));
      return most;
    };
    int32_t inside = 0, across = 0;
    for (int32_t i = 0; i < size; ++i) {
      inside = std::max({inside, step(size / 2 - 1, i, size / 2, i), step(i, size / 2 - 1, i, size / 2)});
      across = std::max({across, step(size - 1, i, 0, i), step(i, size - 1, i, 0)});
    }
    EXPECT_LE(across, inside + 8) << "the edges meet no worse than neighbours inside";
  }
}

}  // namespace
}  // namespace merivo::samples
