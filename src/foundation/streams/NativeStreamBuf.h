#pragma once
// Presents an IStream as a standard stream buffer, for code that reads or
// writes through std::istream / std::ostream (image loaders and the like).
//
// A failing stream operation raises through CheckHResultWithContext. A
// std::istream or std::ostream catches what its buffer raises and sets
// badbit; set exceptions(std::ios::badbit) on it to receive the exception.

#include <streambuf>
#include <vector>

#include "platform/ComPtr.h"
#include "platform/IStream.h"

namespace merivo {

class TOleToNativeStreamBuf : public std::streambuf {
 public:
  explicit TOleToNativeStreamBuf(ComPtr<IStream> stream, size_t readAhead = 4096);
  ~TOleToNativeStreamBuf() override;

 protected:
  int_type underflow() override;
  std::streamsize xsgetn(char_type* buffer, std::streamsize count) override;
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char_type* buffer, std::streamsize count) override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
  int sync() override;

 private:
  // Moves the stream back over bytes read ahead but not consumed, so that its
  // position is the reader's again (before writes and seeks).
  void DropReadAhead();

  ComPtr<IStream> Stream;
  std::vector<char> ReadAhead;
};

}  // namespace merivo
