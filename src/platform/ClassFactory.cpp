/*
 * A COM-style class factory: it refuses aggregation, and for single instancing it refuses any call
 * after the first successful Create. Exceptions from Create become E_OUTOFMEMORY or E_FAIL.
 * LockServer adjusts a process-wide count that never goes below zero, which ServerLockCount reads.
 */
#include "platform/ClassFactory.h"

#include <atomic>
#include <new>

namespace merivo {
namespace {
std::atomic<int> serverLocks{0};
}  // namespace

HRESULT TClassFactory::CreateInstance(IUnknown* outer, const TGUID& iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (Instancing == TInstancing::Single && Created > 0) return CLASS_E_CLASSNOTAVAILABLE;
  ComPtr<IUnknown> made;
  try {
    made = Create();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
  if (!made) return E_FAIL;
  ++Created;
  return made->QueryInterface(iid, object);
}

HRESULT TClassFactory::LockServer(int32_t lock) {
  if (lock)
    ++serverLocks;
  else if (serverLocks > 0)
    --serverLocks;
  return S_OK;
}

int ServerLockCount() { return serverLocks.load(); }

}  // namespace merivo
