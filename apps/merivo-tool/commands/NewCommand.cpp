// new: the editor's New animation from an endoscope file and texture files.
#include "foundation/Exceptions.h"
#include "merivo-tool/BlockFiles.h"

namespace merivo::tool {

namespace {

// The file names go to NewAnimation exactly as typed; an absent --mesentery-texture is passed as
// "". A failure joins Message and Detail with a space when Detail is not empty, and it is raised
// before anything is saved. The node counts reported are read back from the new animation.
void Run(const TArguments& Arguments, TToolIO& IO) {
  const std::string& output = Arguments.Positional(0);
  TColonoscopySequence animation;
  const TSequenceOutcome outcome = animation.NewAnimation(
      Arguments.Value("--endoscope"), Arguments.Value("--wall-texture"), Arguments.ValueOr("--mesentery-texture", ""));
  if (!outcome) throw E_ORV(outcome.Detail.empty() ? outcome.Message : outcome.Message + " " + outcome.Detail);
  SaveAnimationFile(output, animation);
  IO.Out << "Saved " << output << ": a new animation of one frame, " << animation.GetColonNodeCount()
         << " colon nodes and " << animation.GetEndoscopeNodeCount() << " endoscope nodes.\n";
}

}  // namespace

// --endoscope and --wall-texture are required, --mesentery-texture optional; the one positional is
// OUT.
const TToolCommand& NewCommand() {
  static const TToolCommand command{
      "new",
      "a new animation, as the editor's New makes it",
      "Makes the editor's new animation: the endoscope from the endoscope file E, the colon wall\n"
      "texture W and the optional mesentery texture M embedded, one root frame with a straight\n"
      "colon of 17 nodes up the +Y axis and the endoscope below it. The file names are stored\n"
      "as given.\n",
      {{"OUT"},
       {{"--endoscope", "E", true}, {"--wall-texture", "W", true}, {"--mesentery-texture", "M", false}}},
      Run,
  };
  return command;
}

}  // namespace merivo::tool
