// The argument parser the commands share.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merivo-tool/ToolArguments.h"

namespace merivo::tool {
namespace {

// One positional, FILE. --frame takes N and is required: the empty argument list below fails on
// it, and the synopsis shows it unbracketed. --depth and --out take values, and --quiet has an
// empty value name, making it a switch.
const TCommandSyntax Spec = {
    {"FILE"},
    {{"--frame", "N", true}, {"--depth", "D", false}, {"--out", "OUT", false}, {"--quiet", "", false}},
};

TEST(ToolArguments, ReadsPositionalsOptionsAndSwitchesInAnyOrder) {
  // --frame uses the joined "=3" form and --depth the separate form. "-0.25" is taken as the value
  // of --depth, not read as an unknown option.
  const std::vector<std::string> args = {"--frame=3", "a.mvo", "--depth", "-0.25", "--quiet"};
  const TArguments parsed = ParseArguments(args, Spec);
  EXPECT_FALSE(parsed.HelpRequested);
  EXPECT_EQ(parsed.Positional(0), "a.mvo");
  // Integer takes inclusive low and high bounds, here 0 to 10.
  EXPECT_EQ(parsed.Integer("--frame", 0, 10), 3);
  EXPECT_EQ(parsed.Number("--depth"), -0.25f);  // a value may begin with "-"
  EXPECT_TRUE(parsed.Has("--quiet"));
  EXPECT_FALSE(parsed.Has("--out"));
  // ValueOr returns the fallback because --out was not given.
  EXPECT_EQ(parsed.ValueOr("--out", "a.mvo"), "a.mvo");
}

TEST(ToolArguments, AfterADoubleDashEverythingIsPositional) {
  // "--" ends option parsing, so the "--help" after it is FILE, not a request for help.
  const std::vector<std::string> args = {"--frame", "0", "--", "--help"};
  const TArguments parsed = ParseArguments(args, Spec);
  EXPECT_FALSE(parsed.HelpRequested);
  EXPECT_EQ(parsed.Positional(0), "--help");
}

TEST(ToolArguments, HelpAnywhereSkipsEveryOtherCheck) {
  // Help is found even next to an unknown option or surplus positionals, which would otherwise be
  // usage errors.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"--bogus", "--help"}, {"x", "y", "z", "-h"}})
    EXPECT_TRUE(ParseArguments(args, Spec).HelpRequested);
}

struct TBadCase {
  std::vector<std::string> Args;
  const char* Message;
};

TEST(ToolArguments, WrongUseIsAUsageErrorThatSaysWhatIsWrong) {
  // Each case breaks one rule. With no arguments at all, the missing required --frame is reported
  // rather than the missing FILE.
  const TBadCase cases[] = {
      {{}, "--frame is required"},
      {{"--frame", "1"}, "missing FILE"},
      {{"a", "b", "--frame", "1"}, "unexpected argument 'b'"},
      {{"a", "--frame"}, "--frame needs a value (N)"},
      {{"a", "--frame", "1", "--frame", "2"}, "--frame is given twice"},
      {{"a", "--frame", "1", "--speed", "2"}, "unknown option '--speed'"},
      {{"a", "--frame", "1", "-x"}, "unknown option '-x'"},
      {{"a", "--frame", "1", "--quiet=yes"}, "--quiet takes no value"},
  };
  // A parse that returns counts as a failure of the case. The thrown message must equal the
  // expected text exactly.
  for (const TBadCase& c : cases) {
    try {
      ParseArguments(c.Args, Spec);
      ADD_FAILURE() << "accepted: " << c.Message;
    } catch (const TUsageError& error) {
      EXPECT_STREQ(error.what(), c.Message);
    }
  }
}

TEST(ToolArguments, ValuesAreCheckedWhenTheCommandReadsThem) {
  // ParseArguments keeps values as text, so "x" for --frame parses. The errors come only from
  // Integer, Number or Choice.
  const auto parse = [](const std::string& Frame, const std::string& Depth) {
    const std::vector<std::string> args = {"a", "--frame", Frame, "--depth", Depth};
    return ParseArguments(args, Spec);
  };
  EXPECT_THROW(parse("x", "0").Integer("--frame", 0, 10), TUsageError);
  EXPECT_THROW(parse("3x", "0").Integer("--frame", 0, 10), TUsageError);
  EXPECT_THROW(parse("-1", "0").Integer("--frame", 0, 10), TUsageError);
  EXPECT_THROW(parse("11", "0").Integer("--frame", 0, 10), TUsageError);
  // Beyond 32-bit range as well as above 10. The test expects a usage error rather than a wrapped
  // value.
  EXPECT_THROW(parse("99999999999", "0").Integer("--frame", 0, 10), TUsageError);
  EXPECT_EQ(parse("10", "0").Integer("--frame", 0, 10), 10);
  // Number refuses empty text, NaN, infinities, a value beyond float range and trailing
  // characters.
  for (const char* depth : {"", "nan", "inf", "-inf", "1e99", "0.5m", "abc"})
    EXPECT_THROW(parse("0", depth).Number("--depth"), TUsageError) << depth;
  EXPECT_EQ(parse("0", "1e-3").Number("--depth"), 0.001f);
  const std::string_view choices[] = {"colon", "both"};
  EXPECT_EQ(parse("0", "colon").Choice("--depth", choices), "colon");
  // Choice compares case-sensitively, so "Colon" does not match "colon".
  EXPECT_THROW(parse("0", "Colon").Choice("--depth", choices), TUsageError);
}

TEST(ToolArguments, SynopsisShowsWhatIsOptional) {
  // Positionals come first, then options in spec order. Optional ones are bracketed, and a switch
  // shows no value name.
  EXPECT_EQ(FormatSynopsis(Spec), "FILE --frame N [--depth D] [--out OUT] [--quiet]");
}

}  // namespace
}  // namespace merivo::tool
