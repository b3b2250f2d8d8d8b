#pragma once
// Direct read access to the bytes of a memory stream, without copying.

#include <cstdint>

#include "platform/ComObject.h"
#include "platform/IUnknown.h"

namespace merivo {

inline constexpr TGUID IID_IMemoryStreamAccess = MakeGUID("{475835D7-3620-4E6C-A2D8-CB43E64A319C}");

class IMemoryStreamAccess : public IUnknown {
 public:
  // The data block (nullptr when empty) and its size; valid until the stream
  // is next written or resized.
  virtual HRESULT GetMemory(const void** memory, int32_t* size) = 0;

 protected:
  ~IMemoryStreamAccess() = default;
};

template <>
struct TInterfaceInfo<IMemoryStreamAccess> {
  static constexpr const TGUID& IID = IID_IMemoryStreamAccess;
  using Base = IUnknown;
};

}  // namespace merivo
