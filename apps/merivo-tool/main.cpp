// merivo-tool: the command-line side of Merivo. The commands live in the
// tool's library (Tool.h); this only hands them the words of the command line.
#include <iostream>
#include <string>
#include <vector>

#include "merivo-tool/Tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int status = merivo::tool::RunTool(args, std::cout, std::cerr);
  std::cout.flush();
  return std::cout ? status : merivo::tool::ExitFailure;
}
