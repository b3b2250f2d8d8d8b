#pragma once
// The stored state of every frame of an animation, in frame order: what an
// operation on the whole animation is checked against, before and after.

#include <vector>

#include "sequence/ColonoscopySequence.h"
#include "sequence/ColonoscopySequenceNode.h"
#include "sequence/FrameState.h"

namespace merivo::testing {

inline std::vector<TFrameState> FrameStatesOf(const TColonoscopySequence& Sequence) {
  std::vector<TFrameState> states;
  for (int32_t i = 0; i < Sequence.GetFrames().GetCount(); ++i)
    states.push_back(Sequence.GetFrames().GetFrame(i)->State);
  return states;
}

}  // namespace merivo::testing
