#pragma once
// The endoscope texture editor as other programs reach it: they hand it
// their data object and it edits the strip the object holds. No toolkit
// here, so the transport can carry both interfaces.

#include <cstdint>

#include "platform/ComObject.h"
#include "platform/IStream.h"
#include "platform/IUnknown.h"

namespace merivo {

inline constexpr TGUID IID_IEndoscopeTextureEditor = MakeGUID("{74385F28-AB45-49D2-961D-16E24D4C2122}");
inline constexpr TGUID IID_IEndoscopeTextureData = MakeGUID("{D0A337C0-7942-4668-9ABA-03B2E3582745}");
inline constexpr TGUID CLSID_EndoscopeTextureEditor = MakeGUID("{72134420-8566-11D3-B613-0060087BDD26}");
inline constexpr const char* EndoscopeTextureEditorClassName = "Endoscope Texture Editor";
inline constexpr const char* EndoscopeTextureEditorDescription = "Endoscope texture editor";

// A window handle: the WId of a widget of the editing process; any other
// value leaves the dialog without an owner.
using TWindowHandle = uint64_t;

// What a program that has the texture editor edit its strip offers: its
// data object, read and written as BMP images in streams.
class IEndoscopeTextureData : public IUnknown {
 public:
  virtual HRESULT Reserved3() = 0;
  // Writes the current strip (a BMP image, or nothing at all) into Stream.
  virtual HRESULT GetData(IStream* Stream) = 0;
  // Receives the edited strip, a BMP image; Stream is positioned after it.
  virtual HRESULT SetData(IStream* Stream) = 0;

 protected:
  ~IEndoscopeTextureData() = default;
};

template <>
struct TInterfaceInfo<IEndoscopeTextureData> {
  static constexpr const TGUID& IID = IID_IEndoscopeTextureData;
  using Base = IUnknown;
};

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

}  // namespace merivo
