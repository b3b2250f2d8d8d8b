/*
 * Passes reads, writes and seeks through to an inner stream and counts the bytes moved in Total.
 * After each transfer, AfterTransfer compares Total with the expected size from Start and calls
 * OnProgress with a value mapped into the range from Start. Start, or Begin, must come before the
 * transfer, and Finish after it.
 */
#include "foundation/streams/ProgressStream.h"

#include <algorithm>
#include <cmath>

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"

namespace merivo {

TProgressStream::TProgressStream(ComPtr<IStream> stream, int32_t maxChunk)
    : TStreamWrapper(std::move(stream)), MaxChunk(maxChunk) {
  // MaxChunk sets the piece size in Read, so a zero or negative value would stall the loop.
  if (maxChunk <= 0) throw E_ORV_InvalidArg();
  Timer.Start();
}

void TProgressStream::Start(int32_t size, float rangeStart, float rangeEnd) {
  RangeStart = rangeStart;
  RangeEnd = rangeEnd;
  Total = 0;
  LastReportedBytes = 0;
  ExpectedSize = size;
  // Halves round to even, as the default rounding mode does.
  ReportStep = static_cast<int32_t>(std::nearbyint(static_cast<double>(size) * static_cast<double>(StepFraction)));
  Report(0);
}

void TProgressStream::Begin(float rangeStart, float rangeEnd) { Start(GetStreamSize(*this), rangeStart, rangeEnd); }

void TProgressStream::Finish() { Report(1); }

void TProgressStream::Report(float fraction) {
  // Maps the fraction linearly into the range: with range 0.2 to 0.6, fraction 0.5 gives 0.4.
  if (OnProgress) OnProgress(RangeStart * (1 - fraction) + RangeEnd * fraction);
}

// The fraction reported is the one reached at the previous report: reports
// trail the transfer by one step.
void TProgressStream::AfterTransfer() {
  // Both limits must pass: at least ReportStep new bytes and at least MinInterval seconds since
  // the last report.
  if (Total - LastReportedBytes < ReportStep) return;
  const double now = Timer.Elapsed();
  if (now - LastReportTime < MinInterval) return;
  const float fraction =
      ExpectedSize == 0 ? 1.0f : static_cast<float>(static_cast<double>(LastReportedBytes) / ExpectedSize);
  LastReportedBytes = Total;
  LastReportTime = now;
  Report(fraction);
}

HRESULT TProgressStream::Read(void* buffer, ULONG count, ULONG* read) {
  if (read) *read = 0;
  if (!Inner) return E_FAIL;
  auto* out = static_cast<uint8_t*>(buffer);
  ULONG sum = 0;
  HRESULT result = S_OK;
  while (count > 0) {
    // Breaks one large read into MaxChunk pieces, so progress can be reported partway through it.
    const ULONG piece = std::min(count, static_cast<ULONG>(MaxChunk));
    ULONG got = 0;
    result = Inner->Read(out, piece, &got);
    if (FAILED(result)) {
      // A failure still reports the bytes delivered by earlier pieces.
      if (read) *read = sum;
      return result;
    }
    Total += got;
    AfterTransfer();
    count -= piece;
    out += got;
    sum += got;
  }
  if (read) *read = sum;
  return result;
}

HRESULT TProgressStream::Write(const void* buffer, ULONG count, ULONG* written) {
  if (written) *written = 0;
  if (!Inner) return E_FAIL;
  ULONG put = 0;
  const HRESULT result = Inner->Write(buffer, count, &put);
  Total += put;
  if (written) *written = put;
  AfterTransfer();
  return result;
}

HRESULT TProgressStream::Seek(int64_t move, DWORD origin, uint64_t* newPosition) {
  if (!Inner) return E_FAIL;
  uint64_t position = 0;
  const HRESULT result = Inner->Seek(move, origin, &position);
  // Progress after a seek counts from the new position, not from the bytes moved so far.
  if (SUCCEEDED(result)) Total = static_cast<int64_t>(position);
  if (newPosition) *newPosition = position;
  return result;
}

}  // namespace merivo
