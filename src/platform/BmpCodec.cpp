// Reading BMP files. Every count and offset taken from a header is checked
// against the caps and against the bytes present before anything is sized by it.

#include "platform/BmpCodec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/internal/BmpFormat.h"

namespace merivo {

using namespace bmp_format;

// Each enumerator has its own sentence; the text after the switch is returned only for a value
// that matches none of them, such as one cast from an integer.
const char* BmpStatusText(TBmpStatus status) {
  switch (status) {
    case TBmpStatus::Ok:
      return "The BMP image is valid.";
    case TBmpStatus::Truncated:
      return "The BMP image is cut short.";
    case TBmpStatus::NotABitmap:
      return "The data is not a BMP image.";
    case TBmpStatus::UnsupportedHeader:
      return "The BMP image has an unknown header.";
    case TBmpStatus::BadDimensions:
      return "The BMP image has invalid dimensions.";
    case TBmpStatus::TooLarge:
      return "The BMP image is too large.";
    case TBmpStatus::UnsupportedBitCount:
      return "The BMP image has an unsupported number of bits per pixel.";
    case TBmpStatus::UnsupportedCompression:
      return "The BMP image uses an unsupported compression.";
    case TBmpStatus::BadBitFields:
      return "The BMP image has invalid colour masks.";
    case TBmpStatus::BadPalette:
      return "The BMP image has an invalid colour table.";
    case TBmpStatus::BadOffset:
      return "The BMP image has an invalid pixel data offset.";
    case TBmpStatus::BadRunLength:
      return "The BMP image has invalid run-length data.";
  }
  return "The BMP image is invalid.";
}

namespace {

// The info header's size field is the only thing that tells the layouts apart, so it is accepted
// only when it is one of the six sizes whose field offsets are known.
bool IsKnownInfoHeaderSize(uint32_t size) {
  switch (size) {
    case kCoreHeaderSize:
    case kInfoHeaderSize:
    case kV2HeaderSize:
    case kV3HeaderSize:
    case kV4HeaderSize:
    case kV5HeaderSize:
      return true;
    default:
      return false;
  }
}

bool IsBitFields(uint32_t compression) { return compression == kBiBitFields || compression == kBiAlphaBitFields; }
bool IsRunLength(uint32_t compression) { return compression == kBiRle8 || compression == kBiRle4; }

// Run-length compression fixes the depth: RLE8 needs 8 bits and RLE4 needs 4. Bit fields allow
// only 16 or 32 bits. Uncompressed pictures allow 1, 4, 8 and 24 bits everywhere, and 16 and 32
// bits except behind the core header. Any other compression code, JPEG and PNG among them, is
// refused.
TBmpStatus CheckCompressionAndBitCount(bool core, uint32_t compression, uint16_t bitCount) {
  if (IsRunLength(compression)) {
    return bitCount == (compression == kBiRle8 ? 8 : 4) ? TBmpStatus::Ok : TBmpStatus::UnsupportedBitCount;
  }
  if (compression != kBiRgb && !IsBitFields(compression)) return TBmpStatus::UnsupportedCompression;
  if (IsBitFields(compression)) {
    return bitCount == 16 || bitCount == 32 ? TBmpStatus::Ok : TBmpStatus::UnsupportedBitCount;
  }
  switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 24:
      return TBmpStatus::Ok;
    case 16:
    case 32:
      // The core header predates pictures of these depths.
      return core ? TBmpStatus::UnsupportedBitCount : TBmpStatus::Ok;
    default:
      return TBmpStatus::UnsupportedBitCount;
  }
}

// A mask is usable when its bits are contiguous and lie within the pixel.
bool IsUsableMask(uint32_t mask, uint16_t bitCount) {
  // Bits above the pixel's width could never be set by a pixel. The guard also keeps the shift
  // below 32, where it would be undefined.
  if (bitCount < 32 && (mask >> bitCount) != 0) return false;
  if (mask == 0) return true;
  // After the trailing zeros are shifted out, contiguous bits form 2^k - 1, and adding one clears
  // them all. For example, 0x0FF0 becomes 0xFF and 0xFF & 0x100 is 0, so it passes. 0x0F0F becomes
  // 0xF0F and 0xF0F & 0xF10 is 0xF00, so the split mask is refused.
  const uint32_t shifted = mask >> std::countr_zero(mask);
  return (shifted & (shifted + 1)) == 0;
}

// Must run after ParseBmp has checked that bytes holds EncodedLength bytes, since the reads below
// rely on PixelOffset lying within the data. Uncompressed 16- and 32-bit pictures get default
// masks, and indexed and 24-bit pictures keep zero masks. maskBytes reports how many bytes of
// masks follow the header, so that ReadColourTable can start after them.
TBmpStatus ReadColourMasks(std::span<const uint8_t> bytes, TBmpInfo& info, uint32_t& maskBytes) {
  maskBytes = 0;
  if (IsBitFields(info.Compression)) {
    const std::span<const uint8_t> infoHeader = bytes.subspan(kFileHeaderSize);
    if (info.InfoHeaderSize == kInfoHeaderSize) {
      // The masks follow the 40-byte header, before the pixel rows.
      maskBytes = info.Compression == kBiAlphaBitFields ? 16 : 12;
      // The masks must end before the rows start. Because PixelOffset is within EncodedLength,
      // which the caller has checked, the three or four reads that follow stay inside bytes.
      if (info.HeadersLength + maskBytes > info.PixelOffset) return TBmpStatus::BadOffset;
      const size_t at = info.HeadersLength;
      info.RedMask = GetU32(bytes, at);
      info.GreenMask = GetU32(bytes, at + 4);
      info.BlueMask = GetU32(bytes, at + 8);
      info.AlphaMask = maskBytes == 16 ? GetU32(bytes, at + 12) : 0;
    } else {
      // Version 2 headers hold no alpha mask, so they cannot carry alpha bit fields.
      if (info.InfoHeaderSize == kV2HeaderSize && info.Compression == kBiAlphaBitFields) {
        return TBmpStatus::BadBitFields;
      }
      // Headers of 52 bytes and more hold the masks at fixed offsets inside themselves, and
      // headers of 56 bytes and more add the alpha mask.
      info.RedMask = GetU32(infoHeader, kRedMask);
      info.GreenMask = GetU32(infoHeader, kGreenMask);
      info.BlueMask = GetU32(infoHeader, kBlueMask);
      info.AlphaMask = info.InfoHeaderSize >= kV3HeaderSize ? GetU32(infoHeader, kAlphaMask) : 0;
    }
  } else if (info.BitCount == 16) {
    // The 5-5-5 layout, with the top bit unused.
    info.RedMask = 0x7C00, info.GreenMask = 0x03E0, info.BlueMask = 0x001F, info.AlphaMask = 0;
  } else if (info.BitCount == 32) {
    // Uncompressed 32-bit rows keep their fourth byte unused: opaque.
    info.RedMask = 0x00FF0000, info.GreenMask = 0x0000FF00, info.BlueMask = 0x000000FF, info.AlphaMask = 0;
  } else {
    return TBmpStatus::Ok;
  }
  // Zero masks pass both tests, so a missing channel is allowed. A bit claimed by two channels
  // fails the overlap test.
  const std::array<uint32_t, 4> masks = {info.RedMask, info.GreenMask, info.BlueMask, info.AlphaMask};
  uint32_t seen = 0;
  for (uint32_t mask : masks) {
    if (!IsUsableMask(mask, info.BitCount) || (seen & mask) != 0) return TBmpStatus::BadBitFields;
    seen |= mask;
  }
  return TBmpStatus::Ok;
}

// The table starts right after the headers and any separate masks, and all of it must end before
// PixelOffset. This keeps every palette read in DecodeBmp inside the checked bytes.
TBmpStatus ReadColourTable(std::span<const uint8_t> bytes, TBmpInfo& info, uint32_t maskBytes) {
  info.PaletteOffset = info.HeadersLength + maskBytes;
  if (info.BitCount > 8) {
    // A colour table of a true-colour picture is only an optimisation hint; it lies before the rows.
    if (info.PaletteOffset > info.PixelOffset) return TBmpStatus::BadOffset;
    return TBmpStatus::Ok;
  }
  // 2, 16 or 256 entries for 1, 4 or 8 bits.
  const uint32_t full = uint32_t{1} << info.BitCount;
  uint32_t count = full;
  if (info.InfoHeaderSize == kCoreHeaderSize) {
    info.PaletteEntrySize = kCorePaletteEntrySize;
  } else {
    info.PaletteEntrySize = kPaletteEntrySize;
    const uint32_t used = GetU32(bytes, kFileHeaderSize + kInfoClrUsed);
    if (used > full) return TBmpStatus::BadPalette;
    // A used count of zero means the full table. A count above the full table is refused, so an
    // index into the 256-entry palette array can never run past its end.
    if (used != 0) count = used;
  }
  info.PaletteCount = count;
  // The sum is taken in 64 bits, because a hostile PixelOffset near UINT32_MAX would wrap a 32-bit
  // sum and pass the test.
  if (uint64_t{info.PaletteOffset} + uint64_t{count} * info.PaletteEntrySize > info.PixelOffset) {
    return TBmpStatus::BadOffset;
  }
  return TBmpStatus::Ok;
}

// Scales a masked channel to 8 bits; a missing channel reads as `absent`.
class TChannel {
 public:
  // Shift is the position of the mask's lowest bit, and Max is the largest value the channel can
  // hold. A zero mask leaves both at zero and is never divided by, because the call returns Absent
  // first.
  TChannel(uint32_t mask, uint8_t absent) : Mask(mask), Absent(absent) {
    if (mask != 0) {
      Shift = std::countr_zero(mask);
      Max = mask >> Shift;
    }
  }
  uint8_t operator()(uint32_t pixel) const {
    if (Mask == 0) return Absent;
    const uint64_t value = (pixel & Mask) >> Shift;
    if (Max == 255) return static_cast<uint8_t>(value);
    // Scales with rounding to the nearest value. For the 5-bit mask 0x7C00, Shift is 10 and Max is
    // 31: a value of 31 gives (7905 + 15) / 31 = 255, and 16 gives 4095 / 31 = 132.
    return static_cast<uint8_t>((value * 255 + Max / 2) / Max);
  }

