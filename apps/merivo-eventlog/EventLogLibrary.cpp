// The in-process server of the event logger class: the four entry points
// through which the class registry makes loggers and the library registers
// itself for the current user.

#include "platform/ClassFactory.h"
#include "platform/ClassRegistry.h"
#include "taskmodule/EventLogger.h"

using namespace merivo;

// Its address names this library (an exported entry point could be
// interposed by one of the program's).
static const char kThisLibrary = 0;

MERIVO_DLL_EXPORT HRESULT DllGetClassObject(const TGUID& clsid, const TGUID& iid, void** object) {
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
MERIVO_DLL_EXPORT HRESULT DllCanUnloadNow() { return S_FALSE; }

MERIVO_DLL_EXPORT HRESULT DllRegisterServer() {
  return RegisterInProcessServer(CLSID_TaskModuleEventLogger, "Merivo event logger", SharedLibraryPathOf(&kThisLibrary));
}

MERIVO_DLL_EXPORT HRESULT DllUnregisterServer() { return UnregisterInProcessServer(CLSID_TaskModuleEventLogger); }
