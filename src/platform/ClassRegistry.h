#pragma once
// Making objects of a class known by its identifier (CLSID), wherever the
// class lives:
//
//  1. class objects registered in this process (RegisterClassObject): a
//     server that is running here, or a proxy that a transport put here;
//  2. a server named by the class's registration file: the user's,
//     $XDG_CONFIG_HOME/merivo/classes/{CLSID}.conf (~/.config when the
//     variable is unset or not absolute), written by the server itself
//     (DllRegisterServer, /RegServer); then the installation's,
//     merivo/classes/{CLSID}.conf in each folder of $XDG_DATA_DIRS
//     (/usr/local/share:/usr/share when unset), in that order. A file names
//     an in-process server as "InprocServer=/absolute/path.so", a local
//     server (a program of its own) as "LocalServer=/absolute/program" with
//     "BusName=" the name it takes on the session bus. An in-process server
//     is preferred where a file names both. Local servers are started by
//     the activator a transport installed (none: they are passed over); the
//     first file that names one decides, its failure being the answer;
//  3. the libraries beside the running program ("libmerivo-*.so" in the
//     folder of the executable), in name order.
//
// An in-process server is a shared library exporting the four entry points
// below with C linkage. Libraries stay loaded once loaded, as objects they
// made may outlive every reference the registry knows of.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ComPtr.h"
#include "platform/IClassFactory.h"

namespace merivo {

// Entry points of an in-process server.
using TDllGetClassObject = HRESULT (*)(const TGUID& clsid, const TGUID& iid, void** object);
using TDllCanUnloadNow = HRESULT (*)();
using TDllRegisterServer = HRESULT (*)();
using TDllUnregisterServer = HRESULT (*)();

// Makes the class object of `clsid` known in this process; `cookie`
// revokes it. A class registered twice is served by the later registration.
HRESULT RegisterClassObject(const TGUID& clsid, IClassFactory* factory, uint32_t* cookie);
// E_INVALIDARG for a cookie that is not registered.
HRESULT RevokeClassObject(uint32_t cookie);

// The class object of `clsid` asked for `iid`; REGDB_E_CLASSNOTREG when no
// place knows the class.
HRESULT GetClassObject(const TGUID& clsid, const TGUID& iid, void** object);
// A new object of `clsid` asked for `iid` (its class factory's CreateInstance).
HRESULT CreateComObject(const TGUID& clsid, const TGUID& iid, void** object);

template <class I>
ComPtr<I> CreateComObject(const TGUID& clsid, const TGUID& iid) {
  ComPtr<I> result;
  if (FAILED(CreateComObject(clsid, iid, reinterpret_cast<void**>(result.Put())))) result.Reset();
  return result;
}

// A program that serves classes to other processes.
struct TLocalServer {
  std::string Program;  // absolute
  std::string BusName;  // a well-known name on the session bus
  bool operator==(const TLocalServer&) const = default;
};

// Starts local servers and reaches their class objects. The registry knows
// no message bus: a transport installs the activator, and without one a
// class served only by a local server is not registered for this process
// (REGDB_E_CLASSNOTREG).
class ILocalServerActivator {
 public:
  virtual ~ILocalServerActivator() = default;
  // The class object of `Clsid` in `Server`, asked for `Iid`; starts the
  // program when it is not running.
  virtual HRESULT GetClassObject(const TGUID& Clsid, const TLocalServer& Server, const TGUID& Iid, void** Object) = 0;
};

// Installs `activator` (null removes it) and answers the one it replaces.
// The registry does not own it: whoever installs it removes it before it
// goes.
ILocalServerActivator* SetLocalServerActivator(ILocalServerActivator* activator);

// The folder of the registration files (without a final "/").
std::string ClassRegistrationFolder();

// For DllRegisterServer and DllUnregisterServer: writes or removes the
// registration file of a class served by the library at `libraryPath`
// (absolute; E_INVALIDARG otherwise). Writing replaces the file whole, so a
// reader never sees half of it.
HRESULT RegisterInProcessServer(const TGUID& clsid, const std::string& description, const std::string& libraryPath);
HRESULT UnregisterInProcessServer(const TGUID& clsid);

// For a local server's /RegServer and /UnregServer: writes or removes the
// registration file of a class served by `server` (E_INVALIDARG for a
// program that is not absolute or a bus name that is not well formed).
HRESULT RegisterLocalServer(const TGUID& clsid, const std::string& description, const TLocalServer& server);
HRESULT UnregisterLocalServer(const TGUID& clsid);

// The local server that the first registration file naming one names.
std::optional<TLocalServer> RegisteredLocalServer(const TGUID& clsid);

// A well-known bus name: two or more elements of [A-Za-z0-9_-] joined by
// ".", none starting with a digit, 255 characters at most.
bool IsWellKnownBusName(std::string_view name);

// The file of the shared library that holds `address` (a function of the
// library), as it was loaded; empty when the loader cannot tell. A server's
// DllRegisterServer registers itself under this path.
std::string SharedLibraryPathOf(const void* address);

// The user's data folder: $XDG_DATA_HOME when it is absolute, otherwise
// ~/.local/share.
std::string UserDataFolder();

// The absolute folders of $XDG_DATA_DIRS, without a final "/".
std::vector<std::string> SystemDataFolders();

// The running executable, and its folder (without a final "/"); empty when
// they cannot be found.
std::string RunningProgramPath();
std::string RunningProgramDirectory();

}  // namespace merivo

// Marks an entry point of an in-process server: C linkage, visible outside
// the library.
#define MERIVO_DLL_EXPORT extern "C" __attribute__((visibility("default")))
