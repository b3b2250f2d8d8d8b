/*
 * Dispatches the tool's command line. The first argument is either a help or version request or a
 * command name looked up in a fixed table; the remaining arguments are parsed against that
 * command's declared arguments before it runs. Every path ends in an exit code: a usage mistake
 * gives ExitUsage with the usage on Err, any other exception gives ExitFailure with its message,
 * and success gives ExitSuccess.
 */
#include "merivo-tool/Tool.h"

#include <array>
#include <functional>

#include "foundation/ExceptionMessages.h"
#include "merivo-tool/ToolCommand.h"

namespace merivo::tool {

namespace {

constexpr std::string_view ProgramName = "merivo-tool";

using TCommandEntry = const TToolCommand& (*)();
// The usage lists the commands in this order; each entry is a function returning its command,
// called again on every lookup.
constexpr std::array<TCommandEntry, 9> Commands = {
    InfoCommand,         DumpCommand,     UpgradeCommand,    NewCommand, EndoscopeNewCommand,
    FitEndoscopeCommand, SimulateCommand, InsertNodeCommand, DemoCommand,
};

const TToolCommand* FindCommand(std::string_view Name) {
  // Linear search by exact name; if two commands shared a name, the first would win.
  for (TCommandEntry entry : Commands)
    if (entry().Name == Name) return &entry();
  return nullptr;
}

void PrintProgramUsage(std::ostream& Stream) {
  Stream << "usage: " << ProgramName << " COMMAND [ARGUMENTS]\n"
         << "       " << ProgramName << " COMMAND --help\n"
         << "       " << ProgramName << " --version\n\n"
         << "Reads, makes and changes Merivo animation (.mvo, .can, .csq) and endoscope (.end) files;\n"
         << "a file is recognised by its content, not by its name.\n\nCommands:\n";
  for (TCommandEntry entry : Commands) {
    const TToolCommand& command = entry();
    std::string name(command.Name);
    // Pads or cuts each name to 16 characters so that the summaries line up in one column.
    name.resize(16, ' ');
    Stream << "  " << name << command.Summary << "\n";
  }
}

void PrintCommandUsage(const TToolCommand& Command, std::ostream& Stream) {
  Stream << "usage: " << ProgramName << " " << Command.Name << " " << FormatSynopsis(Command.Arguments) << "\n";
}

}  // namespace

int RunTool(std::span<const std::string> Args, std::ostream& Out, std::ostream& Err) {
  if (Args.empty()) {
    PrintProgramUsage(Err);
    return ExitUsage;
  }
  // Help and version are checked before the command lookup, so these words can never name a
  // command.
  if (Args[0] == "--help" || Args[0] == "-h" || Args[0] == "help") {
    PrintProgramUsage(Out);
    return ExitSuccess;
  }
  if (Args[0] == "--version") {
    Out << ProgramName << " " << MERIVO_VERSION << "\n";
    return ExitSuccess;
  }
  const TToolCommand* command = FindCommand(Args[0]);
  if (command == nullptr) {
    Err << ProgramName << ": unknown command '" << Args[0] << "'\n";
    PrintProgramUsage(Err);
    return ExitUsage;
  }
  TToolIO io{Out, Err};
  try {
    const TArguments arguments = ParseArguments(Args.subspan(1), command->Arguments);
    if (arguments.HelpRequested) {
      PrintCommandUsage(*command, Out);
      Out << "\n" << command->Description;
      return ExitSuccess;
    }
    command->Run(arguments, io);
    return ExitSuccess;
  } catch (const TUsageError& error) {
    Err << ProgramName << " " << command->Name << ": " << error.what() << "\n";
    PrintCommandUsage(*command, Err);
    return ExitUsage;
  } catch (...) {
    Err << GetExceptionMessage() << "\n";
    return ExitFailure;
  }
}

}  // namespace merivo::tool
