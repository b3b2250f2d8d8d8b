/*
 * Computes SHA-256 over bytes given in pieces. Update gathers bytes into a 64-byte buffer and runs
 * Compress each time it fills. Finish pads the last block, adds the length and reads out the eight
 * state words. Sha256Hex wraps both steps to give hex text. State, Buffer, Buffered and Length are
 * shared by these steps, so every Update must come before the single Finish.
 */
#include "merivo-tool/Sha256.h"

#include <algorithm>
#include <bit>

namespace merivo::tool {

namespace {

// The standard's 64 round constants, one added in each round of Compress.
constexpr std::array<uint32_t, 64> RoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The standard's starting hash value, copied into State by the constructor.
constexpr std::array<uint32_t, 8> InitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

// Reads four bytes with the first as the most significant byte, since SHA-256 words are big-endian
// whatever the host's byte order.
uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

TSha256::TSha256() : State(InitialState) {}

void TSha256::Compress(const uint8_t* Block) {
  uint32_t w[64];
  // The first 16 schedule words are the block itself; each later word mixes four earlier ones, so
  // w must be filled in order.
  for (int i = 0; i < 16; ++i) w[i] = BigEndian32(Block + 4 * i);
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // The rounds work on copies, which are added into State only after all 64 rounds, so each
  // block's result builds on the one before.
  uint32_t a = State[0], b = State[1], c = State[2], d = State[3], e = State[4], f = State[5], g = State[6],
           h = State[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const uint32_t choice = (e & f) ^ (~e & g);
    const uint32_t t1 = h + s1 + choice + RoundConstants[i] + w[i];
    const uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  State[0] += a;
  State[1] += b;
  State[2] += c;
  State[3] += d;
  State[4] += e;
  State[5] += f;
  State[6] += g;
  State[7] += h;
}

void TSha256::Update(std::span<const uint8_t> Bytes) {
  // Length counts every byte ever given, including bytes still in Buffer, for the length field
  // that Finish writes.
  Length += Bytes.size();
  while (!Bytes.empty()) {
    // Takes as much as fits. Example: with 60 bytes buffered and 10 given, 4 bytes complete the
    // block, which is compressed, and the other 6 start the next block.
    const size_t take = std::min(Bytes.size(), Buffer.size() - Buffered);
    std::copy_n(Bytes.begin(), take, Buffer.begin() + static_cast<std::ptrdiff_t>(Buffered));
    Buffered += take;
    Bytes = Bytes.subspan(take);
    if (Buffered == Buffer.size()) {
      Compress(Buffer.data());
      Buffered = 0;
    }
  }
}

std::array<uint8_t, 32> TSha256::Finish() {
  // Length in bytes times 8, kept modulo 2^64 like the length field.
  const uint64_t bits = Length * 8;
  // A one bit, zeros up to 56 bytes into a block, then the length in bits.
  Buffer[Buffered++] = 0x80;
  // If more than 56 bytes are used after the 0x80 byte, the 8-byte length no longer fits, so this
  // block is zero-filled and compressed and the length goes into a fresh block. Example: 60 data
  // bytes become 61 and need a second block, while 55 become 56 and fit.
  if (Buffered > 56) {
    std::fill(Buffer.begin() + static_cast<std::ptrdiff_t>(Buffered), Buffer.end(), 0);
    Compress(Buffer.data());
    Buffered = 0;
  }
  std::fill(Buffer.begin() + static_cast<std::ptrdiff_t>(Buffered), Buffer.begin() + 56, 0);
  // The bit length fills the last 8 bytes, most significant byte first.
  for (int i = 0; i < 8; ++i) Buffer[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  Compress(Buffer.data());
  std::array<uint8_t, 32> digest;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j) digest[4 * i + j] = static_cast<uint8_t>(State[i] >> (24 - 8 * j));
  return digest;
}

std::string Sha256Hex(std::span<const uint8_t> Bytes) {
  TSha256 hash;
  hash.Update(Bytes);
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  // Each byte gives two digits, high nibble first, so the text always has 64 characters.
  for (uint8_t byte : hash.Finish()) {
    text += Digits[byte >> 4];
    text += Digits[byte & 15];
  }
  return text;
}

}  // namespace merivo::tool
