#pragma once
// Picture files to RGBA pixels for textures: BMP through the system's own
// reader, every other format Qt knows (PNG, JPEG, GIF) through QImage.

#include <cstdint>
#include <span>
#include <vector>

namespace merivo::internal {

// Rows top-down. False when the bytes hold no picture either reader takes,
// or an empty one.
bool DecodePicture(std::span<const uint8_t> Bytes, int32_t& Width, int32_t& Height, std::vector<uint8_t>& Rgba);

}  // namespace merivo::internal
