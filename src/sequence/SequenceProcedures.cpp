// What the editor's New, Change endoscope, picture and file-name commands do
// to the animation. Failures come back as the sentence the editor shows.

#include "endoscope/Endoscope.h"
#include "foundation/ExceptionMessages.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/FileHelpers.h"
#include "foundation/streams/MemoryStream.h"
#include "sequence/ColonoscopySequence.h"
#include "sequence/SequenceMessages.h"

namespace merivo {

namespace {

// Reads an endoscope file into a scope of its own, so that a file that
// fails leaves the live endoscope untouched.
std::unique_ptr<TEndoscope> LoadEndoscopeFile(const std::string& FileName) {
  auto endoscope = std::make_unique<TEndoscope>();
  LoadObjectFromFile(FileName, FileShareMode::DenyWrite, [&](IStream& stream) { endoscope->LoadFromStream(stream); });
  return endoscope;
}

// The whole file in a new memory stream; the data it is meant for are only
// replaced once every byte has been read.
ComPtr<IStream> ReadWholeFile(const std::string& FileName) {
  ComPtr<IStream> bytes = CreateMemoryStream();
  LoadObjectFromFile(FileName, FileShareMode::DenyWrite, [&](IStream& stream) { CopyStream(stream, *bytes); });
  return bytes;
}

}  // namespace

TSequenceOutcome TColonoscopySequence::NewAnimation(const std::string& EndoscopeFile,
                                                    const std::string& ColonWallTextureFile,
                                                    const std::string& MesenteryTextureFile) {
  Clear();
  EndoscopeFileName = EndoscopeFile;
  ColonWallTextureFileName = ColonWallTextureFile;
  MesenteryTextureFileName = MesenteryTextureFile;

  std::unique_ptr<TEndoscope> endoscope;
  try {
    endoscope = LoadEndoscopeFile(EndoscopeFile);
  } catch (...) {
    return TSequenceOutcome::Failure(sequence_messages::FailedToLoadEndoscopeFile, GetExceptionMessage());
  }
  if (endoscope->GetNumLinks() > MaxSequenceEndoscopeLinks)
    return TSequenceOutcome::Failure(sequence_messages::EndoscopeHasTooManyLinks);
  Endoscope->Assign(*endoscope);
  EndoscopeNodeCount = Endoscope->GetNumLinks() + 1;

  try {
    CopyStream(*ReadWholeFile(ColonWallTextureFile), *ColonWallTextureData);
  } catch (...) {
    return TSequenceOutcome::Failure(sequence_messages::FailedToLoadColonWallTextureFile, GetExceptionMessage());
  }
  if (!MesenteryTextureFile.empty()) {
    try {
      CopyStream(*ReadWholeFile(MesenteryTextureFile), *MesenteryTextureData);
    } catch (...) {
      return TSequenceOutcome::Failure(sequence_messages::FailedToLoadMesenteryTextureFile, GetExceptionMessage());
    }
    HasMesenteryTexture = true;
  }

  SetColonSegmentShape(ColonSegmentShapeParallel, 0.03f);
  auto* root = new TColonoscopySequenceNode();
  Frames->Add(root);
  // The colon runs up +Y from (0, -0.2, 0); the scope's tip sits at its
  // entry with the scope hanging down outside it.
  const TPlacement start = {{0, -0.2f, 0}, {0, 1, 0}, {0, 0, 1}};
  PlaceColonStraight(*root, start);
  PlaceEndoscopeStraight(*root, start);
  root->State.Inflation = 1;
  ApplyFrame(*root);
  return TSequenceOutcome::Success();
}

TSequenceOutcome TColonoscopySequence::ChangeEndoscope(TColonoscopySequenceNode* CurrentFrame) {
  std::unique_ptr<TEndoscope> endoscope;
  try {
    endoscope = LoadEndoscopeFile(EndoscopeFileName);
  } catch (...) {
    return TSequenceOutcome::Failure(sequence_messages::FailedToLoadEndoscopeFile, GetExceptionMessage());
  }
  if (endoscope->GetNumLinks() > MaxSequenceEndoscopeLinks)
    return TSequenceOutcome::Failure(sequence_messages::EndoscopeHasTooManyLinks);
  Endoscope->Assign(*endoscope);

  const int32_t old = EndoscopeNodeCount;
  EndoscopeNodeCount = Endoscope->GetNumLinks() + 1;
  if (old == 0) {
    // No scope stored yet: nothing to extend from, so every frame gets the
    // layout of a new animation.
    const TPlacement start = {{0, -0.2f, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int32_t f = 0; f < Frames->GetCount(); ++f) PlaceEndoscopeStraight(*Frames->GetFrame(f), start);
  } else if (EndoscopeNodeCount > old) {
    const float step = Endoscope->GetBendingSectionLinkLength();
    for (int32_t f = 0; f < Frames->GetCount(); ++f) {
      TFrameState& state = Frames->GetFrame(f)->State;
      TPlacement p = state.EndoscopePlacements[old - 1];
      // Node directions point away from the tip: the scope grows on beyond
      // its proximal end.
      for (int32_t d = old; d < EndoscopeNodeCount; ++d) {
        p.Position = {static_cast<float>(double(p.Position.X) + double(step) * p.Direction.X),
                      static_cast<float>(double(p.Position.Y) + double(step) * p.Direction.Y),
                      static_cast<float>(double(p.Position.Z) + double(step) * p.Direction.Z)};
        state.EndoscopePlacements[d] = p;
      }
    }
  }
  if (CurrentFrame != nullptr) ApplyFrame(*CurrentFrame);
  return TSequenceOutcome::Success();
}

TSequenceOutcome TColonoscopySequence::EmbedPictureFile(TEmbeddedPicture Picture, const std::string& FileName) {
  std::string* name = nullptr;
  IStream* data = nullptr;
  bool* present = nullptr;
  const char* failure = nullptr;
  switch (Picture) {
    case TEmbeddedPicture::ColonWallTexture:
      name = &ColonWallTextureFileName;
      data = ColonWallTextureData.Get();
      failure = sequence_messages::FailedToLoadColonWallTextureFile;
      break;
    case TEmbeddedPicture::MesenteryTexture:
      name = &MesenteryTextureFileName;
      data = MesenteryTextureData.Get();
      present = &HasMesenteryTexture;
      failure = sequence_messages::FailedToLoadMesenteryTextureFile;
      break;
    case TEmbeddedPicture::BackgroundBitmap:
      name = &BackgroundBitmapFileName;
      data = BackgroundBitmapData.Get();
      present = &HasBackgroundBitmap;
      failure = sequence_messages::FailedToLoadBackgroundBitmapFile;
      break;
  }
  *name = FileName;
  if (FileName.empty()) {
    // The background picture's data stay; it is only switched off.
    if (Picture != TEmbeddedPicture::BackgroundBitmap) ClearStream(*data);
    if (present != nullptr) *present = false;
    return TSequenceOutcome::Success();
  }
  try {
    CopyStream(*ReadWholeFile(FileName), *data);
  } catch (...) {
    return TSequenceOutcome::Failure(failure, GetExceptionMessage());
  }
  if (present != nullptr) *present = true;
  return TSequenceOutcome::Success();
}

void TColonoscopySequence::ClearEmbeddedFolderAndFileNames() {
  EndoscopeFileName.clear();
  ColonWallTextureFileName.clear();
  MesenteryTextureFileName.clear();
}

}  // namespace merivo
