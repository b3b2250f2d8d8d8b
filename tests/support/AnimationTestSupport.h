#pragma once
// A small animation made with the sequence's own operations, written to a
// file: a new animation from a generated endoscope (white bending pieces
// with a black depth mark on every tile) and a generated wall texture, a
// root frame with the scope hanging below the colon, and a second frame with
// the scope pushed 0.3 m into it.

#include <functional>
#include <string>

#include "sequence/ColonoscopySequence.h"
#include "support/ScratchFolder.h"

namespace merivo::testing {

// Makes the animation in Folder (with its endoscope and picture files) and
// returns the animation file's path; Adjust may change it before it is saved.
std::string WriteTestAnimation(const std::string& Folder,
                               const std::function<void(TColonoscopySequence&)>& Adjust = nullptr);

// The wall texture's colour: pink, so the wall is told apart from the
// background and from the scope.
inline constexpr uint8_t WallRed = 230, WallGreen = 120, WallBlue = 120;

}  // namespace merivo::testing
