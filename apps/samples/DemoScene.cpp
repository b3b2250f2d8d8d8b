/*
 * Holds a demo animation ready to draw: it builds the sequence, feeds its embedded wall and
 * mesentery textures to the colon, shows the caecum frame and builds the colon's and endoscope's
 * geometry.
 */
#include "samples/DemoScene.h"

#include "foundation/StreamIO.h"

namespace merivo::samples {

// Frames comes from building into Sequence, which relies on Sequence being declared before Frames,
// since members are built in declaration order.
TDemoScene::TDemoScene() : Frames(BuildDemoAnimation(Sequence)) {
  ComPtr<IStream> wall = Sequence.GetColonWallTextureData(), mesentery = Sequence.GetMesenteryTextureData();
  // Each stream is rewound before loading so its data is read from the start.
  RewindStream(*wall);
  Colon().LoadWallTexture(*wall);
  RewindStream(*mesentery);
  Colon().LoadMesenteryTexture(*mesentery);
  Colon().SetUseCutaway(Sequence.UseCutaway);
  ShowFrame(Frames.Caecum);
  BuildMeshes();
}

// The wall, mesentery and endoscope geometry are rebuilt together, from whatever frame is shown.
void TDemoScene::BuildMeshes() {
  Colon().BuildWallMesh();
  Colon().BuildMesenteryMesh();
  Endoscope().BuildGeometry();
}

}  // namespace merivo::samples
