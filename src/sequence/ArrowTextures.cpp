/*
 * Fills the sequence's arrow texture list with one black-transparent bitmap per action, loaded
 * from the registered arrow resources.
 */
#include <memory>
#include <string>

#include "scene/Graphics3DBitmap.h"
#include "sequence/ArrowBitmaps.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo {

void TColonoscopySequence::LoadArrowTextures() {
  ArrowTextures->Clear();
  RegisterArrowBitmapResources();
  for (int32_t action = 0; action < ArrowActionCount; ++action) {
    auto arrow = std::make_unique<TGraphics3DBitmap>();
    arrow->LoadFromResourceName(std::string(ArrowResourceNames[action]));
    arrow->SetTransparent(true);
    arrow->SetTransparentColour(0);  // black
    // Released only after Add returns, so a throwing Add leaves the bitmap to the unique_ptr.
    ArrowTextures->Add(arrow.get());
    arrow.release();
  }
}

}  // namespace merivo
