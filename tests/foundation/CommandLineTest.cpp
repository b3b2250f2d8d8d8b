/*
 * Tests TCommandLine, which splits parameters into four kinds. A leading plain parameter is the
 * file name, "/name" is a command, or a value when a plain parameter follows it, and "+name" or
 * "-name" is a switch. Describe flattens each parse into one comparable string. GetSwitch,
 * GetValue and GetFileName look entries up and mark them used, and CheckAllUsed then throws for
 * anything left unmarked. The first constructor argument chooses case-sensitive names.
 */
#include "foundation/CommandLine.h"

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"

namespace merivo {
namespace {

// The parse result in one line: file name, commands, values, switches.
std::string Describe(const TCommandLine& line) {
  // For example "/a -b" gives "file= cmd a sw b-": the empty file name still appears, followed by
  // commands, values and switches in that order.
  std::string text = "file=" + line.FileName;
  for (int32_t i = 0; i < line.Commands.GetCount(); ++i) text += " cmd " + line.Commands.GetItem(i)->Name;
  for (int32_t i = 0; i < line.Values.GetCount(); ++i)
    text += " val " + line.Values.GetItem(i)->Name + "=" + line.Values.GetItem(i)->Value;
  for (int32_t i = 0; i < line.Switches.GetCount(); ++i)
    text += " sw " + line.Switches.GetItem(i)->Name + (line.Switches.GetItem(i)->Value ? "+" : "-");
  return text;
}

struct ParseCase {
  std::vector<std::string> parameters;
  const char* expected;
};

TEST(CommandLine, SplitsParametersIntoTheFourKinds) {
  // "/a /b" gives two commands because the parameter after "/a" is not plain. A lone "/" is a
  // command with an empty name, and a lone "-" is an off switch with an empty name. The first
  // spelling of a repeated switch is kept.
  const ParseCase cases[] = {
      {{}, "file="},
      {{"/fd", "C:\\x.end", "+dtm"}, "file= val fd=C:\\x.end sw dtm+"},
      {{"/a", "/b"}, "file= cmd a cmd b"},
      {{"/a", "-b"}, "file= cmd a sw b-"},
      {{"/a", "+b"}, "file= cmd a sw b+"},
      {{"x.mvo", "/fd", "y"}, "file=x.mvo val fd=y"},
      {{"+dtm", "-dtm"}, "file= sw dtm-"},    // a repeated switch takes the last sign
      {{"+Dtm", "-dTM"}, "file= sw Dtm-"},    // names compare ignoring case
      {{"/v", "two words"}, "file= val v=two words"},
      {{"/", "-"}, "file= cmd  sw -"},
      // Linux paths: a further "/" makes a parameter a path, not a name.
      {{"/home/u/a.mvo"}, "file=/home/u/a.mvo"},
      {{"/fd", "/home/u/x.end", "+dtm"}, "file= val fd=/home/u/x.end sw dtm+"},
  };
  for (const auto& c : cases) {
    // False makes names compare ignoring case, as the "+Dtm" case shows.
    TCommandLine line(false, c.parameters);
    EXPECT_EQ(c.expected, Describe(line)) << c.expected;
  }
}

TEST(CommandLine, PlainParameterAfterTheFirstIsRefused) {
  // A plain parameter is accepted only first or right after a "/name": "c" follows a switch, and
  // "2" follows a value that already took "1".
  for (const std::vector<std::string>& parameters :
       {std::vector<std::string>{"a.end", "b.end"}, {"+dtm", "a.end"}, {"/a", "-b", "c"}, {"/v", "1", "2"}}) {
    EXPECT_THROW(TCommandLine(false, parameters), E_ORV_InvalidCommandLineParameters) << parameters.back();
  }
}

TEST(CommandLine, GetSwitchAndGetValueMarkWhatTheyHandOut) {
  TCommandLine line(false, {"file.mvo", "/fd", "C:\\x.end", "-dtm", "/quiet"});
  bool on = true;
  // The lookup ignores case here and writes the switch's sign into on; an unknown name returns
  // false and leaves the output as it was.
  EXPECT_TRUE(line.GetSwitch("DTM", on));
  EXPECT_FALSE(on);
  bool untouched = true;
  EXPECT_FALSE(line.GetSwitch("other", untouched));
  EXPECT_TRUE(untouched);

  std::string value = "kept";
  EXPECT_FALSE(line.GetValue("quiet", value));  // a command is no value
  EXPECT_TRUE(line.GetValue("Fd", value));
  EXPECT_EQ("C:\\x.end", value);

  std::string name;
  EXPECT_TRUE(line.GetFileName(name));
  EXPECT_EQ("file.mvo", name);

  // The file name, the value and the switch have been asked for; only the command /quiet is still
  // unused.
  EXPECT_THROW(line.CheckAllUsed(), E_ORV_InvalidCommandLineParameters);  // the command
  line.Commands.GetItem(0)->Used = true;
  EXPECT_NO_THROW(line.CheckAllUsed());
}

TEST(CommandLine, CheckAllUsedNamesEveryKindLeftOver) {
  // Each line holds one parameter of a single kind that nobody asks for, so each must make
  // CheckAllUsed throw.
  const std::vector<std::string> leftovers[] = {{"file.mvo"}, {"/a"}, {"/v", "1"}, {"+s"}};
  for (const auto& parameters : leftovers) {
    TCommandLine line(false, parameters);
    EXPECT_THROW(line.CheckAllUsed(), E_ORV_InvalidCommandLineParameters) << parameters[0];
  }
  TCommandLine empty(false, {});
  std::string name;
  EXPECT_FALSE(empty.GetFileName(name));
  EXPECT_NO_THROW(empty.CheckAllUsed());
}

TEST(CommandLine, CaseSensitiveLineComparesExactly) {
  // With case sensitivity on, Dtm and dtm are two different switches and keep both signs.
  TCommandLine line(true, {"/Fd", "x", "+Dtm", "-dtm"});
  EXPECT_EQ("file= val Fd=x sw Dtm+ sw dtm-", Describe(line));
  std::string value;
  EXPECT_FALSE(line.GetValue("fd", value));
  bool on = false;
  EXPECT_TRUE(line.GetSwitch("Dtm", on));
  EXPECT_TRUE(on);
}

TEST(CommandLine, RefusesNamesThatCannotBeAskedFor) {
  TCommandLine line(false, {"+dtm"});
  bool on = false;
  std::string value;
  // A name may not carry its sign and may not be empty.
  EXPECT_THROW(line.GetSwitch("+dtm", on), E_ORV_InvalidArg);
  EXPECT_THROW(line.GetSwitch("-dtm", on), E_ORV_InvalidArg);
  EXPECT_THROW(line.GetSwitch("", on), E_ORV_InvalidArg);
  EXPECT_THROW(line.GetValue("", value), E_ORV_InvalidArg);
}

TEST(CommandLine, TakesTheProcessParametersWithoutTheProgram) {
  const char* argv[] = {"/usr/bin/merivo-editor", "/fd", "/tmp/a.mvo", "+dtm"};
  // argv[0], the program path, is skipped; only the three parameters after it are parsed.
  TCommandLine line(false, 4, argv);
  EXPECT_EQ("file= val fd=/tmp/a.mvo sw dtm+", Describe(line));
}

}  // namespace
}  // namespace merivo
