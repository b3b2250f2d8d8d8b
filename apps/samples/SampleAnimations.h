#pragma once
// Animations made in code from the pictures and scopes of this library: the
// editor's New from assets in memory, and the demo animation a trainee can
// play.

#include <cstdint>
#include <string>

#include "endoscope/Endoscope.h"
#include "foundation/BitmapImage.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo::samples {

// The names an animation keeps of the files its assets came from.
struct TAssetNames {
  std::string Endoscope = "merivo-demo.end";
  std::string ColonWallTexture = "merivo-colon-wall.bmp";
  std::string MesenteryTexture = "merivo-mesentery.bmp";
};

// The editor's New animation with the given scope and textures (the
// mesentery texture may be null): they go to files in a private scratch
// folder for the sequence to read, and the folder is removed again. The
// animation then names its files as Names says. A failure raises E_ORV with
// the sentence the editor would show.
void NewAnimationFromAssets(TColonoscopySequence& Sequence, const TEndoscope& Endoscope,
                            const TBitmapImage& ColonWallTexture, const TBitmapImage* MesenteryTexture,
                            const TAssetNames& Names = {});

// Where the demo's frames of interest are in its frame list.
struct TDemoFrames {
  int32_t Root = 0;
  int32_t Deflated = -1;   // the root with the colon collapsed (Deflate / Inflate)
  int32_t Twisted = -1;    // a sigmoid station twisted clockwise (CT / ACT)
  int32_t Angulated = -1;  // a sigmoid station with the tip steered (Angulate / Unangulate)
  int32_t Hidden = -1;     // a station the player passes through
  int32_t Caecum = -1;     // the deepest station; completes the task
};

// The demo: a 65-node colon with haustral folds laid along a plausible
// course with two mesenteries, the 32-link demo endoscope with depth marks,
// and stations along the insertion from the rectum to the caecum linked by
// Push in and Pull back, with side frames for Deflate / Inflate, CT / ACT
// and Angulate / Unangulate and a shortcut by PI & CT (back by PB & ACT),
// every frame captioned. Replaces the sequence's content and leaves the root
// frame applied.
TDemoFrames BuildDemoAnimation(TColonoscopySequence& Sequence);

}  // namespace merivo::samples
