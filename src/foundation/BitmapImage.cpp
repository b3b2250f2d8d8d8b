#include "foundation/BitmapImage.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"

namespace merivo {

namespace {

constexpr uint32_t kRunLength8 = 1;
constexpr uint32_t kRunLength4 = 2;

[[noreturn]] void RaiseLoading(TBmpStatus status) { throw E_ORV_LoadingError(BmpStatusText(status)); }

void Require(TBmpStatus status) {
  if (status != TBmpStatus::Ok) RaiseLoading(status);
}

const TBitmapImage& EmptyPicture() {
  static const TBitmapImage empty = TBitmapImage::FromPixels(0, 0, {});
  return empty;
}

// Reads exactly one BMP file image: the headers first, to learn its length,
// then the rest once the stream is known to hold it.
std::vector<uint8_t> ReadEncodedImage(IStream& stream) {
  const int64_t remaining = GetStreamRemaining(stream);
  std::vector<uint8_t> bytes(kBmpPrefixSize);
  if (remaining < static_cast<int64_t>(bytes.size())) RaiseLoading(TBmpStatus::Truncated);
  ReadBuffer(stream, bytes.data(), kBmpPrefixSize);

  uint32_t headersLength = 0;
  Require(ReadBmpHeadersLength(bytes, headersLength));
  if (remaining < headersLength) RaiseLoading(TBmpStatus::Truncated);
  bytes.resize(headersLength);
  ReadBuffer(stream, bytes.data() + kBmpPrefixSize, headersLength - kBmpPrefixSize);

  TBmpInfo info;
  Require(ReadBmpHeaders(bytes, info));
  if (remaining < info.EncodedLength) RaiseLoading(TBmpStatus::Truncated);
  bytes.resize(info.EncodedLength);
  ReadBuffer(stream, bytes.data() + headersLength, info.EncodedLength - headersLength);
  return bytes;
}

}  // namespace

TBitmapImage::TBitmapImage() : TBitmapImage(EmptyPicture()) {}

TBitmapImage::TBitmapImage(std::vector<uint8_t> encoded, const TBmpInfo& info)
    : Encoded(std::move(encoded)), Info(info) {}

TBitmapImage TBitmapImage::FromPixels(int32_t width, int32_t height, std::span<const uint8_t> rgba,
                                      TBmpEncoding encoding) {
  std::optional<std::vector<uint8_t>> encoded = EncodeBmp(width, height, rgba, encoding);
  if (!encoded) throw E_ORV_InvalidArg("The picture's size does not match its pixels or is too large");
  TBmpInfo info;
  if (ParseBmp(*encoded, info) != TBmpStatus::Ok) throw E_ORV_ProgramError("The BMP writer made an unreadable image");
  return TBitmapImage(std::move(*encoded), info);
}

void TBitmapImage::LoadFromStream(IStream& stream) {
  std::vector<uint8_t> encoded;
  try {
    encoded = ReadEncodedImage(stream);
  } catch (const E_ORV_LoadingError&) {
    throw;
  } catch (const E_ORV& error) {
    // A stream that fails under the reader is a picture we cannot read.
    throw E_ORV_LoadingError(error.Message);
  }
  TBmpInfo info;
  Require(ParseBmp(encoded, info));
  // Run-length codes are only known to stay inside the picture once they were
  // followed to the end: such a picture is refused here, not when first drawn.
  if (info.Compression == kRunLength8 || info.Compression == kRunLength4) {
    std::vector<uint8_t> pixels;
    Require(DecodeBmp(encoded, pixels));
  }
  *this = TBitmapImage(std::move(encoded), info);
}

void TBitmapImage::SaveToStream(IStream& stream) const {
  WriteBuffer(stream, Encoded.data(), static_cast<uint32_t>(Encoded.size()));
}

void TBitmapImage::Clear() { *this = EmptyPicture(); }

const std::vector<uint8_t>& TBitmapImage::Pixels() const {
  if (!PixelsValid) {
    // The bytes were checked when the picture was made, so decoding cannot fail here.
    if (DecodeBmp(Encoded, DecodedPixels) != TBmpStatus::Ok) {
      throw E_ORV_ProgramError("A checked BMP image failed to decode");
    }
    PixelsValid = true;
  }
  return DecodedPixels;
}

TBitmapImage TBitmapImage::Crop(int32_t left, int32_t top, int32_t width, int32_t height) const {
  if (left < 0 || top < 0 || width < 0 || height < 0 || int64_t{left} + width > Info.Width ||
      int64_t{top} + height > Info.Height) {
    throw E_ORV_InvalidArg("The rectangle does not lie inside the picture");
  }
  const std::vector<uint8_t>& source = Pixels();
  const size_t sourceRow = static_cast<size_t>(Info.Width) * 4;
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> rgba(rowBytes * static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y) {
    const auto from = source.begin() +
                      static_cast<ptrdiff_t>(sourceRow * static_cast<size_t>(top + y) + static_cast<size_t>(left) * 4);
    std::copy(from, from + static_cast<ptrdiff_t>(rowBytes), rgba.begin() + static_cast<ptrdiff_t>(rowBytes * y));
  }
  return FromPixels(width, height, rgba, TBmpEncoding::Rgb24);
}

}  // namespace merivo
