// The Merivo Viewer control as an in-process server: the four entry points
// through which a container makes controls by class identifier and the
// library registers itself for the current user.

#include "platform/ClassRegistry.h"
#include "viewer/control/MerivoViewerInterfaces.h"
#include "viewer/control/MerivoViewerServer.h"

using namespace merivo;

// Its address names this library (an exported entry point could be
// interposed by one of the program's).
static const char kThisLibrary = 0;

MERIVO_DLL_EXPORT HRESULT DllGetClassObject(const TGUID& clsid, const TGUID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!(clsid == CLSID_MerivoViewer)) return CLASS_E_CLASSNOTAVAILABLE;
  try {
    return MakeMerivoViewerClassFactory()->QueryInterface(iid, object);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

MERIVO_DLL_EXPORT HRESULT DllCanUnloadNow() { return MerivoViewerCanUnloadNow(); }

MERIVO_DLL_EXPORT HRESULT DllRegisterServer() {
  return RegisterInProcessServer(CLSID_MerivoViewer, MerivoViewerDescription, SharedLibraryPathOf(&kThisLibrary));
}

MERIVO_DLL_EXPORT HRESULT DllUnregisterServer() { return UnregisterInProcessServer(CLSID_MerivoViewer); }
