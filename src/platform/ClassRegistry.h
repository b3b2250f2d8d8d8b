#pragma once
// Making objects of a class known by its identifier (CLSID), wherever the
// class lives:
//
//  1. class objects registered in this process (RegisterClassObject): a
//     server that is running here, or a proxy that a transport put here;
//  2. an in-process server named by the class's registration file: the
//     user's, $XDG_CONFIG_HOME/merivo/classes/{CLSID}.conf (~/.config when
//     the variable is unset or not absolute), written by the server's own
//     DllRegisterServer; then the installation's, merivo/classes/{CLSID}.conf
//     in each folder of $XDG_DATA_DIRS (/usr/local/share:/usr/share when
//     unset), in that order. A file names the library as
//     "InprocServer=/absolute/path.so";
//  3. the libraries beside the running program ("libmerivo-*.so" in the
//     folder of the executable), in name order.
//
// An in-process server is a shared library exporting the four entry points
// below with C linkage. Libraries stay loaded once loaded, as objects they
// made may outlive every reference the registry knows of.

#include <cstdint>
#include <string>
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

// The folder of the registration files (without a final "/").
std::string ClassRegistrationFolder();

// For DllRegisterServer and DllUnregisterServer: writes or removes the
// registration file of a class served by the library at `libraryPath`
// (absolute; E_INVALIDARG otherwise). Writing replaces the file whole, so a
// reader never sees half of it.
HRESULT RegisterInProcessServer(const TGUID& clsid, const std::string& description, const std::string& libraryPath);
HRESULT UnregisterInProcessServer(const TGUID& clsid);

// The file of the shared library that holds `address` (a function of the
// library), as it was loaded; empty when the loader cannot tell. A server's
// DllRegisterServer registers itself under this path.
std::string SharedLibraryPathOf(const void* address);

// The absolute folders of $XDG_DATA_DIRS, without a final "/".
std::vector<std::string> SystemDataFolders();

// The folder of the running executable (without a final "/"); empty when
// it cannot be found.
std::string RunningProgramDirectory();

}  // namespace merivo

// Marks an entry point of an in-process server: C linkage, visible outside
// the library.
#define MERIVO_DLL_EXPORT extern "C" __attribute__((visibility("default")))
