#pragma once
// Reading and writing the two kinds of file the tool handles. What a file
// holds is decided by the version GUID its block starts with, never by its
// name: an endoscope block, or else an animation block (whose loader knows
// every version it reads and refuses any other GUID).

#include <memory>
#include <string>

#include "endoscope/Endoscope.h"
#include "merivo-tool/ToolCommand.h"
#include "platform/Guid.h"
#include "sequence/ColonoscopySequence.h"

namespace merivo::tool {

enum class TBlockKind { Animation, Endoscope };

struct TLoadedBlock {
  TBlockKind Kind = TBlockKind::Animation;
  TGUID Version;  // the block's version GUID (after the leading GUID some older animations have)
  std::unique_ptr<TColonoscopySequence> Animation;  // for an animation
  std::unique_ptr<TEndoscope> Endoscope;            // for an endoscope

  bool IsNewestVersion() const;
};

// Loads whichever block the file holds. Failures carry the file's name.
TLoadedBlock LoadBlockFile(const std::string& FileName, TToolIO& IO);

// Loads an animation; a file holding an endoscope is refused with
// E_ORV_UnrecognisedDataFormat.
std::unique_ptr<TColonoscopySequence> LoadAnimationFile(const std::string& FileName, TToolIO& IO);

// Write the newest version of the block to the file, safely: into a new
// file that takes the old one's place only once it is complete, so a
// failure leaves the old file as it was.
void SaveAnimationFile(const std::string& FileName, const TColonoscopySequence& Animation);
void SaveEndoscopeFile(const std::string& FileName, const TEndoscope& Endoscope);
void SaveBlockFile(const std::string& FileName, const TLoadedBlock& Block);

}  // namespace merivo::tool
