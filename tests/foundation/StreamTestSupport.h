#pragma once
// Small helpers for tests that look at the bytes on a stream.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/streams/MemoryStream.h"
#include "platform/ComPtr.h"
#include "support/ScratchFolder.h"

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

// A memory stream that records the size of every Read and Write asked of it.
class TCallRecordingStream : public TOleMemoryStream {
 public:
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    Reads.push_back(count);
    return TOleMemoryStream::Read(buffer, count, read);
  }
  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
    Writes.push_back(count);
    return TOleMemoryStream::Write(buffer, count, written);
  }
  std::vector<ULONG> Reads;
  std::vector<ULONG> Writes;
};

// A fresh, empty folder for the running test, named after it.
inline std::filesystem::path TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return ScratchFolder(std::string(info->test_suite_name()) + "." + info->name());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace merivo::testing
