#pragma once
// A stream that tells how far a long read or write has come: at most once per
// StepFraction of the expected size and once per MinInterval seconds.

#include <cstdint>
#include <functional>

#include "foundation/HighResTimer.h"
#include "foundation/streams/StreamWrapper.h"

namespace merivo {

class TProgressStream : public TStreamWrapper {
 public:
  static constexpr int32_t DefaultMaxChunk = 0x100000;

  // `maxChunk` is the largest single read passed on (E_ORV_InvalidArg when
  // not positive).
  TProgressStream(ComPtr<IStream> stream, int32_t maxChunk = DefaultMaxChunk);

  // Expects `size` bytes; progress runs from rangeStart (reported at once)
  // to rangeEnd.
  void Start(int32_t size, float rangeStart, float rangeEnd);
  // Start with the inner stream's size.
  void Begin(float rangeStart, float rangeEnd);
  // Reports the end of the range.
  void Finish();

  HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
  HRESULT Seek(int64_t move, DWORD origin, uint64_t* newPosition) override;

  std::function<void(float progress)> OnProgress;
  float StepFraction = 0.01f;
  float MinInterval = 0.05f;  // seconds

 protected:
  ~TProgressStream() override = default;

 private:
  void Report(float fraction);
  void AfterTransfer();

  THighResTimer Timer;
  int64_t Total = 0;  // bytes since Start; a seek sets it to the new position
  int32_t ExpectedSize = 0;
  int32_t ReportStep = 0;
  int64_t LastReportedBytes = 0;
  double LastReportTime = 0;
  float RangeStart = 0;
  float RangeEnd = 1;
  int32_t MaxChunk;
};

}  // namespace merivo
