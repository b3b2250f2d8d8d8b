/*
 * Copies the whole content of an IStream into a byte array and back, moving at most PieceSize
 * bytes per Read or Write so that each count fits the call's 32-bit ULONG. ReadWholeStream reports
 * the stream's current position with the bytes and seeks back to it afterwards. MemoryStreamWith
 * builds a new memory stream from such bytes. ReplaceStreamContent overwrites an existing stream
 * with them, so what was written on the far side can be put back together with its position.
 */
#include "transport/internal/StreamBytes.h"

#include <limits>

#include "foundation/streams/MemoryStream.h"

namespace merivo::transport {
namespace {

// Bytes move in pieces that fit a stream call's 32-bit count.
constexpr uint64_t PieceSize = 1u << 20;

}  // namespace

// Measures the size by seeking to the end, reads from offset 0, and seeks back to the recorded
// position even after a failed read.
HRESULT ReadWholeStream(IStream& Stream, QByteArray& Content, uint64_t& Position) {
  uint64_t size = 0;
  HRESULT result = Stream.Seek(0, STREAM_SEEK_CUR, &Position);
  if (SUCCEEDED(result)) result = Stream.Seek(0, STREAM_SEEK_END, &size);
  if (FAILED(result)) return result;
  // Sizes above half the largest qsizetype are refused here, before the resize, so the narrowing
  // casts below cannot overflow.
  if (size > static_cast<uint64_t>(std::numeric_limits<qsizetype>::max() / 2)) return E_OUTOFMEMORY;
  result = Stream.Seek(0, STREAM_SEEK_SET, nullptr);
  if (FAILED(result)) return result;
  Content.resize(static_cast<qsizetype>(size));
  uint64_t done = 0;
  while (SUCCEEDED(result) && done < size) {
    ULONG read = 0;
    // With PieceSize 1048576 and a size of 2.5 MiB, the reads ask for 1 MiB, then 1 MiB, then 0.5
    // MiB.
    const ULONG piece = static_cast<ULONG>(std::min(PieceSize, size - done));
    result = Stream.Read(Content.data() + done, piece, &read);
    if (SUCCEEDED(result) && read == 0) break;  // shorter than it said
    done += read;
  }
  // Drops the unread tail when the stream delivered fewer bytes than its seek reported.
  Content.truncate(static_cast<qsizetype>(done));
  const HRESULT restored = Stream.Seek(static_cast<int64_t>(Position), STREAM_SEEK_SET, nullptr);
  // A read failure takes precedence over the result of restoring the position.
  return FAILED(result) ? result : restored;
}

namespace {

// Short writes continue from where they stopped; a successful write of 0 bytes returns
// STG_E_WRITEFAULT instead of looping forever.
HRESULT WriteAll(IStream& Stream, const QByteArray& Content) {
  uint64_t done = 0;
  const uint64_t size = static_cast<uint64_t>(Content.size());
  while (done < size) {
    ULONG written = 0;
    const ULONG piece = static_cast<ULONG>(std::min(PieceSize, size - done));
    const HRESULT result = Stream.Write(Content.constData() + done, piece, &written);
    if (FAILED(result)) return result;
    if (written == 0) return STG_E_WRITEFAULT;
    done += written;
  }
  return S_OK;
}

}  // namespace

// Returns null when SetSize or any write fails; otherwise the stream is left at Position.
ComPtr<IStream> MemoryStreamWith(const QByteArray& Content, uint64_t Position) {
  ComPtr<IStream> stream = CreateMemoryStream();
  // Sized once up front, so that a large version is not grown piece by piece.
  if (FAILED(stream->SetSize(static_cast<uint64_t>(Content.size()))) || FAILED(WriteAll(*stream, Content)))
    return nullptr;
  stream->Seek(static_cast<int64_t>(Position), STREAM_SEEK_SET, nullptr);
  return stream;
}

// Writing from offset 0 and then calling SetSize cuts off any longer old content: old content of
// 10 bytes and new content of 4 leaves bytes 4 to 9 removed. Each step runs only if the one before
// succeeded.
HRESULT ReplaceStreamContent(IStream& Stream, const QByteArray& Content, uint64_t Position) {
  HRESULT result = Stream.Seek(0, STREAM_SEEK_SET, nullptr);
  if (SUCCEEDED(result)) result = WriteAll(Stream, Content);
  if (SUCCEEDED(result)) result = Stream.SetSize(static_cast<uint64_t>(Content.size()));
  if (SUCCEEDED(result)) result = Stream.Seek(static_cast<int64_t>(Position), STREAM_SEEK_SET, nullptr);
  return result;
}

}  // namespace merivo::transport
