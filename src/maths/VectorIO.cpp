/*
 * Reads and writes a vector as three Singles, each in little-endian byte order whatever the host's
 * order. Each field's bits are put together from its bytes and bit-cast to the float.
 */
#include "maths/VectorIO.h"

#include <bit>
#include <cstdint>

#include "foundation/StreamIO.h"

namespace merivo {

// One request of 12 bytes each way, as for every fixed-size value.
TVector3D ReadVector(IStream& stream) {
  uint8_t bytes[12];
  ReadBuffer(stream, bytes, sizeof bytes);
  float fields[3];
  for (int f = 0; f < 3; ++f) {
    uint32_t bits = 0;
    // Byte 4f + 3 is taken first and ends up as the most significant byte, byte 4f as the least.
    for (int i = 3; i >= 0; --i) bits = (bits << 8) | bytes[4 * f + i];
    fields[f] = std::bit_cast<float>(bits);
  }
  return {fields[0], fields[1], fields[2]};
}

void WriteVector(IStream& stream, const TVector3D& value) {
  const float fields[3] = {value.X, value.Y, value.Z};
  uint8_t bytes[12];
  for (int f = 0; f < 3; ++f) {
    const auto bits = std::bit_cast<uint32_t>(fields[f]);
    // The least significant byte goes first, the reverse of how ReadVector assembles it.
    for (int i = 0; i < 4; ++i) bytes[4 * f + i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  WriteBuffer(stream, bytes, sizeof bytes);
}

}  // namespace merivo
