#pragma once
// A vector on a stream: 12 bytes, X, Y and Z as Singles.

#include "maths/Vectors.h"
#include "platform/IStream.h"

namespace merivo {

TVector3D ReadVector(IStream& stream);
void WriteVector(IStream& stream, const TVector3D& value);

}  // namespace merivo
