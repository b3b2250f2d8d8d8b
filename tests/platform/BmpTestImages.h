#pragma once
// Builds BMP files byte by byte for tests, independently of the codec, so
// that the codec is checked against the file layout rather than against itself.

#include <cstdint>
#include <optional>
#include <vector>

namespace merivo::test {

inline void PutLE(std::vector<uint8_t>& bytes, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
inline void SetLE(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(value >> (8 * i));
}

struct TBmpLayout {
  uint32_t InfoSize = 40;  // 12, 40, 52, 56, 108 or 124 (others for broken files)
  int32_t Width = 0;
  int32_t Height = 0;  // negative: rows top-down
  uint16_t Planes = 1;
  uint16_t BitCount = 24;
  uint32_t Compression = 0;
  uint32_t ClrUsed = 0;
  std::vector<uint32_t> Palette{};           // 0xRRGGBB, written as the header kind wants
  std::vector<uint32_t> Masks{};             // after a 40-byte header, else inside the header from byte 40
  std::vector<std::vector<uint8_t>> Rows{};  // in file order, without padding
  std::vector<uint8_t> RunLength{};          // run-length codes after the rows; their count is the image size
  uint32_t Gap = 0;                          // unused bytes before the rows
  std::optional<uint32_t> OffBits{};         // replaces the computed offset
  uint32_t FileSizeField = 0xFFFFFFFF;       // writers get it wrong; the reader must not care
};

inline std::vector<uint8_t> BuildBmp(const TBmpLayout& layout) {
  std::vector<uint8_t> bytes;
  const bool core = layout.InfoSize == 12;
  const uint32_t masksAfter = layout.InfoSize == 40 ? static_cast<uint32_t>(layout.Masks.size()) * 4 : 0;
  const uint32_t paletteBytes = static_cast<uint32_t>(layout.Palette.size()) * (core ? 3 : 4);
  const uint32_t offBits = layout.OffBits.value_or(14 + layout.InfoSize + masksAfter + paletteBytes + layout.Gap);

  bytes.push_back('B');
  bytes.push_back('M');
  PutLE(bytes, layout.FileSizeField, 4);
  PutLE(bytes, 0, 4);
  PutLE(bytes, offBits, 4);

  const size_t info = bytes.size();
  PutLE(bytes, layout.InfoSize, 4);
  if (core) {
    PutLE(bytes, static_cast<uint16_t>(layout.Width), 2);
    PutLE(bytes, static_cast<uint16_t>(layout.Height), 2);
    PutLE(bytes, layout.Planes, 2);
    PutLE(bytes, layout.BitCount, 2);
  } else {
    PutLE(bytes, static_cast<uint32_t>(layout.Width), 4);
    PutLE(bytes, static_cast<uint32_t>(layout.Height), 4);
    PutLE(bytes, layout.Planes, 2);
    PutLE(bytes, layout.BitCount, 2);
    PutLE(bytes, layout.Compression, 4);
    PutLE(bytes, layout.RunLength.size(), 4);  // image size: may be 0 for uncompressed rows
    PutLE(bytes, 2835, 4);  // 72 dots per inch
    PutLE(bytes, 2835, 4);
    PutLE(bytes, layout.ClrUsed, 4);
    PutLE(bytes, 0, 4);
    bytes.resize(info + layout.InfoSize, 0);
    if (layout.InfoSize > 40) {
      for (size_t i = 0; i < layout.Masks.size() && 40 + 4 * i + 4 <= layout.InfoSize; ++i) {
        SetLE(bytes, info + 40 + 4 * i, layout.Masks[i], 4);
      }
    }
  }
  bytes.resize(info + layout.InfoSize, 0);
  if (layout.InfoSize == 40) {
    for (uint32_t mask : layout.Masks) PutLE(bytes, mask, 4);
  }
  for (uint32_t colour : layout.Palette) {
    bytes.push_back(static_cast<uint8_t>(colour));
    bytes.push_back(static_cast<uint8_t>(colour >> 8));
    bytes.push_back(static_cast<uint8_t>(colour >> 16));
    if (!core) bytes.push_back(0);
  }
  bytes.resize(bytes.size() + layout.Gap, 0xEE);
  if (layout.OffBits && *layout.OffBits > bytes.size()) bytes.resize(*layout.OffBits, 0xEE);

  const size_t stride = (static_cast<size_t>(layout.Width < 0 ? 0 : layout.Width) * layout.BitCount + 31) / 32 * 4;
  for (const std::vector<uint8_t>& row : layout.Rows) {
    std::vector<uint8_t> padded = row;
    padded.resize(stride, 0);
    bytes.insert(bytes.end(), padded.begin(), padded.end());
  }
  bytes.insert(bytes.end(), layout.RunLength.begin(), layout.RunLength.end());
  return bytes;
}

// A small valid 24-bit picture, 2 x 2, and the two ways the broken-input
// tables damage it: one field overwritten, or the file cut short.
inline std::vector<uint8_t> ValidSmallBmp() {
  return BuildBmp({.Width = 2, .Height = 2, .Rows = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}}});
}
inline std::vector<uint8_t> With(std::vector<uint8_t> file, size_t at, uint64_t value, int size) {
  SetLE(file, at, value, size);
  return file;
}
inline std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t length) {
  file.resize(length);
  return file;
}

}  // namespace merivo::test
