#pragma once
// PLACEHOLDER until the scene's texture picture lands on its own branch; only
// what the colon needs. Replace with the real header on merge.

#include <cstdint>

#include "foundation/BitmapImage.h"
#include "foundation/ORVList.h"

namespace merivo {

class TGraphics3DBitmap : public TORVObject {
  MERIVO_ORV_CLASS(TGraphics3DBitmap)

 public:
  void Clear() override;
  void LoadFromStream(IStream& Stream) override;
  void SaveToStream(IStream& Stream) const override;

  TBitmapImage Picture;
  bool Transparent = false;
  uint32_t TransparentColour = 0;
};

class TGraphics3DBitmaps : public TORVListOf<TGraphics3DBitmap> {
 public:
  TGraphics3DBitmaps() : TORVListOf<TGraphics3DBitmap>(true) {}
  TORVObject* CreateItem() override { return new TGraphics3DBitmap(); }
};

}  // namespace merivo
