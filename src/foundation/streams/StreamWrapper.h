#pragma once
// A stream that forwards every operation to an inner stream; the base of the
// streams that add something on the way (file, progress).

#include "platform/ComObject.h"
#include "platform/IStream.h"

namespace merivo {

class TStreamWrapper : public TComObject<IStream> {
 public:
  explicit TStreamWrapper(ComPtr<IStream> inner) : Inner(std::move(inner)) {}

  // Without an inner stream (a closed file stream) every operation answers
  // E_FAIL.
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
  HRESULT Seek(int64_t move, DWORD origin, uint64_t* newPosition) override;
  HRESULT SetSize(uint64_t newSize) override;
  HRESULT CopyTo(IStream* target, uint64_t count, uint64_t* read, uint64_t* written) override;
  HRESULT Commit(DWORD flags) override;
  HRESULT Revert() override;
  HRESULT LockRegion(uint64_t offset, uint64_t count, DWORD lockType) override;
  HRESULT UnlockRegion(uint64_t offset, uint64_t count, DWORD lockType) override;
  HRESULT Stat(STATSTG* stat, DWORD flags) override;
  HRESULT Clone(IStream** clone) override;

 protected:
  TStreamWrapper() = default;
  ~TStreamWrapper() override = default;

  ComPtr<IStream> Inner;
};

}  // namespace merivo
