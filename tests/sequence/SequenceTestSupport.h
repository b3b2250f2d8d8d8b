/*
 * Builds animation blocks byte by byte for the sequence tests. TTestBlock holds every field with a
 * default, and Write emits them in stored order, gated by Version. The frame list, mesentery list
 * and endoscope block come from the helpers above it. The GUID tables are indexed by version,
 * TBlockWriter collects output in a memory stream, and the file helpers put endoscope blocks and
 * pictures on disk.
 */
#pragma once
// Building animation blocks of every version in code, and the small models
// the sequence tests share.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "endoscope/Endoscope.h"
#include "foundation/FontData.h"
#include "foundation/StreamIO.h"
#include "foundation/StreamTestSupport.h"
#include "maths/VectorIO.h"
#include "sequence/ColonTemplate.h"
#include "sequence/FrameState.h"
#include "sequence/TraineeActions.h"
#include "support/ScratchFolder.h"

namespace merivo::testing {

// ---- GUIDs of the versions, oldest first ----

inline constexpr TGUID LeadingSequenceGUID = MakeGUID("{73C67A80-0492-11D3-A910-0060087BDD26}");
// Index i holds the GUID written for sequence version i, and NewestSequenceVersion must stay the
// last index.
inline constexpr TGUID SequenceVersionGUIDs[8] = {
    MakeGUID("{73C67A81-0492-11D3-A910-0060087BDD26}"), MakeGUID("{6B520780-5CCF-11D3-B613-0060087BDD26}"),
    MakeGUID("{03094740-ADB2-11D3-B613-0060087BDD26}"), MakeGUID("{5C3D3CA8-E8DC-4991-A058-246219833620}"),
    MakeGUID("{FC690FC0-F140-47B3-9089-924CFDA21DFB}"), MakeGUID("{E43F0324-B2E4-492B-8A48-1C9467E8B51C}"),
    MakeGUID("{036A38D5-FAA1-4879-9407-3CDF4558B358}"), MakeGUID("{E4979A98-9B64-40E4-B30F-2929A7113F9D}"),
};
// Frame list versions 0 to 3 are indexed the same way; which frame flags are written depends on
// this version.
inline constexpr TGUID FrameListVersionGUIDs[4] = {
    MakeGUID("{A4586560-FE24-11D2-A910-0060087BDD26}"), MakeGUID("{CBAE5120-3942-11D3-A910-0060087BDD26}"),
    MakeGUID("{B5B11680-71D9-11D3-B613-0060087BDD26}"), MakeGUID("{5CED587B-CE3B-4E8F-800C-E0720111D09A}"),
};
inline constexpr TGUID MesenteryListGUID = MakeGUID("{A0316BC3-E1FB-11D2-9EE0-9762BF0ACE6A}");
inline constexpr int NewestSequenceVersion = 7;
inline constexpr int NewestFrameListVersion = 3;

// ---- Writing into a byte vector ----

class TBlockWriter {
 public:
  // Each writer owns a fresh memory stream, and operator* hands that stream to the library's write
  // functions.
  TBlockWriter() : Stream(CreateMemoryStream()) {}
  IStream& operator*() { return *Stream; }
  Bytes Take() { return BytesOf(*Stream); }
  // Writes raw bytes with no length prefix, which lets prepared sub-blocks be spliced in place.
  void Append(const Bytes& bytes) { WriteBuffer(*Stream, bytes.data(), static_cast<uint32_t>(bytes.size())); }

