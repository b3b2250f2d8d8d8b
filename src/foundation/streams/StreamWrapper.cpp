/*
 * Forwards each IStream call unchanged to Inner, the stream held since construction. When Inner is
 * empty, every call returns E_FAIL without touching the buffers. Read, Write and CopyTo first set
 * to zero any count outputs the caller passed, so those outputs never keep stale values.
 */
#include "foundation/streams/StreamWrapper.h"

namespace merivo {

HRESULT TStreamWrapper::Read(void* buffer, ULONG count, ULONG* read) {
  if (!Inner) {
    if (read) *read = 0;
    return E_FAIL;
  }
  return Inner->Read(buffer, count, read);
}

HRESULT TStreamWrapper::Write(const void* buffer, ULONG count, ULONG* written) {
  if (!Inner) {
    if (written) *written = 0;
    return E_FAIL;
  }
  return Inner->Write(buffer, count, written);
}

HRESULT TStreamWrapper::Seek(int64_t move, DWORD origin, uint64_t* newPosition) {
  // Move and origin pass through untouched. With no inner stream *newPosition is not written,
  // unlike the counts of Read and Write.
  return Inner ? Inner->Seek(move, origin, newPosition) : E_FAIL;
}

HRESULT TStreamWrapper::SetSize(uint64_t newSize) { return Inner ? Inner->SetSize(newSize) : E_FAIL; }

HRESULT TStreamWrapper::CopyTo(IStream* target, uint64_t count, uint64_t* read, uint64_t* written) {
  if (!Inner) {
    if (read) *read = 0;
    if (written) *written = 0;
    return E_FAIL;
  }
  // The target must outlive the call even if the inner stream drops it.
  ComPtr<IStream> keepTarget(target);
  return Inner->CopyTo(target, count, read, written);
}

HRESULT TStreamWrapper::Commit(DWORD flags) { return Inner ? Inner->Commit(flags) : E_FAIL; }
HRESULT TStreamWrapper::Revert() { return Inner ? Inner->Revert() : E_FAIL; }

HRESULT TStreamWrapper::LockRegion(uint64_t offset, uint64_t count, DWORD lockType) {
  return Inner ? Inner->LockRegion(offset, count, lockType) : E_FAIL;
}

HRESULT TStreamWrapper::UnlockRegion(uint64_t offset, uint64_t count, DWORD lockType) {
  return Inner ? Inner->UnlockRegion(offset, count, lockType) : E_FAIL;
}

HRESULT TStreamWrapper::Stat(STATSTG* stat, DWORD flags) { return Inner ? Inner->Stat(stat, flags) : E_FAIL; }

HRESULT TStreamWrapper::Clone(IStream** clone) {
  // The output is cleared before anything else, so on the E_FAIL path, where nothing is forwarded,
  // the caller still gets null rather than whatever the pointer held.
  if (clone) *clone = nullptr;
  return Inner ? Inner->Clone(clone) : E_FAIL;
}

}  // namespace merivo
