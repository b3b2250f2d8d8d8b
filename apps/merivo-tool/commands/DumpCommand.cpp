// dump FILE: the whole content as JSON.
#include "merivo-tool/JsonDump.h"

namespace merivo::tool {

namespace {

void Run(const TArguments& Arguments, TToolIO& IO) {
  TLoadedBlock block = LoadBlockFile(Arguments.Positional(0), IO);
  // Texts are UTF-8 already; should one not be, a replacement character
  // stands in for the bad bytes rather than the dump failing.
  IO.Out << DumpBlock(block).dump(2, ' ', false, TJson::error_handler_t::replace) << "\n";
}

}  // namespace

const TToolCommand& DumpCommand() {
  static const TToolCommand command{
      "dump",
      "the whole content of a file as JSON",
      "Writes every field of the animation as JSON on standard output: the settings, every frame\n"
      "with its snapshot (the colon and endoscope nodes in use), caption, flags and links (the\n"
      "index of the linked frame per action slot, -1 for none; \"actions\" names the slots), the\n"
      "colon template, the mesenteries, the endoscope (parameters, angulation, the nodes and links\n"
      "in use) and each embedded file as its size and SHA-256. For an endoscope file, the whole\n"
      "endoscope block.\n",
      {{"FILE"}, {}},
      Run,
  };
  return command;
}

}  // namespace merivo::tool
