// upgrade IN OUT: any readable version in, the newest version out.
#include "merivo-tool/BlockFiles.h"

namespace merivo::tool {

namespace {

// The whole input is loaded before saving starts, which is what lets OUT be IN. The version
// printed is the newest format of the block's kind, since saving writes the newest whatever the
// file held.
void Run(const TArguments& Arguments, TToolIO& IO) {
  const std::string& output = Arguments.Positional(1);
  TLoadedBlock block = LoadBlockFile(Arguments.Positional(0), IO);
  SaveBlockFile(output, block);
  IO.Out << "Saved " << output << " (" << (block.Kind == TBlockKind::Endoscope ? "endoscope" : "animation")
         << ", version " << FormatGUID(block.Kind == TBlockKind::Endoscope ? TEndoscope::FormatGUID
                                                                           : TColonoscopySequence::FormatID)
         << ").\n";
}

}  // namespace

// Two positionals, IN then OUT, and no options.
const TToolCommand& UpgradeCommand() {
  static const TToolCommand command{
      "upgrade",
      "rewrite a file of any version in the newest version",
      "Loads an animation or endoscope file of any version Merivo reads and writes it in the\n"
      "newest version to OUT (which may be IN). An animation is saved showing its root frame,\n"
      "as every load leaves it.\n",
      {{"IN", "OUT"}, {}},
      Run,
  };
  return command;
}

}  // namespace merivo::tool
