// demo OUT: a small animation a trainee can play, made from our own assets.
#include "merivo-tool/BlockFiles.h"
#include "samples/SampleAnimations.h"

namespace merivo::tool {

namespace {

// The animation is built wholly in memory before it is written, so a failure while building leaves
// OUT untouched; the frame count reported is read back from the built animation.
void Run(const TArguments& Arguments, TToolIO& IO) {
  const std::string& output = Arguments.Positional(0);
  TColonoscopySequence animation;
  samples::BuildDemoAnimation(animation);
  SaveAnimationFile(output, animation);
  IO.Out << "Saved " << output << ": the demo animation of " << animation.GetFrames().GetCount() << " frames.\n";
}

}  // namespace

// A function-local static is built once on the first call and shared by every caller; the syntax
// is one positional, OUT, with no options.
const TToolCommand& DemoCommand() {
  static const TToolCommand command{
      "demo",
      "write the demo animation",
      "Writes an animation a trainee can play, made entirely by Merivo: a colon of 65 nodes with\n"
      "haustral folds laid from the rectum to the caecum, two mesenteries, a 32-link endoscope\n"
      "with depth marks, and frames along the insertion linked by Push in and Pull back, with\n"
      "side frames for Deflate / Inflate, CT / ACT and Angulate / Unangulate and a shortcut by\n"
      "PI & CT (back by PB & ACT). The last frame, at the caecum, completes the task.\n",
      {{"OUT"}, {}},
      Run,
  };
  return command;
}

}  // namespace merivo::tool
