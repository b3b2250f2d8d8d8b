/*
 * Checks the text, number and path helpers against tables of inputs and the outputs they must
 * give. FloatToText pads a fixed-decimal number to a minimum width. TextToFloat takes only a whole
 * string in point-decimal form. ReplaceLineBreaks collapses CR LF runs. The path checks build a
 * scratch folder with a directory symlink, so LongPathName must resolve links and dot segments.
 */
#include "foundation/TextUtilities.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "foundation/Exceptions.h"
#include "foundation/NumberUtilities.h"
#include "foundation/PathUtilities.h"
#include "support/ScratchFolder.h"

namespace merivo {
namespace {

TEST(TextUtilities, FlagsAndIntegers) {
  EXPECT_EQ("Yes", YesNo(true));
  EXPECT_EQ("No", YesNo(false));
  EXPECT_EQ("0", IntToText(0));
  EXPECT_EQ("-42", IntToText(-42));
  // The most negative int32, whose magnitude does not fit in int32, must still print in full.
  EXPECT_EQ("-2147483648", IntToText(INT32_MIN));
}

// Width is only a minimum: 3.14159 in width 8 with 2 decimals gives four spaces and "3.14", while
// 1234.5 in width 3 prints whole.
TEST(TextUtilities, FloatToTextIsFixedPointInAField) {
  const struct {
    double value;
    int width, decimals;
    const char* expected;
  } cases[] = {
      {3.14159, 8, 2, "    3.14"}, {-0.5, 0, 3, "-0.500"}, {2.5, 1, 0, "2"},  // ties to even, as printf
      {1234.5, 3, 1, "1234.5"},   // wider than the field: nothing cut
      {1e20, 0, 0, "100000000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, FloatToText(c.value, c.width, c.decimals)) << c.expected;
}

TEST(TextUtilities, TextToFloatReadsPointDecimalsOnly) {
  const struct {
    const char* text;
    double value;
  } good[] = {{"1.5", 1.5}, {"-2", -2}, {"+0.25", 0.25}, {" 3e-2 ", 0.03}, {"7.", 7}, {".5", 0.5}};
  for (const auto& c : good) EXPECT_DOUBLE_EQ(c.value, TextToFloat(c.text)) << c.text;
  // Refused: empty or blank text, a comma decimal, trailing characters, doubled signs, an exponent
  // out of range, special values, hex, and two numbers.
  for (const char* bad : {"", " ", "1,5", "abc", "1.5x", "--1", "+-1", "1e999", "nan", "inf", "0x10", "1 2"}) {
    EXPECT_THROW(TextToFloat(bad), E_ORV_InvalidNumber) << '"' << bad << '"';
  }
}

// Each run of CR LF pairs becomes one space, so three pairs after 'a' give "a "; a lone CR or LF
// is kept.
TEST(TextUtilities, ReplaceLineBreaks) {
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a\r\n\r\nb", "a b"}, {"a\r\nb\r\nc", "a b c"}, {"\r\n", " "}, {"a\rb\nc", "a\rb\nc"},  // lone CR or LF stay
      {"a\r\n\r\n\r\n", "a "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, ReplaceLineBreaks(c.text));
}

// The bounds may come as high then low: 5 between 10 and 0 stays 5, and -3 becomes 0. Equal bounds
// force the value, so 9 becomes 4.
TEST(NumberUtilities, ClampIntTakesTheBoundsInEitherOrder) {
  EXPECT_EQ(5, ClampInt(5, 10, 0));
  EXPECT_EQ(10, ClampInt(12, 0, 10));
  EXPECT_EQ(0, ClampInt(-3, 10, 0));
  EXPECT_EQ(4, ClampInt(9, 4, 4));
}

// Signs are ignored here: 0.1 and -0.1 count as within tolerance, 0.1 and 0.11 do not, and the
// float overload agrees.
TEST(NumberUtilities, WithinTolerance) {
  EXPECT_TRUE(WithinTolerance(0.1, -0.1));
  EXPECT_FALSE(WithinTolerance(0.1, 0.11));
  EXPECT_TRUE(WithinTolerance(0.5f, 0.5f));
  EXPECT_FALSE(WithinTolerance(0.5f, -0.51f));
}

// A trailing separator is dropped, a bare name gives empty text, and a file at the root keeps "/".
TEST(PathUtilities, ExtractDirectory) {
  const struct {
    const char* fileName;
    const char* expected;
  } cases[] = {{"/home/u/a.mvo", "/home/u"}, {"a.mvo", ""}, {"/a.mvo", "/"}, {"dir/sub/", "dir/sub"}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(c.expected, ExtractDirectory(c.fileName)) << c.fileName;
}

// Exactly one separator joins the parts. An empty name gives the directory without its trailing
// separator, except the root, which stays "/".
TEST(PathUtilities, JoinPath) {
  const struct {
    const char* directory;
    const char* name;
    const char* expected;
  } cases[] = {
      {"", "a.mvo", "a.mvo"},  {"/home/u", "a.mvo", "/home/u/a.mvo"}, {"/home/u/", "a.mvo", "/home/u/a.mvo"},
      {"/home/u/", "", "/home/u"}, {"/home/u", "", "/home/u"}, {"/", "", "/"}, {"/", "a", "/a"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, JoinPath(c.directory, c.name)) << c.directory << '|' << c.name;
}

TEST(PathUtilities, LongPathNameIsTheCanonicalFormOfAnExistingPath) {
  const std::filesystem::path folder = testing::ScratchFolder("long-path-name");
  std::filesystem::create_directories(folder / "real");
  std::ofstream(folder / "real" / "a.mvo") << "x";
  std::filesystem::create_directory_symlink(folder / "real", folder / "link");
  const std::string file = std::filesystem::canonical(folder / "real" / "a.mvo").string();
  // Going through the symlink with "." and ".." must reach the same canonical file as the real
  // path.
  EXPECT_EQ(file, LongPathName((folder / "link" / "." / ".." / "real" / "a.mvo").string()));
  EXPECT_EQ(file, LongPathName((folder / "link" / "a.mvo").string()));
  // A path that does not exist stays as it was given.
  const std::string missing = (folder / "link" / ".." / "missing.mvo").string();
  EXPECT_EQ(missing, LongPathName(missing));
  EXPECT_EQ("", LongPathName(""));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace merivo
