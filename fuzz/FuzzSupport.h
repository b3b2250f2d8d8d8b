#pragma once
// What every fuzz target shares: streams over the fuzzer's bytes, the line
// between a clean refusal and a fault, and the seed mode.
//
// A loader given hostile bytes may refuse them only with the system's own
// exceptions (the E_ORV family, or the floating-point failures that stand for
// the processor's traps). Anything else that escapes (std::length_error, an
// out-of-range access, a bad_alloc) is a fault, and so libFuzzer sees it as a
// crash; so is every sanitizer report, leak, hang and memory blow-up.
//
// Seed mode: `fuzz_<Name> --write-seeds=DIR` writes the target's seeds, small
// valid blocks made by our own writers, into DIR and exits. libFuzzer ignores
// flags that begin with two dashes, so the flag never reaches it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "foundation/streams/StreamWrapper.h"
#include "platform/ComPtr.h"

namespace merivo::fuzz {

using TBytes = std::vector<uint8_t>;

// A memory stream holding the bytes, positioned at its start.
inline ComPtr<IStream> StreamOf(const uint8_t* data, size_t size) {
  ComPtr<IStream> stream = CreateMemoryStream();
  if (size > 0) WriteBuffer(*stream, data, static_cast<uint32_t>(size));
  RewindStream(*stream);
  return stream;
}
inline ComPtr<IStream> StreamOf(const TBytes& bytes) { return StreamOf(bytes.data(), bytes.size()); }

// Every byte of a memory stream, wherever its position.
inline TBytes BytesOf(IStream& stream) {
  const int64_t position = GetStreamPosition(stream);
  const int32_t size = GetStreamSize(stream);
  TBytes bytes(static_cast<size_t>(size));
  RewindStream(stream);
  ReadBuffer(stream, bytes.data(), static_cast<uint32_t>(size));
  SetStreamPosition(stream, position);
  return bytes;
}

// A stream that cannot seek, as a pipe or a host's stream may be: readers
// cannot learn how much is left and must grow only as bytes arrive.
class TForwardOnlyStream : public TStreamWrapper {
 public:
  explicit TForwardOnlyStream(ComPtr<IStream> inner) : TStreamWrapper(std::move(inner)) {}
  HRESULT Seek(int64_t, DWORD, uint64_t*) override { return E_NOTIMPL; }
};

// The stream a loader reads from: the memory stream itself, or a view of it
// that cannot seek. Positions are still read off the memory stream.
inline ComPtr<IStream> ReadingStream(const ComPtr<IStream>& memory, bool forwardOnly) {
  if (!forwardOnly) return memory;
  return ComPtr<IStream>(new TForwardOnlyStream(memory));
}

// Runs a load; a refusal with the designed exceptions is a normal outcome.
// Returns whether the load went through.
template <class Load>
bool LoadsCleanly(Load&& load) {
  try {
    load();
    return true;
  } catch (const E_ORV&) {
    return false;
  } catch (const EFloatingPointError&) {
    return false;
  }
}

// A broken promise of the code under test: reported, then a crash for libFuzzer.
[[noreturn]] inline void Fault(const char* what, const char* file, int line) {
  std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s (%s:%d)\n", what, file, line);
  std::abort();
}

#define MERIVO_FUZZ_CHECK(condition) \
  ((condition) ? void(0) : ::merivo::fuzz::Fault(#condition, __FILE__, __LINE__))

// Writes the seeds into the folder named by --write-seeds=DIR and exits;
// without that flag it does nothing.
inline void WriteSeedsIfAsked(int argc, char** argv, std::vector<TBytes> (*makeSeeds)()) {
  static constexpr char kFlag[] = "--write-seeds=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kFlag, sizeof kFlag - 1) != 0) continue;
    const std::filesystem::path folder = argv[i] + sizeof kFlag - 1;
    std::filesystem::create_directories(folder);
    const std::vector<TBytes> seeds = makeSeeds();
    for (size_t n = 0; n < seeds.size(); ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "seed-%03zu", n);
      std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(seeds[n].data()), static_cast<std::streamsize>(seeds[n].size()));
      if (!out) {
        std::fprintf(stderr, "cannot write seed %s\n", (folder / name).c_str());
        std::exit(1);
      }
    }
    std::printf("%zu seeds written to %s\n", seeds.size(), folder.c_str());
    std::exit(0);
  }
}

}  // namespace merivo::fuzz

// Declares the target's seed maker: std::vector<TBytes> MakeSeeds().
#define MERIVO_FUZZ_SEEDS(makeSeeds)                                 \
  extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {     \
    ::merivo::fuzz::WriteSeedsIfAsked(*argc, *argv, makeSeeds);      \
    return 0;                                                        \
  }
