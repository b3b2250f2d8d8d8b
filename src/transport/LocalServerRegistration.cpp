/*
 * Reads a local server's command line for the registration switches and carries out registering or
 * unregistering its classes. ReadLocalServerStart classifies each argument through SwitchOf.
 * RunLocalServerRegistration acts only on a register or unregister start. For each class,
 * RegisterLocalServerClass writes the registry entry and then the activation file, and takes the
 * entry back if the file cannot be written. Unregistering tries every class and reports each
 * failure; registering stops at the first failure and unregisters the classes already done.
 */
#include "transport/LocalServerRegistration.h"

#include <algorithm>
#include <cctype>

#include "foundation/HResultMessages.h"
#include "platform/Guid.h"
#include "platform/ReplaceFile.h"

namespace merivo {
namespace {

// Each byte goes to tolower as unsigned char, because a negative char value other than EOF would
// be undefined behaviour there.
std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// The switch an argument names, if it is one of ours.
std::optional<TLocalServerStart> SwitchOf(const std::string& argument) {
  // A switch needs a leading '/' or '-' and at least one more character, so "/" alone and a bare
  // "regserver" are ordinary arguments.
  if (argument.size() < 2 || (argument.front() != '/' && argument.front() != '-')) return std::nullopt;
  // The name after the prefix is compared in lower case, so "-REGSERVER" and "/RegServer" both
  // give RegServer.
  const std::string name = Lowered(argument.substr(1));
  if (name == "regserver") return TLocalServerStart::RegServer;
  if (name == "unregserver") return TLocalServerStart::UnregServer;
  // Both names give the same start, the one the activation file's Exec line passes.
  if (name == "automation" || name == "embedding") return TLocalServerStart::Automation;
  return std::nullopt;
}

// The file is named after the bus name, e.g. "<folder>/<BusName>.service", so one bus name has one
// activation file whatever classes share it.
std::string ActivationFile(const std::string& BusName) { return SessionServiceFolder() + "/" + BusName + ".service"; }

// An Exec argument as the bus's shell-like reader takes it back.
std::string Quoted(const std::string& argument) {
  // Only a non-empty argument made of letters, digits and / . _ - + goes out bare; an empty one or
  // any other character gets single quotes.
  const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
  });
  if (plain) return argument;
  std::string quoted = "'";
  // A single quote inside becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s'.
  for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

TLocalServerStart ReadLocalServerStart(const std::vector<std::string>& Arguments) {
  // Registering wins over a start: "/RegServer /Automation" only registers.
  TLocalServerStart start = TLocalServerStart::User;
  for (const std::string& argument : Arguments) {
    const auto found = SwitchOf(argument);
    if (!found) continue;
    // The first register or unregister switch ends the scan, so "/UnregServer /RegServer" only
    // unregisters; Automation is kept while scanning goes on in case a later register switch
    // overrides it.
    if (*found != TLocalServerStart::Automation) return *found;
    start = *found;
  }
  // User when no argument was a switch, including an empty argument list.
  return start;
}

// Keeps the order of the remaining arguments; an unknown slash argument such as "/help" stays in.
std::vector<std::string> WithoutLocalServerSwitches(const std::vector<std::string>& Arguments) {
  std::vector<std::string> rest;
  for (const std::string& argument : Arguments)
    if (!SwitchOf(argument)) rest.push_back(argument);
  return rest;
}

std::string SessionServiceFolder() { return UserDataFolder() + "/dbus-1/services"; }

std::string ActivationFileText(const TLocalServer& Server) {
  // The program path is quoted for the bus's reader. "/Automation" is appended so the started
  // program's ReadLocalServerStart sees Automation; a path with a space gives Exec='/opt/my
  // app/run' /Automation.
  return "[D-BUS Service]\nName=" + Server.BusName + "\nExec=" + Quoted(Server.Program) + " /Automation\n";
}

HRESULT RegisterLocalServerClass(const TGUID& Clsid, const std::string& Description, const TLocalServer& Server) {
  HRESULT result = RegisterLocalServer(Clsid, Description, Server);
  if (FAILED(result)) return result;
  // The registry entry is written before the file. If the file fails, the entry is removed again,
  // the undo's own result is ignored, and the file's error is answered.
  result = ReplaceFileContents(ActivationFile(Server.BusName), ActivationFileText(Server));
  if (FAILED(result)) UnregisterLocalServer(Clsid);
  return result;
}

HRESULT UnregisterLocalServerClass(const TGUID& Clsid, const std::string& BusName) {
  // The bus name becomes part of a file path, so it is checked before either half is touched.
  if (!IsWellKnownBusName(BusName)) return E_INVALIDARG;
  const HRESULT registration = UnregisterLocalServer(Clsid);
  const HRESULT activation = RemoveFileIfPresent(ActivationFile(BusName));
  // Both removals are always attempted; the registry's failure is reported in preference to the
  // file's.
  return FAILED(registration) ? registration : activation;
}

std::optional<int> RunLocalServerRegistration(const std::vector<std::string>& Arguments,
                                              std::span<const TServedClass> Classes, const std::string& BusName,
                                              std::ostream& Errors) {
  const TLocalServerStart start = ReadLocalServerStart(Arguments);
  // User and Automation starts answer nothing, so the program goes on to run normally.
  if (start != TLocalServerStart::RegServer && start != TLocalServerStart::UnregServer) return std::nullopt;
  const auto report = [&](const TServedClass& Class, HRESULT Result) {
    Errors << (start == TLocalServerStart::RegServer ? "Cannot register " : "Cannot unregister ") << Class.Description
           << " (class " << FormatGUID(Class.Clsid) << "): " << SystemErrorMessage(Result) << '\n';
  };
  int exitCode = 0;
  if (start == TLocalServerStart::RegServer) {
    // With no path for the running program, the first class fails with E_FAIL and nothing is
    // registered.
    const std::string program = RunningProgramPath();
    for (size_t index = 0; index < Classes.size(); ++index) {
      const HRESULT result =
          program.empty() ? E_FAIL : RegisterLocalServerClass(Classes[index].Clsid, Classes[index].Description,
                                                              {program, BusName});
      if (SUCCEEDED(result)) continue;
      // A program registered for some of its classes only would be started
      // for them and not found for the rest: none stays.
      for (size_t done = 0; done < index; ++done) UnregisterLocalServerClass(Classes[done].Clsid, BusName);
      report(Classes[index], result);
      return 1;
    }
  } else {
    // Every class goes that can, whatever another one answered.
    for (const TServedClass& Class : Classes) {
      const HRESULT result = UnregisterLocalServerClass(Class.Clsid, BusName);
      if (FAILED(result)) {
        report(Class, result);
        exitCode = 1;
      }
    }
  }
  // Zero when every class succeeded, which includes an empty Classes.
  return exitCode;
}

std::optional<int> RunLocalServerRegistration(const std::vector<std::string>& Arguments, const TGUID& Clsid,
                                              const std::string& Description, const std::string& BusName,
                                              std::ostream& Errors) {
  // A one-element array converts to the span the general overload takes.
  const TServedClass served[] = {{Clsid, Description}};
  return RunLocalServerRegistration(Arguments, served, BusName, Errors);
}

}  // namespace merivo
