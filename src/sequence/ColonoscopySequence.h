#pragma once
// An animation: its frames and links, the live colon, endoscope and their
// coupling that frames are applied to and captured from, the colon template,
// the embedded pictures and the player's display settings.
//
// The live models and the frame list are made with the sequence and live as
// long as it; Clear and loading replace their content, never the objects.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/FontData.h"
#include "foundation/ORVObject.h"
#include "maths/Placement.h"
#include "maths/Vectors.h"
#include "platform/ComPtr.h"
#include "platform/IStream.h"
#include "sequence/ColonTemplate.h"
#include "sequence/ColonoscopySequenceNodes.h"
#include "sequence/SequenceOutcome.h"

namespace merivo {

class TColon;
class TEndoscope;
class TColonoscopy;
class TGraphics3DBitmaps;

// Colon segment shapes the editor offers.
inline constexpr int32_t ColonSegmentShapeParallel = 0;       // one ring per segment
inline constexpr int32_t ColonSegmentShapeHaustralFolds = 1;  // eight rings per segment

// The most endoscope links an animation takes: a frame holds 33 placements.
inline constexpr int32_t MaxSequenceEndoscopeLinks = FrameEndoscopeNodeCapacity - 1;

class TColonoscopySequence : public TORVObject {
 public:
  static constexpr TGUID FormatID = MakeGUID("{E4979A98-9B64-40E4-B30F-2929A7113F9D}");

  static constexpr int32_t DefaultColonNodeCount = 17;
  static constexpr int32_t DefaultSidesPerRing = 10;
  static constexpr int32_t DefaultRingsPerSegment = 1;
  static constexpr float DefaultSegmentLength = 0.025f;
  static constexpr uint32_t DefaultBackgroundColour = 0x8080FF;
  static constexpr TVector3D DefaultBackgroundCorners[4] = {
      {-0.2f, -0.2f, -0.2f}, {0.2f, -0.2f, -0.2f}, {-0.2f, 0.2f, -0.2f}, {0.2f, 0.2f, -0.2f}};

  TColonoscopySequence();
  ~TColonoscopySequence() override;

  // Empty: no frames, no colon nodes built, every setting at its default.
  // TaskVersionDescription and ControlPanelType are kept.
  void Clear() override;
  // The animation block (every version it was written in; the newest is
  // written). A failed load leaves the sequence empty; a loaded sequence
  // shows its root frame. Saving first separates coincident colon nodes.
  void LoadFromStream(IStream& Stream) override;
  void SaveToStream(IStream& Stream) const override;

  // ---- Frames and the live models ----
  TColonoscopySequenceNodes& GetFrames() { return *Frames; }
  const TColonoscopySequenceNodes& GetFrames() const { return *Frames; }
  TColon& GetColon() { return *Colon; }
  TEndoscope& GetEndoscope() { return *Endoscope; }
  TColonoscopy& GetColonoscopy() { return *Colonoscopy; }
  TGraphics3DBitmaps& GetArrowTextures() { return *ArrowTextures; }

  // Copies Frame's snapshot into the live models.
  void ApplyFrame(TColonoscopySequenceNode& Frame);
  // Copies the live models into Frame's snapshot; EndoscopeFromColon and
  // InsertionDepth are left alone.
  void CaptureFrame(TColonoscopySequenceNode& Frame) const;
  // Sets the live models to the blend of two snapshots at T (0..1); every
  // colon node is left free. Allocates nothing.
  void InterpolateFrames(const TColonoscopySequenceNode& From, const TColonoscopySequenceNode& To, float T);
  bool HasTaskCompletedFrame() const;
  // The eight arrow pictures of actions 0-7, black transparent.
  void LoadArrowTextures();

  // ---- Counts and colon shape ----
  int32_t GetColonNodeCount() const { return ColonNodeCount; }
  int32_t GetSidesPerRing() const { return SidesPerRing; }
  int32_t GetRingsPerSegment() const { return RingsPerSegment; }
  int32_t GetEndoscopeNodeCount() const { return EndoscopeNodeCount; }
  float GetExtendedLength() const { return ExtendedLength; }
  float GetCompressedLength() const { return CompressedLength; }
  const TColonTemplate& GetColonTemplate() const { return *ColonTemplate; }

  // Every default of a new animation; ControlPanelType keeps its value.
  void SetDefaults();
  // Store the length and copy it into the colon's parameters.
  void SetExtendedLength(float Value);
  void SetCompressedLength(float Value);
  // Shape 0: one ring per segment, 1: eight; any other shape changes
  // nothing. Rebuilds the template with Radius and applies it.
  void SetColonSegmentShape(int32_t Shape, float Radius);
  void BuildRingProfiles(float DeflatedRadius, float InflatedRadius);
  // Rebuilds the live colon's counts, parameters and rings from the template.
  void ApplyColonTemplate();
  // Splits segment Segment (0 .. ColonNodeCount - 2) in every frame with a
  // free node at its middle. Refused at 65 nodes ("No more colon nodes may
  // be created."), changing nothing.
  TSequenceOutcome InsertColonNode(int32_t Segment);
  // Removes the nodes selected in the live colon from every frame and from
  // the live colon, with the mesenteries following their nodes. Refused,
  // changing nothing, when the entry node is among them or fewer than two
  // nodes would remain. The live colon keeps its other nodes; apply a frame
  // to show a stored state again.
  TSequenceOutcome DeleteSelectedColonNodes();
  // Placement and fixing of every selected live colon node into Frame.
  // Any failure raises E_ORV "Error copying selection.".
  void CopySelectedColonNodes(TColonoscopySequenceNode& Frame) const;
  // A straight colon from Start along its Direction, CompressedLength
  // apart, both ends fixed in position and orientation.
  void PlaceColonStraight(TColonoscopySequenceNode& Frame, const TPlacement& Start) const;
  // The live endoscope laid out from Start's position down the world -Y
  // axis, tip first, unangulated.
  void PlaceEndoscopeStraight(TColonoscopySequenceNode& Frame, const TPlacement& Start) const;

