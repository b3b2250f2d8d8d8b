#include "maths/VectorIO.h"

#include "foundation/StreamIO.h"

namespace merivo {

TVector3D ReadVector(IStream& stream) {
  TVector3D v;
  v.X = ReadSingle(stream);
  v.Y = ReadSingle(stream);
  v.Z = ReadSingle(stream);
  return v;
}

void WriteVector(IStream& stream, const TVector3D& value) {
  WriteSingle(stream, value.X);
  WriteSingle(stream, value.Y);
  WriteSingle(stream, value.Z);
}

}  // namespace merivo
