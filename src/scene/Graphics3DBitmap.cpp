#include "scene/Graphics3DBitmap.h"

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"

namespace merivo {

void TGraphics3DBitmap::Clear() {
  Picture.Clear();
  Transparent = false;
  TransparentColour = 0;
}

void TGraphics3DBitmap::LoadFromStream(IStream& Stream) {
  Clear();
  if (GetStreamSize(Stream) == 0) throw E_ORV_LoadingError();
  Picture.LoadFromStream(Stream);
}

void TGraphics3DBitmap::SaveToStream(IStream& Stream) const { Picture.SaveToStream(Stream); }

}  // namespace merivo
