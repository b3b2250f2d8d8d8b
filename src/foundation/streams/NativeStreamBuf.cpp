/*
 * Adapts an IStream to std::streambuf, with a read-ahead block as the only get area and no put
 * area, so every write goes straight to the stream. Because reads move the stream past bytes not
 * yet consumed, writes, seeks, sync and destruction first move the stream back to where the reader
 * stands.
 */
#include "foundation/streams/NativeStreamBuf.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/HResultMessages.h"

namespace merivo {
namespace {

// Caps each Read or Write call so its byte count always fits in a ULONG.
constexpr std::streamsize kLargestCall = std::numeric_limits<ULONG>::max() / 2;

}  // namespace

// At least one byte, so that underflow always asks the stream for data.
TOleToNativeStreamBuf::TOleToNativeStreamBuf(ComPtr<IStream> stream, size_t readAhead)
    : Stream(std::move(stream)), ReadAhead(std::max<size_t>(readAhead, 1)) {}

TOleToNativeStreamBuf::~TOleToNativeStreamBuf() {
  // Leaves the stream where the reader stopped; nothing can be reported here.
  if (Stream && gptr() < egptr()) Stream->Seek(-(egptr() - gptr()), STREAM_SEEK_CUR, nullptr);
}

void TOleToNativeStreamBuf::DropReadAhead() {
  const auto unread = egptr() - gptr();
  // The get area is cleared before the seek, so a failing seek still leaves no stale bytes to
  // consume.
  setg(nullptr, nullptr, nullptr);
  if (unread > 0) CheckHResultWithContext(Stream->Seek(-unread, STREAM_SEEK_CUR, nullptr), "");
}

TOleToNativeStreamBuf::int_type TOleToNativeStreamBuf::underflow() {
  // Returns the next byte without consuming it, as underflow must; the stream itself has already
  // moved past the whole read-ahead block.
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  ULONG read = 0;
  CheckHResultWithContext(Stream->Read(ReadAhead.data(), static_cast<ULONG>(ReadAhead.size()), &read), "");
  // A read of 0 bytes marks the end of the stream.
  if (read == 0) return traits_type::eof();
  setg(ReadAhead.data(), ReadAhead.data(), ReadAhead.data() + read);
  return traits_type::to_int_type(*gptr());
}

std::streamsize TOleToNativeStreamBuf::xsgetn(char_type* buffer, std::streamsize count) {
  // Consumes buffered bytes first, so they come back in order ahead of bytes read directly.
  std::streamsize done = std::min<std::streamsize>(count, egptr() - gptr());
  if (done > 0) {
    std::memcpy(buffer, gptr(), static_cast<size_t>(done));
    gbump(static_cast<int>(done));
  }
  // Large reads go straight to the stream, not through the read-ahead.
  while (done < count) {
    ULONG read = 0;
    const auto piece = static_cast<ULONG>(std::min(count - done, kLargestCall));
    CheckHResultWithContext(Stream->Read(buffer + done, piece, &read), "");
    // Stops on a short stream and returns fewer than count, which the istream turns into eof.
    if (read == 0) break;
    done += read;
  }
  return done;
}

TOleToNativeStreamBuf::int_type TOleToNativeStreamBuf::overflow(int_type c) {
  // An eof argument only asks for a flush, so it succeeds with nothing written.
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char byte = traits_type::to_char_type(c);
  return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize TOleToNativeStreamBuf::xsputn(const char_type* buffer, std::streamsize count) {
  // Without this step the write would land after the read-ahead block and not at the reader's
  // position.
  DropReadAhead();
  std::streamsize done = 0;
  while (done < count) {
    ULONG written = 0;
    const auto piece = static_cast<ULONG>(std::min(count - done, kLargestCall));
    CheckHResultWithContext(Stream->Write(buffer + done, piece, &written), "");
    if (written == 0) break;
    done += written;
  }
  return done;
}

TOleToNativeStreamBuf::pos_type TOleToNativeStreamBuf::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                               std::ios_base::openmode) {
  DropReadAhead();
  // One position serves both reading and writing, so the openmode argument is ignored.
  const DWORD origin = direction == std::ios_base::beg   ? STREAM_SEEK_SET
                       : direction == std::ios_base::cur ? STREAM_SEEK_CUR
                                                         : STREAM_SEEK_END;
  uint64_t position = 0;
  CheckHResultWithContext(Stream->Seek(offset, origin, &position), "");
  return pos_type(static_cast<off_type>(position));
}

TOleToNativeStreamBuf::pos_type TOleToNativeStreamBuf::seekpos(pos_type position, std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

// Brings the stream back to the consumed position, so other code can use it from there.
int TOleToNativeStreamBuf::sync() {
  DropReadAhead();
  return 0;
}

}  // namespace merivo
