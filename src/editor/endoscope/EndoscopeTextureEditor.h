#pragma once
// The endoscope texture editor offered to other programs: they hand it their
// data object and it runs the textures dialog on their strip.

#include <cstdint>

#include "editor/endoscope/EndoscopeTextureData.h"
#include "platform/ComObject.h"

namespace merivo {

inline constexpr TGUID IID_IEndoscopeTextureEditor = MakeGUID("{74385F28-AB45-49D2-961D-16E24D4C2122}");
inline constexpr TGUID CLSID_EndoscopeTextureEditor = MakeGUID("{72134420-8566-11D3-B613-0060087BDD26}");
inline constexpr const char* EndoscopeTextureEditorClassName = "Endoscope Texture Editor";
inline constexpr const char* EndoscopeTextureEditorDescription = "Endoscope texture editor";

// A window handle: the WId of a widget of this process.
using TWindowHandle = uint64_t;

class IEndoscopeTextureEditor : public IUnknown {
 public:
  // Runs the dialog over ParentWindow on Data's strip. A failing GetData
  // result comes back unchanged; any other failure is E_FAIL.
  virtual HRESULT Edit(TWindowHandle ParentWindow, IEndoscopeTextureData* Data) = 0;
  virtual HRESULT Reserved4() = 0;
  virtual HRESULT Reserved5(TGUID* Value) = 0;
  virtual HRESULT Reserved6(const void* Variant) = 0;

 protected:
  ~IEndoscopeTextureEditor() = default;
};

template <>
struct TInterfaceInfo<IEndoscopeTextureEditor> {
  static constexpr const TGUID& IID = IID_IEndoscopeTextureEditor;
  using Base = IUnknown;
};

class TEndoscopeTextureEditor : public TComObject<IEndoscopeTextureEditor> {
 public:
  HRESULT Edit(TWindowHandle ParentWindow, IEndoscopeTextureData* Data) override;
  HRESULT Reserved4() override { return E_NOTIMPL; }
  HRESULT Reserved5(TGUID* Value) override;
  HRESULT Reserved6(const void*) override { return E_NOTIMPL; }
};

}  // namespace merivo
