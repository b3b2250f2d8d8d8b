#pragma once
// The program's command line in four kinds of parameter: one plain argument
// (a file name), commands ("/name"), named values ("/name value") and
// switches ("+name", "-name"). Every item remembers whether the program asked
// for it, so that CheckAllUsed can reject whatever the program did not
// understand with one error.
//
// On Linux a path begins with "/" too: a parameter that begins with "/" and
// holds a further "/" is a path (a file name or a value), never a command, as
// no command name contains "/".

#include <string>
#include <vector>

#include "foundation/ORVList.h"

namespace merivo {

class TCommandLine;

class TCommand : public TORVObject {
 public:
  std::string Name;
  bool Used = false;
};

class TValue : public TORVObject {
 public:
  std::string Name;
  std::string Value;
  bool Used = false;
};

class TSwitch : public TORVObject {
 public:
  std::string Name;
  bool Value = false;  // true for "+", false for "-"
  bool Used = false;
};

class TCommands : public TORVListOf<TCommand> {
 public:
  explicit TCommands(TCommandLine* CommandLine) : CommandLine(CommandLine) {}
  TCommandLine* const CommandLine;
};

class TValues : public TORVListOf<TValue> {
 public:
  explicit TValues(TCommandLine* CommandLine) : CommandLine(CommandLine) {}
  TCommandLine* const CommandLine;
};

class TSwitches : public TORVListOf<TSwitch> {
 public:
  explicit TSwitches(TCommandLine* CommandLine) : CommandLine(CommandLine) {}
  TCommandLine* const CommandLine;
};

class TCommandLine {
 public:
  // Parses the parameters at once (E_ORV_InvalidCommandLineParameters for a
  // plain parameter that is not the first).
  TCommandLine(bool CaseSensitive, std::vector<std::string> Parameters);
  // The process's own parameters: argv[1] ... argv[argc - 1].
  TCommandLine(bool CaseSensitive, int argc, const char* const* argv);

  TCommandLine(const TCommandLine&) = delete;
  TCommandLine& operator=(const TCommandLine&) = delete;

  void Parse();

  // Each marks what it hands out as asked for.
  bool GetFileName(std::string& Name);
  bool GetValue(const std::string& Name, std::string& Value);
  // Leaves Value as it was when there is no such switch.
  bool GetSwitch(const std::string& Name, bool& Value);

  // E_ORV_InvalidCommandLineParameters unless everything given was asked for.
  void CheckAllUsed() const;

  const bool CaseSensitive;
  std::string FileName;
  TCommands Commands{this};
  TValues Values{this};
  TSwitches Switches{this};
  bool FileNameUsed = false;

 private:
  bool SameName(const std::string& a, const std::string& b) const;

  std::vector<std::string> Parameters;
};

}  // namespace merivo
