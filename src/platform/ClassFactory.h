#pragma once
// The class object a server registers for one of its classes: it makes the
// objects through a creation function.
//
// Single instancing serves one object per process (a local server that the
// host starts afresh for each module); multiple instancing serves any
// number (an in-process server).

#include <functional>

#include "platform/ComObject.h"

namespace merivo {

enum class TInstancing { Single, Multiple };

class TClassFactory : public TComObject<IClassFactory> {
 public:
  // The new object's IUnknown; a failure is answered as E_FAIL (or
  // E_OUTOFMEMORY), never raised across the interface.
  using TCreate = std::function<ComPtr<IUnknown>()>;

  explicit TClassFactory(TCreate Create, TInstancing Instancing = TInstancing::Multiple)
      : Create(std::move(Create)), Instancing(Instancing) {}

  HRESULT CreateInstance(IUnknown* outer, const TGUID& iid, void** object) override;
  HRESULT LockServer(int32_t lock) override;

  // Objects made so far.
  int CreatedCount() const { return Created; }

 private:
  TCreate Create;
  TInstancing Instancing;
  int Created = 0;
};

// Locks taken through LockServer in this module and not yet given back.
int ServerLockCount();

}  // namespace merivo
