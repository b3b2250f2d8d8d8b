#pragma once
// The factory through which a server makes the objects of one class.

#include <cstdint>

#include "platform/IUnknown.h"

namespace merivo {

inline constexpr TGUID IID_IClassFactory = MakeGUID("{00000001-0000-0000-C000-000000000046}");

class IClassFactory : public IUnknown {
 public:
  // `outer` must be null: no class of this system aggregates.
  virtual HRESULT CreateInstance(IUnknown* outer, const TGUID& iid, void** object) = 0;
  // Nonzero keeps the server loaded, zero lets it go.
  virtual HRESULT LockServer(int32_t lock) = 0;

 protected:
  ~IClassFactory() = default;
};

}  // namespace merivo
