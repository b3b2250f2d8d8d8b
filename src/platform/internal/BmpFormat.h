#pragma once
// Byte layout of Windows BMP files, for the codec only. Fields are read and
// written by offset rather than through packed structs: the file header puts
// 32-bit fields on odd 16-bit boundaries, which no natural struct layout has.

#include <cstddef>
#include <cstdint>
#include <span>

namespace merivo::bmp_format {

// BITMAPFILEHEADER
inline constexpr size_t kFileType = 0;       // uint16 "BM"
inline constexpr size_t kFileSize = 2;       // uint32, unreliable in the wild: never trusted
inline constexpr size_t kFileReserved1 = 6;  // uint16
inline constexpr size_t kFileReserved2 = 8;  // uint16
inline constexpr size_t kFileOffBits = 10;   // uint32, start of the pixel rows
inline constexpr uint32_t kFileHeaderSize = 14;
static_assert(kFileOffBits + 4 == kFileHeaderSize);
inline constexpr uint16_t kSignature = 0x4D42;  // "BM" little-endian

// Every info header begins with its own size.
inline constexpr size_t kInfoSize = 0;  // uint32

// BITMAPCOREHEADER (12 bytes), offsets from the start of the info header.
inline constexpr size_t kCoreWidth = 4;      // uint16
inline constexpr size_t kCoreHeight = 6;     // uint16
inline constexpr size_t kCorePlanes = 8;     // uint16
inline constexpr size_t kCoreBitCount = 10;  // uint16
inline constexpr uint32_t kCoreHeaderSize = 12;
static_assert(kCoreBitCount + 2 == kCoreHeaderSize);

// BITMAPINFOHEADER (40 bytes) and its extensions, offsets from the start of the info header.
inline constexpr size_t kInfoWidth = 4;           // int32
inline constexpr size_t kInfoHeight = 8;          // int32, negative for top-down rows
inline constexpr size_t kInfoPlanes = 12;         // uint16
inline constexpr size_t kInfoBitCount = 14;       // uint16
inline constexpr size_t kInfoCompression = 16;    // uint32
inline constexpr size_t kInfoSizeImage = 20;      // uint32, may be 0 for uncompressed rows
inline constexpr size_t kInfoXPelsPerMeter = 24;  // int32
inline constexpr size_t kInfoYPelsPerMeter = 28;  // int32
inline constexpr size_t kInfoClrUsed = 32;        // uint32, 0 means "all" for indexed pictures
inline constexpr size_t kInfoClrImportant = 36;   // uint32
inline constexpr uint32_t kInfoHeaderSize = 40;
static_assert(kInfoClrImportant + 4 == kInfoHeaderSize);

// Version 2 and 3 headers append the colour masks that version 4 and 5 keep.
inline constexpr size_t kRedMask = 40;
inline constexpr size_t kGreenMask = 44;
inline constexpr size_t kBlueMask = 48;
inline constexpr size_t kAlphaMask = 52;
inline constexpr uint32_t kV2HeaderSize = 52;
inline constexpr uint32_t kV3HeaderSize = 56;
static_assert(kBlueMask + 4 == kV2HeaderSize && kAlphaMask + 4 == kV3HeaderSize);

inline constexpr size_t kColourSpaceType = 56;  // uint32, then endpoints (36) and gammas (12)
inline constexpr uint32_t kV4HeaderSize = 108;
static_assert(kColourSpaceType + 4 + 36 + 12 == kV4HeaderSize);

inline constexpr size_t kIntent = 108;
inline constexpr size_t kProfileData = 112;  // uint32, from the start of the info header
inline constexpr size_t kProfileSize = 116;  // uint32
inline constexpr size_t kV5Reserved = 120;
inline constexpr uint32_t kV5HeaderSize = 124;
static_assert(kV5Reserved + 4 == kV5HeaderSize);

// Colour spaces whose profile bytes belong to the file.
inline constexpr uint32_t kProfileLinked = 0x4C494E4B;    // 'LINK'
inline constexpr uint32_t kProfileEmbedded = 0x4D424544;  // 'MBED'

// Compression values.
inline constexpr uint32_t kBiRgb = 0;
inline constexpr uint32_t kBiRle8 = 1;
inline constexpr uint32_t kBiRle4 = 2;
inline constexpr uint32_t kBiBitFields = 3;
inline constexpr uint32_t kBiJpeg = 4;
inline constexpr uint32_t kBiPng = 5;
inline constexpr uint32_t kBiAlphaBitFields = 6;

// Colour table entries: RGBTRIPLE after a core header, RGBQUAD after the others.
inline constexpr uint32_t kCorePaletteEntrySize = 3;
inline constexpr uint32_t kPaletteEntrySize = 4;

inline uint16_t GetU16(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}
inline uint32_t GetU32(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}
inline int32_t GetI32(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<int32_t>(GetU32(bytes, offset));
}
inline void PutU16(std::span<uint8_t> bytes, size_t offset, uint16_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}
inline void PutU32(std::span<uint8_t> bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
inline void PutI32(std::span<uint8_t> bytes, size_t offset, int32_t value) {
  PutU32(bytes, offset, static_cast<uint32_t>(value));
}

}  // namespace merivo::bmp_format
