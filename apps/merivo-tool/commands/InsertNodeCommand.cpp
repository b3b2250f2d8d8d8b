// insert-node: the editor's colon node insertion, in every frame.
#include <limits>

#include "foundation/Exceptions.h"
#include "merivo-tool/ChangeCommands.h"

namespace merivo::tool {

namespace {

// The parse checks only that S is not negative; its upper bound needs the loaded colon. With 17
// nodes there are 16 segments, so S 16 fails with "the colon has 16 (0 to 15)." and nothing is
// saved.
void Run(const TArguments& Arguments, TToolIO& IO) {
  const int32_t segment = Arguments.Integer("--segment", 0, std::numeric_limits<int32_t>::max());
  auto animation = LoadAnimationFile(Arguments.Positional(0), IO);
  // One segment fewer than nodes; a one-node colon has none and gets the "none." wording.
  const int32_t segments = animation->GetColonNodeCount() - 1;
  if (segment >= segments)
    throw E_ORV_InvalidArg("There is no colon segment " + std::to_string(segment) + "; the colon has " +
                           (segments == 0   ? std::string("none.")
                            : segments == 1 ? std::string("one (0).")
                                            : std::to_string(segments) + " (0 to " + std::to_string(segments - 1) + ")."));
  // A refusal from InsertColonNode is raised with its own message before SaveChangedAnimation, so
  // no file is written.
  const TSequenceOutcome outcome = animation->InsertColonNode(segment);
  if (!outcome) throw E_ORV(outcome.Message);
  SaveChangedAnimation(*animation, Arguments, IO);
}

}  // namespace

// Built once on the first call and shared; --segment is required and --out optional.
const TToolCommand& InsertNodeCommand() {
  static const TToolCommand command{
      "insert-node",
      "split a colon segment with a new node, in every frame",
      "Inserts a free colon node in the middle of segment S (the segment that starts at colon\n"
      "node S) in every frame, as the editor does, and saves the animation to OUT (or in place).\n"
      "A colon has at most 65 nodes.\n",
      {{"FILE"}, {{"--segment", "S", true}, {"--out", "OUT", false}}},
      Run,
  };
  return command;
}

}  // namespace merivo::tool
