/*
 * Turns the bytes of a picture file into tightly packed RGBA rows for a texture. Data starting
 * with "BM" goes to DecodeBmp, and anything else goes to QImage.
 */
#include "graphics/internal/PictureDecoding.h"

#include <QImage>

#include <cstring>

#include "platform/BmpCodec.h"

namespace merivo::internal {

bool DecodePicture(std::span<const uint8_t> Bytes, int32_t& Width, int32_t& Height, std::vector<uint8_t>& Rgba) {
  if (Bytes.size() >= 2 && Bytes[0] == 'B' && Bytes[1] == 'M') {
    TBmpInfo info;
    if (DecodeBmp(Bytes, Rgba, &info) != TBmpStatus::Ok) return false;
    Width = info.Width;
    Height = info.Height;
    return Width > 0 && Height > 0;
  }
  // QImage::fromData takes an int length, so larger inputs are refused before the cast.
  if (Bytes.size() > static_cast<size_t>(INT32_MAX)) return false;
  QImage image = QImage::fromData(Bytes.data(), static_cast<int>(Bytes.size()));
  if (image.isNull() || image.width() <= 0 || image.height() <= 0) return false;
  image = image.convertToFormat(QImage::Format_RGBA8888);
  Width = image.width();
  Height = image.height();
  const size_t row = static_cast<size_t>(Width) * 4;
  Rgba.resize(row * static_cast<size_t>(Height));
  // Rows are copied one at a time, so Rgba holds exactly Width * 4 bytes per row whatever row
  // stride QImage keeps.
  for (int32_t y = 0; y < Height; ++y) std::memcpy(Rgba.data() + row * static_cast<size_t>(y), image.constScanLine(y), row);
  return true;
}

}  // namespace merivo::internal
