// The typed stream readers, in any order, on a seekable stream or on one that
// cannot seek. Every value they accept must write back as the bytes it was
// read from (booleans and fonts, which normalise, must at least read back the
// same), and an embedded stream must hold exactly the count it announced.
//
// Input: one control byte (bit 7: the stream cannot seek; bits 0-3: how many
// readers run), then one byte per reader naming it, then the stream's bytes.

#include <algorithm>
#include <optional>

#include "FuzzSupport.h"

namespace merivo::fuzz {
namespace {

enum TReader : uint8_t {
  kGUID, kInteger, kCardinal, kColor, kBoolean, kSingle, kDouble,
  kString, kWideString, kFont, kStream, kReaderCount
};

constexpr uint8_t kForwardOnlyFlag = 0x80;
constexpr uint8_t kReaderCountMask = 0x0F;

template <class T>
TBytes WrittenValue(void (*write)(IStream&, T), T value) {
  ComPtr<IStream> stream = CreateMemoryStream();
  write(*stream, value);
  return BytesOf(*stream);
}

template <class T>
TBytes WrittenRef(void (*write)(IStream&, const T&), const T& value) {
  ComPtr<IStream> stream = CreateMemoryStream();
  write(*stream, value);
  return BytesOf(*stream);
}

template <class T>
T ReadBack(T (*read)(IStream&), const TBytes& bytes) {
  ComPtr<IStream> stream = StreamOf(bytes);
  T value = read(*stream);
  MERIVO_FUZZ_CHECK(GetStreamRemaining(*stream) == 0);
  return value;
}

bool SameFont(const TFontData& a, const TFontData& b) {
  return a.Charset == b.Charset && a.Color == b.Color && a.Height == b.Height && a.Name == b.Name &&
         a.Pitch == b.Pitch && a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline &&
         a.StrikeOut == b.StrikeOut;
}

// Runs one reader; returns the bytes its value writes back as, when they must
// equal the bytes it consumed, or nothing when only a read-back check applies.
std::optional<TBytes> RunReader(uint8_t reader, IStream& stream) {
  switch (reader % kReaderCount) {
    case kGUID: return WrittenRef(WriteGUID, ReadGUID(stream));
    case kInteger: return WrittenValue(WriteInteger, ReadInteger(stream));
    case kCardinal: return WrittenValue(WriteCardinal, ReadCardinal(stream));
    case kColor: return WrittenValue(WriteColor, ReadColor(stream));
    case kSingle: return WrittenValue(WriteSingle, ReadSingle(stream));
    case kDouble: return WrittenValue(WriteDouble, ReadDouble(stream));
    case kString: return WrittenRef(WriteString, ReadString(stream));
    case kBoolean: {
      const bool value = ReadBoolean(stream);
      MERIVO_FUZZ_CHECK(ReadBack(ReadBoolean, WrittenValue(WriteBoolean, value)) == value);
      return std::nullopt;
    }
    case kWideString: {
      // Unpaired surrogates become replacement characters: equal from the first read on.
      const std::string value = ReadWideString(stream);
      MERIVO_FUZZ_CHECK(ReadBack(ReadWideString, WrittenRef(WriteWideString, value)) == value);
      return std::nullopt;
    }
    case kFont: {
      TFontData font;
      ReadFont(stream, font);
      ComPtr<IStream> again = StreamOf(WrittenRef(WriteFont, font));
      TFontData reread;
      ReadFont(*again, reread);
      MERIVO_FUZZ_CHECK(SameFont(font, reread));
      return std::nullopt;
    }
    case kStream: {
      ComPtr<IStream> target = CreateMemoryStream();
      // Something already in the target must not survive the read.
      WriteInteger(*target, 0x7EADBEEF);
      ReadStream(stream, *target);
      MERIVO_FUZZ_CHECK(GetStreamPosition(*target) == 0);
      ComPtr<IStream> written = CreateMemoryStream();
      WriteStream(*written, *target);
      return BytesOf(*written);
    }
  }
  return std::nullopt;
}

struct TRecipe {
  bool ForwardOnly;
  std::vector<uint8_t> Readers;
  TBytes Data;
};

TBytes Encode(const TRecipe& recipe) {
  TBytes bytes = {static_cast<uint8_t>((recipe.ForwardOnly ? kForwardOnlyFlag : 0) | recipe.Readers.size())};
  bytes.insert(bytes.end(), recipe.Readers.begin(), recipe.Readers.end());
  bytes.insert(bytes.end(), recipe.Data.begin(), recipe.Data.end());
  return bytes;
}

std::vector<TBytes> MakeSeeds() {
  ComPtr<IStream> s = CreateMemoryStream();
  WriteGUID(*s, MakeGUID("{756BB435-85E9-45F1-B680-E0FD74283A8A}"));
  WriteInteger(*s, -12345);
  WriteCardinal(*s, 0xC0FFEE);
  WriteColor(*s, 0x00FF8040);
  WriteBoolean(*s, true);
  WriteSingle(*s, 1.5f);
  WriteDouble(*s, -0.125);
  WriteString(*s, "Größe");
  WriteWideString(*s, "Push in \u20AC \U0001F600");
  TFontData font;
  font.Name = "Verdana";
  font.Height = -13;
  font.Bold = true;
  WriteFont(*s, font);
  ComPtr<IStream> embedded = CreateMemoryStream();
  WriteString(*embedded, "embedded");
  WriteStream(*s, *embedded);
  const TBytes everything = BytesOf(*s);

  std::vector<uint8_t> inOrder(kReaderCount);
  for (uint8_t i = 0; i < kReaderCount; ++i) inOrder[i] = i;

  ComPtr<IStream> texts = CreateMemoryStream();
  WriteString(*texts, "");
  WriteWideString(*texts, "");
  WriteStream(*texts, *CreateMemoryStream());
  WriteString(*texts, std::string(300, 'x'));

  return {
      Encode({false, inOrder, everything}),
      Encode({true, inOrder, everything}),
      Encode({false, {kString, kWideString, kStream, kString}, BytesOf(*texts)}),
      Encode({true, {kString, kWideString, kStream, kString}, BytesOf(*texts)}),
  };
}

}  // namespace
}  // namespace merivo::fuzz

MERIVO_FUZZ_SEEDS(merivo::fuzz::MakeSeeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace merivo;
  using namespace merivo::fuzz;
  if (size == 0) return 0;
  const bool forwardOnly = (data[0] & kForwardOnlyFlag) != 0;
  const size_t readerCount = std::min<size_t>(data[0] & kReaderCountMask, size - 1);
  const uint8_t* readers = data + 1;
  const size_t offset = 1 + readerCount;

  ComPtr<IStream> memory = StreamOf(data + offset, size - offset);
  ComPtr<IStream> stream = ReadingStream(memory, forwardOnly);
  for (size_t i = 0; i < readerCount; ++i) {
    const int64_t before = GetStreamPosition(*memory);
    std::optional<TBytes> rewritten;
    if (!LoadsCleanly([&] { rewritten = RunReader(readers[i], *stream); })) break;
    const int64_t after = GetStreamPosition(*memory);
    MERIVO_FUZZ_CHECK(before <= after && after <= static_cast<int64_t>(size - offset));
    if (rewritten) {
      const uint8_t* consumed = data + offset + before;
      MERIVO_FUZZ_CHECK(rewritten->size() == static_cast<size_t>(after - before) &&
                        std::equal(rewritten->begin(), rewritten->end(), consumed));
    }
  }
  return 0;
}
