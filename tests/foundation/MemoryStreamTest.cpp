/*
 * Tests TOleMemoryStream through IStream, keeping the raw object pointer to check size, capacity,
 * position and data. The fixture makes one stream per test. Its Write and Seek helpers send byte
 * vectors and return the new position. The tests cover growth in 4096-byte steps, zero filling of
 * gaps, reads that stop at the end, seek origins, the limits of CopyTo, interface queries, and
 * refused sizes that leave the data intact.
 */
#include "foundation/streams/MemoryStream.h"

#include <gtest/gtest.h>

#include "StreamTestSupport.h"

namespace merivo {
namespace {

using testing::Bytes;
using testing::BytesOf;

class MemoryStreamTest : public ::testing::Test {
 protected:
  // The ComPtr below holds the reference. raw stays valid as long as it does and is used only for
  // members IStream lacks.
  TOleMemoryStream* raw = new TOleMemoryStream;
  ComPtr<IStream> stream{raw};

  HRESULT Write(const Bytes& bytes, ULONG* written = nullptr) {
    return stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), written);
  }
  uint64_t Seek(int64_t move, DWORD origin) {
    uint64_t position = 0;
    // Every seek through this helper is expected to succeed.
    EXPECT_EQ(S_OK, stream->Seek(move, origin, &position));
    return position;
  }
};

TEST_F(MemoryStreamTest, GrowsInWholeSteps) {
  struct {
    size_t Bytes;
    int64_t Capacity;
  } cases[] = {{1, 4096}, {4095, 4096}, {4096, 8192}, {10000, 12288}};
  for (const auto& c : cases) {
    // Emptying first releases the block, so each capacity comes from fresh growth.
    EXPECT_EQ(S_OK, stream->SetSize(0));
    Seek(0, STREAM_SEEK_SET);
    ULONG written = 0;
    EXPECT_EQ(S_OK, Write(Bytes(c.Bytes, 7), &written));
    EXPECT_EQ(c.Bytes, written);
    EXPECT_EQ(static_cast<int64_t>(c.Bytes), raw->GetSize());
    EXPECT_EQ(c.Capacity, raw->GetCapacity()) << c.Bytes;
  }
  // Shrinking keeps the block; emptying frees it.
  EXPECT_EQ(S_OK, stream->SetSize(10));
  EXPECT_EQ(12288, raw->GetCapacity());
  EXPECT_EQ(S_OK, stream->SetSize(0));
  EXPECT_EQ(0, raw->GetCapacity());
  EXPECT_EQ(nullptr, raw->Data());
}

TEST_F(MemoryStreamTest, WritingPastTheEndFillsTheGapWithZeros) {
  Write({1, 2, 3});
  // Seeking 10 past the end of 3 bytes gives position 13. The write there makes the size 14, with
  // zeros in between.
  EXPECT_EQ(13u, Seek(10, STREAM_SEEK_END));
  Write({9});
  EXPECT_EQ(14, raw->GetSize());
  EXPECT_EQ((Bytes{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}), BytesOf(*stream));

  // Shrunk and grown again, old bytes do not come back.
  stream->SetSize(1);
  stream->SetSize(3);
  // Shrinking to 1 and growing to 3 gives zeros, so growth clears bytes the block still held.
  EXPECT_EQ((Bytes{1, 0, 0}), BytesOf(*stream));
}

TEST_F(MemoryStreamTest, ReadsStopAtTheEnd) {
  Write({1, 2, 3, 4});
  Seek(1, STREAM_SEEK_SET);
  uint8_t buffer[8] = {};
  ULONG read = 99;
  EXPECT_EQ(S_OK, stream->Read(buffer, 8, &read));
  // From position 1 only 3 of the 4 bytes remain, so the read returns S_OK with a short count
  // rather than an error.
  EXPECT_EQ(3u, read);
  EXPECT_EQ(2, buffer[0]);
  EXPECT_EQ(S_OK, stream->Read(buffer, 8, &read));
  EXPECT_EQ(0u, read);
  Seek(100, STREAM_SEEK_SET);
  // A position past the end reads nothing and still succeeds.
  EXPECT_EQ(S_OK, stream->Read(buffer, 8, &read));
  EXPECT_EQ(0u, read);
}

TEST_F(MemoryStreamTest, EmptyingKeepsThePosition) {
  Write({1, 2, 3});
  EXPECT_EQ(S_OK, stream->SetSize(0));
  // SetSize(0) does not move the position back, so a read at position 3 now gets nothing.
  EXPECT_EQ(3, raw->GetPosition());
  uint8_t buffer[4];
  ULONG read = 99;
  EXPECT_EQ(S_OK, stream->Read(buffer, 4, &read));
  EXPECT_EQ(0u, read);
}

