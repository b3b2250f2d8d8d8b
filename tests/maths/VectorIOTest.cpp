/*
 * Checks that WriteVector stores a TVector3D as twelve bytes in single calls and that ReadVector
 * gives back every bit, using memory streams, a call-recording stream and streams preloaded with
 * bytes.
 */
#include "maths/VectorIO.h"

#include <limits>

#include <gtest/gtest.h>

#include "foundation/Exceptions.h"
#include "foundation/StreamTestSupport.h"
#include "support/MathsPrinting.h"

namespace merivo {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::StreamWithBytes;

TEST(VectorIO, AVectorIsTwelveBytesOfSinglesInOrder) {
  ComPtr<IStream> stream = CreateMemoryStream();
  WriteVector(*stream, {1.0f, -2.0f, 0.5f});
  // Three four-byte singles, X then Y then Z, with no header or padding.
  EXPECT_EQ((Bytes{0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x3F}), BytesOf(*stream));
}

TEST(VectorIO, AVectorIsOneCallOfTwelveBytes) {
  // The raw pointer is kept to read the sizes the stream records for each Write and Read call.
  auto* raw = new testing::TCallRecordingStream;
  ComPtr<IStream> stream(raw);
  WriteVector(*stream, {1, 2, 3});
  stream->Seek(0, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ((TVector3D{1, 2, 3}), ReadVector(*stream));
  EXPECT_EQ(std::vector<ULONG>{12}, raw->Writes);
  EXPECT_EQ(std::vector<ULONG>{12}, raw->Reads);
}

TEST(VectorIO, RoundTripKeepsEveryBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Signed zero, the smallest denormal, near-limit values and a NaN are compared as bytes, since
  // NaN never equals itself and -0 equals 0.
  const TVector3D values[] = {{0, -0.0f, 1e-45f}, {3.4e38f, -1.17549435e-38f, 0.1f}, {nan, 1, 2}};
  ComPtr<IStream> stream = CreateMemoryStream();
  for (const TVector3D& v : values) WriteVector(*stream, v);
  const Bytes written = BytesOf(*stream);
  ComPtr<IStream> copy = StreamWithBytes(written);
  ComPtr<IStream> again = CreateMemoryStream();
  for (int i = 0; i < 3; ++i) WriteVector(*again, ReadVector(*copy));
  EXPECT_EQ(written, BytesOf(*again));
}

TEST(VectorIO, ATruncatedVectorIsALoadingError) {
  // Empty, one component, and one byte short of a full vector.
  for (size_t length : {0u, 4u, 11u}) {
    ComPtr<IStream> stream = StreamWithBytes(Bytes(length, 0));
    EXPECT_THROW(ReadVector(*stream), E_ORV_LoadingError) << length;
  }
}

}  // namespace
}  // namespace merivo