  // ---- Editor procedures (each reports the editor's message on failure) ----

  // Clears the sequence and builds a new animation: the endoscope and the
  // textures from the files named, the segment shape of one ring with radius
  // 0.03, and one root frame with a straight colon up the +Y axis from
  // (0, -0.2, 0), the endoscope tip at that point, fully inflated, applied.
  // The mesentery texture is optional (empty name).
  TSequenceOutcome NewAnimation(const std::string& EndoscopeFile, const std::string& ColonWallTextureFile,
                                const std::string& MesenteryTextureFile);
  // Replaces the endoscope by the one in EndoscopeFileName. When the new
  // scope has more nodes, every frame's stored scope is extended straight
  // beyond its proximal end; then CurrentFrame (if any) is applied. A file
  // that fails to load, or a scope with more than 32 links, changes nothing.
  TSequenceOutcome ChangeEndoscope(TColonoscopySequenceNode* CurrentFrame);
  // Stores FileName as the picture's file name and, when it is not empty,
  // embeds the whole file in place of the picture's data (the data stay as
  // they were when the file cannot be read). An empty name drops the colon
  // wall or mesentery data, but only switches the background bitmap off.
  enum class TEmbeddedPicture { ColonWallTexture, MesenteryTexture, BackgroundBitmap };
  TSequenceOutcome EmbedPictureFile(TEmbeddedPicture Picture, const std::string& FileName);
  // Forgets where the endoscope and the two textures came from; the
  // embedded data and the background bitmap's name stay.
  void ClearEmbeddedFolderAndFileNames();

  // ---- Embedded files (a new reference to the stream each time) ----
  ComPtr<IStream> GetColonWallTextureData() const { return ColonWallTextureData; }
  ComPtr<IStream> GetMesenteryTextureData() const { return MesenteryTextureData; }
  ComPtr<IStream> GetBackgroundBitmapData() const { return BackgroundBitmapData; }

  // ---- Settings stored with the animation ----
  bool HasMesenteryTexture = false;
  bool HasBackgroundBitmap = false;
  // Raised when SeparateCoincidentColonNodes moved a node while applying,
  // loading or saving.
  std::function<void(const TColonoscopySequence& Sender)> OnColonNodesSeparated;
  std::string TaskVersionDescription;
  bool ViewAbdomen = true;
  bool ViewColon = true;
  bool ViewEndoscope = true;
  bool ViewMesenteries = true;
  bool ViewArrows = true;
  bool ViewPelvis = true;
  bool ViewBackgroundBitmap = false;
  bool ViewFrameNumber = false;
  bool UseCutaway = true;
  std::string EndoscopeFileName;
  std::string ColonWallTextureFileName;
  std::string MesenteryTextureFileName;
  std::string BackgroundBitmapFileName;
  TVector3D BackgroundCorners[4] = {DefaultBackgroundCorners[0], DefaultBackgroundCorners[1],
                                    DefaultBackgroundCorners[2], DefaultBackgroundCorners[3]};
  bool UseHostBackgroundColour = false;
  uint32_t BackgroundColour = DefaultBackgroundColour;  // Windows colour value
  int32_t ControlPanelType = 0;  // 0 small with marble effect, 1 small, 2 large
  TFontData Font;
  bool ShowButtonTips = true;

 private:
  void NotifyColonNodesSeparated() const;
  // The items of a block after its version GUID (SequenceFormat.cpp).
  void ReadBlock(IStream& Stream);

  std::unique_ptr<TGraphics3DBitmaps> ArrowTextures;
  ComPtr<IStream> ColonWallTextureData;
  ComPtr<IStream> MesenteryTextureData;
  ComPtr<IStream> BackgroundBitmapData;
  int32_t RingsPerSegment = DefaultRingsPerSegment;
  float ExtendedLength = DefaultSegmentLength;
  float CompressedLength = DefaultSegmentLength;
  std::unique_ptr<TColonTemplate> ColonTemplate;
  int32_t ColonNodeCount = DefaultColonNodeCount;
  int32_t SidesPerRing = DefaultSidesPerRing;
  int32_t EndoscopeNodeCount = 0;
  std::unique_ptr<TColonoscopySequenceNodes> Frames;
  std::unique_ptr<TColon> Colon;
  std::unique_ptr<TEndoscope> Endoscope;
  std::unique_ptr<TColonoscopy> Colonoscopy;
};

}  // namespace merivo
