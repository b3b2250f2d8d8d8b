#pragma once
// Small helpers for tests that look at the bytes on a stream.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/streams/MemoryStream.h"
#include "platform/ComPtr.h"

namespace merivo::testing {

using Bytes = std::vector<uint8_t>;

inline ComPtr<IStream> StreamWithBytes(const Bytes& bytes) {
  ComPtr<IStream> stream = CreateMemoryStream();
  ULONG written = 0;
  stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  stream->Seek(0, STREAM_SEEK_SET, nullptr);
  return stream;
}

// Every byte of a memory stream, whatever its position.
inline Bytes BytesOf(IStream& stream) {
  const void* memory = nullptr;
  int32_t size = 0;
  ComPtr<IMemoryStreamAccess> access = ComPtr<IStream>(&stream).As<IMemoryStreamAccess>(IID_IMemoryStreamAccess);
  if (!access || FAILED(access->GetMemory(&memory, &size)) || size == 0) return {};
  const auto* bytes = static_cast<const uint8_t*>(memory);
  return Bytes(bytes, bytes + size);
}

}  // namespace merivo::testing
