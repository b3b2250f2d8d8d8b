#pragma once
// What the commands that change an animation share: the frame they work on,
// where the result goes, and how it is saved.

#include <string>

#include "merivo-tool/BlockFiles.h"

namespace merivo::tool {

// The frame named by --frame N; E_ORV_InvalidArg when the animation has no
// such frame.
TColonoscopySequenceNode& SelectedFrame(TColonoscopySequence& Animation, const TArguments& Arguments);

// The file a changing command writes: --out, or the file it read.
std::string OutputFileName(const TArguments& Arguments);

// Shows the root frame again, as loading the file will, so that the stored
// endoscope stands for the frame a player starts with and loading and
// saving the file again changes no byte of it; then saves safely and says so.
void SaveChangedAnimation(TColonoscopySequence& Animation, const TArguments& Arguments, TToolIO& IO);

}  // namespace merivo::tool
