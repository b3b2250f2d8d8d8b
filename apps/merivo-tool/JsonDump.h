#pragma once
// The whole content of an animation or endoscope block as JSON: every field,
// every frame with its snapshot, text, links (as frame indices, -1 for none)
// and flags, the colon template, the mesenteries, the endoscope and each
// embedded file as its size and SHA-256. Numbers are written as the
// shortest decimals that read back as the same single-precision values; a
// value that is not finite is written as the string "NaN", "Infinity" or
// "-Infinity".

#include <nlohmann/json.hpp>

#include "merivo-tool/BlockFiles.h"

namespace merivo::tool {

using TJson = nlohmann::ordered_json;

TJson DumpBlock(const TLoadedBlock& Block);
TJson DumpAnimation(TColonoscopySequence& Animation);
TJson DumpEndoscope(const TEndoscope& Endoscope);

}  // namespace merivo::tool
