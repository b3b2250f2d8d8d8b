#pragma once
// Our own reader and writer of Windows BMP files. Pictures come from files and
// streams we do not control, so no outside decoder ever sees their bytes: this
// codec checks every size against the bytes present before it allocates.
//
// Reads 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or with colour
// bit fields, rows bottom-up or top-down, behind any of the info headers
// (core 12, 40, 52, 56, 108, 124 bytes), and 4- and 8-bit run-length
// pictures (runs, literal runs, deltas, end of line, end of picture): a run
// or a delta that would leave the picture is refused, and pixels that the
// codes skip read as colour 0 of the table. Refuses JPEG and PNG
// compression. Writes 24-bit pictures and 4-bit pictures with a colour table.
//
// Pixels in memory are RGBA, 8 bits per channel, rows top-down with no padding.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace merivo {

enum class TBmpStatus {
  Ok,
  Truncated,               // fewer bytes than the headers promise
  NotABitmap,              // no "BM" signature
  UnsupportedHeader,       // an info header size we do not know
  BadDimensions,           // negative width, bad plane count, ...
  TooLarge,                // beyond kBmpMaxDimension or kBmpMaxPixels
  UnsupportedBitCount,     // not 1, 4, 8, 16, 24 or 32, or not allowed with the compression
  UnsupportedCompression,  // run-length, JPEG, PNG or unknown
  BadBitFields,            // overlapping, split or oversized colour masks
  BadPalette,              // more colours than the bit count can index
  BadOffset,               // pixel rows that start inside the headers or colour table
  BadRunLength,            // run-length data without a size, or with a code that leaves the picture
};

// One sentence naming what is wrong, for error messages.
const char* BmpStatusText(TBmpStatus status);

// Longest side and largest pixel count we read or write. Textures and
// background pictures stay far below; a header beyond them is hostile or broken.
inline constexpr int32_t kBmpMaxDimension = 32768;
inline constexpr uint64_t kBmpMaxPixels = uint64_t{1} << 26;

// The file header and the size field of the info header: what a reader needs
// before it knows how long the headers are.
inline constexpr uint32_t kBmpPrefixSize = 18;

struct TBmpInfo {
  int32_t Width = 0;
  int32_t Height = 0;  // rows, never negative; see TopDown
  bool TopDown = false;
  uint16_t BitCount = 0;
  uint32_t Compression = 0;
  uint32_t InfoHeaderSize = 0;
  uint32_t HeadersLength = 0;  // file header + info header
  uint32_t PixelOffset = 0;    // where the rows start
  uint32_t RowStride = 0;      // bytes per row, padded to 4 (uncompressed rows)
  uint32_t RunLengthSize = 0;  // bytes of run-length codes from PixelOffset
  uint32_t EncodedLength = 0;  // every byte that belongs to the picture
  // Filled by ParseBmp (they lie beyond the info header):
  uint32_t PaletteOffset = 0;
  uint32_t PaletteCount = 0;
  uint32_t PaletteEntrySize = 0;
  uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0, AlphaMask = 0;  // pictures of 16 and 32 bits
};

// Length of the file header plus the info header, from the first kBmpPrefixSize bytes.
TBmpStatus ReadBmpHeadersLength(std::span<const uint8_t> prefix, uint32_t& length);

// Reads and checks the file header and the info header (at least
// HeadersLength bytes) and computes EncodedLength from them alone. The file
// size field is ignored: writers get it wrong.
TBmpStatus ReadBmpHeaders(std::span<const uint8_t> headers, TBmpInfo& info);

// Checks a whole picture: headers, colour masks, colour table, and that all
// EncodedLength bytes are present. Bytes beyond EncodedLength are ignored.
TBmpStatus ParseBmp(std::span<const uint8_t> bytes, TBmpInfo& info);

// ParseBmp, then the pixels as RGBA. Pictures without alpha come out opaque;
// palette indices beyond the colour table come out opaque black.
TBmpStatus DecodeBmp(std::span<const uint8_t> bytes, std::vector<uint8_t>& rgba, TBmpInfo* info = nullptr);

enum class TBmpEncoding {
  Rgb24,     // exact colours, alpha dropped
  Palette4,  // 16-colour table: the picture's own colours when it has at most
             // 16, else the standard 16-colour palette, nearest colour wins
};

// A complete BMP file (BITMAPINFOHEADER, rows bottom-up) of the RGBA pixels.
// Nothing when the dimensions are negative or too large or the pixel count
// does not match. 0 x 0 gives a valid file of no pixels.
std::optional<std::vector<uint8_t>> EncodeBmp(int32_t width, int32_t height, std::span<const uint8_t> rgba,
                                              TBmpEncoding encoding);

}  // namespace merivo
