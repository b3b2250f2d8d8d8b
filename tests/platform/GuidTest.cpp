/*
 * Checks the GUID's binary layout and its text form. MakeGUID output is compared with raw bytes,
 * and ParseGUID accepts braced or bare text in either case. It refuses wrong lengths, a missing
 * brace, wrong separators and non-hex digits.
 */
#include "platform/Guid.h"

#include <cstring>

#include <gtest/gtest.h>

namespace merivo {
namespace {

TEST(Guid, StoresTheWindowsLayout) {
  constexpr TGUID font = MakeGUID("{756BB435-85E9-45F1-B680-E0FD74283A8A}");
  const uint8_t expected[16] = {0x35, 0xB4, 0x6B, 0x75, 0xE9, 0x85, 0xF1, 0x45,
                                0xB6, 0x80, 0xE0, 0xFD, 0x74, 0x28, 0x3A, 0x8A};
  // Comparing raw memory pins field order and byte order, not only equality.
  EXPECT_EQ(0, std::memcmp(&font, expected, 16));
}

TEST(Guid, FormatsAndParsesTheBracedForm) {
  const char* text = "{4E8CBC44-930F-451F-B47A-42B63A5E3B15}";
  auto guid = ParseGUID(text);
  ASSERT_TRUE(guid);
  EXPECT_EQ(text, FormatGUID(*guid));
  EXPECT_EQ(guid, ParseGUID("4e8cbc44-930f-451f-b47a-42b63a5e3b15"));
}

TEST(Guid, RefusesMalformedText) {
  for (const char* bad : {"", "{}", "{4E8CBC44-930F-451F-B47A-42B63A5E3B1}", "{4E8CBC44-930F-451F-B47A-42B63A5E3B15",
                          "{4E8CBC44+930F-451F-B47A-42B63A5E3B15}", "{4E8CBC44-930F-451F-B47A-42B63A5E3BXX}"}) {
    EXPECT_FALSE(ParseGUID(bad)) << bad;
  }
}

}  // namespace
}  // namespace merivo
