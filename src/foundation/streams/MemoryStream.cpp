/*
 * Keeps a stream's bytes in one heap block that grows in Granularity steps, with Size, Capacity
 * and Position as its whole state. Write grows the block through SetSize, Read and CopyTo take
 * bytes from it, and GetMemory hands out the block itself.
 */
#include "foundation/streams/MemoryStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace merivo {
namespace {

// Largest block handed to one Write of the target in CopyTo.
constexpr uint64_t kMaxWritePiece = 1u << 30;

// Reports whether a + b leaves the int64_t range, so Write and Seek can refuse a position that
// cannot be represented.
bool AddWouldOverflow(int64_t a, int64_t b) {
  int64_t sum;
  return __builtin_add_overflow(a, b, &sum);
}

}  // namespace

TOleMemoryStream::~TOleMemoryStream() { std::free(Memory); }

HRESULT TOleMemoryStream::Read(void* buffer, ULONG count, ULONG* read) {
  if (read) *read = 0;
  // A Seek may leave Position negative; reading there fails, while reading at or past Size
  // succeeds with 0 bytes.
  if (Position < 0) return E_FAIL;
  if (Position >= Size) return S_OK;
  const auto n = static_cast<ULONG>(std::min<int64_t>(count, Size - Position));
  if (n > 0) std::memcpy(buffer, Memory + Position, n);
  Position += n;
  if (read) *read = n;
  return S_OK;
}

HRESULT TOleMemoryStream::Write(const void* buffer, ULONG count, ULONG* written) {
  if (written) *written = 0;
  if (Position < 0 || AddWouldOverflow(Position, count)) return E_FAIL;
  // Writing past the end grows the stream first, and SetSize zeroes any gap: with Size 10 and
  // Position 20, writing 5 bytes calls SetSize(25) and bytes 10 to 19 become 0.
  if (Position + count > Size && FAILED(SetSize(static_cast<uint64_t>(Position + count)))) return E_OUTOFMEMORY;
  if (count > 0) std::memcpy(Memory + Position, buffer, count);
  Position += count;
  if (written) *written = count;
  return S_OK;
}

HRESULT TOleMemoryStream::Seek(int64_t move, DWORD origin, uint64_t* newPosition) {
  int64_t base;
  switch (origin) {
    case STREAM_SEEK_SET: base = 0; break;
    case STREAM_SEEK_CUR: base = Position; break;
    case STREAM_SEEK_END: base = Size; break;
    default: base = -1; break;
  }
  // Seek itself accepts a result below zero or past Size: with Size 100, STREAM_SEEK_END with move
  // -30 gives 70, and move 10 gives 110.
  if (base >= 0) {
    if (AddWouldOverflow(base, move)) return E_FAIL;
    Position = base + move;
  }
  if (newPosition) *newPosition = static_cast<uint64_t>(Position);
  return S_OK;
}

HRESULT TOleMemoryStream::SetSize(uint64_t newSize) {
  if (newSize == 0) {
    std::free(Memory);
    Memory = nullptr;
    Size = 0;
    Capacity = 0;
    return S_OK;
  }
  // Keeps the rounded-up capacity below it from overflowing ptrdiff_t.
  constexpr uint64_t kLargest = static_cast<uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()) - Granularity;
  if (newSize > kLargest) return E_OUTOFMEMORY;
  const auto size = static_cast<int64_t>(newSize);
  if (size > Capacity) {
    // Always rounds up to the next whole step, even on an exact multiple: 5000 gives 8192, and
    // 4096 also gives 8192.
    const int64_t capacity = (size / Granularity + 1) * Granularity;
    auto* memory = static_cast<uint8_t*>(std::realloc(Memory, static_cast<size_t>(capacity)));
    // A failed growth keeps the data the stream had.
    if (!memory) return E_OUTOFMEMORY;
    Memory = memory;
    Capacity = capacity;
  }
  // Bytes between the old end and the new one are zeroed, never left as
  // whatever the heap held: they end up in files.
  if (size > Size) std::memset(Memory + Size, 0, static_cast<size_t>(size - Size));
  Size = size;
  return S_OK;
}

HRESULT TOleMemoryStream::CopyTo(IStream* target, uint64_t count, uint64_t* read, uint64_t* written) {
  if (read) *read = 0;
  if (written) *written = 0;
  if (count == 0) return S_OK;
  if (!target) return E_POINTER;
  if (Position < 0) return E_FAIL;
  const int64_t start = std::min(Position, Size);
  const auto position = static_cast<uint64_t>(Position);
  // Saturates, so a huge count stops at Size: Position 10, Size 100 and count 50 give start 10,
  // end 60 and total 50.
  const uint64_t wanted = count > UINT64_MAX - position ? UINT64_MAX : position + count;
  const int64_t end = static_cast<int64_t>(std::min<uint64_t>(wanted, static_cast<uint64_t>(Size)));
  const int64_t total = std::max<int64_t>(end - start, 0);

  HRESULT result = S_OK;
  uint64_t totalWritten = 0;
  // Hands the target at most kMaxWritePiece bytes per call, so each piece fits in a ULONG, and
  // stops at the first result that is not S_OK.
  for (int64_t done = 0; done < total && result == S_OK;) {
    const auto piece = static_cast<ULONG>(std::min<uint64_t>(total - done, kMaxWritePiece));
    ULONG pieceWritten = 0;
    result = target->Write(Memory + start + done, piece, &pieceWritten);
    if (result == S_OK) totalWritten += pieceWritten;
    done += piece;
  }
  // Moves Position to the end of the copied range and leaves it alone when it already lies past
  // Size.
  Position = std::max(Position, end);
  if (read) *read = static_cast<uint64_t>(total);
  if (written && result == S_OK) *written = totalWritten;
  return result;
}

// All data is already in memory, so there is nothing to commit.
HRESULT TOleMemoryStream::Commit(DWORD) { return S_OK; }
HRESULT TOleMemoryStream::Revert() { return E_NOTIMPL; }
HRESULT TOleMemoryStream::LockRegion(uint64_t, uint64_t, DWORD) { return E_NOTIMPL; }
HRESULT TOleMemoryStream::UnlockRegion(uint64_t, uint64_t, DWORD) { return E_NOTIMPL; }
HRESULT TOleMemoryStream::Stat(STATSTG*, DWORD) { return E_NOTIMPL; }

HRESULT TOleMemoryStream::Clone(IStream** clone) {
  if (clone) *clone = nullptr;
  return E_NOTIMPL;
}

HRESULT TOleMemoryStream::GetMemory(const void** memory, int32_t* size) {
  if (!memory || !size) return E_POINTER;
  // The int32_t size of the interface cannot express more.
  if (Size > std::numeric_limits<int32_t>::max()) return E_FAIL;
  *memory = Memory;
  *size = static_cast<int32_t>(Size);
  return S_OK;
}

// The ComPtr takes the object's new reference; the destructor is protected, so it can be released
// only through the interface.
ComPtr<IStream> CreateMemoryStream() { return ComPtr<IStream>(new TOleMemoryStream); }

}  // namespace merivo
