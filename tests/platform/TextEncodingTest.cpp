#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace merivo {
namespace {

TEST(TextEncoding, Windows1252MapsEveryByteAndBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string utf8 = Windows1252ToUtf8(all);
  EXPECT_EQ(all, Utf8ToWindows1252(utf8));
}

TEST(TextEncoding, Windows1252Characters) {
  struct {
    const char* Utf8;
    const char* Windows1252;
  } cases[] = {
      {"abc", "abc"},
      {"\xE2\x82\xAC", "\x80"},          // euro sign
      {"\xC3\xA9", "\xE9"},              // e acute
      {"\xC5\xB8", "\x9F"},              // Y diaeresis
      {"\xE2\x80\x9C\xE2\x80\x9D", "\x93\x94"},  // curly quotes
      {"\xC2\x81", "\x81"},              // unassigned byte keeps its control code
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Windows1252, Utf8ToWindows1252(c.Utf8)) << c.Utf8;
    EXPECT_EQ(c.Utf8, Windows1252ToUtf8(c.Windows1252)) << c.Utf8;
  }
}

TEST(TextEncoding, WhatWindows1252LacksBecomesAQuestionMark) {
  struct {
    const char* Input;
    const char* Expected;
  } cases[] = {
      {"\xE2\x86\x92", "?"},              // arrow
      {"\xF0\x9F\x98\x80x", "?x"},        // emoji, one character
      {"\xC2\x80", "?"},                  // C1 control the code page replaced with the euro sign
      {"a\xFF" "b", "a?b"},               // stray byte
      {"\xC0\xAF", "??"},                 // overlong slash
      {"\xED\xA0\x80", "???"},            // encoded surrogate
      {"\xE2\x82", "??"},                 // cut sequence
  };
  for (const auto& c : cases) EXPECT_EQ(c.Expected, Utf8ToWindows1252(c.Input)) << c.Input;
}

TEST(TextEncoding, Utf16RoundTripsAndReplacesBrokenInput) {
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ((std::u16string{u'a', 0xE9, 0x20AC, 0xD83D, 0xDE00}), wide);
  EXPECT_EQ(text, Utf16ToUtf8(wide));

  EXPECT_EQ(u"a\uFFFDb", Utf8ToUtf16("a\xFF" "b"));
  EXPECT_EQ("\xEF\xBF\xBD" "x", Utf16ToUtf8(std::u16string{0xD800, u'x'}));
  EXPECT_EQ("x\xEF\xBF\xBD", Utf16ToUtf8(std::u16string{u'x', 0xDC00}));
}

}  // namespace
}  // namespace merivo
