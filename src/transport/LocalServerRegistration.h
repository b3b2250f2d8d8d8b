#pragma once
// A local server's own command line and registration: "/RegServer" and
// "/UnregServer" write and remove the class's registration file and the
// session bus's activation file (in $XDG_DATA_HOME/dbus-1/services/, which
// the bus reads before the installation's), then the program ends;
// "/Automation" (or "/Embedding") is the start the bus makes for a host.
// Switches are read without regard to case, with "/" or "-".

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/ClassRegistry.h"

namespace merivo {

enum class TLocalServerStart {
  User,         // none of the switches: the user started the program
  Automation,   // started by the session bus for a host
  RegServer,    // register, then end
  UnregServer,  // unregister, then end
};

TLocalServerStart ReadLocalServerStart(const std::vector<std::string>& Arguments);

// The arguments without the switches above, for the program's own reading
// of its command line.
std::vector<std::string> WithoutLocalServerSwitches(const std::vector<std::string>& Arguments);

// The user's folder of activation files: $XDG_DATA_HOME/dbus-1/services
// (~/.local/share when the variable is unset or not absolute).
std::string SessionServiceFolder();

// The activation file's text: the bus starts Server.Program with
// "/Automation" when a client asks for Server.BusName.
std::string ActivationFileText(const TLocalServer& Server);

// Writes (or removes) the class's registration and its activation file.
// A failure leaves neither half behind when registering.
HRESULT RegisterLocalServerClass(const TGUID& Clsid, const std::string& Description, const TLocalServer& Server);
HRESULT UnregisterLocalServerClass(const TGUID& Clsid, const std::string& BusName);

// A class a local server serves, as its registration names it.
struct TServedClass {
  TGUID Clsid;
  std::string Description;
};

// For the program's entry: does what "/RegServer" or "/UnregServer" asks
// for every class in `Classes`, all served by this program (its own
// executable) on `BusName`, and answers the exit code (0, or 1 with the
// reason written to `Errors`); nothing for any other start. Registering
// stops at the first class that fails and takes back the others.
std::optional<int> RunLocalServerRegistration(const std::vector<std::string>& Arguments,
                                              std::span<const TServedClass> Classes, const std::string& BusName,
                                              std::ostream& Errors);
// The same for a program that serves one class.
std::optional<int> RunLocalServerRegistration(const std::vector<std::string>& Arguments, const TGUID& Clsid,
                                              const std::string& Description, const std::string& BusName,
                                              std::ostream& Errors);

}  // namespace merivo
