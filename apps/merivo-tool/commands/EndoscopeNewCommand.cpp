// endoscope-new OUT: the endoscope editor's New, with depth marks.
#include "merivo-tool/BlockFiles.h"
#include "samples/GeneratedPictures.h"
#include "samples/SampleEndoscopes.h"

namespace merivo::tool {

namespace {

// The tile count is the strip width divided by samples::DepthMarkTileSize, so only whole tiles are
// counted; the link count is read from the endoscope just made, after it was saved.
void Run(const TArguments& Arguments, TToolIO& IO) {
  const std::string& output = Arguments.Positional(0);
  const auto endoscope = samples::MakeFactoryEndoscope();
  SaveEndoscopeFile(output, *endoscope);
  IO.Out << "Saved " << output << ": an endoscope of " << endoscope->GetNumLinks() << " links with "
         << endoscope->GetTextureStrip().Width() / samples::DepthMarkTileSize << " depth-mark textures.\n";
}

}  // namespace

// Built once on the first call and shared; one positional, OUT, and no options.
const TToolCommand& EndoscopeNewCommand() {
  static const TToolCommand command{
      "endoscope-new",
      "a new endoscope file with the factory parameters",
      "Writes what the endoscope editor's New makes (the factory parameters, no nodes placed)\n"
      "with a texture strip of depth marks, one 128 x 128 tile per 0.1 m piece of the bending\n"
      "section, numbered 20, 30, ... centimetres from the tip.\n",
      {{"OUT"}, {}},
      Run,
  };
  return command;
}

}  // namespace merivo::tool
