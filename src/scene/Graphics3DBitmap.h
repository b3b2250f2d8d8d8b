#pragma once
// A texture picture owned by a model, with its transparency key. The object
// viewer makes a device texture from it on first use.

#include <cstdint>
#include <string>

#include "foundation/BitmapImage.h"
#include "foundation/ORVList.h"

namespace merivo {

class TGraphics3DBitmap : public TORVObject {
  MERIVO_ORV_CLASS(TGraphics3DBitmap)

 public:
  TGraphics3DBitmap() = default;

  // Copies picture, Transparent and TransparentColour.
  void Assign(const TORVObject& Source) override;
  // The empty picture (0 x 0), not transparent, colour 0.
  void Clear() override;
  // Clears, then reads one BMP file image from the stream's position and
  // leaves the stream after it. An empty stream, or one that holds no
  // readable image, raises E_ORV_LoadingError and leaves the bitmap cleared.
  void LoadFromStream(IStream& Stream) override;
  // Writes the picture as a BMP file image.
  void SaveToStream(IStream& Stream) const override;
  // Clears, then loads the program's bitmap resource of that name (see
  // BitmapResources.h). An unknown name raises E_ORV_LoadingError.
  void LoadFromResourceName(const std::string& Name);

  void SetTransparent(bool Value) { Transparent = Value; }
  void SetTransparentColour(uint32_t Value) { TransparentColour = Value; }

  TBitmapImage Picture;
  bool Transparent = false;
  uint32_t TransparentColour = 0;  // Windows colour value; pixels of it are see-through when Transparent
};

// Not persistent as a list: models persist the pictures they hold their own way.
class TGraphics3DBitmaps : public TORVListOf<TGraphics3DBitmap> {
 public:
  TGraphics3DBitmaps() : TORVListOf<TGraphics3DBitmap>(true) {}
  TORVObject* CreateItem() override { return new TGraphics3DBitmap(); }
};

}  // namespace merivo
