/*
 * Tests TOleStreamBuffer, a block buffer over an IStream. Reads load whole aligned blocks, while
 * writes stay in the buffer until Commit, Flush or the final release. Only changed ranges are
 * written back. Size and CopyTo already include pending changes. TCountingStream counts the inner
 * reads and writes and records the position and length of each write, and Sequence supplies
 * recognisable data.
 */
#include "foundation/streams/StreamBuffer.h"

#include <numeric>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"

namespace merivo {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::StreamWithBytes;

// Counts what reaches the underlying stream.
class TCountingStream : public TOleMemoryStream {
 public:
  int Reads = 0;
  int Writes = 0;
  // Each entry is the inner position before a write and that write's length.
  std::vector<std::pair<int64_t, ULONG>> WrittenRanges;
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    ++Reads;
    return TOleMemoryStream::Read(buffer, count, read);
  }
  HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
    ++Writes;
    WrittenRanges.emplace_back(GetPosition(), count);
    return TOleMemoryStream::Write(buffer, count, written);
  }
};

Bytes Sequence(size_t n) {
  Bytes bytes(n);
  // Byte i holds i*7 truncated to 8 bits; for example index 8 is 56 and index 9 is 63.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  return bytes;
}

TEST(TOleStreamBuffer, WritesOnlyTheChangedBytesOnCommit) {
  auto* inner = new TCountingStream;
  ComPtr<IStream> innerRef(inner);
  ComPtr<TOleStreamBuffer> buffer = MakeComObject<TOleStreamBuffer>(innerRef, 65536);
  const uint8_t bytes[3] = {1, 2, 3};
  ULONG written = 0;
  EXPECT_EQ(S_OK, buffer->Write(bytes, 3, &written));
  EXPECT_EQ(3u, written);
  // The write stays in the buffer; the inner stream is untouched until Commit.
  EXPECT_EQ(0, inner->Writes);
  EXPECT_EQ(S_OK, buffer->Commit(STGC_DEFAULT));
  EXPECT_EQ((Bytes{1, 2, 3}), BytesOf(*inner));
  ASSERT_EQ(1u, inner->WrittenRanges.size());
  EXPECT_EQ(std::make_pair(int64_t{0}, ULONG{3}), inner->WrittenRanges[0]);

  // A change inside existing data goes back as exactly that range.
  SetStreamPosition(*buffer, 1);
  // Only the byte at position 1 changes, so the commit writes back the single range (1, 1).
  WriteBoolean(*buffer, false);
  buffer->Commit(STGC_DEFAULT);
  EXPECT_EQ((Bytes{1, 0, 3}), BytesOf(*inner));
  EXPECT_EQ(std::make_pair(int64_t{1}, ULONG{1}), inner->WrittenRanges.back());
}