TEST_F(MemoryStreamTest, SeekOriginsAndNegativePositions) {
  Write({1, 2, 3, 4, 5});
  EXPECT_EQ(2u, Seek(2, STREAM_SEEK_SET));
  EXPECT_EQ(3u, Seek(1, STREAM_SEEK_CUR));
  EXPECT_EQ(4u, Seek(-1, STREAM_SEEK_END));
  EXPECT_EQ(4u, Seek(77, 3));  // unknown origin changes nothing

  // Seek accepts a negative position, but the next read or write fails with E_FAIL and a zero
  // count.
  Seek(-2, STREAM_SEEK_SET);
  uint8_t byte = 0;
  ULONG count = 99;
  EXPECT_EQ(E_FAIL, stream->Read(&byte, 1, &count));
  EXPECT_EQ(0u, count);
  EXPECT_EQ(E_FAIL, stream->Write(&byte, 1, &count));
  EXPECT_EQ(0u, count);
}

TEST_F(MemoryStreamTest, CopyToWritesTheRestInOnePiece) {
  Write({1, 2, 3, 4, 5});
  Seek(1, STREAM_SEEK_SET);
  ComPtr<IStream> target = CreateMemoryStream();
  uint64_t read = 99, written = 99;
  // Copies 2 bytes starting at position 1 and leaves the position at 3.
  EXPECT_EQ(S_OK, stream->CopyTo(target.Get(), 2, &read, &written));
  EXPECT_EQ(2u, read);
  EXPECT_EQ(2u, written);
  EXPECT_EQ(3, raw->GetPosition());
  // A count beyond the end (even one that overflows the position) stops there.
  EXPECT_EQ(S_OK, stream->CopyTo(target.Get(), UINT64_MAX, &read, &written));
  EXPECT_EQ(2u, read);
  EXPECT_EQ((Bytes{2, 3, 4, 5}), BytesOf(*target));
  // A zero count copies nothing and still succeeds.
  EXPECT_EQ(S_OK, stream->CopyTo(target.Get(), 0, &read, &written));
  EXPECT_EQ(0u, read);
}

TEST_F(MemoryStreamTest, AnswersForItsInterfacesOnly) {
  ComPtr<IMemoryStreamAccess> access = stream.As<IMemoryStreamAccess>(IID_IMemoryStreamAccess);
  ASSERT_TRUE(access);
  EXPECT_TRUE(stream.As<IUnknown>(IID_IUnknown));
  EXPECT_TRUE(stream.As<ISequentialStream>(IID_ISequentialStream));
  EXPECT_FALSE(stream.As<IUnknown>(MakeGUID("{11111111-2222-3333-4444-555555555555}")));
  // Two references remain, from stream and access; the other queries' temporaries were released.
  EXPECT_EQ(2u, raw->RefCount());

  Write({4, 5});
  const void* memory = nullptr;
  int32_t size = -1;
  EXPECT_EQ(S_OK, access->GetMemory(&memory, &size));
  EXPECT_EQ(2, size);
  // GetMemory gives the stream's own buffer with the current size, not a copy.
  EXPECT_EQ(raw->Data(), memory);

  IStream* clone = stream.Get();
  EXPECT_EQ(E_NOTIMPL, stream->Clone(&clone));
  // Clone fails and sets its output to null, even though it held a pointer before.
  EXPECT_EQ(nullptr, clone);
  EXPECT_EQ(S_OK, stream->Commit(STGC_DEFAULT));
  STATSTG stat;
  EXPECT_EQ(E_NOTIMPL, stream->Stat(&stat, STATFLAG_NONAME));
}

TEST_F(MemoryStreamTest, RefusesASizeNoMemoryCouldHoldAndKeepsItsData) {
  Write({1, 2, 3});
  // A size no memory could hold gives E_OUTOFMEMORY and leaves the data as it was.
  EXPECT_EQ(E_OUTOFMEMORY, stream->SetSize(UINT64_MAX / 2));
  EXPECT_EQ((Bytes{1, 2, 3}), BytesOf(*stream));
  // Near the top of the position range the write fails. Neither the count nor the size changes.
  Seek(INT64_MAX - 1, STREAM_SEEK_SET);
  ULONG written = 99;
  EXPECT_NE(S_OK, Write({1, 2, 3}, &written));
  EXPECT_EQ(0u, written);
  EXPECT_EQ(3, raw->GetSize());
}

}  // namespace
}  // namespace merivo
