/*
 * Creates, resets and configures an animation. The constructor makes the frame list, live colon,
 * endoscope, coupling, arrow list, template and three memory streams once. Clear then empties each
 * in place, and SetDefaults restores the settings. The length setters keep the stored lengths and
 * the colon's parameters in step.
 */
#include "sequence/ColonoscopySequence.h"

#include <cstring>
#include <type_traits>

#include "colon/Colon.h"
#include "endoscope/Colonoscopy.h"
#include "endoscope/Endoscope.h"
#include "foundation/Exceptions.h"
#include "foundation/StreamIO.h"
#include "foundation/streams/MemoryStream.h"
#include "scene/Graphics3DBitmap.h"

namespace merivo {

TColonoscopySequence::TColonoscopySequence()
    : ArrowTextures(std::make_unique<TGraphics3DBitmaps>()),
      ColonWallTextureData(CreateMemoryStream()),
      MesenteryTextureData(CreateMemoryStream()),
      BackgroundBitmapData(CreateMemoryStream()),
      // Clear below zeroes it.
      ColonTemplate(std::make_unique_for_overwrite<TColonTemplate>()),
      Frames(std::make_unique<TColonoscopySequenceNodes>()),
      Colon(std::make_unique<TColon>()),
      Endoscope(std::make_unique<TEndoscope>()),
      Colonoscopy(std::make_unique<TColonoscopy>()) {
  // Qualified, so this class's Clear runs.
  TColonoscopySequence::Clear();
}

TColonoscopySequence::~TColonoscopySequence() = default;

void TColonoscopySequence::Clear() {
  Colon->ClearVelocities();
  Endoscope->ClearVelocities();
  Frames->Clear();
  Colon->Clear();
  Endoscope->Clear();
  Colonoscopy->Clear();
  Font = TFontData();
  ArrowTextures->Clear();
  ClearStream(*ColonWallTextureData);
  ClearStream(*MesenteryTextureData);
  ClearStream(*BackgroundBitmapData);
  EndoscopeFileName.clear();
  ColonWallTextureFileName.clear();
  MesenteryTextureFileName.clear();
  BackgroundBitmapFileName.clear();
  HasMesenteryTexture = false;
  HasBackgroundBitmap = false;
  // A new animation must not inherit ring outlines of the one before. Zeroed
  // in place: assigning a value-initialised template builds and copies a
  // 24 KB temporary.
  static_assert(std::is_trivially_copyable_v<TColonTemplate>);
  // Done before SetDefaults, which leaves the template untouched.
  std::memset(static_cast<void*>(ColonTemplate.get()), 0, sizeof(TColonTemplate));
  SetDefaults();
}

void TColonoscopySequence::SetDefaults() {
  ColonNodeCount = DefaultColonNodeCount;
  SidesPerRing = DefaultSidesPerRing;
  RingsPerSegment = DefaultRingsPerSegment;
  // Set through the setters so the live colon's parameters follow.
  SetExtendedLength(DefaultSegmentLength);
  SetCompressedLength(DefaultSegmentLength);
  EndoscopeNodeCount = 0;
  ViewAbdomen = true;
  ViewColon = true;
  ViewEndoscope = true;
  ViewMesenteries = true;
  ViewArrows = true;
  ViewPelvis = true;
  ViewBackgroundBitmap = false;
  ViewFrameNumber = false;
  UseCutaway = true;
  for (int i = 0; i < 4; ++i) BackgroundCorners[i] = DefaultBackgroundCorners[i];
  UseHostBackgroundColour = false;
  BackgroundColour = DefaultBackgroundColour;
  Font = TFontData();
  Font.Name = "Verdana";
  Font.Height = 20;
  ShowButtonTips = true;
}

void TColonoscopySequence::SetExtendedLength(float Value) {
  ExtendedLength = Value;
  // Skipped when no colon exists; the length is still stored.
  if (Colon) {
    TColonParameters parameters = Colon->GetParameters();
    parameters.ExtendedLength = Value;
    Colon->SetParameters(parameters);
  }
}

void TColonoscopySequence::SetCompressedLength(float Value) {
  CompressedLength = Value;
  if (Colon) {
    TColonParameters parameters = Colon->GetParameters();
    parameters.CompressedLength = Value;
    Colon->SetParameters(parameters);
  }
}

// False for an empty frame list.
bool TColonoscopySequence::HasTaskCompletedFrame() const {
  for (int32_t i = 0; i < Frames->GetCount(); ++i)
    if (Frames->GetFrame(i)->TaskCompleted) return true;
  return false;
}

void TColonoscopySequence::NotifyColonNodesSeparated() const {
  // Does nothing when no handler is set.
  if (OnColonNodesSeparated) OnColonNodesSeparated(*this);
}

}  // namespace merivo
