#pragma once
// Small endoscopes and byte helpers shared by the endoscope tests.

#include <cstdint>
#include <cstring>
#include <vector>

#include "endoscope/Endoscope.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "platform/ComPtr.h"

namespace merivo::endoscope_test {

using Bytes = std::vector<uint8_t>;

inline Bytes StreamBytes(IStream& stream) {
  const int64_t size = GetStreamSize(stream);
  Bytes bytes(static_cast<size_t>(size));
  const int64_t position = GetStreamPosition(stream);
  RewindStream(stream);
  if (size > 0) ReadBuffer(stream, bytes.data(), static_cast<uint32_t>(size));
  SetStreamPosition(stream, position);
  return bytes;
}

inline ComPtr<IStream> StreamOf(const Bytes& bytes) {
  ComPtr<IStream> stream = CreateMemoryStream();
  if (!bytes.empty()) WriteBuffer(*stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
  RewindStream(*stream);
  return stream;
}

inline Bytes SavedBlock(const TEndoscope& endoscope) {
  ComPtr<IStream> stream = CreateMemoryStream();
  endoscope.SaveToStream(*stream);
  return StreamBytes(*stream);
}

// Appends values the way the block stores them (little-endian).
class TByteWriter {
 public:
  template <class T>
  void Put(const T& value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    Data.insert(Data.end(), p, p + sizeof(T));
  }
  void PutBytes(const Bytes& bytes) { Data.insert(Data.end(), bytes.begin(), bytes.end()); }
  void Fill(size_t count, uint8_t value) { Data.insert(Data.end(), count, value); }
  Bytes Data;
};

// Exactly representable rest lengths, so a straight chain has exact chords.
inline TEndoscopeParameters ExactParameters(int32_t numLinks, int32_t angulationLinks) {
  TEndoscopeParameters p = DefaultEndoscopeParameters;
  p.NumLinks = numLinks;
  p.NumAngulationSectionLinks = angulationLinks;
  p.AngulationSectionLinkLength = 0.03125f;
  p.BendingSectionLinkLength = 0.0625f;
  return p;
}

// The chain laid straight along +X at rest length, the tip at the origin,
// every Up along +Y.
inline void LayStraight(TEndoscope& endoscope, const TEndoscopeParameters& parameters) {
  endoscope.SetParameters(parameters);
  for (int32_t k = 0; k <= parameters.NumLinks; ++k)
    endoscope.SetNodePlacement(k, {{endoscope.GetLengthToNode(k), 0, 0}, {1, 0, 0}, {0, 1, 0}});
}

// A strip of `tiles` square tiles of `size` pixels; tile k is filled with grey level 10 k + 5.
inline TBitmapImage MakeStrip(int32_t tiles, int32_t size) {
  std::vector<uint8_t> rgba(static_cast<size_t>(tiles) * size * size * 4);
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < tiles * size; ++x) {
      uint8_t* px = &rgba[(static_cast<size_t>(y) * tiles * size + x) * 4];
      px[0] = px[1] = px[2] = static_cast<uint8_t>(10 * (x / size) + 5);
      px[3] = 255;
    }
  return TBitmapImage::FromPixels(tiles * size, size, rgba);
}

}  // namespace merivo::endoscope_test
