#pragma once
// The endoscope texture editor offered to other programs: they hand it their
// data object and it runs the textures dialog on their strip.

#include "endoscope/EndoscopeTextureInterfaces.h"
#include "platform/ComObject.h"

namespace merivo {

class TEndoscopeTextureEditor : public TComObject<IEndoscopeTextureEditor> {
 public:
  HRESULT Edit(TWindowHandle ParentWindow, IEndoscopeTextureData* Data) override;
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT Reserved5(TGUID* Value) override;
  HRESULT Reserved6(const void*) override { return E_NOTIMPL; }
};

}  // namespace merivo
