/*
 * Sorts the program's parameters into a file name, commands, named values and on/off switches in
 * one pass at construction, then answers lookups by name, with or without case, marking each item
 * asked for. CheckAllUsed rejects any parameter that no lookup consumed, so it must run after all
 * Get calls.
 */
#include "foundation/CommandLine.h"

#include "foundation/Exceptions.h"
#include "foundation/TextCompare.h"

namespace merivo {

namespace {

bool IsCommandOrValueName(const std::string& parameter) {
  // A path such as /tmp/x is not a name because of its second slash; a lone / is a name with
  // nothing after it.
  return !parameter.empty() && parameter[0] == '/' && parameter.find('/', 1) == std::string::npos;
}

bool IsSwitch(const std::string& parameter) {
  return !parameter.empty() && (parameter[0] == '-' || parameter[0] == '+');
}

// Skips argv[0] and turns null entries into empty strings.
std::vector<std::string> ProcessParameters(int argc, const char* const* argv) {
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) parameters.emplace_back(argv[i] ? argv[i] : "");
  return parameters;
}

}  // namespace

TCommandLine::TCommandLine(bool CaseSensitive, std::vector<std::string> Parameters)
    : CaseSensitive(CaseSensitive), Parameters(std::move(Parameters)) {
  Parse();
}

TCommandLine::TCommandLine(bool CaseSensitive, int argc, const char* const* argv)
    : TCommandLine(CaseSensitive, ProcessParameters(argc, argv)) {}

bool TCommandLine::SameName(const std::string& a, const std::string& b) const {
  return CaseSensitive ? a == b : SameTextIgnoringCase(a, b);
}

void TCommandLine::Parse() {
  Commands.Clear();
  Values.Clear();
  Switches.Clear();
  FileName.clear();
  FileNameUsed = false;

  const size_t count = Parameters.size();
  for (size_t i = 0; i < count; ++i) {
    const std::string& parameter = Parameters[i];
    if (IsCommandOrValueName(parameter)) {
      const std::string name = parameter.substr(1);
      // A name becomes a command when it is last or followed by another name or switch; otherwise
      // it takes the next parameter as its value, e.g. /log out.txt gives value log = out.txt,
      // while /n -5 gives command n and switch 5.
      const bool nextIsItem = i + 1 < count && (IsSwitch(Parameters[i + 1]) || IsCommandOrValueName(Parameters[i + 1]));
      if (i + 1 == count || nextIsItem) {
        auto* command = new TCommand;
        command->Name = name;
        Commands.Add(command);
      } else {
        auto* value = new TValue;
        value->Name = name;
        value->Value = Parameters[++i];
        Values.Add(value);
      }
    } else if (IsSwitch(parameter)) {
      const std::string name = parameter.substr(1);
      // A repeated switch keeps one item and the last setting wins, e.g. -v +v leaves v on.
      const bool on = parameter[0] == '+';
      TSwitch* existing = nullptr;
      for (int32_t s = 0; s < Switches.GetCount() && existing == nullptr; ++s) {
        if (SameName(Switches.GetItem(s)->Name, name)) existing = Switches.GetItem(s);
      }
      if (existing != nullptr) {
        existing->Value = on;
      } else {
        auto* item = new TSwitch;
        item->Name = name;
        item->Value = on;
        Switches.Add(item);
      }
    } else {
      // A bare parameter is accepted only first, as the file name; an empty string there gives no
      // file name.
      if (i != 0) throw E_ORV_InvalidCommandLineParameters();
      FileName = parameter;
    }
  }
}

bool TCommandLine::GetFileName(std::string& Name) {
  Name = FileName;
  FileNameUsed = true;
  return !Name.empty();
}

bool TCommandLine::GetValue(const std::string& Name, std::string& Value) {
  if (Name.empty()) throw E_ORV_InvalidArg();
  for (int32_t i = 0; i < Values.GetCount(); ++i) {
    TValue* item = Values.GetItem(i);
    if (SameName(item->Name, Name)) {
      // Returns the first match, so a repeated value name leaves its later entries unused and
      // CheckAllUsed then fails.
      item->Used = true;
      Value = item->Value;
      return true;
    }
  }
  return false;
}

bool TCommandLine::GetSwitch(const std::string& Name, bool& Value) {
  if (Name.empty() || IsSwitch(Name)) throw E_ORV_InvalidArg();
  for (int32_t i = 0; i < Switches.GetCount(); ++i) {
    TSwitch* item = Switches.GetItem(i);
    if (SameName(item->Name, Name)) {
      item->Used = true;
      Value = item->Value;
      return true;
    }
  }
  return false;
}

void TCommandLine::CheckAllUsed() const {
  if (!FileName.empty() && !FileNameUsed) throw E_ORV_InvalidCommandLineParameters();
  for (int32_t i = 0; i < Commands.GetCount(); ++i) {
    if (!Commands.GetItem(i)->Used) throw E_ORV_InvalidCommandLineParameters();
  }
  for (int32_t i = 0; i < Values.GetCount(); ++i) {
    if (!Values.GetItem(i)->Used) throw E_ORV_InvalidCommandLineParameters();
  }
  for (int32_t i = 0; i < Switches.GetCount(); ++i) {
    if (!Switches.GetItem(i)->Used) throw E_ORV_InvalidCommandLineParameters();
  }
}

}  // namespace merivo
