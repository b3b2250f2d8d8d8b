#pragma once
// The command-line tool as a function, so that tests run it in-process.
//
// Exit status: 0 success; 1 failure (the user's sentence on Err, no file
// written or changed); 2 wrong use (the problem and the usage on Err).

#include <ostream>
#include <span>
#include <string>

namespace merivo::tool {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

// Args are the words after the program name.
int RunTool(std::span<const std::string> Args, std::ostream& Out, std::ostream& Err);

}  // namespace merivo::tool
