#pragma once
// What a program that has the endoscope texture editor edit its strip
// offers: its data object, read and written as BMP images in streams.

#include "platform/ComObject.h"
#include "platform/IStream.h"
#include "platform/IUnknown.h"

namespace merivo {

inline constexpr TGUID IID_IEndoscopeTextureData = MakeGUID("{D0A337C0-7942-4668-9ABA-03B2E3582745}");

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

}  // namespace merivo
