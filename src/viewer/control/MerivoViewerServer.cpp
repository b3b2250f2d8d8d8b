/*
 * Builds the class object that makes viewer controls, says whether the library may unload, and
 * registers that class object in this process.
 */
#include "viewer/control/MerivoViewerServer.h"

#include "platform/ClassFactory.h"
#include "platform/ClassRegistry.h"
#include "viewer/control/MerivoViewer.h"

namespace merivo {

ComPtr<IClassFactory> MakeMerivoViewerClassFactory() {
  auto factory = MakeComObject<TClassFactory>(
      [] {
        auto control = MakeComObject<TMerivoViewer>();
        // With several interface bases, a direct conversion to IUnknown would be ambiguous, so the
        // control is handed out through its IMerivoViewer base.
        return ComPtr<IUnknown>(static_cast<IMerivoViewer*>(control.Get()));
      },
      TInstancing::Multiple);
  return ComPtr<IClassFactory>(factory.Get());
}

HRESULT MerivoViewerCanUnloadNow() {
  return TMerivoViewer::LiveObjectCount() == 0 && ServerLockCount() == 0 ? S_OK : S_FALSE;
}

uint32_t RegisterMerivoViewerInProcess() {
  uint32_t cookie = 0;
  RegisterClassObject(CLSID_MerivoViewer, MakeMerivoViewerClassFactory().Get(), &cookie);
  return cookie;
}

}  // namespace merivo
