// SHA-256 against the published test vectors, fed whole and in pieces.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merivo-tool/Sha256.h"

namespace merivo::tool {
namespace {

// Views the string's bytes without copying them. The span is good only while Text lives, which is
// why each caller passes it straight into a hashing call.
std::span<const uint8_t> BytesOf(const std::string& Text) {
  return {reinterpret_cast<const uint8_t*>(Text.data()), Text.size()};
}

// A message with the lowercase hex digest expected for it.
struct TVectorCase {
  std::string Message;
  const char* Digest;
};

// A function-local static, built on first call, so the million-byte message is made once for every
// test that reads the cases.
const std::vector<TVectorCase>& KnownVectors() {
  static const std::vector<TVectorCase> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: the length needs a block of its own
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  return cases;
}

TEST(Sha256, KnownVectors) {
  for (const TVectorCase& c : KnownVectors())
    EXPECT_EQ(Sha256Hex(BytesOf(c.Message)), c.Digest) << c.Message.size() << " bytes";
}

TEST(Sha256, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
  for (const TVectorCase& c : KnownVectors()) {
    // Only the million-byte message is over 200 bytes. Streaming it in 1-byte pieces would cost a
    // million substr copies, so it is left to the whole-message test.
    if (c.Message.size() > 200) continue;
    // The piece sizes straddle the 64-byte block: 63, 64 and 65 leave the buffered bytes short of
    // a block, exactly on one, or past it. With 1 and 3, each block arrives over many updates.
    for (size_t piece : {1u, 3u, 55u, 63u, 64u, 65u}) {
      TSha256 hash;
      for (size_t at = 0; at < c.Message.size(); at += piece)
        hash.Update(BytesOf(c.Message.substr(at, piece)));
      std::string hex;
      // Hex is built by hand, high nibble first, to give the same lowercase form that Sha256Hex
      // returns for the whole message.
      for (uint8_t byte : hash.Finish()) hex += "0123456789abcdef"[byte >> 4], hex += "0123456789abcdef"[byte & 15];
      EXPECT_EQ(hex, c.Digest) << c.Message.size() << " bytes in pieces of " << piece;
    }
  }
}

TEST(Sha256, MessagesAroundTheBlockBoundaryDiffer) {
  // 55, 56 and 64 bytes pad differently; a padding slip would make two of them agree.
  std::vector<std::string> digests;
  // After sorting, std::unique returns end only if no two of the seven digests are equal.
  for (size_t length : {54u, 55u, 56u, 57u, 63u, 64u, 65u}) digests.push_back(Sha256Hex(BytesOf(std::string(length, 'x'))));
  std::sort(digests.begin(), digests.end());
  EXPECT_EQ(std::unique(digests.begin(), digests.end()), digests.end());
}

}  // namespace
}  // namespace merivo::tool
