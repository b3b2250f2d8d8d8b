#pragma once
// Serving the Merivo Viewer class: the class object that makes controls,
// whether a program links the control in and registers it in its own
// process or the control's shared library serves it to any container.

#include <cstdint>

#include "platform/ComPtr.h"
#include "platform/IClassFactory.h"

namespace merivo {

// A class object making TMerivoViewer controls, any number of them.
ComPtr<IClassFactory> MakeMerivoViewerClassFactory();

// S_OK when no control made here is alive and no container holds a lock on
// a class object; S_FALSE otherwise.
HRESULT MerivoViewerCanUnloadNow();

// Makes the class known in this process (RegisterClassObject), so that
// CreateComObject(CLSID_MerivoViewer, ...) finds it before any library.
// Returns the cookie that revokes it.
uint32_t RegisterMerivoViewerInProcess();

}  // namespace merivo