TEST(TOleStreamBuffer, ReadsWholeBlocks) {
  auto* inner = new TCountingStream;
  ComPtr<IStream> innerRef(inner);
  const Bytes data = Sequence(200'000);
  ULONG written = 0;
  inner->TOleMemoryStream::Write(data.data(), static_cast<ULONG>(data.size()), &written);
  ComPtr<TOleStreamBuffer> buffer = MakeComObject<TOleStreamBuffer>(innerRef, 65536);

  SetStreamPosition(*buffer, 70000);
  uint8_t byte = 0;
  // Reading at 70000 loads the block aligned down to 65536, filled with all 65536 bytes.
  ReadBuffer(*buffer, &byte, 1);
  EXPECT_EQ(data[70000], byte);
  EXPECT_EQ(65536, buffer->GetBufferStart());
  EXPECT_EQ(65536, buffer->GetBufferFill());

  // Small reads within the block cost nothing more; one across its end reads the next.
  const int readsBefore = inner->Reads;
  // These 100 single bytes, 70001 to 70100, stay inside the loaded block.
  for (int i = 0; i < 100; ++i) ReadBuffer(*buffer, &byte, 1);
  EXPECT_EQ(readsBefore, inner->Reads);
  SetStreamPosition(*buffer, 131000);
  Bytes across(1000);
  // 131000 to 131999 crosses the block end at 131072, costing exactly one inner read for the next
  // block.
  ReadBuffer(*buffer, across.data(), 1000);
  EXPECT_EQ(Bytes(data.begin() + 131000, data.begin() + 132000), across);
  EXPECT_EQ(readsBefore + 1, inner->Reads);

  // Reading at the end gives what is left, then nothing.
  SetStreamPosition(*buffer, 199'998);
  uint8_t tail[4];
  ULONG read = 0;
  // Only 2 bytes remain, so Read returns S_OK with a short count, then S_OK with 0 at the end.
  EXPECT_EQ(S_OK, buffer->Read(tail, 4, &read));
  EXPECT_EQ(2u, read);
  EXPECT_EQ(S_OK, buffer->Read(tail, 4, &read));
  EXPECT_EQ(0u, read);
}

TEST(TOleStreamBuffer, WritesAcrossBlocksAndPastTheEnd) {
  ComPtr<IStream> inner = StreamWithBytes(Sequence(10));
  {
    ComPtr<TOleStreamBuffer> buffer = MakeComObject<TOleStreamBuffer>(inner, 16);
    SetStreamPosition(*buffer, 12);
    const Bytes payload = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA};
    // With 16-byte blocks over 10 bytes, writing 10 bytes at 12 extends past the end and crosses
    // the block boundary at 16; the gap at 10 and 11 reads as zeros.
    WriteBuffer(*buffer, payload.data(), static_cast<uint32_t>(payload.size()));
    SetStreamPosition(*buffer, 0);
    WriteBoolean(*buffer, true);
    // The buffer already shows what it holds for the underlying stream.
    SetStreamPosition(*buffer, 8);
    Bytes seen(14);
    ReadBuffer(*buffer, seen.data(), 14);
    // Bytes 8 and 9 are the unchanged Sequence values 56 and 63.
    EXPECT_EQ((Bytes{56, 63, 0, 0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA}), seen);
    // Measuring from the end counts the bytes not yet written back.
    EXPECT_EQ(22, GetStreamSize(*buffer));
  }  // released: the rest goes back
  // The final release wrote back byte 0 as 1, then the zero gap and the payload, for 22 bytes in
  // all.
  Bytes expected = Sequence(10);
  expected[0] = 1;
  expected.insert(expected.end(), {0, 0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA});
  EXPECT_EQ(expected, BytesOf(*inner));
}

TEST(TOleStreamBuffer, CopyToServesFromTheBufferOrTheStream) {
  ComPtr<IStream> inner = StreamWithBytes(Sequence(100));
  ComPtr<TOleStreamBuffer> buffer = MakeComObject<TOleStreamBuffer>(inner, 32);
  SetStreamPosition(*buffer, 4);
  uint8_t byte;
  ReadBuffer(*buffer, &byte, 1);  // block 0..31 now buffered
  ComPtr<IStream> target = CreateMemoryStream();
  uint64_t read = 0, written = 0;
  // Ten bytes from position 5 are served from the loaded block, leaving the position at 15.
  EXPECT_EQ(S_OK, buffer->CopyTo(target.Get(), 10, &read, &written));
  EXPECT_EQ(10u, read);
  EXPECT_EQ(10u, written);
  EXPECT_EQ(15, GetStreamPosition(*buffer));

  // Pending changes are part of what a copy from the stream sees.
  WriteBoolean(*buffer, true);
  SetStreamPosition(*buffer, 10);
  // Copying 80 bytes from 10 reaches past the 32-byte block. The target already holds 10 bytes, so
  // target index k matches source index k: copied[15] is the pending 1.
  EXPECT_EQ(S_OK, buffer->CopyTo(target.Get(), 80, &read, &written));
  EXPECT_EQ(80u, read);
  EXPECT_EQ(90, GetStreamPosition(*buffer));
  const Bytes copied = BytesOf(*target);
  ASSERT_EQ(90u, copied.size());
  EXPECT_EQ(1, copied[15]);
  EXPECT_EQ(Sequence(100)[89], copied[89]);
}

TEST(TOleStreamBuffer, SeekOriginsAndUnsupportedOperations) {
  ComPtr<TOleStreamBuffer> buffer = MakeComObject<TOleStreamBuffer>(StreamWithBytes(Sequence(50)), 16);
  uint64_t position = 0;
  EXPECT_EQ(S_OK, buffer->Seek(5, STREAM_SEEK_SET, &position));
  EXPECT_EQ(5u, position);
  EXPECT_EQ(S_OK, buffer->Seek(-2, STREAM_SEEK_CUR, &position));
  EXPECT_EQ(3u, position);
  // Measured from the end of a 50-byte stream, -10 lands at 40.
  EXPECT_EQ(S_OK, buffer->Seek(-10, STREAM_SEEK_END, &position));
  EXPECT_EQ(40u, position);
  // 3 is none of the SET, CUR and END origins, so the seek is rejected.
  EXPECT_EQ(E_INVALIDARG, buffer->Seek(0, 3, &position));
  EXPECT_EQ(E_NOTIMPL, buffer->SetSize(0));
  IStream* clone = buffer.Get();
  EXPECT_EQ(E_NOTIMPL, buffer->Clone(&clone));
  EXPECT_EQ(nullptr, clone);

  // A block size of 0 is refused at construction.
  EXPECT_THROW(MakeComObject<TOleStreamBuffer>(CreateMemoryStream(), 0), E_ORV_InvalidArg);
}

// Refuses every write: pending bytes cannot go back.
class TReadOnlyStream : public TOleMemoryStream {
 public:
  HRESULT Write(const void*, ULONG, ULONG* written) override {
    if (written) *written = 0;
    return STG_E_ACCESSDENIED;
  }
};

TEST(TOleStreamBuffer, FailedWriteBackIsReported) {
  ComPtr<IStream> inner(new TReadOnlyStream);
  ComPtr<TOleStreamBuffer> buffer = MakeComObject<TOleStreamBuffer>(inner, 16);
  WriteInteger(*buffer, 1);
  // Commit reports the refused write-back as E_FAIL, and Flush raises E_ORV_Failed for the same
  // failure.
  EXPECT_EQ(E_FAIL, buffer->Commit(STGC_DEFAULT));
  EXPECT_THROW(buffer->Flush(), E_ORV_Failed);
}

}  // namespace
}  // namespace merivo