 private:
  uint32_t Mask;
  uint8_t Absent;
  int Shift = 0;
  uint64_t Max = 0;
};

// The row's stride holds at least Width * bits / 8 bytes, rounded up, so row[x / perByte] stays
// inside it. For 4 bits, pixel 0 is the high nibble (shift 4) and pixel 1 the low one (shift 0).
// For 1 bit, pixel 0 is bit 7.
void DecodeIndexedRow(std::span<const uint8_t> row, const TBmpInfo& info, const std::array<uint32_t, 256>& palette,
                      uint8_t* out) {
  const int bits = info.BitCount;
  const int perByte = 8 / bits;
  const uint32_t valueMask = (1u << bits) - 1;
  for (int32_t x = 0; x < info.Width; ++x) {
    const uint8_t byte = row[static_cast<size_t>(x / perByte)];
    const int shift = 8 - bits * (x % perByte + 1);  // leftmost pixel in the high bits
    const uint32_t colour = palette[(byte >> shift) & valueMask];
    std::memcpy(out + 4 * static_cast<size_t>(x), &colour, 4);
  }
}

// Run-length codes, rows from the bottom: pairs (count, index) repeat an
// index (two alternating ones in 4-bit pictures); (0, 0) ends the line,
// (0, 1) the picture, (0, 2, dx, dy) moves on; (0, n >= 3) is followed by n
// literal indices, padded to a 16-bit boundary. Running out of codes ends
// the picture too: writers drop the final marker.
TBmpStatus DecodeRunLength(std::span<const uint8_t> codes, const TBmpInfo& info,
                           const std::array<uint32_t, 256>& palette, std::vector<uint8_t>& rgba) {
  const bool four = info.BitCount == 4;
  const size_t rowBytes = static_cast<size_t>(info.Width) * 4;
  // Pixels the codes skip keep colour 0.
  for (size_t i = 0; i < rgba.size(); i += 4) std::memcpy(&rgba[i], &palette[0], 4);
  // The coordinates are 64-bit so that repeated deltas of up to 255 cannot overflow before the
  // checks below see them.
  int64_t x = 0, y = 0;
  auto put = [&](uint32_t index) {
    // y counts codes from the bottom row, so it maps to row Height - 1 - y of the top-down output.
    // Callers check y < Height and x < Width before each put.
    std::memcpy(rgba.data() + rowBytes * static_cast<size_t>(info.Height - 1 - y) + 4 * static_cast<size_t>(x),
                &palette[index], 4);
    ++x;
  };
  size_t at = 0;
  // A single byte left at the end, too short for a pair, is ignored like a missing end marker.
  while (at + 2 <= codes.size()) {
    const uint8_t count = codes[at], value = codes[at + 1];
    at += 2;
    if (count > 0) {
      if (y >= info.Height || x + count > info.Width) return TBmpStatus::BadRunLength;
      // A 4-bit run alternates the high and the low nibble of value, starting with the high one.
      for (int i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (at + 2 > codes.size()) return TBmpStatus::Truncated;
      x += codes[at];
      y += codes[at + 1];
      at += 2;
      // A delta may land exactly on the right or top edge. Any run that follows it is refused by
      // its own check.
      if (x > info.Width || y > info.Height) return TBmpStatus::BadRunLength;
    } else {
      // Four-bit literals pack two indices per byte, so 5 indices take 3 bytes.
      const size_t bytes = four ? (value + 1u) / 2 : value;
      if (at + bytes > codes.size()) return TBmpStatus::Truncated;
      if (y >= info.Height || x + value > info.Width) return TBmpStatus::BadRunLength;
      for (int i = 0; i < value; ++i) {
        const uint8_t byte = codes[at + (four ? i / 2 : i)];
        put(four ? (i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte);
      }
      // Rounds up to an even count. For example, 3 bytes of literals advance at by 4.
      at += (bytes + 1) & ~size_t{1};
    }
  }
  return TBmpStatus::Ok;
}

}  // namespace

// Needs only the first kBmpPrefixSize bytes, so a caller reading a stream can learn how many more
// bytes to fetch before calling ReadBmpHeaders.
TBmpStatus ReadBmpHeadersLength(std::span<const uint8_t> prefix, uint32_t& length) {
  if (prefix.size() < kBmpPrefixSize) return TBmpStatus::Truncated;
  if (GetU16(prefix, kFileType) != kSignature) return TBmpStatus::NotABitmap;
  const uint32_t infoSize = GetU32(prefix, kFileHeaderSize + kInfoSize);
  if (!IsKnownInfoHeaderSize(infoSize)) return TBmpStatus::UnsupportedHeader;
  length = kFileHeaderSize + infoSize;
  return TBmpStatus::Ok;
}

TBmpStatus ReadBmpHeaders(std::span<const uint8_t> headers, TBmpInfo& info) {
  info = TBmpInfo{};
  uint32_t headersLength = 0;
  if (TBmpStatus status = ReadBmpHeadersLength(headers, headersLength); status != TBmpStatus::Ok) return status;
  // Every field read below lies within headersLength bytes, which this check guarantees are
  // present.
  if (headers.size() < headersLength) return TBmpStatus::Truncated;
  const std::span<const uint8_t> infoHeader = headers.subspan(kFileHeaderSize);
  info.InfoHeaderSize = headersLength - kFileHeaderSize;
  info.HeadersLength = headersLength;
  info.PixelOffset = GetU32(headers, kFileOffBits);

  const bool core = info.InfoHeaderSize == kCoreHeaderSize;
  int64_t width = 0;
  int64_t height = 0;
  uint16_t planes = 0;
  if (core) {
    width = GetU16(infoHeader, kCoreWidth);
    height = GetU16(infoHeader, kCoreHeight);
    planes = GetU16(infoHeader, kCorePlanes);
    info.BitCount = GetU16(infoHeader, kCoreBitCount);
    info.Compression = kBiRgb;
  } else {
    width = GetI32(infoHeader, kInfoWidth);
    height = GetI32(infoHeader, kInfoHeight);
    planes = GetU16(infoHeader, kInfoPlanes);
    info.BitCount = GetU16(infoHeader, kInfoBitCount);
    info.Compression = GetU32(infoHeader, kInfoCompression);
  }
  // Core headers hold unsigned 16-bit sides, so only the signed 32-bit fields can be negative. A
  // negative height marks top-down rows, while a negative width is refused.
  if (planes != 1 || width < 0) return TBmpStatus::BadDimensions;
  if (height < 0) {
    info.TopDown = true;
    height = -height;  // int64: the most negative int32 does not overflow here
  }
  // The product is compared in 64 bits. Each side is at most 32768, so it cannot overflow, and the
  // casts to int32_t below are exact.
  if (width > kBmpMaxDimension || height > kBmpMaxDimension ||
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kBmpMaxPixels) {
    return TBmpStatus::TooLarge;
  }
  info.Width = static_cast<int32_t>(width);
  info.Height = static_cast<int32_t>(height);
  if (TBmpStatus status = CheckCompressionAndBitCount(core, info.Compression, info.BitCount);
      status != TBmpStatus::Ok) {
    return status;
  }

  // Rows are padded to whole 32-bit words. For a width of 3 at 24 bits this gives (72 + 31) / 32 *
  // 4 = 12 bytes.
  const uint64_t stride = (static_cast<uint64_t>(width) * info.BitCount + 31) / 32 * 4;
  info.RowStride = static_cast<uint32_t>(stride);  // at most 32768 * 4 bytes
  // The rows may not start inside the headers. ReadColourMasks and ReadColourTable tighten this
  // further for masks and tables.
  if (info.PixelOffset < headersLength) return TBmpStatus::BadOffset;
  uint64_t length = uint64_t{info.PixelOffset} + stride * static_cast<uint64_t>(height);
  if (IsRunLength(info.Compression)) {
    // Run-length rows run bottom-up only, and only the header knows their size.
    if (info.TopDown) return TBmpStatus::BadDimensions;
    info.RunLengthSize = GetU32(infoHeader, kInfoSizeImage);
    // No writer needs more than a code pair per pixel and an end per row.
    const uint64_t most = 2 * static_cast<uint64_t>(width) * static_cast<uint64_t>(height) + 2 * height + 64;
    if (info.RunLengthSize == 0 || info.RunLengthSize > most) return TBmpStatus::BadRunLength;
    // For run-length pictures the header's image size replaces the stride times height. It must be
    // non-zero and within the bound above.
    length = uint64_t{info.PixelOffset} + info.RunLengthSize;
  }
  if (info.InfoHeaderSize >= kV5HeaderSize) {
    // A colour profile embedded or named in the file belongs to it, and may follow the rows.
    const uint32_t space = GetU32(infoHeader, kColourSpaceType);
    const uint32_t profileSize = GetU32(infoHeader, kProfileSize);
    if ((space == kProfileEmbedded || space == kProfileLinked) && profileSize != 0) {
      // The profile offset counts from the start of the info header, hence the file header size is
      // added.
      length = std::max(length, uint64_t{kFileHeaderSize} + GetU32(infoHeader, kProfileData) + profileSize);
    }
  }
  // Keeps EncodedLength in 32 bits. The sum cannot wrap, because it was formed in 64 bits.
  if (length > UINT32_MAX) return TBmpStatus::TooLarge;
  info.EncodedLength = static_cast<uint32_t>(length);
  return TBmpStatus::Ok;
}

// The order matters: the masks and the table are read from bytes only after the length check has
// shown that all EncodedLength bytes are present.
TBmpStatus ParseBmp(std::span<const uint8_t> bytes, TBmpInfo& info) {
  if (TBmpStatus status = ReadBmpHeaders(bytes, info); status != TBmpStatus::Ok) return status;
  if (bytes.size() < info.EncodedLength) return TBmpStatus::Truncated;
  uint32_t maskBytes = 0;
  if (TBmpStatus status = ReadColourMasks(bytes, info, maskBytes); status != TBmpStatus::Ok) return status;
  return ReadColourTable(bytes, info, maskBytes);
}

TBmpStatus DecodeBmp(std::span<const uint8_t> bytes, std::vector<uint8_t>& rgba, TBmpInfo* infoOut) {
  TBmpInfo info;
  if (TBmpStatus status = ParseBmp(bytes, info); status != TBmpStatus::Ok) return status;
  if (infoOut) *infoOut = info;

  const size_t rowBytes = static_cast<size_t>(info.Width) * 4;
  rgba.assign(rowBytes * static_cast<size_t>(info.Height), 0);
  // A width or height of zero yields an empty image and Ok, with nothing to decode.
  if (rgba.empty()) return TBmpStatus::Ok;

  // Colours are stored as the four bytes R, G, B, A in memory order.
  auto pack = [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const std::array<uint8_t, 4> channels = {r, g, b, a};
    return std::bit_cast<uint32_t>(channels);
  };
  std::array<uint32_t, 256> palette;
  // Entries beyond PaletteCount stay opaque black, so any 8-bit or run-length index is a valid
  // lookup. For pictures above 8 bits PaletteCount is 0 and the loop is skipped.
  palette.fill(pack(0, 0, 0, 255));
  for (uint32_t i = 0; i < info.PaletteCount; ++i) {
    const size_t at = info.PaletteOffset + size_t{i} * info.PaletteEntrySize;
    // Table entries are stored blue, green, red, with a fourth byte except in core tables;
    // PaletteEntrySize steps over it.
    palette[i] = pack(bytes[at + 2], bytes[at + 1], bytes[at], 255);
  }
  const TChannel red(info.RedMask, 0), green(info.GreenMask, 0), blue(info.BlueMask, 0), alpha(info.AlphaMask, 255);
  if (IsRunLength(info.Compression)) {
    return DecodeRunLength(bytes.subspan(info.PixelOffset, info.RunLengthSize), info, palette, rgba);
  }

  for (int32_t y = 0; y < info.Height; ++y) {
    // Row y of the file starts y strides after PixelOffset. The check against EncodedLength keeps
    // every row inside bytes.
    const std::span<const uint8_t> row = bytes.subspan(info.PixelOffset + size_t{info.RowStride} * y, info.RowStride);
    // Bottom-up files store the last picture row first.
    const int32_t target = info.TopDown ? y : info.Height - 1 - y;
    uint8_t* out = rgba.data() + rowBytes * static_cast<size_t>(target);
    switch (info.BitCount) {
      case 1:
      case 4:
      case 8:
        DecodeIndexedRow(row, info, palette, out);
        break;
      case 24:
        for (int32_t x = 0; x < info.Width; ++x, out += 4) {
          const uint8_t* pixel = row.data() + 3 * static_cast<size_t>(x);
          out[0] = pixel[2], out[1] = pixel[1], out[2] = pixel[0], out[3] = 255;
        }
        break;
      case 16:
      case 32:
        for (int32_t x = 0; x < info.Width; ++x, out += 4) {
          const uint32_t pixel =
              info.BitCount == 16 ? GetU16(row, 2 * static_cast<size_t>(x)) : GetU32(row, 4 * static_cast<size_t>(x));
          out[0] = red(pixel), out[1] = green(pixel), out[2] = blue(pixel), out[3] = alpha(pixel);
        }
        break;
    }
  }
  return TBmpStatus::Ok;
}

}  // namespace merivo
