#pragma once
// The demo animation as bytes a host stores, and the clock and moves the
// control tests drive the viewer with.

#include <cstdint>
#include <functional>
#include <vector>

#include "sequence/ColonoscopySequence.h"

namespace merivo::testing {

// The demo animation saved, after Adjust (if given) changed it.
std::vector<uint8_t> DemoAnimationBytes(const std::function<void(TColonoscopySequence&)>& Adjust = {});

// Marks every frame as not completing the task.
void RemoveCompletionFrames(TColonoscopySequence& Sequence);

}  // namespace merivo::testing
