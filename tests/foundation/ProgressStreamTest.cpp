/*
 * Tests TProgressStream, which wraps an inner IStream, reads it in pieces no larger than maxChunk
 * and reports progress through OnProgress. Start takes a byte total and a range; Begin and Finish
 * report the range ends. A report fires when the read count crosses a step of StepFraction times
 * the total, rounded half to even, and Seek sets the count to the new position. The fixture
 * collects every report and zeroes MinInterval so that only byte counts decide.
 */
#include "foundation/streams/ProgressStream.h"

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "foundation/HighResTimer.h"
#include "foundation/StreamIO.h"

namespace merivo {
namespace {

using testing::Bytes;
using testing::StreamWithBytes;

// Records every inner read's size.
class TRecordingStream : public TOleMemoryStream {
 public:
  // One entry per inner Read call, holding the count requested.
  std::vector<ULONG> Requests;
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    Requests.push_back(count);
    return TOleMemoryStream::Read(buffer, count, read);
  }
};

struct ProgressFixture : ::testing::Test {
  std::vector<float> reports;
  // Every test builds its stream here so that all reports land in reports.
  ComPtr<TProgressStream> MakeProgress(ComPtr<IStream> inner, int32_t maxChunk) {
    auto progress = MakeComObject<TProgressStream>(std::move(inner), maxChunk);
    progress->OnProgress = [this](float x) { reports.push_back(x); };
    progress->MinInterval = 0;  // the time rule is left out of these tests
    return progress;
  }
};

TEST_F(ProgressFixture, BeginAndFinishReportTheRangeEnds) {
  auto progress = MakeProgress(StreamWithBytes(Bytes(100)), 1 << 20);
  progress->Begin(0, 1);
  progress->Finish();
  EXPECT_EQ((std::vector<float>{0, 1}), reports);

  reports.clear();
  progress->Begin(0.5f, 0.75f);
  progress->Finish();
  EXPECT_EQ((std::vector<float>{0.5f, 0.75f}), reports);
}

TEST_F(ProgressFixture, ReportsEachStepWithTheFractionOfThePreviousReport) {
  auto progress = MakeProgress(StreamWithBytes(Bytes(1000)), 1 << 20);
  progress->Start(1000, 0, 1);  // a report every 10 bytes
  uint8_t buffer[25];
  ReadBuffer(*progress, buffer, 5);   // below the step: nothing
  ReadBuffer(*progress, buffer, 5);   // 10 bytes: reports the previous 0
  ReadBuffer(*progress, buffer, 25);  // 35 bytes: reports the previous 10 bytes
  ReadBuffer(*progress, buffer, 9);   // 44: less than a step since 35
  // The leading 0 comes from Start itself; the two reads that crossed a step add 0 and 0.01.
  EXPECT_EQ((std::vector<float>{0, 0, 0.01f}), reports);
}

TEST_F(ProgressFixture, ReadsInBoundedPieces) {
  auto* inner = new TRecordingStream;
  ComPtr<IStream> innerRef(inner);
  const Bytes data(10, 3);
  ULONG written = 0;
  // Fills the inner stream with ten bytes of 3 and rewinds it before wrapping.
  inner->TOleMemoryStream::Write(data.data(), 10, &written);
  inner->TOleMemoryStream::Seek(0, STREAM_SEEK_SET, nullptr);
  auto progress = MakeProgress(innerRef, 4);
  Bytes out(12);
  ULONG read = 0;
  // A 12-byte request with a chunk limit of 4 asks the inner stream for 4, 4 and 4; the last piece
  // gets only 2, so 10 bytes come back with S_OK.
  EXPECT_EQ(S_OK, progress->Read(out.data(), 12, &read));
  EXPECT_EQ(10u, read);
  EXPECT_EQ((std::vector<ULONG>{4, 4, 4}), inner->Requests);
  EXPECT_EQ(Bytes(10, 3), Bytes(out.begin(), out.begin() + 10));
}

TEST_F(ProgressFixture, ReportStepRoundsHalvesToEven) {
  // With a step fraction of one half, 5 bytes give a step of 2.5 → 2 and
  // 7 bytes 3.5 → 4.
  auto progress = MakeProgress(StreamWithBytes(Bytes(400)), 1 << 20);
  progress->StepFraction = 0.5f;
  progress->Start(5, 0, 1);
  uint8_t buffer[2];
  // For a total of 5 the step is 2, so reading 2 bytes adds one report to the one from Start.
  ReadBuffer(*progress, buffer, 2);
  EXPECT_EQ(2u, reports.size());
  reports.clear();
  progress->Start(7, 0, 1);
  // For a total of 7 the step is 4: 2 and then 3 bytes stay below it, and the fourth byte reaches
  // it.
  ReadBuffer(*progress, buffer, 2);
  ReadBuffer(*progress, buffer, 1);
  EXPECT_EQ(1u, reports.size());
  ReadBuffer(*progress, buffer, 1);
  EXPECT_EQ(2u, reports.size());
}

TEST_F(ProgressFixture, SeekSetsTheCountToThePosition) {
  auto progress = MakeProgress(StreamWithBytes(Bytes(100)), 1 << 20);
  progress->Start(100, 0, 1);
  // The seek sets the count to 50, already past the step, so a one-byte read reports.
  SetStreamPosition(*progress, 50);
  uint8_t byte;
  ReadBuffer(*progress, &byte, 1);
  EXPECT_EQ(2u, reports.size());
}

// Elapsed is 0 before Start and never decreases afterwards.
TEST(THighResTimer, CountsOnlyOnceStarted) {
  THighResTimer timer;
  EXPECT_FALSE(timer.IsRunning());
  EXPECT_EQ(0.0, timer.Elapsed());
  timer.Start();
  const double first = timer.Elapsed();
  EXPECT_GE(first, 0.0);
  EXPECT_GE(timer.Elapsed(), first);
}

}  // namespace
}  // namespace merivo
