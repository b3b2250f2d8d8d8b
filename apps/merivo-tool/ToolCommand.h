#pragma once
// One command of the tool: its name, what it does, the arguments it takes
// and the code that does it. A command raises TUsageError for wrong use and
// any other exception for a failure; it writes no file unless it succeeded.

#include <ostream>
#include <string_view>

#include "merivo-tool/ToolArguments.h"

namespace merivo::tool {

struct TToolIO {
  std::ostream& Out;  // what the command reports
  std::ostream& Err;  // notes and errors
};

struct TToolCommand {
  std::string_view Name;
  std::string_view Summary;      // one line for the command list
  std::string_view Description;  // the rest of its help text
  TCommandSyntax Arguments;
  void (*Run)(const TArguments& Arguments, TToolIO& IO);
};

// The commands, in the order the help lists them (commands/*.cpp).
const TToolCommand& InfoCommand();
const TToolCommand& DumpCommand();
const TToolCommand& UpgradeCommand();
const TToolCommand& NewCommand();
const TToolCommand& EndoscopeNewCommand();
const TToolCommand& FitEndoscopeCommand();
const TToolCommand& SimulateCommand();
const TToolCommand& InsertNodeCommand();
const TToolCommand& DemoCommand();

}  // namespace merivo::tool
