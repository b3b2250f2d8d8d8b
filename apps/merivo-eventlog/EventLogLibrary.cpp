// The in-process server of the event logger class: the four entry points
// through which the class registry makes loggers and the library registers
// itself for the current user.

#include <dlfcn.h>

#include <string>

#include "platform/ClassFactory.h"
#include "platform/ClassRegistry.h"
#include "taskmodule/EventLogger.h"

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
  if (!(clsid == CLSID_TaskModuleEventLogger)) return CLASS_E_CLASSNOTAVAILABLE;
  try {
    auto factory = MakeComObject<TClassFactory>([] {
      auto logger = MakeComObject<TSystemEventLogger>();
      return ComPtr<IUnknown>(static_cast<ITaskModuleEventLogger*>(logger.Get()));
    });
    return factory->QueryInterface(iid, object);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Objects this library made may live on in the program: it stays loaded.
MERIVO_EXPORT HRESULT DllCanUnloadNow() { return S_FALSE; }

MERIVO_EXPORT HRESULT DllRegisterServer() {
  return RegisterInProcessServer(CLSID_TaskModuleEventLogger, "Merivo event logger", LibraryPath());
}

MERIVO_EXPORT HRESULT DllUnregisterServer() { return UnregisterInProcessServer(CLSID_TaskModuleEventLogger); }