 private:
  ComPtr<IStream> Stream;
};

// ---- Frames ----

struct TTestFrame {
  TFrameState State = {};
  std::string Text;
  // All 16 slots start at -1, the value written for a slot with no link; tests set the slots they
  // need to frame indices.
  int32_t Links[FrameLinkSlotCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  bool Hidden = false;
  bool TaskCompleted = false;
};

// A colon laid along +Y from the origin, Spacing apart, with every state
// byte recognisable.
inline TFrameState MakeTestState(int32_t ColonNodes, int32_t EndoscopeNodes, float Offset = 0, float Spacing = 0.02f) {
  // Offset shifts X, the insertion depth and AngulationX, so two frames built with different
  // offsets differ.
  TFrameState state = {};
  state.InsertionDepth = 0.1f + Offset;
  for (int32_t i = 0; i < ColonNodes; ++i) {
    state.ColonPlacements[i] = {{Offset, i * Spacing, 0.5f}, {0, 1, 0}, {0, 0, 1}};
    // The node states cycle 0, 1, 2, so a state byte read from the wrong place shows up.
    state.ColonNodeStates[i] = static_cast<uint8_t>(i % 3);
  }
  // Endoscope nodes run down -Y 0.03 apart at Z 0.25, away from the colon nodes at Z 0.5.
  for (int32_t i = 0; i < EndoscopeNodes; ++i)
    state.EndoscopePlacements[i] = {{Offset, -0.03f * i, 0.25f}, {0, -1, 0}, {0, 0, 1}};
  state.AngulationX = 0.25f + Offset;
  state.AngulationY = -0.5f;
  state.Inflation = 0.75f;
  return state;
}

// Count is written apart from the frames, so a list can claim a count that differs from what
// follows; the two-argument overload writes the true count.
inline Bytes WriteFrameList(int Version, const std::vector<TTestFrame>& Frames, int32_t Count) {
  TBlockWriter w;
  WriteGUID(*w, FrameListVersionGUIDs[Version]);
  WriteInteger(*w, Count);
  for (const TTestFrame& frame : Frames) {
    // The state goes out as raw bytes, so TFrameState's layout is the stored format.
    WriteBuffer(*w, &frame.State, sizeof frame.State);
    WriteString(*w, frame.Text);
    for (int32_t link : frame.Links) WriteInteger(*w, link);
    // Version 1 adds Hidden and version 3 adds TaskCompleted; version 2 adds nothing to a frame
    // here.
    if (Version >= 1) WriteBoolean(*w, frame.Hidden);
    if (Version >= 3) WriteBoolean(*w, frame.TaskCompleted);
  }
  return w.Take();
}
inline Bytes WriteFrameList(int Version, const std::vector<TTestFrame>& Frames) {
  return WriteFrameList(Version, Frames, static_cast<int32_t>(Frames.size()));
}

// ---- Endoscope ----

// The factory scope with Links links, its nodes where State puts them.
inline std::unique_ptr<TEndoscope> MakeTestEndoscope(int32_t Links) {
  auto endoscope = std::make_unique<TEndoscope>();
  endoscope->ResetParameters();
  TEndoscopeParameters parameters = endoscope->GetParameters();
  parameters.NumLinks = Links;
  // The angulation section is capped at 4 links, so a shorter scope is all angulation section.
  parameters.NumAngulationSectionLinks = Links < 4 ? Links : 4;
  endoscope->SetParameters(parameters);
  // Links links give Links + 1 nodes, spaced 0.04 apart down -Y.
  for (int32_t i = 0; i <= Links; ++i) endoscope->SetNodePlacement(i, {{0, -0.04f * i, 0}, {0, -1, 0}, {0, 0, 1}});
  return endoscope;
}

// An endoscope block whose nodes and angulation stand for State.
inline Bytes WriteEndoscopeFor(const TFrameState& State, int32_t EndoscopeNodes) {
  // N nodes need N - 1 links; zero nodes still give a scope with no links.
  auto endoscope = MakeTestEndoscope(EndoscopeNodes > 0 ? EndoscopeNodes - 1 : 0);
  // Copying the nodes and angulation from State makes the loaded endoscope agree with the root
  // frame, so the newest block saves back unchanged.
  for (int32_t i = 0; i < EndoscopeNodes; ++i) endoscope->SetNodePlacement(i, State.EndoscopePlacements[i]);
  endoscope->SetAngulationX(State.AngulationX);
  endoscope->SetAngulationY(State.AngulationY);
  TBlockWriter w;
  endoscope->SaveToStream(*w);
  return w.Take();
}

// ---- Mesenteries: one group of two ----

inline Bytes WriteTestMesenteries() {
  TBlockWriter w;
  WriteGUID(*w, MesenteryListGUID);
  // One group follows, with its own GUID, a flag, the integer 3 and a count of 2 matching the two
  // entries below.
  WriteInteger(*w, 1);
  WriteGUID(*w, MakeGUID("{A0316BC2-E1FB-11D2-9EE0-9762BF0ACE6A}"));
  WriteBoolean(*w, true);
  WriteInteger(*w, 3);
  WriteInteger(*w, 2);
  for (int i = 0; i < 2; ++i) {
    WriteGUID(*w, MakeGUID("{A0316BC1-E1FB-11D2-9EE0-9762BF0ACE6A}"));
    // Only the first entry's flag is true, and its position and values scale with i so the two
    // entries differ.
    WriteBoolean(*w, i == 0);
    WriteVector(*w, {0.01f * i, 0.02f, -0.03f});
    WriteInteger(*w, i + 1);
    WriteDouble(*w, 0.015 * (i + 1));
    WriteDouble(*w, 25.0);
  }
  return w.Take();
}

// ---- The animation block ----

struct TTestBlock {
  // Newest by default; tests lower it to write older layouts.
  int Version = NewestSequenceVersion;
  // When true, the leading GUID goes before the version GUID.
  bool Leading = false;
  std::string Description = "Version 3 of the task";
  int32_t ColonNodeCount = 4;
  int32_t SidesPerRing = 8;
  int32_t RingsPerSegment = 1;
  float ExtendedLength = 0.04f;
  float CompressedLength = 0.015f;
  int32_t EndoscopeNodeCount = 3;
  Bytes FrameList;
  Bytes Mesenteries = WriteTestMesenteries();
  std::shared_ptr<TColonTemplate> Template = std::make_shared<TColonTemplate>();
  // ViewAbdomen .. ViewPelvis, ViewBackgroundBitmap, ViewFrameNumber, UseCutaway
  bool Views[9] = {false, true, false, true, false, true, true, true, false};
  std::string EndoscopeFileName = "C:\\Scopes\\Adult.end";
  Bytes Endoscope;
  std::string ColonWallTextureFileName = "wall.bmp";
  Bytes ColonWallTexture = {1, 2, 3};
  bool HasMesenteryTexture = true;
  std::string MesenteryTextureFileName = "mesentery.bmp";
  Bytes MesenteryTexture = {4, 5};
  bool HasBackgroundBitmap = true;
  std::string BackgroundBitmapFileName = "background.bmp";
  Bytes BackgroundBitmap = {6, 7, 8, 9};
  int64_t BackgroundBitmapCount = -1;  // the count written, when not the true one
  TVector3D Corners[4] = {{-1, -2, -3}, {1, -2, -3}, {-1, 2, -3}, {1, 2, -3}};
  bool UseHostBackgroundColour = true;
  uint32_t BackgroundColour = 0x123456;
  int32_t ControlPanelType = 2;
  TFontData Font = [] {
    TFontData font;
    font.Name = "Impact";
    font.Height = 14;
    font.Bold = true;
    return font;
  }();
  bool ShowButtonTips = false;

