/*
 * Caches one BufferSize-aligned block of the underlying stream and serves reads and writes from it
 * at its own Position. Writes mark an inclusive dirty range inside the block, and Flush writes
 * back only that range. Fill flushes, then loads the block that holds Position, and it runs
 * whenever Position leaves the block. Seeking from the current position or the start only moves
 * Position; the underlying stream is touched only by Fill, Flush, seeks from the end and CopyTo.
 */
#include "foundation/streams/StreamBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/Exceptions.h"

namespace merivo {

TOleStreamBuffer::TOleStreamBuffer(ComPtr<IStream> stream, int32_t bufferSize)
    : Stream(std::move(stream)), BufferSize(bufferSize) {
  if (!Stream || bufferSize <= 0) throw E_ORV_InvalidArg();
  try {
    // Zeroed: bytes of the block that were never read may be written back
    // when a later write widens the changed range over them.
    Buffer.assign(static_cast<size_t>(bufferSize), 0);
  } catch (const std::bad_alloc&) {
    // Reports allocation failure as the project's exception and not as std::bad_alloc.
    throw E_ORV_Failed();
  }
}

TOleStreamBuffer::~TOleStreamBuffer() {
  try {
    // A throwing destructor would terminate the program, so any failure here is dropped.
    Flush();
  } catch (...) {
  }
}

void TOleStreamBuffer::Flush() {
  if (!Dirty) return;
  if (FAILED(Stream->Seek(BufferStart + DirtyStart, STREAM_SEEK_SET, nullptr))) throw E_ORV_Failed();
  // The range is inclusive: DirtyStart 10 and DirtyEnd 19 write 10 bytes from offset BufferStart +
  // 10.
  const auto count = static_cast<ULONG>(DirtyEnd - DirtyStart + 1);
  ULONG written = 0;
  // A short write counts as a failure, and Dirty stays set so a later Flush tries again.
  if (FAILED(Stream->Write(Buffer.data() + DirtyStart, count, &written)) || written != count) throw E_ORV_Failed();
  Dirty = false;
}

void TOleStreamBuffer::Fill() {
  Flush();
  // Cleared before any I/O, so a seek or read that throws leaves no half-loaded block marked
  // valid.
  BufferValid = false;
  // Aligns the block down: with BufferSize 65536 and Position 70000, BufferStart is 65536.
  BufferStart = Position / BufferSize * BufferSize;
  if (FAILED(Stream->Seek(BufferStart, STREAM_SEEK_SET, nullptr))) throw E_ORV_Failed();
  ULONG read = 0;
  if (FAILED(Stream->Read(Buffer.data(), static_cast<ULONG>(BufferSize), &read))) throw E_ORV_Failed();
  BufferFill = static_cast<int32_t>(std::min<ULONG>(read, static_cast<ULONG>(BufferSize)));
  BufferValid = true;
}

HRESULT TOleStreamBuffer::Read(void* buffer, ULONG count, ULONG* read) {
  if (read) *read = 0;
  if (Position < 0) return E_FAIL;
  try {
    auto* out = static_cast<uint8_t*>(buffer);
    while (count > 0) {
      // Reads check against BufferFill, the bytes actually loaded, not the whole block.
      if (!HoldsPosition(BufferFill)) Fill();
      // A fresh block that still does not reach Position means the stream ended; the bytes copied
      // so far stand as the result.
      if (!HoldsPosition(BufferFill)) return S_OK;  // end of the stream
      const auto offset = static_cast<int32_t>(Position - BufferStart);
      const auto n = std::min<ULONG>(static_cast<ULONG>(BufferFill - offset), count);
      std::memcpy(out, Buffer.data() + offset, n);
      out += n;
      count -= n;
      Position += n;
      if (read) *read += n;
    }
    return S_OK;
  } catch (...) {
    // Bytes copied before the failure stay counted in *read.
    return E_FAIL;
  }
}

HRESULT TOleStreamBuffer::Write(const void* buffer, ULONG count, ULONG* written) {
  if (written) *written = 0;
  if (Position < 0) return E_FAIL;
  try {
    const auto* in = static_cast<const uint8_t*>(buffer);
    while (count > 0) {
      // The block is read before it is partly overwritten.
      if (!HoldsPosition(BufferSize)) Fill();
      // Fill aligns BufferStart to Position, so the offset always lies in [0, BufferSize).
      const auto offset = static_cast<int32_t>(Position - BufferStart);
      const auto n = std::min<ULONG>(static_cast<ULONG>(BufferSize - offset), count);
      if (n == 0) return S_OK;
      // Writing past the data read leaves a gap; it holds zeros, not what an
      // earlier block left in the buffer.
      if (offset > BufferFill) std::memset(Buffer.data() + BufferFill, 0, static_cast<size_t>(offset - BufferFill));
      std::memcpy(Buffer.data() + offset, in, n);
      const int32_t last = offset + static_cast<int32_t>(n) - 1;
      // The dirty range is the union span of all writes since the last flush, so untouched bytes
      // between them are written back too.
      DirtyStart = Dirty ? std::min(DirtyStart, offset) : offset;
      DirtyEnd = Dirty ? std::max(DirtyEnd, last) : last;
      Dirty = true;
      // Written bytes count as loaded, so a later Read within the block returns them without a
      // Fill.
      BufferFill = std::max(BufferFill, last + 1);
      in += n;
      count -= n;
      Position += n;
      if (written) *written += n;
    }
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT TOleStreamBuffer::Seek(int64_t move, DWORD origin, uint64_t* newPosition) {
  switch (origin) {
    // Moving within or away from the block needs no I/O here; the next Read or Write calls Fill if
    // Position has left the block.
    case STREAM_SEEK_SET: Position = move; break;
    case STREAM_SEEK_CUR: Position += move; break;
    case STREAM_SEEK_END: {
      try {
        Flush();
      } catch (...) {
        return E_FAIL;
      }
      // The block is dropped, so the next Read or Write reloads it from the stream.
      BufferValid = false;
      uint64_t end = 0;
      if (HRESULT hr = Stream->Seek(move, STREAM_SEEK_END, &end); FAILED(hr)) return hr;
      Position = static_cast<int64_t>(end);
      break;
    }
    default: return E_INVALIDARG;
  }
  if (newPosition) *newPosition = static_cast<uint64_t>(Position);
  return S_OK;
}

HRESULT TOleStreamBuffer::CopyTo(IStream* target, uint64_t count, uint64_t* read, uint64_t* written) {
  if (read) *read = 0;
  if (written) *written = 0;
  if (!target) return STG_E_INVALIDPOINTER;
  if (count == 0) return S_OK;
  // Fast path: every requested byte is already loaded, so they go to the target straight from the
  // block without touching the underlying stream.
  if (HoldsPosition(BufferFill) && count <= static_cast<uint64_t>(BufferStart + BufferFill - Position)) {
    const auto offset = static_cast<size_t>(Position - BufferStart);
    ULONG put = 0;
    const HRESULT hr = target->Write(Buffer.data() + offset, static_cast<ULONG>(count), &put);
    // Position and *read advance by the whole count whatever the target accepted; *written reports
    // what it accepted.
    Position += static_cast<int64_t>(count);
    if (read) *read = count;
    if (written) *written = put;
    return hr;
  }
  // The underlying stream copies; what is still pending must be in it first.
  try {
    Flush();
  } catch (...) {
    return E_FAIL;
  }
  // The underlying stream's own position may differ from Position, because seeks from the start or
  // the current position move only Position.
  if (HRESULT hr = Stream->Seek(Position, STREAM_SEEK_SET, nullptr); FAILED(hr)) return hr;
  uint64_t copied = 0;
  const HRESULT hr = Stream->CopyTo(target, count, &copied, written);
  Position += static_cast<int64_t>(copied);
  // The block is dropped, so the next access reloads it from the stream.
  BufferValid = false;
  if (read) *read = copied;
  return hr;
}

HRESULT TOleStreamBuffer::Commit(DWORD) {
  try {
    Flush();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

// Resizing is not offered, and neither are reverting, locking, Stat and Clone below.
HRESULT TOleStreamBuffer::SetSize(uint64_t) { return E_NOTIMPL; }
HRESULT TOleStreamBuffer::Revert() { return E_NOTIMPL; }
HRESULT TOleStreamBuffer::LockRegion(uint64_t, uint64_t, DWORD) { return E_NOTIMPL; }
HRESULT TOleStreamBuffer::UnlockRegion(uint64_t, uint64_t, DWORD) { return E_NOTIMPL; }
HRESULT TOleStreamBuffer::Stat(STATSTG*, DWORD) { return E_NOTIMPL; }

HRESULT TOleStreamBuffer::Clone(IStream** clone) {
  if (clone) *clone = nullptr;
  return E_NOTIMPL;
}

}  // namespace merivo
