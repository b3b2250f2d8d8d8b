#pragma once
// The root COM interface: identity and reference counting.

#include <cstdint>

#include "platform/Guid.h"
#include "platform/HResult.h"

namespace merivo {

using ULONG = uint32_t;
using DWORD = uint32_t;

inline constexpr TGUID IID_IUnknown = MakeGUID("{00000000-0000-0000-C000-000000000046}");

class IUnknown {
 public:
  virtual HRESULT QueryInterface(const TGUID& iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;  // released, never deleted through the interface
};

}  // namespace merivo
