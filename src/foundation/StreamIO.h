#pragma once
// Typed values on a byte stream: little-endian, no padding, no tags. The
// layout of every file is exactly the sequence of these calls.
//
// Readers raise E_ORV_LoadingError when the stream gives fewer bytes than the
// value needs; writers raise E_ORV_SavingError when not every byte is taken.
// Readers of counted data never reserve memory for more bytes than the rest
// of the stream holds: a count the stream cannot fill fails before any large
// allocation. Seeks that fail in the whole-stream helpers raise
// E_ORV_StreamError.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/FontData.h"
#include "platform/Guid.h"
#include "platform/IStream.h"

namespace merivo {

void ReadBuffer(IStream& stream, void* buffer, uint32_t count);
void WriteBuffer(IStream& stream, const void* buffer, uint32_t count);

TGUID ReadGUID(IStream& stream);
void WriteGUID(IStream& stream, const TGUID& value);
int32_t ReadInteger(IStream& stream);
void WriteInteger(IStream& stream, int32_t value);
uint32_t ReadCardinal(IStream& stream);
void WriteCardinal(IStream& stream, uint32_t value);
uint32_t ReadColor(IStream& stream);
void WriteColor(IStream& stream, uint32_t value);
bool ReadBoolean(IStream& stream);
void WriteBoolean(IStream& stream, bool value);
float ReadSingle(IStream& stream);
void WriteSingle(IStream& stream, float value);
double ReadDouble(IStream& stream);
void WriteDouble(IStream& stream, double value);

// Int32 count, then one Windows-1252 byte per character; UTF-8 in memory.
std::string ReadString(IStream& stream);
void WriteString(IStream& stream, const std::string& value);
// Int32 count, then UTF-16LE code units; UTF-8 in memory.
std::string ReadWideString(IStream& stream);
void WriteWideString(IStream& stream, const std::string& value);

void ReadFont(IStream& stream, TFontData& font);
void WriteFont(IStream& stream, const TFontData& font);

// Cardinal byte count, then the bytes of the embedded stream.
void ReadStream(IStream& stream, IStream& target);
void WriteStream(IStream& stream, IStream& source);

int64_t GetStreamPosition(IStream& stream);
void SetStreamPosition(IStream& stream, int64_t position);
void RewindStream(IStream& stream);
void ClearStream(IStream& stream);
int32_t GetStreamSize(IStream& stream);
void CopyStream(IStream& source, IStream& target);

// Bytes left between the position and the end (0 when the position is past
// the end). Loaders check a count read from the stream against it before
// they reserve memory for the count. Raises E_ORV_StreamError when the
// stream cannot seek; TryGetStreamRemaining answers nullopt instead.
int64_t GetStreamRemaining(IStream& stream);
std::optional<int64_t> TryGetStreamRemaining(IStream& stream);

}  // namespace merivo
