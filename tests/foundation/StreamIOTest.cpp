/*
 * Checks the stream read and write helpers in three ways: against exact bytes on a memory stream,
 * against their own round trips, and against damaged input. Stub streams cannot seek, take no
 * writes, or record the size of each call. Written runs a writer on a fresh memory stream and
 * returns every byte, which the table tests compare with the layout each value must have. Readers
 * must fail with the loading error on short input or bad counts, and writers with the saving error
 * when nothing is taken. Font and embedded-stream records are round-tripped, with their sizes and
 * the positions they leave.
 */
#include "foundation/StreamIO.h"

#include <cstring>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/Exceptions.h"

namespace merivo {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::StreamWithBytes;

// Returns every byte the writer put on a fresh memory stream; BytesOf ignores the position, so no
// rewind is needed first.
Bytes Written(const std::function<void(IStream&)>& write) {
  ComPtr<IStream> stream = CreateMemoryStream();
  write(*stream);
  return BytesOf(*stream);
}

// Values are little-endian: the cardinal 0x01020304 comes out as 4, 3, 2, 1 and the integer -2 as
// FE FF FF FF. Each string starts with a four-byte count. The wide string's count is in two-byte
// characters, so two characters give count 2 and four bytes. A character with no one-byte form is
// written as '?'.
TEST(StreamIO, WritesTheDocumentedBytes) {
  struct {
    const char* Name;
    std::function<void(IStream&)> Write;
    Bytes Expected;
  } cases[] = {
      {"empty string", [](IStream& s) { WriteString(s, ""); }, {0, 0, 0, 0}},
      {"abc", [](IStream& s) { WriteString(s, "abc"); }, {3, 0, 0, 0, 0x61, 0x62, 0x63}},
      {"one byte per character", [](IStream& s) { WriteString(s, "\xC3\xA9\xE2\x82\xAC"); }, {2, 0, 0, 0, 0xE9, 0x80}},
      {"unmappable character", [](IStream& s) { WriteString(s, "\xE2\x86\x92"); }, {1, 0, 0, 0, '?'}},
      {"true", [](IStream& s) { WriteBoolean(s, true); }, {1}},
      {"false", [](IStream& s) { WriteBoolean(s, false); }, {0}},
      {"integer", [](IStream& s) { WriteInteger(s, -2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"cardinal", [](IStream& s) { WriteCardinal(s, 0x01020304); }, {4, 3, 2, 1}},
      {"color", [](IStream& s) { WriteColor(s, 0x00FF8000); }, {0x00, 0x80, 0xFF, 0x00}},
      {"single", [](IStream& s) { WriteSingle(s, 1.0f); }, {0, 0, 0x80, 0x3F}},
      {"double", [](IStream& s) { WriteDouble(s, -2.0); }, {0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {"guid",
       [](IStream& s) { WriteGUID(s, MakeGUID("{756BB435-85E9-45F1-B680-E0FD74283A8A}")); },
       {0x35, 0xB4, 0x6B, 0x75, 0xE9, 0x85, 0xF1, 0x45, 0xB6, 0x80, 0xE0, 0xFD, 0x74, 0x28, 0x3A, 0x8A}},
      {"wide string", [](IStream& s) { WriteWideString(s, "a\xE2\x82\xAC"); }, {2, 0, 0, 0, 0x61, 0, 0xAC, 0x20}},
  };
  // The row name labels any failing comparison, since all rows share one loop.
  for (const auto& c : cases) EXPECT_EQ(c.Expected, Written(c.Write)) << c.Name;
}

// Writes one value of each kind back to back and reads them in the same order. The values sit at
// edges: the lowest int32, a cardinal above the signed range, a double near the top of its range,
// and text with characters stored as several bytes.
TEST(StreamIO, ReadsWhatWasWritten) {
  ComPtr<IStream> s = CreateMemoryStream();
  const TGUID guid = MakeGUID("{4E8CBC44-930F-451F-B47A-42B63A5E3B15}");
  WriteGUID(*s, guid);
  WriteInteger(*s, std::numeric_limits<int32_t>::min());
  WriteCardinal(*s, 0xFFFFFFFE);
  WriteColor(*s, 0x12345678);
  WriteBoolean(*s, true);
  WriteSingle(*s, -0.375f);
  WriteDouble(*s, 1e300);
  WriteString(*s, "Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D");
  WriteWideString(*s, "\xF0\x9F\x98\x80 wide");
  // Readers start at the current position, so the stream must go back to its start after the
  // writes.
  RewindStream(*s);
  EXPECT_EQ(guid, ReadGUID(*s));
  EXPECT_EQ(std::numeric_limits<int32_t>::min(), ReadInteger(*s));
  EXPECT_EQ(0xFFFFFFFEu, ReadCardinal(*s));
  EXPECT_EQ(0x12345678u, ReadColor(*s));
  EXPECT_TRUE(ReadBoolean(*s));
  EXPECT_EQ(-0.375f, ReadSingle(*s));
  EXPECT_EQ(1e300, ReadDouble(*s));
  EXPECT_EQ("Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D", ReadString(*s));
  EXPECT_EQ("\xF0\x9F\x98\x80 wide", ReadWideString(*s));
  // Position equal to size shows each reader took exactly what its writer put down, with nothing
  // left over.
  EXPECT_EQ(GetStreamSize(*s), GetStreamPosition(*s));
}

// Any nonzero byte reads as true, as 2 shows. A zero count gives an empty string and leaves the
// 'x' unread. The stored bytes 0x80 and 0xFF each come back as a several-byte character, so
// reading converts each byte rather than copying it.
TEST(StreamIO, ReadsEdgeValues) {
  EXPECT_TRUE(ReadBoolean(*StreamWithBytes({2})));
  EXPECT_FALSE(ReadBoolean(*StreamWithBytes({0})));
  EXPECT_EQ("", ReadString(*StreamWithBytes({0, 0, 0, 0, 'x'})));
  EXPECT_EQ("\xE2\x82\xAC\xC3\xBF", ReadString(*StreamWithBytes({2, 0, 0, 0, 0x80, 0xFF})));
  ComPtr<IStream> s = StreamWithBytes({1, 2, 3});
  // A zero-length read with no buffer is allowed and must leave the position at 0.
  ReadBuffer(*s, nullptr, 0);
  EXPECT_EQ(0, GetStreamPosition(*s));
}

// Each row is damaged input; every reader must fail with the loading error.
TEST(StreamIO, ShortOrBrokenInputFailsWithLoadingError) {
  // Counts are signed: FF FF FF FF is -1 and must fail rather than be taken as a huge length. A
  // wide count of 1 followed by one byte is short of its two bytes.
  struct {
    const char* Name;
    Bytes Input;
    std::function<void(IStream&)> Read;
  } cases[] = {
      {"integer cut after two bytes", {1, 2}, [](IStream& s) { ReadInteger(s); }},
      {"empty stream boolean", {}, [](IStream& s) { ReadBoolean(s); }},
      {"guid cut", {1, 2, 3, 4, 5, 6, 7, 8, 9}, [](IStream& s) { ReadGUID(s); }},
      {"double cut", {0, 0, 0, 0, 0, 0, 0}, [](IStream& s) { ReadDouble(s); }},
      {"negative string count", {0xFF, 0xFF, 0xFF, 0xFF}, [](IStream& s) { ReadString(s); }},
      {"string shorter than count", {5, 0, 0, 0, 'a', 'b'}, [](IStream& s) { ReadString(s); }},
      {"negative wide count", {0xFE, 0xFF, 0xFF, 0xFF}, [](IStream& s) { ReadWideString(s); }},
      {"odd wide string", {1, 0, 0, 0, 'a'}, [](IStream& s) { ReadWideString(s); }},
      {"embedded stream cut", {10, 0, 0, 0, 1, 2, 3}, [](IStream& s) { ReadStream(s, *CreateMemoryStream()); }},
  };
  // Each row gets its own stream, so one failed read cannot shift another row's starting position.
  for (const auto& c : cases) {
    ComPtr<IStream> s = StreamWithBytes(c.Input);
    EXPECT_THROW(c.Read(*s), E_ORV_LoadingError) << c.Name;
  }
}

// A value is one request to the stream, of exactly its size, both ways.
TEST(StreamIO, FixedSizeValuesAreOneCallOfTheirSize) {
  struct {
    const char* Name;
    ULONG Size;
    std::function<void(IStream&)> Write;
    std::function<void(IStream&)> Read;
  } const cases[] = {
      {"GUID", 16, [](IStream& s) { WriteGUID(s, GUID_NULL); }, [](IStream& s) { ReadGUID(s); }},
      {"Integer", 4, [](IStream& s) { WriteInteger(s, -1); }, [](IStream& s) { ReadInteger(s); }},
      {"Cardinal", 4, [](IStream& s) { WriteCardinal(s, 1); }, [](IStream& s) { ReadCardinal(s); }},
      {"Color", 4, [](IStream& s) { WriteColor(s, 1); }, [](IStream& s) { ReadColor(s); }},
      {"Boolean", 1, [](IStream& s) { WriteBoolean(s, true); }, [](IStream& s) { ReadBoolean(s); }},
      {"Single", 4, [](IStream& s) { WriteSingle(s, 1); }, [](IStream& s) { ReadSingle(s); }},
      {"Double", 8, [](IStream& s) { WriteDouble(s, 1); }, [](IStream& s) { ReadDouble(s); }},
  };
  for (const auto& c : cases) {
    // raw keeps a typed pointer to the stub's recorded calls while the ComPtr owns it.
    auto* raw = new testing::TCallRecordingStream;
    ComPtr<IStream> s(raw);
    c.Write(*s);
    RewindStream(*s);
    c.Read(*s);
    // A single entry of the value's size means neither side split the value into pieces or made
    // extra calls.
    EXPECT_EQ(std::vector<ULONG>{c.Size}, raw->Writes) << c.Name;
    EXPECT_EQ(std::vector<ULONG>{c.Size}, raw->Reads) << c.Name;
  }
}

// A single-pass stream that cannot seek: only what it delivers counts.
class TForwardOnlyStream : public TOleMemoryStream {
 public:
  // Every Seek is refused, so size and remaining-length queries cannot be answered and readers
  // must rely on what Read returns.
  HRESULT Seek(int64_t, DWORD, uint64_t*) override { return E_NOTIMPL; }
  // Largest count asked of any single Read, used to check that readers never ask for a buffer as
  // large as a length taken from the data.
  ULONG LargestRead = 0;
  HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
    LargestRead = std::max(LargestRead, count);
    return TOleMemoryStream::Read(buffer, count, read);
  }
};

// The count is far beyond the 16 bytes left, so each reader must weigh it against the remaining
// length and throw before reading the text.
TEST(StreamIO, HugeCountInATinyStreamFailsAtOnce) {
  const Bytes hugeCount = {0x00, 0xE1, 0xF5, 0x05, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h',
                           'i',  'j',  'k',  'l',  'm', 'n', 'o', 'p'};  // 100,000,000 then 16 bytes
  // The unary + turns each captureless lambda into a plain function pointer, so the braced list
  // has one element type.
  for (auto read : {+[](IStream& s) { ReadString(s); }, +[](IStream& s) { ReadWideString(s); },
                    +[](IStream& s) { ReadStream(s, *CreateMemoryStream()); }}) {
    ComPtr<IStream> s = StreamWithBytes(hugeCount);
    EXPECT_THROW(read(*s), E_ORV_LoadingError);
    // Refused on the count alone: nothing past it was read.
    EXPECT_EQ(4, GetStreamPosition(*s));
  }
}

// With Seek refused the remaining length is unknown, so the reader must fail when the three bytes
// run out, never asking for more than 64 KiB in one Read.
TEST(StreamIO, HugeCountInAStreamThatCannotSeekReadsOnlyWhatArrives) {
  auto* raw = new TForwardOnlyStream;
  ComPtr<IStream> s(raw);
  const Bytes hugeCount = {0x00, 0xE1, 0xF5, 0x05, 'a', 'b', 'c'};
  ULONG written = 0;
  s->Write(hugeCount.data(), static_cast<ULONG>(hugeCount.size()), &written);
  // Calls the base Seek directly, because the stub's own Seek refuses, to rewind after the write.
  raw->TOleMemoryStream::Seek(0, STREAM_SEEK_SET, nullptr);
  EXPECT_THROW(ReadString(*s), E_ORV_LoadingError);
  EXPECT_LE(raw->LargestRead, 64u * 1024u);
}

// The text is far longer than the 64 KiB bound checked above. Reading it must join any pieces and
// stop exactly at the string's end, which the 7 read next confirms.
TEST(StreamIO, LongStringsCrossTheReadPieces) {
  const std::string text(200'000, 'x');
  ComPtr<IStream> s = CreateMemoryStream();
  WriteString(*s, text);
  WriteInteger(*s, 7);
  RewindStream(*s);
  EXPECT_EQ(text, ReadString(*s));
  EXPECT_EQ(7, ReadInteger(*s));
}

TEST(StreamIO, FontRoundTripsStyleAndPitch) {
  TFontData font;
  font.Charset = 0;
  font.Color = 0x00112233;
  font.Height = -16;
  font.Name = "Verdana";
  font.Pitch = TFontData::TPitch::Variable;
  font.Bold = true;
  font.Underline = true;
  ComPtr<IStream> s = CreateMemoryStream();
  WriteFont(*s, font);
  // The sizes add up to 44 bytes for this font; the 7 matches the length of the name "Verdana".
  EXPECT_EQ(16u + 4 + 4 + 4 + 4 + 7 + 5, BytesOf(*s).size());
  RewindStream(*s);
  TFontData loaded;
  // Italic is preset on the target, so equality shows ReadFont overwrites every style flag, not
  // only those set in the stream.
  loaded.Italic = true;
  ReadFont(*s, loaded);
  EXPECT_EQ(font, loaded);

  // A fixed pitch is written but reads back as Default, so this value does not survive the round
  // trip.
  font.Pitch = TFontData::TPitch::Fixed;
  // ClearStream empties the stream and rewinds it, so the second font starts at offset 0 with no
  // old bytes after it.
  ClearStream(*s);
  WriteFont(*s, font);
  RewindStream(*s);
  ReadFont(*s, loaded);
  EXPECT_EQ(TFontData::TPitch::Default, loaded.Pitch);
}

// Forty zero bytes fail the format check, and a font cut short by two bytes fails as a loading
// error. In both cases the target is reset to a default TFontData instead of keeping its earlier
// or half-read fields.
TEST(StreamIO, BadFontLeavesTheDefaults) {
  TFontData font;
  font.Bold = true;
  font.Name = "Impact";
  EXPECT_THROW(ReadFont(*StreamWithBytes(Bytes(40, 0)), font), E_ORV_UnrecognisedDataFormat);
  EXPECT_EQ(TFontData{}, font);

  ComPtr<IStream> s = CreateMemoryStream();
  WriteFont(*s, font);
  Bytes cut = BytesOf(*s);
  cut.resize(cut.size() - 2);
  // Bold is set again so that the check after the failed read proves the reset.
  font.Bold = true;
  EXPECT_THROW(ReadFont(*StreamWithBytes(cut), font), E_ORV_LoadingError);
  EXPECT_EQ(TFontData{}, font);
}

// WriteStream stores a four-byte count and then the source from its start, not from position 1. It
// leaves the source at its end, 3. An empty source stores only a zero count.
TEST(StreamIO, EmbeddedStreamRoundTrips) {
  ComPtr<IStream> inner = StreamWithBytes({9, 8, 7});
  SetStreamPosition(*inner, 1);
  ComPtr<IStream> outer = CreateMemoryStream();
  WriteStream(*outer, *inner);
  WriteStream(*outer, *CreateMemoryStream());
  EXPECT_EQ((Bytes{3, 0, 0, 0, 9, 8, 7, 0, 0, 0, 0}), BytesOf(*outer));
  EXPECT_EQ(3, GetStreamPosition(*inner));

  RewindStream(*outer);
  // The five ones are replaced, not overwritten in place: after the read the target holds just the
  // three bytes and sits at 0.
  ComPtr<IStream> target = StreamWithBytes({1, 1, 1, 1, 1});
  ReadStream(*outer, *target);
  EXPECT_EQ((Bytes{9, 8, 7}), BytesOf(*target));
  EXPECT_EQ(0, GetStreamPosition(*target));
  ReadStream(*outer, *target);
  EXPECT_EQ(Bytes{}, BytesOf(*target));
  // 11 is 4 + 3 + 4: both records consumed exactly, the second clearing the target.
  EXPECT_EQ(11, GetStreamPosition(*outer));
}

// Remaining is size minus position, and 0 when the position (9) is past the end (5). CopyStream
// replaces the target's eight bytes with the whole source and leaves the target at 0 and the
// source at 2.
TEST(StreamIO, WholeStreamHelpers) {
  ComPtr<IStream> source = StreamWithBytes({1, 2, 3, 4, 5});
  SetStreamPosition(*source, 2);
  EXPECT_EQ(5, GetStreamSize(*source));
  EXPECT_EQ(3, GetStreamRemaining(*source));
  EXPECT_EQ(2, GetStreamPosition(*source));
  SetStreamPosition(*source, 9);
  EXPECT_EQ(0, GetStreamRemaining(*source));
  SetStreamPosition(*source, 2);

  ComPtr<IStream> target = StreamWithBytes({0, 0, 0, 0, 0, 0, 0, 0});
  CopyStream(*source, *target);
  EXPECT_EQ((Bytes{1, 2, 3, 4, 5}), BytesOf(*target));
  EXPECT_EQ(0, GetStreamPosition(*target));
  EXPECT_EQ(2, GetStreamPosition(*source));

  ClearStream(*source);
  EXPECT_EQ(0, GetStreamSize(*source));
  EXPECT_EQ(0, GetStreamPosition(*source));

  ComPtr<IStream> forwardOnly(new TForwardOnlyStream);
  // Without Seek, size and remaining-length queries throw the stream error, while
  // TryGetStreamRemaining reports failure without throwing.
  EXPECT_THROW(GetStreamSize(*forwardOnly), E_ORV_StreamError);
  EXPECT_THROW(GetStreamRemaining(*forwardOnly), E_ORV_StreamError);
  EXPECT_FALSE(TryGetStreamRemaining(*forwardOnly));
}

// Takes nothing: every write reports zero bytes.
class TFullStream : public TOleMemoryStream {
 public:
  // Reports 0 bytes written when asked and returns a medium-full error.
  HRESULT Write(const void*, ULONG, ULONG* written) override {
    if (written) *written = 0;
    return STG_E_MEDIUMFULL;
  }
};

// Writers turn an untaken write into the saving error and CopyStream into the copying error. A
// zero-length write with no buffer does not throw.
TEST(StreamIO, WritesThatAreNotTakenFailWithSavingError) {
  ComPtr<IStream> full(new TFullStream);
  EXPECT_THROW(WriteInteger(*full, 1), E_ORV_SavingError);
  EXPECT_THROW(WriteString(*full, "abc"), E_ORV_SavingError);
  EXPECT_THROW(WriteStream(*full, *StreamWithBytes({1})), E_ORV_SavingError);
  EXPECT_THROW(CopyStream(*StreamWithBytes({1}), *full), E_ORV_CopyingError);
  EXPECT_NO_THROW(WriteBuffer(*full, nullptr, 0));
}

}  // namespace
}  // namespace merivo
