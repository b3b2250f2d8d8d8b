#pragma once
// The demo animation made ready to simulate and draw, at the largest sizes an
// animation has: its deepest frame shown (65 colon nodes with 8 rings per
// segment, all 33 endoscope nodes inside the colon) and the embedded textures
// loaded into the colon as a player loads them. The benchmarks measure the
// hot paths on it and the tests hold those paths to allocating nothing.

#include <cstdint>

#include "colon/Colon.h"
#include "endoscope/Endoscope.h"
#include "samples/SampleAnimations.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo::samples {

class TDemoScene {
 public:
  TDemoScene();

  TColonoscopySequence Sequence;
  TDemoFrames Frames;

  TColon& Colon() { return Sequence.GetColon(); }
  TEndoscope& Endoscope() { return Sequence.GetEndoscope(); }
  TColonoscopySequenceNode& Frame(int32_t Index) { return *Sequence.GetFrames().GetFrame(Index); }
  void ShowFrame(int32_t Index) { Sequence.ApplyFrame(Frame(Index)); }
  // The colon wall, the mesenteries and the endoscope, as a player draws them.
  void BuildMeshes();
};

}  // namespace merivo::samples
