/*
 * Helpers the changing commands share: picking the frame named by --frame, choosing the output
 * file, and saving after the root frame is shown again.
 */
#include "merivo-tool/ChangeCommands.h"

#include <limits>

#include "foundation/Exceptions.h"

namespace merivo::tool {

TColonoscopySequenceNode& SelectedFrame(TColonoscopySequence& Animation, const TArguments& Arguments) {
  // Integer already bounds --frame to 0..INT32_MAX, so only the upper end needs checking against
  // the frame count; with 3 frames, --frame 3 fails and names frames 0 to 2.
  const int32_t index = Arguments.Integer("--frame", 0, std::numeric_limits<int32_t>::max());
  const int32_t count = Animation.GetFrames().GetCount();
  if (index >= count)
    throw E_ORV_InvalidArg("There is no frame " + std::to_string(index) + "; the animation has " +
                           std::to_string(count) + (count == 1 ? " frame." : " frames (0 to " + std::to_string(count - 1) + ")."));
  return *Animation.GetFrames().GetFrame(index);
}

std::string OutputFileName(const TArguments& Arguments) {
  return Arguments.ValueOr("--out", Arguments.Positional(0));
}

void SaveChangedAnimation(TColonoscopySequence& Animation, const TArguments& Arguments, TToolIO& IO) {
  // An animation with no root frame is saved as it stands.
  if (TColonoscopySequenceNode* root = Animation.GetFrames().GetRoot()) Animation.ApplyFrame(*root);
  const std::string output = OutputFileName(Arguments);
  SaveAnimationFile(output, Animation);
  IO.Out << "Saved " << output << ".\n";
}

}  // namespace merivo::tool
