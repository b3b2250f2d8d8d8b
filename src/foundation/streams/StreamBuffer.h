#pragma once
// Block buffering for streams that are slow to reach (the task versions the
// training host hands out): many small typed reads and writes become reads
// and writes of whole blocks, and only the changed bytes of a block go back.

#include <cstdint>
#include <vector>

#include "platform/ComObject.h"
#include "platform/IStream.h"

namespace merivo {

class TOleStreamBuffer : public TComObject<IStream> {
 public:
  static constexpr int32_t DefaultBufferSize = 0x10000;

  // E_ORV_InvalidArg for a size that is not positive; E_ORV_Failed when the
  // buffer cannot be allocated.
  TOleStreamBuffer(ComPtr<IStream> stream, int32_t bufferSize = DefaultBufferSize);

  HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
  // Seeking from the end writes the pending bytes first, so the size
  // measured includes them.
  HRESULT Seek(int64_t move, DWORD origin, uint64_t* newPosition) override;
  HRESULT SetSize(uint64_t newSize) override;
  HRESULT CopyTo(IStream* target, uint64_t count, uint64_t* read, uint64_t* written) override;
  // Writes the pending bytes to the underlying stream.
  HRESULT Commit(DWORD flags) override;
  HRESULT Revert() override;
  HRESULT LockRegion(uint64_t offset, uint64_t count, DWORD lockType) override;
  HRESULT UnlockRegion(uint64_t offset, uint64_t count, DWORD lockType) override;
  HRESULT Stat(STATSTG* stat, DWORD flags) override;
  HRESULT Clone(IStream** clone) override;

  // Raise E_ORV_Failed when the underlying stream fails.
  void Flush();
  void Fill();

  int64_t GetBufferStart() const noexcept { return BufferStart; }
  int32_t GetBufferFill() const noexcept { return BufferFill; }
  bool IsBufferValid() const noexcept { return BufferValid; }

 protected:
  // Writes what is pending; a failure here can no longer be reported, so
  // callers that must know Commit first.
  ~TOleStreamBuffer() override;

 private:
  bool HoldsPosition(int64_t limit) const noexcept {
    return BufferValid && BufferStart <= Position && Position < BufferStart + limit;
  }

  ComPtr<IStream> Stream;
  int32_t BufferSize;
  std::vector<uint8_t> Buffer;
  int64_t BufferStart = 0;  // a multiple of BufferSize
  int32_t BufferFill = 0;
  bool BufferValid = false;
  bool Dirty = false;
  int32_t DirtyStart = 0;  // first and last changed byte, inclusive
  int32_t DirtyEnd = 0;
  int64_t Position = 0;
};

}  // namespace merivo
