#pragma once
// SHA-256 (FIPS 180-4), to fingerprint embedded files in a dump. Small and
// self-contained; nothing here is used for security.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace merivo::tool {

class TSha256 {
 public:
  TSha256();
  void Update(std::span<const uint8_t> Bytes);
  // The digest of everything given; the object is spent afterwards.
  std::array<uint8_t, 32> Finish();

 private:
  void Compress(const uint8_t* Block);

  std::array<uint32_t, 8> State;
  std::array<uint8_t, 64> Buffer{};
  size_t Buffered = 0;
  uint64_t Length = 0;  // bytes
};

// The digest of Bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const uint8_t> Bytes);

}  // namespace merivo::tool
