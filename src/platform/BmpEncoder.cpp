// Writing BMP files: a plain BITMAPINFOHEADER with rows bottom-up, the form
// every reader understands.

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

#include "platform/BmpCodec.h"
#include "platform/internal/BmpFormat.h"

namespace merivo {

using namespace bmp_format;

namespace {

using TRgb = std::array<uint8_t, 3>;

// The standard 16-colour palette of 4-bit pictures, in its usual index order.
constexpr std::array<TRgb, 16> kStandardPalette = {{
    {0x00, 0x00, 0x00},
    {0x80, 0x00, 0x00},
    {0x00, 0x80, 0x00},
    {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80},
    {0x80, 0x00, 0x80},
    {0x00, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80},
    {0xFF, 0x00, 0x00},
    {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF},
    {0xFF, 0x00, 0xFF},
    {0x00, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF},
}};

// Reads the R, G and B bytes of pixel index from RGBA data and drops alpha. The caller keeps index
// below rgba.size() / 4.
TRgb PixelAt(std::span<const uint8_t> rgba, size_t index) {
  return {rgba[4 * index], rgba[4 * index + 1], rgba[4 * index + 2]};
}

// The picture's own colours, in order of first appearance, when there are at most 16.
std::optional<std::vector<TRgb>> OwnColours(std::span<const uint8_t> rgba) {
  std::vector<TRgb> colours;
  const size_t count = rgba.size() / 4;
  for (size_t i = 0; i < count; ++i) {
    const TRgb colour = PixelAt(rgba, i);
    // Skipping a repeat of the previous colour avoids the linear search for runs of equal pixels.
    // The 17th distinct colour ends the scan with nullopt.
    if (!colours.empty() && colours.back() == colour) continue;
    if (std::find(colours.begin(), colours.end(), colour) != colours.end()) continue;
    if (colours.size() == 16) return std::nullopt;
    colours.push_back(colour);
  }
  return colours;
}

// Squared Euclidean distance in RGB. The strict comparison keeps the lowest index on a tie, and a
// colour from the picture's own palette matches exactly at distance 0.
uint8_t NearestIndex(const std::vector<TRgb>& palette, const TRgb& colour) {
  uint8_t best = 0;
  int bestDistance = INT32_MAX;
  for (size_t i = 0; i < palette.size(); ++i) {
    int distance = 0;
    for (size_t c = 0; c < 3; ++c) {
      const int d = int{palette[i][c]} - int{colour[c]};
      distance += d * d;
    }
    if (distance < bestDistance) best = static_cast<uint8_t>(i), bestDistance = distance;
  }
  return best;
}

// The file comes back zero-filled, so row padding, reserved fields and unused palette entries are
// zero. Callers also rely on this zero fill when they OR nibbles into 4-bit rows. With at most
// 2^26 pixels, offBits plus imageSize fits in 32 bits.
std::vector<uint8_t> WriteHeaders(int32_t width, int32_t height, uint16_t bitCount, uint32_t paletteEntries,
                                  uint32_t stride) {
  const uint32_t offBits = kFileHeaderSize + kInfoHeaderSize + paletteEntries * kPaletteEntrySize;
  const uint32_t imageSize = stride * static_cast<uint32_t>(height);
  std::vector<uint8_t> file(size_t{offBits} + imageSize, 0);
  const std::span<uint8_t> bytes(file);
  PutU16(bytes, kFileType, kSignature);
  PutU32(bytes, kFileSize, offBits + imageSize);
  PutU32(bytes, kFileOffBits, offBits);
  const std::span<uint8_t> info = bytes.subspan(kFileHeaderSize);
  PutU32(info, kInfoSize, kInfoHeaderSize);
  PutI32(info, kInfoWidth, width);
  PutI32(info, kInfoHeight, height);
  PutU16(info, kInfoPlanes, 1);
  PutU16(info, kInfoBitCount, bitCount);
  PutU32(info, kInfoCompression, kBiRgb);
  PutU32(info, kInfoSizeImage, imageSize);
  return file;
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodeBmp(int32_t width, int32_t height, std::span<const uint8_t> rgba,
                                              TBmpEncoding encoding) {
  if (width < 0 || height < 0 || width > kBmpMaxDimension || height > kBmpMaxDimension) return std::nullopt;
  const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (pixels > kBmpMaxPixels || rgba.size() != pixels * 4) return std::nullopt;

  // A width of 3 gives a stride of 12 bytes at 24 bits and (12 + 31) / 32 * 4 = 4 bytes at 4 bits.
  const uint16_t bitCount = encoding == TBmpEncoding::Rgb24 ? 24 : 4;
  const uint32_t stride = (static_cast<uint32_t>(width) * bitCount + 31) / 32 * 4;
  const uint32_t paletteEntries = encoding == TBmpEncoding::Rgb24 ? 0 : 16;
  std::vector<uint8_t> file = WriteHeaders(width, height, bitCount, paletteEntries, stride);
  const size_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + size_t{paletteEntries} * kPaletteEntrySize;

  std::vector<TRgb> palette;
  if (encoding == TBmpEncoding::Palette4) {
    std::optional<std::vector<TRgb>> own = OwnColours(rgba);
    // An empty picture yields an empty own palette. The header still declares 16 entries, which
    // stay zero.
    palette = own ? std::move(*own) : std::vector<TRgb>(kStandardPalette.begin(), kStandardPalette.end());
    for (size_t i = 0; i < palette.size(); ++i) {
      uint8_t* entry = file.data() + kFileHeaderSize + kInfoHeaderSize + i * kPaletteEntrySize;
      // The palette holds R, G, B, but the file stores blue, green, red with the fourth byte left
      // zero.
      entry[0] = palette[i][2], entry[1] = palette[i][1], entry[2] = palette[i][0];
    }
  }

  for (int32_t y = 0; y < height; ++y) {
    // Rows go bottom-up: the last row of the picture comes first.
    uint8_t* row = file.data() + pixelOffset + size_t{stride} * static_cast<size_t>(height - 1 - y);
    const size_t first = static_cast<size_t>(y) * static_cast<size_t>(width);
    TRgb lastColour{};
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (int32_t x = 0; x < width; ++x) {
      const TRgb colour = PixelAt(rgba, first + static_cast<size_t>(x));
      if (encoding == TBmpEncoding::Rgb24) {
        row[3 * x] = colour[2], row[3 * x + 1] = colour[1], row[3 * x + 2] = colour[0];
        continue;
      }
      // NearestIndex is searched again only when the colour differs from the previous pixel in the
      // row.
      if (!haveLast || colour != lastColour) {
        lastIndex = NearestIndex(palette, colour);
        lastColour = colour;
        haveLast = true;
      }
      // Even x goes in the high nibble, matching DecodeIndexedRow. The row starts zeroed, so
      // OR-ing sets each nibble once.
      row[x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? lastIndex << 4 : lastIndex);
    }
  }
  return file;
}

}  // namespace merivo
