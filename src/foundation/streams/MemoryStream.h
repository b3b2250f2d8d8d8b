/*
 * Declares an in-memory IStream that also exposes its bytes through IMemoryStreamAccess. One heap
 * block holds the data: Size bytes are valid, Capacity bytes are allocated, and Position may lie
 * anywhere, including past Size or below zero after a Seek.
 */
#pragma once
// A growable stream in memory.

#include <cstdint>

#include "foundation/streams/IMemoryStreamAccess.h"
#include "platform/ComObject.h"
#include "platform/IStream.h"

namespace merivo {

class TOleMemoryStream : public TComObject<IStream, IMemoryStreamAccess> {
 public:
  // Allocation step of the data block.
  static constexpr int64_t Granularity = 4096;

  // Starts empty, with no block allocated.
  TOleMemoryStream() = default;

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

  // E_FAIL when the data is too large for a 32-bit size.
  HRESULT GetMemory(const void** memory, int32_t* size) override;

  // SetSize may move or free the block, so the pointer holds only until the next growing write or
  // resize.
  const uint8_t* Data() const noexcept { return Memory; }
  int64_t GetSize() const noexcept { return Size; }
  int64_t GetCapacity() const noexcept { return Capacity; }
  int64_t GetPosition() const noexcept { return Position; }

 protected:
  ~TOleMemoryStream() override;

 private:
  // Owned and released with std::free; nullptr at first and after SetSize(0).
  uint8_t* Memory = nullptr;
  int64_t Size = 0;
  // Always at least Size, and a multiple of Granularity whenever a block is allocated.
  int64_t Capacity = 0;
  // Read and Write return E_FAIL while it is negative.
  int64_t Position = 0;
};

// A new empty memory stream.
ComPtr<IStream> CreateMemoryStream();

}  // namespace merivo
