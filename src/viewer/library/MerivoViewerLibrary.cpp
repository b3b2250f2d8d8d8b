// The Merivo Viewer control as an in-process server: the four entry points
// through which a container makes controls by class identifier and the
// library registers itself for the current user.

#include <dlfcn.h>

#include <string>

#include "platform/ClassRegistry.h"
#include "viewer/control/MerivoViewerInterfaces.h"
#include "viewer/control/MerivoViewerServer.h"

namespace {

using namespace merivo;

// The path of this library, as it was loaded.
std::string LibraryPath() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&LibraryPath), &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

}  // namespace

#define MERIVO_EXPORT extern "C" __attribute__((visibility("default")))

MERIVO_EXPORT HRESULT DllGetClassObject(const TGUID& clsid, const TGUID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(clsid == CLSID_MerivoViewer)) return CLASS_E_CLASSNOTAVAILABLE;
  try {
    return MakeMerivoViewerClassFactory()->QueryInterface(iid, object);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

MERIVO_EXPORT HRESULT DllCanUnloadNow() { return MerivoViewerCanUnloadNow(); }

MERIVO_EXPORT HRESULT DllRegisterServer() {
  return RegisterInProcessServer(CLSID_MerivoViewer, MerivoViewerDescription, LibraryPath());
}

MERIVO_EXPORT HRESULT DllUnregisterServer() { return UnregisterInProcessServer(CLSID_MerivoViewer); }
