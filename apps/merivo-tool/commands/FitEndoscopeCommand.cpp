// fit-endoscope: the editor's "Calculate endoscope from colon" on one frame.
#include "endoscope/Colonoscopy.h"
#include "merivo-tool/ChangeCommands.h"

namespace merivo::tool {

namespace {

// --depth is checked before the file is loaded, so a bad number is wrong use without reading FILE.
// ApplyFrame puts this frame's nodes into the colon and endoscope before the endoscope is laid;
// CaptureFrame copies the result back into the frame, and only then is anything saved.
void Run(const TArguments& Arguments, TToolIO& IO) {
  const float depth = Arguments.Number("--depth");
  auto animation = LoadAnimationFile(Arguments.Positional(0), IO);
  TColonoscopySequenceNode& frame = SelectedFrame(*animation, Arguments);
  animation->ApplyFrame(frame);
  // The frame keeps D as given, and the same D is handed to the laying.
  frame.State.InsertionDepth = depth;
  TColonoscopy::CalculateEndoscopeFromColon(animation->GetEndoscope(), animation->GetColon(), depth);
  frame.State.EndoscopeFromColon = 1;
  animation->CaptureFrame(frame);
  SaveChangedAnimation(*animation, Arguments, IO);
}

}  // namespace

// --frame and --depth are required; --out is optional.
const TToolCommand& FitEndoscopeCommand() {
  static const TToolCommand command{
      "fit-endoscope",
      "lay a frame's endoscope along its colon at an insertion depth",
      "Shows frame N, sets its insertion depth to D metres, lays the endoscope along the colon's\n"
      "centre line with its tip D deep (at most the endoscope's length; the rest of the scope on\n"
      "the line that continues the colon's entry outwards), marks the frame's endoscope as\n"
      "calculated from the colon, stores the result in the frame and saves the animation to OUT\n"
      "(or in place).\n",
      {{"FILE"}, {{"--frame", "N", true}, {"--depth", "D", true}, {"--out", "OUT", false}}},
      Run,
  };
  return command;
}

}  // namespace merivo::tool
