// The texture tiles cut from the strip: tile k is the square of the strip's
// height that starts at column k x height.

#include <memory>

#include "endoscope/Endoscope.h"
#include "scene/Graphics3DBitmap.h"
#include "scene/Graphics3DFrame.h"

namespace merivo {

void TEndoscope::ClearTextures() {
  // The meshes must not point at tiles about to be freed, even while the
  // frame waits for its next build; that build dresses them again.
  for (int32_t i = 0; i < Frame->MeshCount(); ++i) {
    Frame->Meshes(i)->Texture = nullptr;
    Frame->Meshes(i)->Textured = false;
  }
  Textures->Clear();
}

void TEndoscope::BuildTextures() {
  if (TexturesValid) return;
  // An empty strip means no textures: tiles of an earlier strip must not
  // stay behind to dress the scope.
  ClearTextures();
  if (!TextureStrip.IsEmpty()) {
    const int32_t size = TextureStrip.Height();
    const int32_t tiles = TextureStrip.Width() / size;
    for (int32_t k = 0; k < tiles; ++k) {
      auto tile = std::make_unique<TGraphics3DBitmap>();
      tile->Picture = TextureStrip.Crop(k * size, 0, size, size);  // a 24-bit picture
      Textures->Add(tile.get());
      tile.release();
    }
  }
  TexturesValid = true;
}

}  // namespace merivo
