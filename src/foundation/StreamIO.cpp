/*
 * Reads and writes fixed-width little-endian values, Int32-counted strings, tagged font records
 * and Cardinal-counted embedded streams on an IStream, and provides whole-stream helpers for
 * position, size, clearing and copying. Each typed value goes through ReadBuffer or WriteBuffer,
 * which turn a short transfer into E_ORV_LoadingError or E_ORV_SavingError. Counted readers pass
 * the count through CheckCountFits, which asks TryGetStreamRemaining how much is left, and then
 * read in kPiece-sized pieces. A file's layout is the order of the calls, so each reader must be
 * called in the same order as its writer.
 */
#include "foundation/StreamIO.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "foundation/Exceptions.h"
#include "platform/TextEncoding.h"

namespace merivo {
namespace {

// Counted data larger than this is checked against the rest of the stream
// before anything is reserved, and is read in pieces of this size, so that a
// count no stream could fill costs no more memory than the bytes that exist.
constexpr uint32_t kPiece = 64 * 1024;

// Tag written before every font record; ReadFont rejects any other GUID with
// E_ORV_UnrecognisedDataFormat.
constexpr TGUID kFontFormat = MakeGUID("{756BB435-85E9-45F1-B680-E0FD74283A8A}");

// Builds the value from the last byte to the first, so bytes 01 00 00 00 give 1; a float is
// assembled as uint32_t and a double as uint64_t, then bit_cast back.
template <class T>
T ReadLittleEndian(IStream& stream) {
  uint8_t bytes[sizeof(T)];
  ReadBuffer(stream, bytes, sizeof bytes);
  using U = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>>;
  U value = 0;
  for (size_t i = sizeof(T); i-- > 0;) value = static_cast<U>((value << 8) | bytes[i]);
  return std::bit_cast<T>(value);
}

// Emits the lowest byte first by shifting the value's bit pattern right eight bits per byte, the
// mirror of ReadLittleEndian.
template <class T>
void WriteLittleEndian(IStream& stream, T value) {
  using U = std::conditional_t<sizeof(T) == 8, uint64_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint16_t>>;
  auto bits = std::bit_cast<U>(value);
  uint8_t bytes[sizeof(T)];
  for (size_t i = 0; i < sizeof(T); ++i, bits = static_cast<U>(bits >> 8)) bytes[i] = static_cast<uint8_t>(bits);
  WriteBuffer(stream, bytes, sizeof bytes);
}

// Fails at once when the stream can tell that fewer than `count` bytes are
// left; a stream that cannot tell is trusted only as far as it delivers.
bool CheckCountFits(IStream& stream, uint64_t count) {
  // Small counts are neither checked nor reserved for; the piecewise read still fails on a short
  // stream.
  if (count <= kPiece) return false;
  auto remaining = TryGetStreamRemaining(stream);
  if (remaining && static_cast<uint64_t>(*remaining) < count) throw E_ORV_LoadingError();
  // True only when the remaining size was known and large enough, which is the only case in which
  // reserving the full count is allowed.
  return remaining.has_value();
}

// Grows by at most kPiece per read: a count of 150000 reads 65536, 65536, then 18928 bytes. A
// stream that runs out makes ReadBuffer raise, so an unfillable count allocates at most one piece
// beyond the bytes that exist.
std::string ReadCountedBytes(IStream& stream, uint64_t count) {
  std::string bytes;
  if (CheckCountFits(stream, count)) bytes.reserve(count);
  while (bytes.size() < count) {
    const size_t done = bytes.size();
    const auto piece = static_cast<uint32_t>(std::min<uint64_t>(count - done, kPiece));
    bytes.resize(done + piece);
    ReadBuffer(stream, bytes.data() + done, piece);
  }
  return bytes;
}

uint64_t SeekOrRaise(IStream& stream, int64_t move, DWORD origin) {
  uint64_t position = 0;
  if (FAILED(stream.Seek(move, origin, &position))) throw E_ORV_StreamError();
  return position;
}

// The size of `stream`, which is left at its start.
uint64_t MeasureAndRewind(IStream& stream) {
  const uint64_t size = SeekOrRaise(stream, 0, STREAM_SEEK_END);
  SeekOrRaise(stream, 0, STREAM_SEEK_SET);
  return size;
}

}  // namespace

// A zero count returns without touching the stream. Success is judged only by the number of bytes
// read, not by Read's result code.
void ReadBuffer(IStream& stream, void* buffer, uint32_t count) {
  if (count == 0) return;
  ULONG read = 0;
  stream.Read(buffer, count, &read);
  if (read != count) throw E_ORV_LoadingError();
}

void WriteBuffer(IStream& stream, const void* buffer, uint32_t count) {
  if (count == 0) return;
  ULONG written = 0;
  stream.Write(buffer, count, &written);
  if (written != count) throw E_ORV_SavingError();
}

// The first three fields are read low byte first and the last eight bytes unchanged, the exact
// inverse of WriteGUID.
TGUID ReadGUID(IStream& stream) {
  uint8_t bytes[16];
  ReadBuffer(stream, bytes, sizeof bytes);
  TGUID value;
  for (int i = 3; i >= 0; --i) value.Data1 = (value.Data1 << 8) | bytes[i];
  value.Data2 = static_cast<uint16_t>(bytes[4] | (bytes[5] << 8));
  value.Data3 = static_cast<uint16_t>(bytes[6] | (bytes[7] << 8));
  std::copy(bytes + 8, bytes + 16, value.Data4);
  return value;
}

void WriteGUID(IStream& stream, const TGUID& value) {
  uint8_t bytes[16];
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(value.Data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[4 + i] = static_cast<uint8_t>(value.Data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[6 + i] = static_cast<uint8_t>(value.Data3 >> (8 * i));
  std::copy(std::begin(value.Data4), std::end(value.Data4), bytes + 8);
  WriteBuffer(stream, bytes, sizeof bytes);
}

// Integers, cardinals, colours and singles take four bytes each, and doubles take eight.
int32_t ReadInteger(IStream& stream) { return ReadLittleEndian<int32_t>(stream); }
void WriteInteger(IStream& stream, int32_t value) { WriteLittleEndian(stream, value); }
uint32_t ReadCardinal(IStream& stream) { return ReadLittleEndian<uint32_t>(stream); }
void WriteCardinal(IStream& stream, uint32_t value) { WriteLittleEndian(stream, value); }
uint32_t ReadColor(IStream& stream) { return ReadLittleEndian<uint32_t>(stream); }
void WriteColor(IStream& stream, uint32_t value) { WriteLittleEndian(stream, value); }
float ReadSingle(IStream& stream) { return ReadLittleEndian<float>(stream); }
void WriteSingle(IStream& stream, float value) { WriteLittleEndian(stream, value); }
double ReadDouble(IStream& stream) { return ReadLittleEndian<double>(stream); }
void WriteDouble(IStream& stream, double value) { WriteLittleEndian(stream, value); }

// Any nonzero byte reads as true, while WriteBoolean always writes 1 or 0.
bool ReadBoolean(IStream& stream) {
  uint8_t byte = 0;
  ReadBuffer(stream, &byte, 1);
  return byte != 0;
}

void WriteBoolean(IStream& stream, bool value) {
  const uint8_t byte = value ? 1 : 0;
  WriteBuffer(stream, &byte, 1);
}

std::string ReadString(IStream& stream) {
  const int32_t count = ReadInteger(stream);
  // A negative count is corrupt data, not an empty string.
  if (count < 0) throw E_ORV_LoadingError();
  if (count == 0) return {};
  // The in-memory UTF-8 length can differ from the stored count, because characters above 0x7F
  // take one stored byte but two or three UTF-8 bytes.
  return Windows1252ToUtf8(ReadCountedBytes(stream, static_cast<uint64_t>(count)));
}

void WriteString(IStream& stream, const std::string& value) {
  // The stored count is the byte count after conversion: "é" is two UTF-8 bytes but is stored as
  // one.
  const std::string bytes = Utf8ToWindows1252(value);
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) throw E_ORV_SavingError();
  WriteInteger(stream, static_cast<int32_t>(bytes.size()));
  WriteBuffer(stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

std::string ReadWideString(IStream& stream) {
  const int32_t count = ReadInteger(stream);
  if (count < 0) throw E_ORV_LoadingError();
  if (count == 0) return {};
  // The count is doubled in 64 bits, so the largest Int32 count cannot overflow before
  // CheckCountFits sees it.
  const std::string bytes = ReadCountedBytes(stream, 2 * static_cast<uint64_t>(count));
  std::u16string units(static_cast<size_t>(count), u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  return Utf16ToUtf8(units);
}

void WriteWideString(IStream& stream, const std::string& value) {
  const std::u16string units = Utf8ToUtf16(value);
  // Limited to half the Int32 range so that the doubled byte count still fits the 32-bit size
  // passed to WriteBuffer.
  if (units.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 2)) throw E_ORV_SavingError();
  std::string bytes(2 * units.size(), '\0');
  for (size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  WriteInteger(stream, static_cast<int32_t>(units.size()));
  WriteBuffer(stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void ReadFont(IStream& stream, TFontData& font) {
  // If anything below raises, the caller is left with a default font rather than a half-read one;
  // all fields are assigned together at the end.
  font = TFontData{};
  if (ReadGUID(stream) != kFontFormat) throw E_ORV_UnrecognisedDataFormat();
  TFontData loaded;
  loaded.Charset = ReadInteger(stream);
  loaded.Color = ReadColor(stream);
  loaded.Height = ReadInteger(stream);
  loaded.Name = ReadString(stream);
  // Only Variable survives a round trip; any other pitch is written as false and reads back as
  // Default.
  loaded.Pitch = ReadBoolean(stream) ? TFontData::TPitch::Variable : TFontData::TPitch::Default;
  loaded.Bold = ReadBoolean(stream);
  loaded.Italic = ReadBoolean(stream);
  loaded.Underline = ReadBoolean(stream);
  loaded.StrikeOut = ReadBoolean(stream);
  font = std::move(loaded);
}

void WriteFont(IStream& stream, const TFontData& font) {
  WriteGUID(stream, kFontFormat);
  WriteInteger(stream, font.Charset);
  WriteColor(stream, font.Color);
  WriteInteger(stream, font.Height);
  WriteString(stream, font.Name);
  WriteBoolean(stream, font.Pitch == TFontData::TPitch::Variable);
  WriteBoolean(stream, font.Bold);
  WriteBoolean(stream, font.Italic);
  WriteBoolean(stream, font.Underline);
  WriteBoolean(stream, font.StrikeOut);
}

void ReadStream(IStream& stream, IStream& target) {
  const uint32_t count = ReadCardinal(stream);
  // When the source cannot tell its length, the target grows only as the
  // bytes arrive instead of being sized to an unchecked count first.
  const bool fits = count <= kPiece || CheckCountFits(stream, count);
  // When the remaining size cannot be known, the target starts empty and grows as CopyTo writes
  // into it.
  if (FAILED(target.SetSize(fits ? count : 0))) throw E_ORV_LoadingError();
  // The copy must start at the target's beginning whatever position it held before.
  RewindStream(target);
  if (count > 0) {
    uint64_t read = 0;
    uint64_t written = 0;
    if (FAILED(stream.CopyTo(&target, count, &read, &written))) throw E_ORV_LoadingError();
    // A cut-off embedded stream is a damaged file, not a shorter picture.
    if (read != count || written != count) throw E_ORV_LoadingError();
  }
  // Leaves the target ready to be read from its first byte.
  RewindStream(target);
}

void WriteStream(IStream& stream, IStream& source) {
  // The whole source is stored regardless of where its position was, because MeasureAndRewind
  // moves it to the start.
  const uint64_t size = MeasureAndRewind(source);
  // The count is 32 bits wide; a larger source cannot be stored.
  if (size > std::numeric_limits<uint32_t>::max()) throw E_ORV_SavingError();
  WriteCardinal(stream, static_cast<uint32_t>(size));
  if (size == 0) return;
  uint64_t read = 0;
  uint64_t written = 0;
  if (FAILED(source.CopyTo(&stream, size, &read, &written)) || read != size || written != size)
    throw E_ORV_SavingError();
}

int64_t GetStreamPosition(IStream& stream) { return static_cast<int64_t>(SeekOrRaise(stream, 0, STREAM_SEEK_CUR)); }

void SetStreamPosition(IStream& stream, int64_t position) { SeekOrRaise(stream, position, STREAM_SEEK_SET); }

void RewindStream(IStream& stream) { SeekOrRaise(stream, 0, STREAM_SEEK_SET); }

// Truncates first, then rewinds, so the next write starts at byte zero of an empty stream.
void ClearStream(IStream& stream) {
  if (FAILED(stream.SetSize(0))) throw E_ORV_StreamError();
  RewindStream(stream);
}

// The position is put back, so a caller in the middle of reading can continue where it was.
int32_t GetStreamSize(IStream& stream) {
  const uint64_t position = SeekOrRaise(stream, 0, STREAM_SEEK_CUR);
  const uint64_t size = SeekOrRaise(stream, 0, STREAM_SEEK_END);
  SeekOrRaise(stream, static_cast<int64_t>(position), STREAM_SEEK_SET);
  return static_cast<int32_t>(size);
}

// Copies the whole source from its first byte and makes the target exactly that size. On return or
// on an exception, TRestorePosition puts the source back where it was.
void CopyStream(IStream& source, IStream& target) {
  const uint64_t position = SeekOrRaise(source, 0, STREAM_SEEK_CUR);
  struct TRestorePosition {
    IStream& Source;
    uint64_t Position;
    // The seek result is not checked, so restoring the position cannot raise while an exception is
    // unwinding.
    ~TRestorePosition() { Source.Seek(static_cast<int64_t>(Position), STREAM_SEEK_SET, nullptr); }
  } restore{source, position};

  const uint64_t size = MeasureAndRewind(source);
  if (FAILED(target.SetSize(size))) throw E_ORV_CopyingError();
  RewindStream(target);
  uint64_t read = 0;
  uint64_t written = 0;
  if (size > 0) {
    if (FAILED(source.CopyTo(&target, size, &read, &written))) throw E_ORV_CopyingError();
    if (read != size || written != size) throw E_ORV_SavingError();
  }
  RewindStream(target);
}

std::optional<int64_t> TryGetStreamRemaining(IStream& stream) {
  uint64_t position = 0;
  uint64_t end = 0;
  // Either seek failing means the stream cannot tell its length, so the result is nullopt. Once
  // the end has been reached, however, the seek back raises instead.
  if (FAILED(stream.Seek(0, STREAM_SEEK_CUR, &position))) return std::nullopt;
  if (FAILED(stream.Seek(0, STREAM_SEEK_END, &end))) return std::nullopt;
  // Having moved, the stream must go back, or the next read would be wrong.
  SeekOrRaise(stream, static_cast<int64_t>(position), STREAM_SEEK_SET);
  const auto signedPosition = static_cast<int64_t>(position);
  const auto signedEnd = static_cast<int64_t>(end);
  // A position of 120 in a 100-byte stream gives 0, not −20.
  return signedPosition >= signedEnd ? 0 : signedEnd - signedPosition;
}

int64_t GetStreamRemaining(IStream& stream) {
  auto remaining = TryGetStreamRemaining(stream);
  if (!remaining) throw E_ORV_StreamError();
  return *remaining;
}

}  // namespace merivo