  // A block whose stored endoscope stands for its root frame: two frames
  // linked both ways.
  TTestBlock() {
    // Ring positions and eight profile points make the template differ from a zeroed one, so a
    // load that skipped it fails the raw comparison.
    Template->RingPositions[0] = 0;
    Template->RingPositions[1] = 1;
    for (int k = 0; k < 8; ++k) {
      Template->RingProfiles[0].InflatedProfile[k] = {0.01f * k, 0.02f};
      Template->RingProfiles[0].DeflatedProfile[k] = {0.005f * k, 0.01f};
      Template->RingProfiles[0].TextureCoordinates[k] = {0.125f * k, 0.5f};
    }
    // Frame 0 links to frame 1 by taPushIn, and frame 1 links back by taPullBack and slot 14.
    // Frame 1 carries both flags, so the versions that store them show them set.
    std::vector<TTestFrame> frames(2);
    frames[0].State = MakeTestState(ColonNodeCount, EndoscopeNodeCount);
    frames[0].Text = "Root";
    frames[0].Links[taPushIn] = 1;
    frames[1].State = MakeTestState(ColonNodeCount, EndoscopeNodeCount, 0.5f);
    frames[1].Text = "Inserted";
    frames[1].Links[taPullBack] = 0;
    frames[1].Links[14] = 0;
    frames[1].Hidden = true;
    frames[1].TaskCompleted = true;
    FrameList = WriteFrameList(NewestFrameListVersion, frames);
    // The endoscope is written from frame 0's state so that it stands for the root frame.
    Endoscope = WriteEndoscopeFor(frames[0].State, EndoscopeNodeCount);
  }

