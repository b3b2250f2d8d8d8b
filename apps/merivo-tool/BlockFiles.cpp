/*
 * Loads and saves the tool's block files, and decides from the first GUID in the stream whether a
 * file holds an endoscope or an animation. LoadBlockFile reads that GUID and, if it is the leading
 * animation GUID, reads the next one as the version. It then rewinds and hands the whole stream to
 * the matching loader, so each loader sees the block from its start. LoadAnimationFile builds on
 * it and refuses endoscopes. The save functions write through SaveObjectToFile with exclusive
 * sharing, and SaveBlockFile picks the writer by the block's kind.
 */
#include "merivo-tool/BlockFiles.h"

#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/FileHelpers.h"

namespace merivo::tool {

namespace {

// Some older animation blocks put this GUID before their version GUID.
constexpr TGUID LeadingAnimationGUID = MakeGUID("{73C67A80-0492-11D3-A910-0060087BDD26}");

// Both the current and the older endoscope format GUID mark an endoscope; any other first GUID
// falls to the animation branch in LoadBlockFile.
bool IsEndoscopeGUID(const TGUID& ID) { return ID == TEndoscope::FormatGUID || ID == TEndoscope::OlderFormatGUID; }

// The callback writes the note to IO.Err at most once per animation, however often loading or
// saving moves nodes. It holds IO by reference, so IO must outlive the returned animation.
std::unique_ptr<TColonoscopySequence> NewAnimation(TToolIO& IO) {
  auto animation = std::make_unique<TColonoscopySequence>();
  // Saving moves nodes too; the note is given once.
  animation->OnColonNodesSeparated = [&IO, told = false](const TColonoscopySequence&) mutable {
    if (!told) IO.Err << "Note: colon nodes that lay on top of each other were moved 0.0001 apart.\n";
    told = true;
  };
  return animation;
}

}  // namespace

// Compares against the current format GUID of the block's own kind; an endoscope in the older
// format, or an animation with an older version GUID, gives false.
bool TLoadedBlock::IsNewestVersion() const {
  return Version == (Kind == TBlockKind::Endoscope ? TEndoscope::FormatGUID : TColonoscopySequence::FormatID);
}

TLoadedBlock LoadBlockFile(const std::string& FileName, TToolIO& IO) {
  TLoadedBlock block;
  LoadObjectFromFile(FileName, FileShareMode::DenyWrite, [&](IStream& stream) {
    TGUID first = ReadGUID(stream);
    // Example: a file starting with LeadingAnimationGUID and then an animation version GUID gets
    // that second GUID as its Version; otherwise the first GUID is the version.
    block.Version = first == LeadingAnimationGUID ? ReadGUID(stream) : first;
    // The loaders read the version GUIDs themselves, so the stream must be back at its start
    // before either is called.
    RewindStream(stream);
    if (IsEndoscopeGUID(first)) {
      block.Kind = TBlockKind::Endoscope;
      block.Endoscope = std::make_unique<TEndoscope>();
      block.Endoscope->LoadFromStream(stream);
    } else {
      block.Kind = TBlockKind::Animation;
      block.Animation = NewAnimation(IO);
      block.Animation->LoadFromStream(stream);
    }
  });
  return block;
}

std::unique_ptr<TColonoscopySequence> LoadAnimationFile(const std::string& FileName, TToolIO& IO) {
  // The whole file is parsed before its kind is checked, so an endoscope file is fully loaded and
  // then refused.
  TLoadedBlock block = LoadBlockFile(FileName, IO);
  if (block.Kind != TBlockKind::Animation)
    throw E_ORV_UnrecognisedDataFormat("The file holds an endoscope, not an animation. File name='" + FileName + "'.");
  return std::move(block.Animation);
}

void SaveAnimationFile(const std::string& FileName, const TColonoscopySequence& Animation) {
  SaveObjectToFile(FileName, FileShareMode::Exclusive, [&](IStream& stream) { Animation.SaveToStream(stream); });
}

void SaveEndoscopeFile(const std::string& FileName, const TEndoscope& Endoscope) {
  SaveObjectToFile(FileName, FileShareMode::Exclusive, [&](IStream& stream) { Endoscope.SaveToStream(stream); });
}

void SaveBlockFile(const std::string& FileName, const TLoadedBlock& Block) {
  // Precondition: the pointer that matches Kind is non-null, as LoadBlockFile leaves it.
  if (Block.Kind == TBlockKind::Endoscope)
    SaveEndoscopeFile(FileName, *Block.Endoscope);
  else
    SaveAnimationFile(FileName, *Block.Animation);
}

}  // namespace merivo::tool
