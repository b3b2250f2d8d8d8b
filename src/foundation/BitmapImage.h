#pragma once
// The platform bitmap of the core: a picture kept as the BMP file it was read
// from. An unchanged picture is written back byte for byte; its pixels are
// decoded to RGBA only when someone asks for them.
//
// The empty picture (0 x 0) is stored as a 24-bit BMP of no pixels, a valid
// file that loads back as the empty picture. Models that must always write an
// image (the endoscope's texture strip) write the empty picture this way.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/BmpCodec.h"
#include "platform/IStream.h"

namespace merivo {

class TBitmapImage {
 public:
  TBitmapImage();  // the empty picture

  // A new picture of RGBA pixels (rows top-down), encoded as a 24-bit BMP or
  // as a 4-bit BMP with a colour table. Raises E_ORV_InvalidArg when the pixel
  // count does not match the size or the size is beyond the codec's limits.
  static TBitmapImage FromPixels(int32_t width, int32_t height, std::span<const uint8_t> rgba,
                                 TBmpEncoding encoding = TBmpEncoding::Rgb24);

  // Reads one BMP file image from the stream's position and leaves the stream
  // right after it; the image's own headers give its length. Raises
  // E_ORV_LoadingError for anything it cannot read, and then keeps the picture
  // it had.
  void LoadFromStream(IStream& stream);
  // Writes the BMP file image: the bytes it was read from, when unchanged.
  void SaveToStream(IStream& stream) const;
  void Clear();

  bool IsEmpty() const { return Info.Width == 0 || Info.Height == 0; }
  int32_t Width() const { return Info.Width; }
  int32_t Height() const { return Info.Height; }
  uint16_t BitCount() const { return Info.BitCount; }

  // RGBA, 8 bits per channel, rows top-down without padding; decoded on first use.
  const std::vector<uint8_t>& Pixels() const;
  const std::vector<uint8_t>& EncodedBytes() const { return Encoded; }

  // A new 24-bit picture of the given rectangle. Raises E_ORV_InvalidArg when
  // the rectangle does not lie inside the picture.
  TBitmapImage Crop(int32_t left, int32_t top, int32_t width, int32_t height) const;

  // Pictures are equal when they would write the same bytes.
  friend bool operator==(const TBitmapImage& a, const TBitmapImage& b) { return a.Encoded == b.Encoded; }

 private:
  TBitmapImage(std::vector<uint8_t> encoded, const TBmpInfo& info);

  std::vector<uint8_t> Encoded;
  TBmpInfo Info;
  mutable std::vector<uint8_t> DecodedPixels;
  mutable bool PixelsValid = false;
};

}  // namespace merivo
