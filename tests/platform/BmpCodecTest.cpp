/*
 * Tests the BMP codec against files assembled byte by byte by BuildBmp. DecodeBmp turns a file
 * into RGBA bytes, four per pixel with the top row first, and fills a TBmpInfo with size, bit
 * count and the length the headers imply; failures come back as a TBmpStatus. Two tables drive
 * most tests: DecodeCases pairs valid files with their expected pixels, BrokenCases pairs damaged
 * files with the status each must give, and the valid files are reused for header-only reading,
 * truncation and byte damage. The last tests encode pictures with EncodeBmp and decode them again.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/BmpCodec.h"
#include "platform/BmpTestImages.h"

namespace merivo {
namespace {

using test::BuildBmp;
using test::Cut;
using test::SetLE;
using test::ValidSmallBmp;
using test::With;
using test::TBmpLayout;
using Bytes = std::vector<uint8_t>;

// Pixels written as 0xRRGGBBAA, rows top-down.
Bytes Rgba(std::initializer_list<uint32_t> pixels) {
  Bytes bytes;
  for (uint32_t pixel : pixels) {
    // Most significant byte first, so 0x102030FF gives 0x10, 0x20, 0x30, 0xFF: red, green, blue,
    // alpha.
    for (int shift : {24, 16, 8, 0}) bytes.push_back(static_cast<uint8_t>(pixel >> shift));
  }
  return bytes;
}

std::vector<uint32_t> GreyRamp256() {
  std::vector<uint32_t> palette;
  // Red i, green 255 - i, blue i / 2, so every entry differs; index 7 is 0x07F803 and index 200 is
  // 0xC83764, which is where ramp7 and ramp200 come from.
  for (uint32_t i = 0; i < 256; ++i) palette.push_back(i << 16 | (255 - i) << 8 | i / 2);
  return palette;
}

// One valid file and what decoding it must give: Height is the row count even when the file stores
// it negative for top-down rows, and Expected is RGBA with the top row first.
struct TDecodeCase {
  std::string Name;
  Bytes File;
  int32_t Width;
  int32_t Height;
  uint16_t BitCount;
  Bytes Expected;
};

// In the 10-10-10 case the pixel 0x3FF00200 holds red 1023, green 0 and blue 512, which scale to
// 0xFF, 0x00 and 0x80.
std::vector<TDecodeCase> DecodeCases() {
  const std::vector<uint32_t> ramp = GreyRamp256();
  const uint32_t ramp7 = (7u << 24) | (248u << 16) | (3u << 8) | 0xFF;
  const uint32_t ramp200 = (200u << 24) | (55u << 16) | (100u << 8) | 0xFF;
  // Opaque black and opaque white as 0xRRGGBBAA.
  constexpr uint32_t B = 0x000000FF, W = 0xFFFFFFFF;
  // In the 1 bpp case the bottom row comes first in the file, so the top row is 0x07C0, bits
  // 0000011111 giving five black then five white, each 10-pixel row padded to 4 bytes. In the
  // 5-5-5 case 0x0210 has red 0 and green and blue 16 of 31, which scale to 0x84. In the first
  // run-length case, runs of 3 red and 1 green fill the bottom row, 0, 0 ends the line, a literal
  // run of indices 2, 1, 2 carries one pad byte, 0, 1 ends the picture, and the untouched fourth
  // top pixel stays colour 0.
  return {
      {"1 bpp, rows padded, bottom-up",
       BuildBmp({.Width = 10,
                 .Height = 2,
                 .BitCount = 1,
                 .Palette = {0x000000, 0xFFFFFF},
                 .Rows = {{0xAA, 0x80}, {0x07, 0xC0}}}),
       10, 2, 1, Rgba({B, B, B, B, B, W, W, W, W, W, W, B, W, B, W, B, W, B, W, B})},
      {"4 bpp with a short colour table",
       BuildBmp({.Width = 3,
                 .Height = 1,
                 .BitCount = 4,
                 .ClrUsed = 3,
                 .Palette = {0xFF0000, 0x00FF00, 0x0000FF},
                 .Rows = {{0x01, 0x20}}}),
       3, 1, 4, Rgba({0xFF0000FF, 0x00FF00FF, 0x0000FFFF})},
      {"8 bpp, rows top-down",
       BuildBmp({.Width = 2,
                 .Height = -2,
                 .BitCount = 8,
                 .ClrUsed = 2,
                 .Palette = {0x102030, 0x405060},
                 .Rows = {{0, 1}, {1, 0}}}),
       2, 2, 8, Rgba({0x102030FF, 0x405060FF, 0x405060FF, 0x102030FF})},
      {"8 bpp index beyond the colour table reads black",
       BuildBmp({.Width = 1, .Height = 1, .BitCount = 8, .ClrUsed = 1, .Palette = {0xFFFFFF}, .Rows = {{5}}}), 1, 1, 8,
       Rgba({B})},
      {"8 bpp behind a core header, 3-byte colour entries",
       BuildBmp({.InfoSize = 12, .Width = 2, .Height = 1, .BitCount = 8, .Palette = ramp, .Rows = {{7, 200}}}), 2, 1, 8,
       Rgba({ramp7, ramp200})},
      {"16 bpp uncompressed is 5-5-5",
       BuildBmp({.Width = 2, .Height = 1, .BitCount = 16, .Rows = {{0x00, 0x7C, 0x10, 0x02}}}), 2, 1, 16,
       Rgba({0xFF0000FF, 0x008484FF})},
      {"16 bpp 5-6-5 bit fields after the header",
       BuildBmp({.Width = 2,
                 .Height = 1,
                 .BitCount = 16,
                 .Compression = 3,
                 .Masks = {0xF800, 0x07E0, 0x001F},
                 .Rows = {{0xE0, 0x07, 0x1F, 0xF8}}}),
       2, 1, 16, Rgba({0x00FF00FF, 0xFF00FFFF})},
      {"16 bpp 5-6-5 bit fields in a version 2 header",
       BuildBmp({.InfoSize = 52,
                 .Width = 1,
                 .Height = 1,
                 .BitCount = 16,
                 .Compression = 3,
                 .Masks = {0xF800, 0x07E0, 0x001F},
                 .Rows = {{0x1F, 0x00}}}),
       1, 1, 16, Rgba({0x0000FFFF})},
      {"16 bpp 4-4-4-4 with alpha in a version 4 header",
       BuildBmp({.InfoSize = 108,
                 .Width = 1,
                 .Height = 1,
                 .BitCount = 16,
                 .Compression = 3,
                 .Masks = {0x0F00, 0x00F0, 0x000F, 0xF000},
                 .Rows = {{0x00, 0x8F}}}),
       1, 1, 16, Rgba({0xFF000088})},
      {"8 bpp run-length: runs, a literal run, end of line and of picture",
       BuildBmp({.Width = 4,
                 .Height = 2,
                 .BitCount = 8,
                 .Compression = 1,
                 .ClrUsed = 3,
                 .Palette = {0x000000, 0xFF0000, 0x00FF00},
                 .RunLength = {3, 1, 1, 2, 0, 0, 0, 3, 2, 1, 2, 0, 0, 1}}),
       4, 2, 8, Rgba({0x00FF00FF, 0xFF0000FF, 0x00FF00FF, B, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0x00FF00FF})},
      {"8 bpp run-length: a delta skips pixels, which keep colour 0, and the end marker may be missing",
       BuildBmp({.Width = 3,
                 .Height = 2,
                 .BitCount = 8,
                 .Compression = 1,
                 .ClrUsed = 2,
                 .Palette = {0x0000FF, 0xFFFFFF},
                 .RunLength = {1, 1, 0, 2, 1, 1, 1, 1}}),
       3, 2, 8, Rgba({0x0000FFFF, 0x0000FFFF, W, W, 0x0000FFFF, 0x0000FFFF})},
      {"4 bpp run-length: alternating runs and a literal run with a padded odd count",
       BuildBmp({.Width = 5,
                 .Height = 1,
                 .BitCount = 4,
                 .Compression = 2,
                 .ClrUsed = 3,
                 .Palette = {0x000000, 0xFF0000, 0x0000FF},
                 .RunLength = {2, 0x12, 0, 3, 0x21, 0x20, 0, 1}}),
       5, 1, 4, Rgba({0xFF0000FF, 0x0000FFFF, 0x0000FFFF, 0xFF0000FF, 0x0000FFFF})},
      {"24 bpp, one-pixel rows padded",
       BuildBmp({.Width = 1, .Height = 2, .BitCount = 24, .Rows = {{1, 2, 3}, {0x10, 0x20, 0x30}}}), 1, 2, 24,
       Rgba({0x302010FF, 0x030201FF})},
      {"24 bpp, rows top-down",
       BuildBmp({.Width = 2, .Height = -2, .BitCount = 24, .Rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}}), 2, 2,
       24, Rgba({0x030201FF, 0x060504FF, 0x090807FF, 0x0C0B0AFF})},
      {"24 bpp behind a core header",
       BuildBmp({.InfoSize = 12, .Width = 1, .Height = 1, .BitCount = 24, .Rows = {{1, 2, 3}}}), 1, 1, 24,
       Rgba({0x030201FF})},
      {"24 bpp behind a version 5 header",
       BuildBmp({.InfoSize = 124, .Width = 1, .Height = 1, .BitCount = 24, .Rows = {{1, 2, 3}}}), 1, 1, 24,
       Rgba({0x030201FF})},
      {"24 bpp with unused bytes before the rows",
       BuildBmp({.Width = 1, .Height = 1, .BitCount = 24, .Rows = {{1, 2, 3}}, .Gap = 10}), 1, 1, 24,
       Rgba({0x030201FF})},
      {"32 bpp uncompressed ignores the fourth byte",
       BuildBmp({.Width = 1, .Height = 1, .BitCount = 32, .Rows = {{0x11, 0x22, 0x33, 0x44}}}), 1, 1, 32,
       Rgba({0x332211FF})},
      {"32 bpp bit fields with alpha in a version 3 header",
       BuildBmp({.InfoSize = 56,
                 .Width = 1,
                 .Height = 1,
                 .BitCount = 32,
                 .Compression = 3,
                 .Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                 .Rows = {{0x11, 0x22, 0x33, 0x44}}}),
       1, 1, 32, Rgba({0x33221144})},
      {"32 bpp alpha bit fields after a 40-byte header",
       BuildBmp({.Width = 1,
                 .Height = 1,
                 .BitCount = 32,
                 .Compression = 6,
                 .Masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
                 .Rows = {{0x11, 0x22, 0x33, 0x44}}}),
       1, 1, 32, Rgba({0x11223344})},
      {"32 bpp 10-10-10 bit fields scale to 8 bits",
       BuildBmp({.Width = 1,
                 .Height = 1,
                 .BitCount = 32,
                 .Compression = 3,
                 .Masks = {0x3FF00000, 0x000FFC00, 0x000003FF},
                 .Rows = {{0x00, 0x02, 0xF0, 0x3F}}}),
       1, 1, 32, Rgba({0xFF0080FF})},
      {"0 x 0 picture", BuildBmp({.Width = 0, .Height = 0}), 0, 0, 24, {}},
      {"picture with width but no rows",
       BuildBmp({.Width = 5, .Height = 0, .BitCount = 8, .ClrUsed = 1, .Palette = {0}}),
       5,
       0,
       8,
       {}},
  };
}

// The headers carry 0xFFFFFFFF as the file size, so EncodedLength equalling the file size shows it
// is worked out from the other fields.
TEST(BmpCodec, DecodesEverySupportedForm) {
  for (const TDecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.Name);
    Bytes rgba;
    TBmpInfo info;
    // A failed status ends the whole test, not just this case.
    ASSERT_EQ(TBmpStatus::Ok, DecodeBmp(c.File, rgba, &info));
    EXPECT_EQ(c.Width, info.Width);
    EXPECT_EQ(c.Height, info.Height);
    EXPECT_EQ(c.BitCount, info.BitCount);
    EXPECT_EQ(c.Expected, rgba);
    EXPECT_EQ(c.File.size(), info.EncodedLength);
  }
}

// Reads in two steps: the first kBmpPrefixSize bytes yield the length of all headers, and exactly
// that many bytes yield the full info, including the total encoded length.
TEST(BmpCodec, LengthComesFromTheHeadersAloneAndIgnoresTrailingData) {
  for (const TDecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.Name);
    uint32_t headersLength = 0;
    ASSERT_EQ(TBmpStatus::Ok, ReadBmpHeadersLength(std::span(c.File).first(kBmpPrefixSize), headersLength));
    TBmpInfo info;
    ASSERT_EQ(TBmpStatus::Ok, ReadBmpHeaders(std::span(c.File).first(headersLength), info));
    EXPECT_EQ(c.File.size(), info.EncodedLength);

    Bytes followed = c.File;
    // Bytes after the picture must change neither the length nor the pixels.
    followed.insert(followed.end(), {0xDE, 0xAD, 0xBE, 0xEF});
    Bytes rgba;
    ASSERT_EQ(TBmpStatus::Ok, DecodeBmp(followed, rgba, &info));
    EXPECT_EQ(c.File.size(), info.EncodedLength);
    EXPECT_EQ(c.Expected, rgba);
  }
}

// A version 5 header of 124 bytes plus one row of 3 pixel bytes padded to 4 gives 14 + 124 + 4 =
// 142 bytes.
TEST(BmpCodec, EmbeddedProfileAfterTheRowsBelongsToThePicture) {
  Bytes file = BuildBmp({.InfoSize = 124, .Width = 1, .Height = 1, .BitCount = 24, .Rows = {{1, 2, 3}}});
  ASSERT_EQ(142u, file.size());
  SetLE(file, 14 + 56, 0x4D424544, 4);  // 'MBED'
  SetLE(file, 14 + 112, 142 - 14, 4);   // from the start of the info header
  // Eight profile bytes at 142 make the picture end at 150, so one byte fewer is Truncated.
  SetLE(file, 14 + 116, 8, 4);
  file.resize(150, 0x55);
  TBmpInfo info;
  ASSERT_EQ(TBmpStatus::Ok, ParseBmp(file, info));
  EXPECT_EQ(150u, info.EncodedLength);
  file.pop_back();
  EXPECT_EQ(TBmpStatus::Truncated, ParseBmp(file, info));
}

// One damaged file and the single status decoding it must return.
struct TBrokenCase {
  std::string Name;
  Bytes File;
  TBmpStatus Expected;
};


// Offsets follow the file layout: 10 holds the pixel offset and 14 the info header size; cutting
// at 17 leaves the header size field one byte short of its end at 18, 30 ends inside the 40-byte
// info header, and two bytes give Truncated even with the wrong signature.
std::vector<TBrokenCase> BrokenCases() {
  using S = TBmpStatus;
  const Bytes valid = ValidSmallBmp();
  // A version 5 picture whose embedded profile claims offset and size 0xFFFFFFFF, so its end
  // cannot fit in 32 bits.
  Bytes profile = BuildBmp({.InfoSize = 124, .Width = 1, .Height = 1, .BitCount = 24, .Rows = {{1, 2, 3}}});
  SetLE(profile, 14 + 56, 0x4D424544, 4);
  SetLE(profile, 14 + 112, 0xFFFFFFFF, 4);
  SetLE(profile, 14 + 116, 0xFFFFFFFF, 4);
  // Close causes are kept apart: a pixel offset of 1000 is Truncated but one near 4 GiB is
  // TooLarge; a run that overruns its line is BadRunLength while a literal run cut off by the end
  // of data is Truncated; INT32_MIN is TooLarge since its magnitude has no int32 value. With
  // ClrUsed 0 an 8 bpp file implies 256 colours, so two entries leave the table running into the
  // rows, and OffBits 54, which is 14 + 40, puts the rows where the masks sit.
  return {
      {"no bytes", {}, S::Truncated},
      {"shorter than the file header and header size", Cut(valid, 17), S::Truncated},
      {"info header cut short", Cut(valid, 30), S::Truncated},
      {"last row cut short", Cut(valid, valid.size() - 1), S::Truncated},
      {"wrong signature", With(valid, 0, 'B' | 'A' << 8, 2), S::NotABitmap},
      {"two-byte garbage", {'P', 'K'}, S::Truncated},
      {"OS/2 2.x header", With(valid, 14, 64, 4), S::UnsupportedHeader},
      {"header size 0", With(valid, 14, 0, 4), S::UnsupportedHeader},
      {"header size 41", With(valid, 14, 41, 4), S::UnsupportedHeader},
      {"no planes", BuildBmp({.Width = 1, .Height = 1, .Planes = 0, .Rows = {{1, 2, 3}}}), S::BadDimensions},
      {"negative width", BuildBmp({.Width = -1, .Height = 1}), S::BadDimensions},
      {"most negative height", BuildBmp({.Width = 1, .Height = INT32_MIN}), S::TooLarge},
      {"width beyond the cap", BuildBmp({.Width = 40000, .Height = 1}), S::TooLarge},
      {"pixel count beyond the cap", BuildBmp({.Width = 16384, .Height = 16384}), S::TooLarge},
      {"bit count 0", BuildBmp({.Width = 1, .Height = 1, .BitCount = 0}), S::UnsupportedBitCount},
      {"bit count 2", BuildBmp({.Width = 1, .Height = 1, .BitCount = 2}), S::UnsupportedBitCount},
      {"bit count 64", BuildBmp({.Width = 1, .Height = 1, .BitCount = 64}), S::UnsupportedBitCount},
      {"16 bpp behind a core header", BuildBmp({.InfoSize = 12, .Width = 1, .Height = 1, .BitCount = 16}),
       S::UnsupportedBitCount},
      {"bit fields at 24 bpp",
       BuildBmp({.Width = 1, .Height = 1, .BitCount = 24, .Compression = 3, .Masks = {0xFF0000, 0xFF00, 0xFF}}),
       S::UnsupportedBitCount},
      {"run-length 8 without a size", BuildBmp({.Width = 1, .Height = 1, .BitCount = 8, .Compression = 1, .Palette = {0}}),
       S::BadRunLength},
      {"run-length 4 without a size", BuildBmp({.Width = 1, .Height = 1, .BitCount = 4, .Compression = 2, .Palette = {0}}),
       S::BadRunLength},
      {"run-length 8 at 4 bpp",
       BuildBmp({.Width = 1, .Height = 1, .BitCount = 4, .Compression = 1, .ClrUsed = 1, .Palette = {0}, .RunLength = {1, 0, 0, 1}}),
       S::UnsupportedBitCount},
      {"run-length rows top-down",
       BuildBmp({.Width = 1, .Height = -1, .BitCount = 8, .Compression = 1, .ClrUsed = 1, .Palette = {0}, .RunLength = {1, 0, 0, 1}}),
       S::BadDimensions},
      {"run-length size beyond two bytes a pixel",
       BuildBmp({.Width = 1, .Height = 1, .BitCount = 8, .Compression = 1, .ClrUsed = 1, .Palette = {0},
                 .RunLength = std::vector<uint8_t>(200, 0)}),
       S::BadRunLength},
      {"a run past the end of the line",
       BuildBmp({.Width = 2, .Height = 1, .BitCount = 8, .Compression = 1, .ClrUsed = 1, .Palette = {0}, .RunLength = {3, 0, 0, 1}}),
       S::BadRunLength},
      {"a literal run past the end of the line",
       BuildBmp({.Width = 2, .Height = 1, .BitCount = 4, .Compression = 2, .ClrUsed = 1, .Palette = {0},
                 .RunLength = {0, 3, 0x12, 0x30, 0, 1}}),
       S::BadRunLength},
      {"a run above the top row",
       BuildBmp({.Width = 2, .Height = 1, .BitCount = 8, .Compression = 1, .ClrUsed = 1, .Palette = {0},
                 .RunLength = {0, 0, 1, 0, 0, 1}}),
       S::BadRunLength},
      {"a delta out of the picture",
       BuildBmp({.Width = 2, .Height = 2, .BitCount = 8, .Compression = 1, .ClrUsed = 1, .Palette = {0},
                 .RunLength = {0, 2, 0, 3, 0, 1}}),
       S::BadRunLength},
      {"a literal run cut short",
       BuildBmp({.Width = 4, .Height = 1, .BitCount = 8, .Compression = 1, .ClrUsed = 1, .Palette = {0},
                 .RunLength = {0, 4, 1, 2}}),
       S::Truncated},
      {"JPEG inside", BuildBmp({.Width = 1, .Height = 1, .BitCount = 0, .Compression = 4}), S::UnsupportedCompression},
      {"PNG inside", BuildBmp({.Width = 1, .Height = 1, .BitCount = 0, .Compression = 5}), S::UnsupportedCompression},
      {"CMYK", BuildBmp({.Width = 1, .Height = 1, .BitCount = 32, .Compression = 11}), S::UnsupportedCompression},
      {"overlapping masks",
       BuildBmp({.Width = 1,
                 .Height = 1,
                 .BitCount = 16,
                 .Compression = 3,
                 .Masks = {0xF800, 0x0FE0, 0x001F},
                 .Rows = {{0, 0}}}),
       S::BadBitFields},
      {"split mask",
       BuildBmp({.Width = 1,
                 .Height = 1,
                 .BitCount = 16,
                 .Compression = 3,
                 .Masks = {0xF00F, 0x07E0, 0x0010},
                 .Rows = {{0, 0}}}),
       S::BadBitFields},
      {"mask wider than the pixel",
       BuildBmp({.Width = 1,
                 .Height = 1,
                 .BitCount = 16,
                 .Compression = 3,
                 .Masks = {0x1F0000, 0x07E0, 0x001F},
                 .Rows = {{0, 0}}}),
       S::BadBitFields},
      {"alpha bit fields in a version 2 header",
       BuildBmp({.InfoSize = 52,
                 .Width = 1,
                 .Height = 1,
                 .BitCount = 32,
                 .Compression = 6,
                 .Masks = {0xFF0000, 0xFF00, 0xFF},
                 .Rows = {{0, 0, 0, 0}}}),
       S::BadBitFields},
      {"masks missing before the rows",
       BuildBmp({.Width = 1,
                 .Height = 1,
                 .BitCount = 16,
                 .Compression = 3,
                 .Masks = {0xF800, 0x07E0, 0x001F},
                 .Rows = {{0, 0}},
                 .OffBits = 54}),
       S::BadOffset},
      {"more colours than 8 bits index",
       BuildBmp({.Width = 1, .Height = 1, .BitCount = 8, .ClrUsed = 257, .Rows = {{0}}, .Gap = 257 * 4}),
       S::BadPalette},
      {"more colours than 4 bits index",
       BuildBmp({.Width = 1, .Height = 1, .BitCount = 4, .ClrUsed = 17, .Rows = {{0}}, .Gap = 17 * 4}), S::BadPalette},
      {"colour table running into the rows",
       BuildBmp({.Width = 1, .Height = 1, .BitCount = 8, .Palette = {0, 0}, .Rows = {{0}}}), S::BadOffset},
      {"pixel offset 0", With(valid, 10, 0, 4), S::BadOffset},
      {"pixel offset inside the info header", With(valid, 10, 20, 4), S::BadOffset},
      {"pixel offset beyond the data", With(valid, 10, 1000, 4), S::Truncated},
      {"pixel offset near 4 GiB", With(valid, 10, 0xFFFFFFF0, 4), S::TooLarge},
      {"profile near 4 GiB", profile, S::TooLarge},
  };
}

// rgba starts non-empty; only the status is checked, plus that each status has non-empty text from
// BmpStatusText.
TEST(BmpCodec, RefusesBrokenInputCleanly) {
  for (const TBrokenCase& c : BrokenCases()) {
    SCOPED_TRACE(c.Name);
    Bytes rgba = {1, 2, 3};
    EXPECT_EQ(c.Expected, DecodeBmp(c.File, rgba));
    EXPECT_NE(std::string(), BmpStatusText(c.Expected));
  }
}

// Every proper prefix, down to zero bytes, must give Truncated rather than another status, since
// each valid file is exactly as long as its headers demand.
TEST(BmpCodec, EveryTruncationOfAValidFileFails) {
  for (const TDecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.Name);
    for (size_t length = 0; length < c.File.size(); ++length) {
      Bytes rgba;
      EXPECT_EQ(TBmpStatus::Truncated, DecodeBmp(std::span(c.File).first(length), rgba)) << length;
    }
  }
}

// Damaged headers must either decode to a picture of the size they claim or
// fail; never read outside the bytes given (the sanitizer build checks that).
TEST(BmpCodec, DamagedHeadersDecodeConsistentlyOrFail) {
  for (const TDecodeCase& c : DecodeCases()) {
    SCOPED_TRACE(c.Name);
    // Damage spans the 14-byte file header, the largest 124-byte info header and 16 more bytes
    // where masks or a palette may start, capped at the file length.
    const size_t headerEnd = std::min<size_t>(c.File.size(), 14 + 124 + 16);
    for (size_t at = 0; at < headerEnd; ++at) {
      // Zero, one, the signed-byte boundary on both sides, and all ones.
      for (uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
        Bytes damaged = c.File;
        damaged[at] = value;
        Bytes rgba;
        TBmpInfo info;
        // A failure of any kind is accepted; a success must stay within the given bytes and
        // produce exactly 4 bytes per claimed pixel.
        if (DecodeBmp(damaged, rgba, &info) != TBmpStatus::Ok) continue;
        EXPECT_LE(info.EncodedLength, damaged.size());
        EXPECT_EQ(size_t{4} * static_cast<size_t>(info.Width) * static_cast<size_t>(info.Height), rgba.size());
      }
    }
  }
}

// Two rows of 2 pixels need 6 bytes each, padded to 8, so the file is 54 + 16 = 70 bytes with
// image size 16; alpha is dropped, including the 0 of the second pixel.
TEST(BmpCodec, Writes24BitPicturesInThePlainLayout) {
  const Bytes rgba = Rgba({0x010203FF, 0x04050600, 0x070809FF, 0x0A0B0CFF});
  const std::optional<Bytes> file = EncodeBmp(2, 2, rgba, TBmpEncoding::Rgb24);
  ASSERT_TRUE(file);
  const Bytes expected = {'B', 'M', 70, 0,  0,  0,  0, 0, 0, 0, 54, 0, 0, 0,  // file header
                          40,  0,   0,  0,  2,  0,  0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0,
                          0,   0,   16, 0,                                                 // info header ...
                          0,   0,   0,  0,  0,  0,  0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0,  // ... resolution, colours
                          9,   8,   7,  12, 11, 10, 0, 0,                                  // bottom row first, BGR
                          3,   2,   1,  6,  5,  4,  0, 0};
  EXPECT_EQ(expected, *file);
}

// The 4 bpp form puts a 16-entry table of 4-byte colours after the 54 header bytes, so its pixels
// start at 54 + 64 = 118; both forms are written bottom-up.
TEST(BmpCodec, EncodedPicturesDecodeToTheSamePixels) {
  struct TCase {
    int32_t Width, Height;
    TBmpEncoding Encoding;
    uint16_t BitCount;
    uint32_t PixelOffset;
  };
  for (const TCase& c : {TCase{1, 1, TBmpEncoding::Rgb24, 24, 54}, TCase{3, 2, TBmpEncoding::Rgb24, 24, 54},
                         TCase{5, 4, TBmpEncoding::Rgb24, 24, 54}, TCase{1, 1, TBmpEncoding::Palette4, 4, 118},
                         TCase{3, 2, TBmpEncoding::Palette4, 4, 118}, TCase{9, 3, TBmpEncoding::Palette4, 4, 118}}) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << " at " << c.BitCount << " bpp");
    Bytes rgba;
    for (int32_t i = 0; i < c.Width * c.Height; ++i) {
      // Up to 16 distinct colours, so that the 4-bit form keeps them all.
      const uint8_t k = static_cast<uint8_t>(i % 16);
      // Red k * 16, green 255 - k * 7 and blue k * 3 keep all 16 colours distinct, with full
      // alpha.
      rgba.insert(rgba.end(),
                  {static_cast<uint8_t>(k * 16), static_cast<uint8_t>(255 - k * 7), static_cast<uint8_t>(k * 3), 255});
    }
    const std::optional<Bytes> file = EncodeBmp(c.Width, c.Height, rgba, c.Encoding);
    ASSERT_TRUE(file);
    Bytes decoded;
    TBmpInfo info;
    ASSERT_EQ(TBmpStatus::Ok, DecodeBmp(*file, decoded, &info));
    EXPECT_EQ(rgba, decoded);
    EXPECT_EQ(c.BitCount, info.BitCount);
    EXPECT_EQ(c.PixelOffset, info.PixelOffset);
    EXPECT_FALSE(info.TopDown);
    EXPECT_EQ(file->size(), info.EncodedLength);
  }
}

// Seventeen shades of red plus three more colours make 20, beyond the 16 a 4-bit table can index,
// so pixels map to a fixed palette: the first pixel, (0, 0, 0), reads back as black and the last
// three as 0xFF0000, 0xC0C0C0 and 0x808080.
TEST(BmpCodec, FourBitPicturesWithManyColoursUseTheStandardPalette) {
  Bytes rgba;
  for (int i = 0; i < 17; ++i) rgba.insert(rgba.end(), {static_cast<uint8_t>(i), 0, 0, 255});
  rgba.insert(rgba.end(), {250, 5, 5, 255, 200, 200, 190, 255, 100, 100, 100, 255});
  const std::optional<Bytes> file = EncodeBmp(20, 1, rgba, TBmpEncoding::Palette4);
  ASSERT_TRUE(file);
  Bytes decoded;
  ASSERT_EQ(TBmpStatus::Ok, DecodeBmp(*file, decoded));
  EXPECT_EQ(Rgba({0x000000FF}), Bytes(decoded.begin(), decoded.begin() + 4));
  EXPECT_EQ(Rgba({0xFF0000FF, 0xC0C0C0FF, 0x808080FF}), Bytes(decoded.end() - 12, decoded.end()));
}

TEST(BmpCodec, EmptyPictureEncodesAsAValidFile) {
  for (TBmpEncoding encoding : {TBmpEncoding::Rgb24, TBmpEncoding::Palette4}) {
    const std::optional<Bytes> file = EncodeBmp(0, 0, {}, encoding);
    ASSERT_TRUE(file);
    // rgba starts with one byte so the test sees decoding leave it empty.
    Bytes rgba = {1};
    TBmpInfo info;
    ASSERT_EQ(TBmpStatus::Ok, DecodeBmp(*file, rgba, &info));
    EXPECT_TRUE(rgba.empty());
    EXPECT_EQ(0, info.Width);
    EXPECT_EQ(0, info.Height);
    EXPECT_EQ(file->size(), info.EncodedLength);
  }
}

// Refused in turn: negative width, negative height, a 2 x 1 picture given 4 bytes instead of 8, 5
// bytes for one pixel, and a width above kBmpMaxDimension even with no rows.
TEST(BmpCodec, EncodingRefusesImpossiblePictures) {
  const Bytes four(4, 0);
  EXPECT_FALSE(EncodeBmp(-1, 1, four, TBmpEncoding::Rgb24));
  EXPECT_FALSE(EncodeBmp(1, -1, four, TBmpEncoding::Rgb24));
  EXPECT_FALSE(EncodeBmp(2, 1, four, TBmpEncoding::Rgb24));
  EXPECT_FALSE(EncodeBmp(1, 1, Bytes(5, 0), TBmpEncoding::Palette4));
  EXPECT_FALSE(EncodeBmp(kBmpMaxDimension + 1, 0, {}, TBmpEncoding::Rgb24));
}

}  // namespace
}  // namespace merivo
