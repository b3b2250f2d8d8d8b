#pragma once
// The arrow pictures the player shows while it performs actions 0-7: our own
// drawings, made by code on first use and registered as the program's bitmap
// resources under the names of TraineeActions.h.

#include <cstdint>
#include <string_view>

#include "foundation/BitmapImage.h"

namespace merivo {

inline constexpr int32_t ArrowBitmapSize = 64;

// The arrow of one action (0-7), yellow on black; black is the picture's
// transparent colour. Other actions raise E_ORV_InvalidArg.
TBitmapImage DrawArrowBitmap(int32_t Action);

// Registers the arrow of every action whose resource name nothing has
// registered yet, so that a deliverable may ship pictures of its own.
void RegisterArrowBitmapResources();

}  // namespace merivo
