// simulate: the editor's simulation loop on one frame.
#include <array>

#include "endoscope/ColonoscopySimulation.h"
#include "merivo-tool/ChangeCommands.h"

namespace merivo::tool {

namespace {

// This order is the order the usage error lists the modes in.
constexpr std::array<std::string_view, 3> ModeNames = {"colon", "endoscope", "both"};
constexpr int32_t MostUpdates = 1000000;

// Any other name gives both modes, but Choice has already limited the name to the three in
// ModeNames.
TSimulationMode ModeNamed(const std::string& Name) {
  if (Name == "colon") return smColon;
  if (Name == "endoscope") return smEndoscope;
  return smEndoscopeAndColon;
}

// The mode and count are checked before the file is loaded, so either mistake is wrong use with
// nothing read. U may be 0, in which case the frame is shown, captured back unchanged by any
// simulation, and still saved. An exception from an update leaves the loop before saving.
void Run(const TArguments& Arguments, TToolIO& IO) {
  const TSimulationMode mode = ModeNamed(Arguments.Choice("--mode", ModeNames));
  const int32_t updates = Arguments.Integer("--updates", 0, MostUpdates);
  auto animation = LoadAnimationFile(Arguments.Positional(0), IO);
  TColonoscopySequenceNode& frame = SelectedFrame(*animation, Arguments);
  animation->ApplyFrame(frame);
  for (int32_t update = 0; update < updates; ++update)
    SimulateUpdate(animation->GetColon(), animation->GetEndoscope(), mode);
  animation->CaptureFrame(frame);
  SaveChangedAnimation(*animation, Arguments, IO);
}

}  // namespace

// --frame, --mode and --updates are required and --out optional; the value name lists the modes
// for the synopsis.
const TToolCommand& SimulateCommand() {
  static const TToolCommand command{
      "simulate",
      "run the editor's simulation on a frame",
      "Shows frame N and runs U updates of the editor's simulation, each 25 steps of 0.0002 s,\n"
      "of the colon alone, the endoscope alone (pushed by the colon's walls) or both together,\n"
      "in the editor's order; then stores the result in the frame and saves the animation to\n"
      "OUT (or in place). When a step fails nothing is saved.\n",
      {{"FILE"},
       {{"--frame", "N", true},
        {"--mode", "colon|endoscope|both", true},
        {"--updates", "U", true},
        {"--out", "OUT", false}}},
      Run,
  };
  return command;
}

}  // namespace merivo::tool
