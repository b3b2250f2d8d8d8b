// The animation block: every version of it can be read, the newest is
// written. The block names its version with its first GUID; file name
// extensions play no part.

#include <string>

#include "colon/Colon.h"
#include "endoscope/Endoscope.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "maths/VectorIO.h"
#include "sequence/ColonoscopySequence.h"
#include "sequence/SequenceMessages.h"

namespace merivo {

namespace {

// Some blocks start with this GUID; their version GUID follows it.
constexpr TGUID LeadingGUID = MakeGUID("{73C67A80-0492-11D3-A910-0060087BDD26}");

// What a version holds besides the items every version has (the counts, the
// frames, the mesenteries and the template).
struct TSequenceVersion {
  TGUID ID;
  bool HasDescription;
  int ViewFlagCount;  // 6, 7, 8 or 9
  bool HasMesenteryTexture;
  bool HasBackgroundBitmap;
  bool HasHostBackgroundColour;
  bool HasDisplayOptions;  // colour, control panel, font, button tips
  bool HasUnusedBoolean;   // a trailing flag that is read and ignored
};

constexpr TSequenceVersion SequenceVersions[] = {
    {MakeGUID("{73C67A81-0492-11D3-A910-0060087BDD26}"), false, 6, false, false, false, false, false},
    {MakeGUID("{6B520780-5CCF-11D3-B613-0060087BDD26}"), false, 6, true, false, false, false, false},
    {MakeGUID("{03094740-ADB2-11D3-B613-0060087BDD26}"), false, 7, true, false, false, false, false},
    {MakeGUID("{5C3D3CA8-E8DC-4991-A058-246219833620}"), false, 8, true, true, false, false, false},
    {MakeGUID("{FC690FC0-F140-47B3-9089-924CFDA21DFB}"), true, 9, true, true, false, false, false},
    {MakeGUID("{E43F0324-B2E4-492B-8A48-1C9467E8B51C}"), true, 9, true, true, false, true, true},
    {MakeGUID("{036A38D5-FAA1-4879-9407-3CDF4558B358}"), true, 9, true, true, true, true, true},
    {TColonoscopySequence::FormatID, true, 9, true, true, true, true, false},
};

const TSequenceVersion& FindVersion(const TGUID& id) {
  for (const TSequenceVersion& version : SequenceVersions)
    if (version.ID == id) return version;
  throw E_ORV_UnrecognisedDataFormat();
}

int32_t ReadCount(IStream& Stream, int32_t Lowest, int32_t Highest, const char* What) {
  const int32_t value = ReadInteger(Stream);
  if (value < Lowest || value > Highest)
    throw E_ORV_LoadingError(std::string("Invalid number of ") + What + ": " + std::to_string(value) + ".");
  return value;
}

}  // namespace

void TColonoscopySequence::LoadFromStream(IStream& Stream) {
  // Clear keeps these two; a load that fails must not leave the bad
  // block's values in them.
  const std::string description = TaskVersionDescription;
  const int32_t controlPanelType = ControlPanelType;
  Clear();
  try {
    ReadBlock(Stream);
    if (Frames->SeparateCoincidentColonNodes(ColonNodeCount)) NotifyColonNodesSeparated();
    ApplyColonTemplate();
    ApplyFrame(*Frames->GetRoot());
  } catch (...) {
    Clear();
    TaskVersionDescription = description;
    ControlPanelType = controlPanelType;
    throw;
  }
}

void TColonoscopySequence::ReadBlock(IStream& Stream) {
  TGUID id = ReadGUID(Stream);
  if (id == LeadingGUID) id = ReadGUID(Stream);
  const TSequenceVersion& version = FindVersion(id);

  if (version.HasDescription) TaskVersionDescription = ReadString(Stream);
  // The counts size every loop over the fixed arrays of frames, template
  // and colon, so they are checked before anything uses them.
  ColonNodeCount = ReadCount(Stream, 1, FrameColonNodeCapacity, "colon nodes");
  SidesPerRing = ReadCount(Stream, 0, TemplateProfilePointCapacity, "sides per ring");
  RingsPerSegment = ReadCount(Stream, 1, TemplateRingCapacity - 1, "rings per segment");
  SetExtendedLength(ReadSingle(Stream));
  SetCompressedLength(ReadSingle(Stream));
  EndoscopeNodeCount = ReadCount(Stream, 0, FrameEndoscopeNodeCapacity, "endoscope nodes");
  Frames->LoadFromStream(Stream);
  // Nothing could be shown: loading ends by showing the root frame.
  if (Frames->GetCount() == 0) throw E_ORV_LoadingError(sequence_messages::AnimationHasNoFrames);
  Colon->LoadMesenteries(Stream);
  ReadBuffer(Stream, ColonTemplate.get(), sizeof(TColonTemplate));

  ViewAbdomen = ReadBoolean(Stream);
  ViewColon = ReadBoolean(Stream);
  ViewEndoscope = ReadBoolean(Stream);
  ViewMesenteries = ReadBoolean(Stream);
  ViewArrows = ReadBoolean(Stream);
  ViewPelvis = ReadBoolean(Stream);
  if (version.ViewFlagCount >= 8) ViewBackgroundBitmap = ReadBoolean(Stream);
  if (version.ViewFlagCount >= 9) ViewFrameNumber = ReadBoolean(Stream);
  UseCutaway = version.ViewFlagCount >= 7 ? ReadBoolean(Stream) : true;

  EndoscopeFileName = ReadString(Stream);
  Endoscope->LoadFromStream(Stream);
  ColonWallTextureFileName = ReadString(Stream);
  ReadStream(Stream, *ColonWallTextureData);
  if (version.HasMesenteryTexture) {
    HasMesenteryTexture = ReadBoolean(Stream);
    MesenteryTextureFileName = ReadString(Stream);
    ReadStream(Stream, *MesenteryTextureData);
  }
  if (version.HasBackgroundBitmap) {
    HasBackgroundBitmap = ReadBoolean(Stream);
    BackgroundBitmapFileName = ReadString(Stream);
    ReadStream(Stream, *BackgroundBitmapData);
    for (TVector3D& corner : BackgroundCorners) corner = ReadVector(Stream);
  }
  if (version.HasHostBackgroundColour) UseHostBackgroundColour = ReadBoolean(Stream);
  if (version.HasDisplayOptions) {
    BackgroundColour = ReadColor(Stream);
    ControlPanelType = ReadInteger(Stream);
    ReadFont(Stream, Font);
    ShowButtonTips = ReadBoolean(Stream);
  }
  if (version.HasUnusedBoolean) ReadBoolean(Stream);
}

void TColonoscopySequence::SaveToStream(IStream& Stream) const {
  // Coincident nodes would give a segment no direction once loaded again.
  if (Frames->SeparateCoincidentColonNodes(ColonNodeCount)) NotifyColonNodesSeparated();

  WriteGUID(Stream, FormatID);
  WriteString(Stream, TaskVersionDescription);
  WriteInteger(Stream, ColonNodeCount);
  WriteInteger(Stream, SidesPerRing);
  WriteInteger(Stream, RingsPerSegment);
  WriteSingle(Stream, ExtendedLength);
  WriteSingle(Stream, CompressedLength);
  WriteInteger(Stream, EndoscopeNodeCount);
  Frames->SaveToStream(Stream);
  Colon->SaveMesenteries(Stream);
  WriteBuffer(Stream, ColonTemplate.get(), sizeof(TColonTemplate));
  for (bool flag : {ViewAbdomen, ViewColon, ViewEndoscope, ViewMesenteries, ViewArrows, ViewPelvis,
                    ViewBackgroundBitmap, ViewFrameNumber, UseCutaway})
    WriteBoolean(Stream, flag);
  WriteString(Stream, EndoscopeFileName);
  Endoscope->SaveToStream(Stream);
  WriteString(Stream, ColonWallTextureFileName);
  WriteStream(Stream, *ColonWallTextureData);
  WriteBoolean(Stream, HasMesenteryTexture);
  WriteString(Stream, MesenteryTextureFileName);
  WriteStream(Stream, *MesenteryTextureData);
  WriteBoolean(Stream, HasBackgroundBitmap);
  WriteString(Stream, BackgroundBitmapFileName);
  WriteStream(Stream, *BackgroundBitmapData);
  for (const TVector3D& corner : BackgroundCorners) WriteVector(Stream, corner);
  WriteBoolean(Stream, UseHostBackgroundColour);
  WriteColor(Stream, BackgroundColour);
  WriteInteger(Stream, ControlPanelType);
  WriteFont(Stream, Font);
  WriteBoolean(Stream, ShowButtonTips);
}

}  // namespace merivo
