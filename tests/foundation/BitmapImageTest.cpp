/*
 * Tests BMP reading and writing in TBitmapImage. Files come from the BuildBmp helpers and are fed
 * through memory streams. Loading must consume exactly the picture's bytes, keep enough of the
 * stored form to save it back byte for byte, and expose decoded pixels as RGBA with four bytes per
 * pixel. A malformed file or a failing stream must raise a loading error and leave the image as it
 * was. Pictures made from pixels in 24-bit or 4-bit palette form must round-trip, and Crop must
 * cut in-bounds rectangles and refuse the rest.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/BitmapImage.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamWrapper.h"
#include "platform/BmpTestImages.h"
#include "platform/ComObject.h"

namespace merivo {
namespace {

using test::BuildBmp;
using test::Cut;
using test::SetLE;
using test::ValidSmallBmp;
using test::With;
using Bytes = std::vector<uint8_t>;

// The buffer is written, then the stream is rewound so the loader starts at byte 0.
ComPtr<IStream> StreamOf(const Bytes& bytes) {
  ComPtr<IStream> stream = CreateMemoryStream();
  WriteBuffer(*stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
  RewindStream(*stream);
  return stream;
}

// Reads the whole stream from the start and leaves the position at its end.
Bytes ContentOf(IStream& stream) {
  Bytes bytes(static_cast<size_t>(GetStreamSize(stream)));
  RewindStream(stream);
  ReadBuffer(stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

Bytes Saved(const TBitmapImage& image) {
  ComPtr<IStream> stream = CreateMemoryStream();
  image.SaveToStream(*stream);
  return ContentOf(*stream);
}

// Loads into a fresh image from a temporary stream that holds only the given bytes.
TBitmapImage Loaded(const Bytes& bytes) {
  TBitmapImage image;
  image.LoadFromStream(*StreamOf(bytes));
  return image;
}

// A well-formed file together with the width, height and bit count the loader must report for it.
struct TStoredCase {
  std::string Name;
  Bytes File;
  int32_t Width;
  int32_t Height;
  uint16_t BitCount;
};

// Covers bit depths 1 to 32, info headers of 12, 40, 108 and 124 bytes, negative heights (rows
// top-down), bit-field masks, a gap before the rows, data after the rows, and an empty picture.
std::vector<TStoredCase> StoredCases() {
  std::vector<uint32_t> ramp;
  // Grey palette: entry i repeats i in all three colour bytes, for example 2 gives 0x020202.
  for (uint32_t i = 0; i < 256; ++i) ramp.push_back(i * 0x010101);
  Bytes profiled = BuildBmp({.InfoSize = 124, .Width = 1, .Height = 1, .BitCount = 24, .Rows = {{1, 2, 3}}});
  SetLE(profiled, 14 + 56, 0x4D424544, 4);  // an embedded colour profile after the rows
  // Offsets 14 + n fall inside the info header, after the 14-byte file header. Offset 112 takes
  // the profile's position measured from the info header, which is the current file length minus
  // 14, so the profile starts right after the rows. Offset 116 takes its size of 6, the six bytes
  // appended below.
  SetLE(profiled, 14 + 112, profiled.size() - 14, 4);
  SetLE(profiled, 14 + 116, 6, 4);
  profiled.insert(profiled.end(), {'p', 'r', 'o', 'f', 'i', 'l'});
  // Cases that set no BitCount expect 24, as the 0 x 0 case shows.
  return {
      {"1 bpp",
       BuildBmp(
           {.Width = 9, .Height = 2, .BitCount = 1, .Palette = {0, 0xFFFFFF}, .Rows = {{0xF0, 0x80}, {0x0F, 0x00}}}),
       9, 2, 1},
      {"4 bpp",
       BuildBmp({.Width = 3, .Height = 1, .BitCount = 4, .ClrUsed = 3, .Palette = {1, 2, 3}, .Rows = {{0x01, 0x20}}}),
       3, 1, 4},
      {"8 bpp top-down", BuildBmp({.Width = 2, .Height = -2, .BitCount = 8, .Palette = ramp, .Rows = {{1, 2}, {3, 4}}}),
       2, 2, 8},
      {"8 bpp core header",
       BuildBmp({.InfoSize = 12, .Width = 1, .Height = 1, .BitCount = 8, .Palette = ramp, .Rows = {{9}}}), 1, 1, 8},
      {"16 bpp", BuildBmp({.Width = 3, .Height = 1, .BitCount = 16, .Rows = {{1, 2, 3, 4, 5, 6}}}), 3, 1, 16},
      {"16 bpp bit fields",
       BuildBmp({.Width = 1,
                 .Height = 2,
                 .BitCount = 16,
                 .Compression = 3,
                 .Masks = {0xF800, 0x07E0, 0x001F},
                 .Rows = {{1, 2}, {3, 4}}}),
       1, 2, 16},
      {"24 bpp", BuildBmp({.Width = 2, .Height = 2, .Rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}}), 2, 2, 24},
      {"24 bpp with a gap before the rows", BuildBmp({.Width = 1, .Height = 1, .Rows = {{1, 2, 3}}, .Gap = 7}), 1, 1,
       24},
      {"24 bpp version 5 with a profile after the rows", profiled, 1, 1, 24},
      {"32 bpp", BuildBmp({.Width = 1, .Height = 1, .BitCount = 32, .Rows = {{1, 2, 3, 4}}}), 1, 1, 32},
      {"32 bpp alpha bit fields top-down",
       BuildBmp({.InfoSize = 108,
                 .Width = 2,
                 .Height = -1,
                 .BitCount = 32,
                 .Compression = 3,
                 .Masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                 .Rows = {{1, 2, 3, 4, 5, 6, 7, 8}}}),
       2, 1, 32},
      {"0 x 0", BuildBmp({.Width = 0, .Height = 0}), 0, 0, 24},
  };
}

// Inside animation and endoscope files further data follow the picture.
TEST(BitmapImage, ReadsExactlyThePictureAndWritesItBackByteForByte) {
  for (const TStoredCase& c : StoredCases()) {
    SCOPED_TRACE(c.Name);
    Bytes content = c.File;
    const Bytes trailer = {0xCA, 0xFE, 0xBA, 0xBE};
    // A trailer after the file lets the test see that the loader stops exactly at the picture's
    // end.
    content.insert(content.end(), trailer.begin(), trailer.end());
    ComPtr<IStream> stream = StreamOf(content);

    TBitmapImage image;
    image.LoadFromStream(*stream);
    // For the version 5 case this also shows the profile after the rows was read as part of the
    // picture.
    EXPECT_EQ(static_cast<int64_t>(c.File.size()), GetStreamPosition(*stream));
    Bytes rest(trailer.size());
    ReadBuffer(*stream, rest.data(), static_cast<uint32_t>(rest.size()));
    EXPECT_EQ(trailer, rest);

    EXPECT_EQ(c.Width, image.Width());
    EXPECT_EQ(c.Height, image.Height());
    EXPECT_EQ(c.BitCount, image.BitCount());
    EXPECT_EQ(c.Width == 0 || c.Height == 0, image.IsEmpty());
    // The pixel buffer is RGBA whatever the stored depth: the 9 x 2 one-bit case gives 4 * 9 * 2 =
    // 72 bytes.
    EXPECT_EQ(size_t{4} * static_cast<size_t>(c.Width) * static_cast<size_t>(c.Height), image.Pixels().size());
    // Saving reproduces the input exactly, so palette, masks, header size, gap and profile all
    // survive the load.
    EXPECT_EQ(c.File, Saved(image));
  }
}

TEST(BitmapImage, TwoPicturesInARowLoadOneAfterTheOther) {
  const Bytes first = BuildBmp({.Width = 1, .Height = 1, .Rows = {{1, 2, 3}}});
  const Bytes second = BuildBmp(
      {.Width = 2, .Height = 1, .BitCount = 8, .ClrUsed = 2, .Palette = {0x112233, 0x445566}, .Rows = {{1, 0}}});
  Bytes both = first;
  both.insert(both.end(), second.begin(), second.end());
  ComPtr<IStream> stream = StreamOf(both);
  TBitmapImage a, b;
  a.LoadFromStream(*stream);
  b.LoadFromStream(*stream);
  EXPECT_EQ(first, Saved(a));
  EXPECT_EQ(second, Saved(b));
  // Row {1, 0} picks palette entry 1 and then entry 0, and each 0xRRGGBB entry decodes to R, G, B,
  // 255.
  EXPECT_EQ((Bytes{0x44, 0x55, 0x66, 255, 0x11, 0x22, 0x33, 255}), b.Pixels());
  EXPECT_EQ(static_cast<int64_t>(both.size()), GetStreamPosition(*stream));
}

struct TBrokenCase {
  std::string Name;
  Bytes File;
};


TEST(BitmapImage, BrokenPicturesRaiseLoadingErrorAndKeepThePictureItHad) {
  const Bytes valid = ValidSmallBmp();
  // Offsets follow the BMP layout: 0 signature, 10 pixel offset, 14 info header size, 18 width, 22
  // height, 28 bit count. The large pixel offset makes offset arithmetic wrap in 32 bits.
  // 0xFFFFFFFE is a width of -2. Compression 1 is run-length coding, 5 is embedded PNG and 3 is
  // bit fields. A one-bit picture allows two colours, not three.
  const std::vector<TBrokenCase> cases = {
      {"empty stream", {}},
      {"file header only", Cut(valid, 14)},
      {"info header cut short", Cut(valid, 40)},
      {"rows cut short", Cut(valid, valid.size() - 1)},
      {"not a bitmap", With(valid, 0, 0x5A4D, 2)},
      {"unknown header size", With(valid, 14, 64, 4)},
      {"pixel offset inside the headers", With(valid, 10, 30, 4)},
      {"pixel offset beyond the data", With(valid, 10, 5000, 4)},
      {"pixel offset near 4 GiB", With(valid, 10, 0xFFFFFF00, 4)},
      {"huge dimensions", With(With(valid, 18, 30000, 4), 22, 30000, 4)},
      {"rows the stream cannot hold", With(With(valid, 18, 30000, 4), 22, 2000, 4)},
      {"negative width", With(valid, 18, 0xFFFFFFFE, 4)},
      {"bit count 7", With(valid, 28, 7, 2)},
      {"run-length codes without a size",
       BuildBmp(
           {.Width = 1, .Height = 1, .BitCount = 8, .Compression = 1, .ClrUsed = 1, .Palette = {0}, .Rows = {{0}}})},
      {"PNG inside", BuildBmp({.Width = 1, .Height = 1, .BitCount = 0, .Compression = 5, .Rows = {{0}}})},
      {"overlapping colour masks", BuildBmp({.Width = 1,
                                             .Height = 1,
                                             .BitCount = 16,
                                             .Compression = 3,
                                             .Masks = {0xFFFF, 0xFF, 0xF},
                                             .Rows = {{0, 0}}})},
      {"too many colours",
       BuildBmp({.Width = 1, .Height = 1, .BitCount = 1, .ClrUsed = 3, .Palette = {0, 0, 0}, .Rows = {{0}}})},
  };
  // The picture held before each failed load; every case starts from a copy of it.
  const TBitmapImage previous = TBitmapImage::FromPixels(1, 1, Bytes{9, 8, 7, 255});
  for (const TBrokenCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmapImage image = previous;
    try {
      image.LoadFromStream(*StreamOf(c.File));
      ADD_FAILURE() << "loaded";
    } catch (const E_ORV_LoadingError& error) {
      EXPECT_FALSE(error.Message.empty());
    }
    // Both the image and its pixels are compared, so a failed load may not leave behind a new
    // header or half-decoded rows.
    EXPECT_EQ(previous, image);
    EXPECT_EQ(previous.Pixels(), image.Pixels());
  }
}

// A stream that reads but cannot tell its position or size.
class TUnseekableStream : public TStreamWrapper {
 public:
  using TStreamWrapper::TStreamWrapper;
  // Every seek fails, so the loader cannot find or check its position.
  HRESULT Seek(int64_t, DWORD, uint64_t*) override { return STG_E_SEEKERROR; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
};

// The stream's own failure must surface as a loading error whose sentence starts with "Loading
// error.", with the image left empty.
TEST(BitmapImage, AStreamThatFailsUnderTheReaderIsALoadingError) {
  ComPtr<TUnseekableStream> stream = MakeComObject<TUnseekableStream>(StreamOf(ValidSmallBmp()));
  TBitmapImage image;
  try {
    image.LoadFromStream(*stream);
    ADD_FAILURE() << "loaded";
  } catch (const E_ORV_LoadingError&) {
    EXPECT_EQ(0u, GetExceptionMessage(std::current_exception()).find("Loading error."));
  }
  EXPECT_TRUE(image.IsEmpty());
}

TEST(BitmapImage, EmptyPictureSavesAsAValidBmpAndLoadsBackEmpty) {
  const TBitmapImage empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(0, empty.Width());
  EXPECT_EQ(0, empty.Height());
  EXPECT_TRUE(empty.Pixels().empty());
  const Bytes saved = Saved(empty);
  // 54 bytes are the 14-byte file header plus the 40-byte info header, with no rows.
  ASSERT_EQ(54u, saved.size());
  EXPECT_EQ('B', saved[0]);
  EXPECT_EQ('M', saved[1]);

  TBitmapImage loaded = TBitmapImage::FromPixels(1, 1, Bytes{1, 2, 3, 255});
  // Loading the saved empty file replaces a 1 x 1 picture with an empty one.
  loaded.LoadFromStream(*StreamOf(saved));
  EXPECT_TRUE(loaded.IsEmpty());
  EXPECT_EQ(empty, loaded);

  loaded = TBitmapImage::FromPixels(1, 1, Bytes{1, 2, 3, 255});
  loaded.Clear();
  EXPECT_EQ(empty, loaded);
}

TEST(BitmapImage, NewPicturesFromPixelsSurviveARoundTrip) {
  Bytes rgba;
  // Fifteen pixels for a 5 x 3 picture. Their first and third bytes both vary with i, so the
  // colours are distinct, and 15 of them fit the 16 entries a 4-bit palette allows.
  for (uint8_t i = 0; i < 15; ++i)
    rgba.insert(rgba.end(), {static_cast<uint8_t>(i * 17), 0x40, static_cast<uint8_t>(255 - i), 255});
  for (TBmpEncoding encoding : {TBmpEncoding::Rgb24, TBmpEncoding::Palette4}) {
    const TBitmapImage made = TBitmapImage::FromPixels(5, 3, rgba, encoding);
    EXPECT_EQ(encoding == TBmpEncoding::Rgb24 ? 24 : 4, made.BitCount());
    const TBitmapImage loaded = Loaded(Saved(made));
    EXPECT_EQ(made, loaded);
    EXPECT_EQ(rgba, loaded.Pixels());
  }
  // 2 x 2 needs 16 bytes but 60 are given; a negative width is refused even with no pixels.
  EXPECT_THROW(TBitmapImage::FromPixels(2, 2, rgba, TBmpEncoding::Rgb24), E_ORV_InvalidArg);
  EXPECT_THROW(TBitmapImage::FromPixels(-1, 0, {}, TBmpEncoding::Rgb24), E_ORV_InvalidArg);
}

TEST(BitmapImage, LoadingAnotherPictureReplacesTheDecodedPixels) {
  TBitmapImage image = Loaded(BuildBmp({.Width = 1, .Height = 1, .Rows = {{1, 2, 3}}}));
  // 24-bit rows store blue, green, red, so the stored bytes 1, 2, 3 decode to 3, 2, 1, 255.
  EXPECT_EQ((Bytes{3, 2, 1, 255}), image.Pixels());
  image.LoadFromStream(*StreamOf(BuildBmp({.Width = 1, .Height = 1, .Rows = {{4, 5, 6}}})));
  EXPECT_EQ((Bytes{6, 5, 4, 255}), image.Pixels());
}

// A texture strip of three 2 x 2 tiles; tile k is the square at column 2k.
TEST(BitmapImage, CropCutsTilesFromAStrip) {
  Bytes rgba;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 6; ++x) rgba.insert(rgba.end(), {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x77, 255});
  }
  // Pixel (x, y) holds x, y, 0x77, 255. The 12 distinct colours fit a 4-bit palette, yet each
  // cropped tile reports 24 bits.
  const TBitmapImage strip = TBitmapImage::FromPixels(6, 2, rgba, TBmpEncoding::Palette4);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const TBitmapImage tile = strip.Crop(2 * k, 0, 2, 2);
    EXPECT_EQ(2, tile.Width());
    EXPECT_EQ(2, tile.Height());
    EXPECT_EQ(24, tile.BitCount());
    const uint8_t x0 = static_cast<uint8_t>(2 * k), x1 = static_cast<uint8_t>(2 * k + 1);
    // Tile pixels run row by row: the top row gives x0 and x1 with y 0, then the bottom row with y
    // 1.
    EXPECT_EQ((Bytes{x0, 0, 0x77, 255, x1, 0, 0x77, 255, x0, 1, 0x77, 255, x1, 1, 0x77, 255}), tile.Pixels());
  }
  EXPECT_EQ((Bytes{5, 1, 0x77, 255}), strip.Crop(5, 1, 1, 1).Pixels());
  // A zero-size rectangle at the far corner (6, 2) is accepted, so the right and bottom edges may
  // equal the picture size.
  EXPECT_TRUE(strip.Crop(6, 2, 0, 0).IsEmpty());
}

TEST(BitmapImage, CropRefusesRectanglesOutsideThePicture) {
  // 4 x 3 pixels at four bytes each make 48 bytes.
  const TBitmapImage picture = TBitmapImage::FromPixels(4, 3, Bytes(48, 0));
  struct TRect {
    int32_t Left, Top, Width, Height;
  };
  // The cases are a negative left or top, a negative width or height, 3 + 2 past a width of 4, 2 +
  // 2 past a height of 3, a left of INT32_MAX where left + width overflows, and a width of 5.
  for (const TRect& r : {TRect{-1, 0, 1, 1}, TRect{0, -1, 1, 1}, TRect{0, 0, -1, 1}, TRect{0, 0, 1, -1},
                         TRect{3, 0, 2, 1}, TRect{0, 2, 1, 2}, TRect{INT32_MAX, 0, 1, 1}, TRect{0, 0, 5, 3}}) {
    SCOPED_TRACE(testing::Message() << r.Left << ", " << r.Top << ", " << r.Width << " x " << r.Height);
    EXPECT_THROW(picture.Crop(r.Left, r.Top, r.Width, r.Height), E_ORV_InvalidArg);
  }
}

}  // namespace
}  // namespace merivo
