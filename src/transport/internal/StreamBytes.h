#pragma once
// Streams travel as their bytes and position: the receiving side works on a
// memory stream of the same content, and what it wrote comes back.

#include <cstdint>

#include <QByteArray>

#include "platform/ComPtr.h"
#include "platform/IStream.h"

namespace merivo::transport {

// The whole content of `Stream` and its position; the position is kept.
HRESULT ReadWholeStream(IStream& Stream, QByteArray& Content, uint64_t& Position);
// A new memory stream holding `Content`, positioned at `Position`.
ComPtr<IStream> MemoryStreamWith(const QByteArray& Content, uint64_t Position);
// `Stream` made to hold exactly `Content`, positioned at `Position`.
HRESULT ReplaceStreamContent(IStream& Stream, const QByteArray& Content, uint64_t Position);

}  // namespace merivo::transport
