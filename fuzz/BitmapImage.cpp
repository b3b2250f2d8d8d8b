// The BMP reader: a picture read from a stream we do not control, as models
// and textures read theirs. Besides refusing cleanly, a picture it accepts
// must decode, stop the stream right after itself and write back the very
// bytes it was read from.

#include <algorithm>

#include "FuzzSupport.h"
#include "foundation/BitmapImage.h"
#include "platform/BmpCodec.h"
#include "platform/BmpTestImages.h"
#include "scene/Graphics3DBitmap.h"

namespace merivo::fuzz {
namespace {

// Pictures of up to 4 MB of pixels are decoded in full.
constexpr uint64_t kFuzzedPixels = uint64_t{1} << 20;

std::vector<TBytes> MakeSeeds() {
  using test::BuildBmp;
  using test::TBmpLayout;
  std::vector<TBytes> seeds;
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 8, 7, 255, 1, 2, 3, 255, 200, 100, 50, 255};
  seeds.push_back(TBitmapImage().EncodedBytes());
  seeds.push_back(TBitmapImage::FromPixels(3, 2, rgba, TBmpEncoding::Rgb24).EncodedBytes());
  seeds.push_back(TBitmapImage::FromPixels(2, 3, rgba, TBmpEncoding::Palette4).EncodedBytes());
  // The kinds our writer never makes, built byte by byte.
  // A core header's colour table is always full: 2 colours for 1 bit, none for 24.
  seeds.push_back(BuildBmp({.InfoSize = 12, .Width = 3, .Height = 2, .BitCount = 1,
                            .Palette = {0x000000, 0xFF0000}, .Rows = {{0xA0}, {0x40}}}));
  seeds.push_back(BuildBmp({.InfoSize = 12, .Width = 1, .Height = 1, .BitCount = 24, .Rows = {{1, 2, 3}}}));
  seeds.push_back(BuildBmp({.Width = 9, .Height = -2, .BitCount = 1, .Palette = {0x000000, 0xFFFFFF},
                            .Rows = {{0xA5, 0x80}, {0x5A, 0x00}}}));
  seeds.push_back(BuildBmp({.Width = 2, .Height = 2, .BitCount = 16, .Compression = 3,
                            .Masks = {0xF800, 0x07E0, 0x001F}, .Rows = {{0x1F, 0xF8, 0xE0, 0x07}, {0, 0, 0xFF, 0xFF}}}));
  seeds.push_back(BuildBmp({.InfoSize = 124, .Width = 1, .Height = 2, .BitCount = 32, .Compression = 6,
                            .Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
                            .Rows = {{1, 2, 3, 4}, {5, 6, 7, 8}}}));
  seeds.push_back(BuildBmp({.InfoSize = 56, .Width = 2, .Height = 1, .BitCount = 32, .Compression = 3,
                            .Masks = {0x000003FF, 0x000FFC00, 0x3FF00000, 0xC0000000},
                            .Rows = {{1, 2, 3, 4, 5, 6, 7, 8}}}));
  seeds.push_back(BuildBmp({.InfoSize = 108, .Width = 2, .Height = 1, .BitCount = 4, .ClrUsed = 2,
                            .Palette = {0x123456, 0x654321}, .Rows = {{0x10}}, .Gap = 3}));
  // Run-length pictures from other tools: runs, literal runs, deltas, ends of line.
  seeds.push_back(BuildBmp({.Width = 4, .Height = 3, .BitCount = 8, .Compression = 1, .ClrUsed = 3,
                            .Palette = {0x000000, 0xFF0000, 0x00FF00},
                            .RunLength = {3, 1, 1, 2, 0, 0, 0, 3, 2, 1, 2, 0, 0, 2, 1, 1, 1, 2, 0, 1}}));
  seeds.push_back(BuildBmp({.Width = 5, .Height = 2, .BitCount = 4, .Compression = 2, .ClrUsed = 3,
                            .Palette = {0x000000, 0xFF0000, 0x0000FF},
                            .RunLength = {2, 0x12, 0, 3, 0x21, 0x20, 0, 0, 5, 0x21, 0, 1}}));
  return seeds;
}

void CheckAcceptedPicture(const TBitmapImage& picture, IStream& stream, const uint8_t* data, size_t size) {
  const std::vector<uint8_t>& encoded = picture.EncodedBytes();
  // It took exactly its own bytes, from the start of the stream.
  MERIVO_FUZZ_CHECK(GetStreamPosition(stream) == static_cast<int64_t>(encoded.size()));
  MERIVO_FUZZ_CHECK(encoded.size() <= size && std::equal(encoded.begin(), encoded.end(), data));

  const std::vector<uint8_t>& pixels = picture.Pixels();
  MERIVO_FUZZ_CHECK(pixels.size() == size_t{4} * static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height()));

  ComPtr<IStream> saved = CreateMemoryStream();
  picture.SaveToStream(*saved);
  MERIVO_FUZZ_CHECK(BytesOf(*saved) == encoded);

  // Texture tiles are cut from pictures like this one.
  if (!picture.IsEmpty()) {
    const TBitmapImage tile = picture.Crop(picture.Width() / 2, 0, (picture.Width() + 1) / 2, 1);
    MERIVO_FUZZ_CHECK(tile.Width() == (picture.Width() + 1) / 2 && tile.Height() == 1);
  }
}

}  // namespace
}  // namespace merivo::fuzz

MERIVO_FUZZ_SEEDS(merivo::fuzz::MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace merivo;
  using namespace merivo::fuzz;

  // Run-length codes can ask for the largest picture we read in a few bytes.
  // Such a picture takes the same paths as a small one but a second of
  // zeroed memory under the sanitizers, so the fuzzer would spend its time
  // there instead of in the format; the limit itself is checked by the
  // headers alone, which every input still passes through.
  TBmpInfo header;
  if (ParseBmp(std::span<const uint8_t>(data, size), header) == TBmpStatus::Ok &&
      uint64_t(header.Width) * uint64_t(header.Height) > kFuzzedPixels) {
    return 0;
  }

  // The codec alone, on a span.
  std::vector<uint8_t> rgba;
  TBmpInfo info;
  const TBmpStatus decoded = DecodeBmp(std::span<const uint8_t>(data, size), rgba, &info);

  // The picture type, on a stream, over a picture it must keep when it refuses.
  static const uint8_t kRed[] = {255, 0, 0, 255};
  static const TBitmapImage kBefore = TBitmapImage::FromPixels(1, 1, kRed);
  ComPtr<IStream> stream = StreamOf(data, size);
  TBitmapImage picture = kBefore;
  if (LoadsCleanly([&] { picture.LoadFromStream(*stream); })) {
    MERIVO_FUZZ_CHECK(decoded == TBmpStatus::Ok);
    MERIVO_FUZZ_CHECK(picture.Pixels() == rgba);
    CheckAcceptedPicture(picture, *stream, data, size);
  } else {
    MERIVO_FUZZ_CHECK(picture == kBefore);
    MERIVO_FUZZ_CHECK(decoded != TBmpStatus::Ok);
  }

  // A model's texture: a refusal leaves it cleared.
  TGraphics3DBitmap bitmap;
  bitmap.Picture = kBefore;
  bitmap.Transparent = true;
  RewindStream(*stream);
  if (!LoadsCleanly([&] { bitmap.LoadFromStream(*stream); })) {
    MERIVO_FUZZ_CHECK(bitmap.Picture.IsEmpty() && !bitmap.Transparent);
  }
  return 0;
}