  Bytes Write() const {
    const bool hasDescription = Version >= 4;
    // The number of view flags stored is 6 for versions 0 and 1, 7 for version 2, 8 for version 3,
    // and 9 from version 4 on.
    const int viewFlags = Version <= 1 ? 6 : Version == 2 ? 7 : Version == 3 ? 8 : 9;
    const bool hasMesentery = Version >= 1;
    const bool hasBackground = Version >= 3;
    const bool hasHostColour = Version >= 6;
    const bool hasDisplay = Version >= 5;
    // Versions 5 and 6 end with one extra boolean that version 7 no longer has.
    const bool hasUnused = Version == 5 || Version == 6;

    TBlockWriter w;
    if (Leading) WriteGUID(*w, LeadingSequenceGUID);
    WriteGUID(*w, SequenceVersionGUIDs[Version]);
    if (hasDescription) WriteString(*w, Description);
    WriteInteger(*w, ColonNodeCount);
    WriteInteger(*w, SidesPerRing);
    WriteInteger(*w, RingsPerSegment);
    WriteSingle(*w, ExtendedLength);
    WriteSingle(*w, CompressedLength);
    WriteInteger(*w, EndoscopeNodeCount);
    w.Append(FrameList);
    w.Append(Mesenteries);
    WriteBuffer(*w, Template.get(), sizeof(TColonTemplate));
    // UseCutaway is written last whenever it is present. Version 3, for example, writes the first
    // six flags, then ViewBackgroundBitmap, then UseCutaway.
    for (int i = 0; i < 6; ++i) WriteBoolean(*w, Views[i]);
    if (viewFlags >= 8) WriteBoolean(*w, Views[6]);
    if (viewFlags >= 9) WriteBoolean(*w, Views[7]);
    if (viewFlags >= 7) WriteBoolean(*w, Views[8]);
    WriteString(*w, EndoscopeFileName);
    w.Append(Endoscope);
    WriteString(*w, ColonWallTextureFileName);
    // Each picture is a 32-bit length followed by its bytes.
    WriteEmbedded(w, ColonWallTexture);
    if (hasMesentery) {
      WriteBoolean(*w, HasMesenteryTexture);
      WriteString(*w, MesenteryTextureFileName);
      WriteEmbedded(w, MesenteryTexture);
    }
    if (hasBackground) {
      WriteBoolean(*w, HasBackgroundBitmap);
      WriteString(*w, BackgroundBitmapFileName);
      WriteEmbedded(w, BackgroundBitmap, BackgroundBitmapCount);
      for (const TVector3D& corner : Corners) WriteVector(*w, corner);
    }
    if (hasHostColour) WriteBoolean(*w, UseHostBackgroundColour);
    if (hasDisplay) {
      WriteColor(*w, BackgroundColour);
      WriteInteger(*w, ControlPanelType);
      WriteFont(*w, Font);
      WriteBoolean(*w, ShowButtonTips);
    }
    if (hasUnused) WriteBoolean(*w, true);
    return w.Take();
  }

 private:
  static void WriteEmbedded(TBlockWriter& w, const Bytes& bytes, int64_t count = -1) {
    // A count of -1 writes the true length; any other count is written in its place, as the
    // oversized-picture case does with 0x40000000.
    WriteCardinal(*w, static_cast<uint32_t>(count >= 0 ? count : int64_t(bytes.size())));
    w.Append(bytes);
  }
};

// ---- Files ----

inline std::filesystem::path TestFolder(const std::string& Name) { return ScratchFolder("sequence-" + Name); }

// Writes Content as a binary file, replacing any file already there, and throws when the file
// cannot be opened.
inline void WriteTestFile(const std::filesystem::path& Path, const Bytes& Content) {
  FILE* file = std::fopen(Path.string().c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + Path.string());
  std::fwrite(Content.data(), 1, Content.size(), file);
  std::fclose(file);
}

// An endoscope file holds the same bytes SaveToStream writes, so a test scope file is just that
// block.
inline Bytes EndoscopeFileBytes(int32_t Links) {
  auto endoscope = MakeTestEndoscope(Links);
  TBlockWriter w;
  endoscope->SaveToStream(*w);
  return w.Take();
}

}  // namespace merivo::testing
