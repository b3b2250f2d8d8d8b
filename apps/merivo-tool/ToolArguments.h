#pragma once
// The small argument parser every command of the tool shares: positional
// arguments, options "--name VALUE" or "--name=VALUE", switches "--name",
// "--help" anywhere, and "--" after which everything is positional.

#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace merivo::tool {

// Wrong use of the tool: reported with the usage, exit status 2.
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TOptionSyntax {
  std::string_view Name;       // "--frame"
  std::string_view ValueName;  // "N"; empty for a switch
  bool Required = false;
};

struct TCommandSyntax {
  std::vector<std::string_view> Positionals;  // every one required, in order
  std::vector<TOptionSyntax> Options;
};

// The synopsis of a command with this syntax: "FILE --frame N [--out OUT]".
std::string FormatSynopsis(const TCommandSyntax& Syntax);

class TArguments {
 public:
  bool HelpRequested = false;

  const std::string& Positional(size_t Index) const;
  bool Has(std::string_view Option) const;
  // The option's value; TUsageError when it was not given.
  const std::string& Value(std::string_view Option) const;
  // The value, or Default when the option was not given.
  std::string ValueOr(std::string_view Option, const std::string& Default) const;
  // The value as a whole number in Lowest .. Highest, else TUsageError.
  int32_t Integer(std::string_view Option, int32_t Lowest, int32_t Highest) const;
  // The value as a finite number, else TUsageError.
  float Number(std::string_view Option) const;
  // The value, which must be one of Choices, else TUsageError.
  std::string Choice(std::string_view Option, std::span<const std::string_view> Choices) const;

 private:
  friend TArguments ParseArguments(std::span<const std::string> Args, const TCommandSyntax& Syntax);
  std::vector<std::string> Positionals;
  std::map<std::string, std::string, std::less<>> Options;  // switches hold ""
};

// TUsageError for an unknown or repeated option, a missing value, a missing
// required option and too few or too many positional arguments. With
// "--help" (or "-h") before "--" nothing else is checked.
TArguments ParseArguments(std::span<const std::string> Args, const TCommandSyntax& Syntax);

}  // namespace merivo::tool
