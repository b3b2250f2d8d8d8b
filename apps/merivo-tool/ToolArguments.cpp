/*
 * Parses a command's words against its TCommandSyntax into TArguments and gives typed, checked
 * access to the result, raising TUsageError for every kind of wrong use. ParseArguments first
 * looks for a help word before any "--" and, if it finds one, returns with nothing else checked.
 * Otherwise it sorts the words into positionals and options, then checks the required options and
 * the positional count. The accessors all read the options map through Value, so a missing option
 * reports "X is required" whichever accessor asked. FormatSynopsis renders the same syntax for the
 * help text.
 */
#include "merivo-tool/ToolArguments.h"

#include <charconv>
#include <cmath>

namespace merivo::tool {

namespace {

const TOptionSyntax* FindOption(const TCommandSyntax& Syntax, std::string_view Name) {
  for (const TOptionSyntax& option : Syntax.Options)
    if (option.Name == Name) return &option;
  return nullptr;
}

bool IsHelp(std::string_view Arg) { return Arg == "--help" || Arg == "-h"; }

}  // namespace

// Positionals come first, then options in declared order; {FILE} with --frame N required and --out
// OUT optional gives "FILE --frame N [--out OUT]", and a switch adds only its name.
std::string FormatSynopsis(const TCommandSyntax& Syntax) {
  std::string text;
  const auto add = [&](std::string_view part) {
    // The space goes only between parts, so there is no leading space and an empty syntax gives
    // "".
    if (!text.empty()) text += ' ';
    text += part;
  };
  for (std::string_view positional : Syntax.Positionals) add(positional);
  for (const TOptionSyntax& option : Syntax.Options) {
    std::string part(option.Name);
    if (!option.ValueName.empty()) part += " " + std::string(option.ValueName);
    add(option.Required ? part : "[" + part + "]");
  }
  return text;
}

const std::string& TArguments::Positional(size_t Index) const {
  // ParseArguments has already matched the count to the syntax, so this fires only for an index
  // the syntax does not declare.
  if (Index >= Positionals.size()) throw TUsageError("missing argument");
  return Positionals[Index];
}

bool TArguments::Has(std::string_view Option) const { return Options.find(Option) != Options.end(); }

const std::string& TArguments::Value(std::string_view Option) const {
  const auto found = Options.find(Option);
  if (found == Options.end()) throw TUsageError(std::string(Option) + " is required");
  return found->second;
}

std::string TArguments::ValueOr(std::string_view Option, const std::string& Default) const {
  return Has(Option) ? Value(Option) : Default;
}

// from_chars rejects a leading '+', whitespace and values outside int32_t; the end check rejects
// trailing text such as "12x". With bounds 0 .. 10, "-1" gives "takes a whole number from 0 to 10,
// not '-1'".
int32_t TArguments::Integer(std::string_view Option, int32_t Lowest, int32_t Highest) const {
  const std::string& text = Value(Option);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < Lowest || value > Highest)
    throw TUsageError(std::string(Option) + " takes a whole number from " + std::to_string(Lowest) + " to " +
                      std::to_string(Highest) + ", not '" + text + "'");
  return value;
}

float TArguments::Number(std::string_view Option) const {
  const std::string& text = Value(Option);
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts "inf" and "nan", so isfinite is what keeps them out.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
    throw TUsageError(std::string(Option) + " takes a number, not '" + text + "'");
  return value;
}

// The list is built while searching, so by the throw it names every choice in order, such as
// "colon, endoscope, both".
std::string TArguments::Choice(std::string_view Option, std::span<const std::string_view> Choices) const {
  const std::string& text = Value(Option);
  std::string listed;
  for (std::string_view choice : Choices) {
    if (text == choice) return text;
    listed += (listed.empty() ? "" : ", ") + std::string(choice);
  }
  throw TUsageError(std::string(Option) + " takes one of " + listed + ", not '" + text + "'");
}

TArguments ParseArguments(std::span<const std::string> Args, const TCommandSyntax& Syntax) {
  TArguments result;
  // This pre-pass lets help win over an unknown option or a missing value anywhere else, but a
  // "--help" after "--" stays positional.
  for (const std::string& arg : Args) {
    if (arg == "--") break;
    if (IsHelp(arg)) {
      result.HelpRequested = true;
      return result;
    }
  }
  bool optionsEnded = false;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& arg = Args[i];
    // An empty word or a lone "-" is positional, as is every word after "--".
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      result.Positionals.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // The name ends at the first '='; without one, substr(0, npos) keeps the whole word.
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    // Only "--" names are looked up, so any other dash word, "-h" aside, is reported unknown.
    const TOptionSyntax* option = arg.starts_with("--") ? FindOption(Syntax, name) : nullptr;
    if (option == nullptr) throw TUsageError("unknown option '" + name + "'");
    // Duplicates are found by name, so "--out a --out=b" is rejected.
    if (result.Options.count(name) != 0) throw TUsageError(name + " is given twice");
    std::string value;
    if (option->ValueName.empty()) {
      if (equals != std::string::npos) throw TUsageError(name + " takes no value");
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else {
      // The next word is taken whatever it looks like, so "--out --frame" stores "--frame" as the
      // value of --out.
      if (i + 1 >= Args.size()) throw TUsageError(name + " needs a value (" + std::string(option->ValueName) + ")");
      value = Args[++i];
    }
    result.Options.emplace(name, std::move(value));
  }
  // Required options are checked after every word is read, so their order on the line does not
  // matter.
  for (const TOptionSyntax& option : Syntax.Options)
    if (option.Required && !result.Has(option.Name)) throw TUsageError(std::string(option.Name) + " is required");
  // The first positional not given is named: with syntax {IN, OUT} and one word, this reports
  // "missing OUT"; too many names the first extra word.
  if (result.Positionals.size() < Syntax.Positionals.size())
    throw TUsageError("missing " + std::string(Syntax.Positionals[result.Positionals.size()]));
  if (result.Positionals.size() > Syntax.Positionals.size())
    throw TUsageError("unexpected argument '" + result.Positionals[Syntax.Positionals.size()] + "'");
  return result;
}

}  // namespace merivo::tool
