// The forwarding wrapper, the standard-stream adapter and the COM object base.

#include <istream>
#include <ostream>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/NativeStreamBuf.h"
#include "foundation/streams/StreamWrapper.h"

namespace merivo {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::StreamWithBytes;

// Size, seek and write pass through to the inner stream, so the write at position 3 appends to its
// bytes.
TEST(TStreamWrapper, ForwardsToTheInnerStream) {
  ComPtr<IStream> inner = StreamWithBytes({1, 2, 3});
  ComPtr<IStream> wrapper(new TStreamWrapper(inner));
  EXPECT_EQ(3, GetStreamSize(*wrapper));
  SetStreamPosition(*wrapper, 3);
  WriteBoolean(*wrapper, true);
  EXPECT_EQ((Bytes{1, 2, 3, 1}), BytesOf(*inner));

  ComPtr<IStream> target = CreateMemoryStream();
  CopyStream(*wrapper, *target);
  EXPECT_EQ((Bytes{1, 2, 3, 1}), BytesOf(*target));

  // The out pointer is preset so that the test can see the refused Clone clear it; Stat is
  // unsupported too.
  IStream* clone = wrapper.Get();
  EXPECT_EQ(E_NOTIMPL, wrapper->Clone(&clone));
  EXPECT_EQ(nullptr, clone);
  STATSTG stat;
  EXPECT_EQ(E_NOTIMPL, wrapper->Stat(&stat, STATFLAG_NONAME));
}

// The count is static because the local class's destructor cannot capture a local.
TEST(TComObject, CountsReferencesAndFreesItselfOnce) {
  static int destroyed = 0;
  class TCounted : public TComObject<IStream> {
   public:
    ~TCounted() override { ++destroyed; }
    HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    HRESULT Seek(int64_t, DWORD, uint64_t*) override { return E_NOTIMPL; }
    HRESULT SetSize(uint64_t) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, uint64_t, uint64_t*, uint64_t*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(uint64_t, uint64_t, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(uint64_t, uint64_t, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }
  };
  {
    // MakeComObject starts the count at 1 and As adds one; leaving the scope releases both and
    // destroys the object exactly once.
    ComPtr<TCounted> object = MakeComObject<TCounted>();
    EXPECT_EQ(1u, object->RefCount());
    ComPtr<IStream> stream = object.As<IStream>(IID_IStream);
    EXPECT_EQ(2u, object->RefCount());
    // A non-null sentinel shows that a refused query writes nullptr.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, object->QueryInterface(IID_IMemoryStreamAccess, &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(E_POINTER, object->QueryInterface(IID_IStream, nullptr));
  }
  EXPECT_EQ(1, destroyed);
}

TEST(TOleToNativeStreamBuf, ReadsWritesAndSeeksThroughStandardStreams) {
  ComPtr<IStream> stream = StreamWithBytes({'h', 'e', 'l', 'l', 'o', ' ', '4', '2'});
  TOleToNativeStreamBuf buffer(stream, 3);
  std::iostream io(&buffer);
  std::string word;
  int number = 0;
  io >> word >> number;
  EXPECT_EQ("hello", word);
  EXPECT_EQ(42, number);

  io.clear();
  io.seekg(1);
  EXPECT_EQ('e', io.get());
  // A write lands where the reader stands, not after what was read ahead.
  io.seekp(0, std::ios::cur);
  io.write("XY", 2);
  // The flush pushes the buffered write into the stream before BytesOf inspects it.
  io.flush();
  EXPECT_EQ((Bytes{'h', 'e', 'X', 'Y', 'o', ' ', '4', '2'}), BytesOf(*stream));
  // Seeking to the end reports the stream size, 8.
  EXPECT_EQ(8, io.seekg(0, std::ios::end).tellg());

  io.seekg(2);
  char block[6] = {};
  io.read(block, 6);
  EXPECT_EQ(std::string("XYo 42"), std::string(block, 6));
}

// Every operation fails.
class TBrokenStream : public TOleMemoryStream {
 public:
  HRESULT Read(void*, ULONG, ULONG* read) override {
    if (read) *read = 0;
    return STG_E_READFAULT;
  }
};

TEST(TOleToNativeStreamBuf, AFailingReadRaises) {
  // Every inner Read fails with STG_E_READFAULT; the buffer raises E_ORV_COMError, which get
  // rethrows because badbit exceptions are enabled.
  TOleToNativeStreamBuf buffer(ComPtr<IStream>(new TBrokenStream));
  std::istream in(&buffer);
  in.exceptions(std::ios::badbit);
  EXPECT_THROW(in.get(), E_ORV_COMError);
}

}  // namespace
}  // namespace merivo
