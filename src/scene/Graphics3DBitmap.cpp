/*
 * Copies bitmaps between each other, resets one to the empty, non-transparent state, and loads a
 * BMP image from a caller's stream or from the registered bitmap resources. Each load clears
 * first, so a load that raises never keeps the previous picture.
 */
#include "scene/Graphics3DBitmap.h"

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "scene/BitmapResources.h"

namespace merivo {

void TGraphics3DBitmap::Assign(const TORVObject& Source) {
  const auto* source = dynamic_cast<const TGraphics3DBitmap*>(&Source);
  // Any other object type is rejected, and assigning a bitmap to itself returns early.
  if (source == nullptr) throw E_ORV_InvalidObjectType();
  if (source == this) return;
  Picture = source->Picture;
  Transparent = source->Transparent;
  TransparentColour = source->TransparentColour;
}

void TGraphics3DBitmap::Clear() {
  Picture.Clear();
  Transparent = false;
  TransparentColour = 0;
}

void TGraphics3DBitmap::LoadFromStream(IStream& Stream) {
  Clear();
  // An empty stream is rejected before the picture reader sees it.
  if (GetStreamSize(Stream) == 0) throw E_ORV_LoadingError();
  Picture.LoadFromStream(Stream);
}

void TGraphics3DBitmap::SaveToStream(IStream& Stream) const { Picture.SaveToStream(Stream); }

void TGraphics3DBitmap::LoadFromResourceName(const std::string& Name) {
  Clear();
  const std::span<const uint8_t> bytes = FindBitmapResource(Name);
  if (bytes.empty()) throw E_ORV_LoadingError("Bitmap resource '" + Name + "' not found");
  // The resource bytes are copied into a memory stream and rewound, so the picture reader parses
  // them from their start, as it does for LoadFromStream.
  ComPtr<IStream> stream = CreateMemoryStream();
  WriteBuffer(*stream, bytes.data(), static_cast<uint32_t>(bytes.size()));
  RewindStream(*stream);
  Picture.LoadFromStream(*stream);
}

}  // namespace merivo
