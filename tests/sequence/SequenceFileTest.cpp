/*
 * Tests loading and saving the animation block that TTestBlock builds. The newest version must
 * load every field, set the live colon and endoscope to the root frame, and save to identical
 * bytes. Every older version, with or without a leading GUID, must load and leave the fields it
 * lacks as Clear sets them. Further cases cover reversed directions in the oldest frame list,
 * coincident colon nodes being separated on save, loading regardless of file extension, and a
 * table of damaged or cut blocks. Each block in that table must throw the expected exception and
 * leave the sequence empty.
 */
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "SequenceExpectations.h"
#include "SequenceTestSupport.h"
#include "colon/Colon.h"
#include "endoscope/Endoscope.h"
#include "foundation/Exceptions.h"
#include "foundation/streams/FileHelpers.h"
#include "sequence/ColonoscopySequence.h"
#include "sequence/SequenceMessages.h"

namespace merivo {
namespace {

using testing::Bytes;
using testing::BytesOf;
using testing::EmbeddedBytes;
using testing::StreamWithBytes;
using testing::TTestBlock;

// Save and Load move a sequence to and from a byte vector through a memory stream; every case uses
// them.
Bytes Save(const TColonoscopySequence& sequence) {
  testing::TBlockWriter w;
  sequence.SaveToStream(*w);
  return w.Take();
}

void Load(TColonoscopySequence& sequence, const Bytes& block) {
  auto stream = StreamWithBytes(block);
  sequence.LoadFromStream(*stream);
  // Any bytes left over fail the test, so a loader that stops early shows up even when the fields
  // it read look right.
  EXPECT_EQ(0, GetStreamRemaining(*stream)) << "the block was not read to its end";
}

class SequenceFile : public ::testing::Test {
 protected:
  SequenceFile() : sequence(std::make_unique<TColonoscopySequence>()) {}
  std::unique_ptr<TColonoscopySequence> sequence;
};

TEST_F(SequenceFile, NewestBlockLoadsEveryFieldAndSavesTheSameBytes) {
  const TTestBlock block;
  const Bytes bytes = block.Write();
  Load(*sequence, bytes);
  const TColonoscopySequence& s = *sequence;

  EXPECT_EQ(block.Description, s.TaskVersionDescription);
  EXPECT_EQ(4, s.GetColonNodeCount());
  EXPECT_EQ(8, s.GetSidesPerRing());
  EXPECT_EQ(1, s.GetRingsPerSegment());
  EXPECT_EQ(0.04f, s.GetExtendedLength());
  EXPECT_EQ(0.015f, s.GetCompressedLength());
  EXPECT_EQ(3, s.GetEndoscopeNodeCount());
  ASSERT_EQ(2, s.GetFrames().GetCount());
  const TColonoscopySequenceNode& root = *s.GetFrames().GetRoot();
  const TColonoscopySequenceNode& second = *s.GetFrames().GetFrame(1);
  EXPECT_EQ(&second, root.Links[taPushIn]);
  EXPECT_EQ(&root, second.Links[taPullBack]);
  // Slot 14 is kept as a plain index. The frame list stores all 16 slots, so any slot must
  // round-trip.
  EXPECT_EQ(&root, second.Links[14]);
  EXPECT_EQ("Inserted", second.Text);
  EXPECT_TRUE(second.Hidden && second.TaskCompleted);
  // The template is compared raw, because the block writes it with WriteBuffer as raw bytes.
  EXPECT_EQ(0, std::memcmp(block.Template.get(), &s.GetColonTemplate(), sizeof(TColonTemplate)));
  EXPECT_FALSE(s.ViewAbdomen);
  EXPECT_TRUE(s.ViewBackgroundBitmap && s.ViewFrameNumber);
  EXPECT_FALSE(s.UseCutaway);
  EXPECT_EQ(block.EndoscopeFileName, s.EndoscopeFileName);
  EXPECT_EQ(block.ColonWallTexture, EmbeddedBytes(s.GetColonWallTextureData()));
  EXPECT_TRUE(s.HasMesenteryTexture);
  EXPECT_EQ(block.MesenteryTexture, EmbeddedBytes(s.GetMesenteryTextureData()));
  EXPECT_EQ("background.bmp", s.BackgroundBitmapFileName);
  EXPECT_EQ(block.BackgroundBitmap, EmbeddedBytes(s.GetBackgroundBitmapData()));
  EXPECT_EQ(block.Corners[3], s.BackgroundCorners[3]);
  EXPECT_TRUE(s.UseHostBackgroundColour);
  EXPECT_EQ(0x123456u, s.BackgroundColour);
  EXPECT_EQ(2, s.ControlPanelType);
  EXPECT_EQ(block.Font, s.Font);
  EXPECT_FALSE(s.ShowButtonTips);

  // The live models show the root frame on the template just read.
  TColon& colon = sequence->GetColon();
  // The 3 segments follow from the block's 4 colon nodes.
  EXPECT_EQ(3, colon.GetSegmentCount());
  EXPECT_EQ(8, colon.GetSidesPerRing());
  EXPECT_EQ(0.015f, colon.GetParameters().CompressedLength);
  EXPECT_EQ(0.04f, colon.GetParameters().ExtendedLength);
  EXPECT_EQ(1, colon.GetMesenteries().Count());
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(root.State.ColonPlacements[i], colon.GetNodePlacement(i));
    EXPECT_EQ(root.State.ColonNodeStates[i], colon.GetNodeFixing(i));
  }
  EXPECT_EQ(root.State.Inflation, colon.GetInflation());
  EXPECT_EQ(root.State.EndoscopePlacements[2], sequence->GetEndoscope().GetNodePlacement(2));
  EXPECT_EQ(root.State.AngulationX, sequence->GetEndoscope().GetAngulationX());

  // Equal bytes depend on the block's endoscope standing for its root frame, since loading sets
  // the endoscope from that frame.
  EXPECT_EQ(bytes, Save(*sequence));
}

TEST_F(SequenceFile, SavingLoadingAndSavingAgainGivesTheSameBytes) {
  TTestBlock block;
  // Its endoscope does not stand for the root frame: loading changes it.
  block.Endoscope = testing::EndoscopeFileBytes(5);
  Load(*sequence, block.Write());
  sequence->GetFrames().GetFrame(1)->State.ColonPlacements[3].Position.X = 7;
  // The non-ASCII description must survive WriteString and being read back.
  sequence->TaskVersionDescription = "Ünïcode caption";
  const Bytes first = Save(*sequence);

  auto again = std::make_unique<TColonoscopySequence>();
  Load(*again, first);
  // The first save already holds the endoscope as loading left it, so only the second round trip
  // is expected to be stable.
  EXPECT_EQ(first, Save(*again));
}

// Items each version holds, beyond those all versions share; the fields it
// lacks keep what Clear gave them.
TEST_F(SequenceFile, ReadsEveryVersionWithOrWithoutTheLeadingGUID) {
  // Versions 0 to 7 are each written with and without the leading GUID, giving 16 loads into the
  // same sequence. Each load must overwrite or clear what the previous one set.
  for (int version = 0; version < 8; ++version)
    for (bool leading : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "version " << version << (leading ? " with leading GUID" : ""));
      TTestBlock block;
      block.Version = version;
      block.Leading = leading;
      // Loading does not reset these two fields, so a version that lacks them must leave exactly
      // these values.
      sequence->TaskVersionDescription = "from before";
      sequence->ControlPanelType = 1;
      Load(*sequence, block.Write());
      const TColonoscopySequence& s = *sequence;

      EXPECT_EQ(version >= 4 ? block.Description : "from before", s.TaskVersionDescription);
      EXPECT_EQ(2, s.GetFrames().GetCount());
      EXPECT_EQ(4, s.GetColonNodeCount());
      // The endoscope is saved back and compared with the block's own, which stands for the root
      // frame in every version.
      EXPECT_EQ(block.Endoscope, [&] {
        testing::TBlockWriter w;
        sequence->GetEndoscope().SaveToStream(*w);
        return w.Take();
      }());
      EXPECT_FALSE(s.ViewAbdomen);
      EXPECT_TRUE(s.ViewColon);
      EXPECT_TRUE(s.ViewPelvis);
      EXPECT_EQ(version >= 3, s.ViewBackgroundBitmap);
      EXPECT_EQ(version >= 4, s.ViewFrameNumber);
      EXPECT_EQ(version < 2, s.UseCutaway);  // the two oldest always cut away
      EXPECT_EQ(block.ColonWallTexture, EmbeddedBytes(s.GetColonWallTextureData()));
      EXPECT_EQ(version >= 1, s.HasMesenteryTexture);
      EXPECT_EQ(version >= 1 ? block.MesenteryTextureFileName : "", s.MesenteryTextureFileName);
      EXPECT_EQ(version >= 1 ? block.MesenteryTexture : Bytes(), EmbeddedBytes(s.GetMesenteryTextureData()));
      EXPECT_EQ(version >= 3, s.HasBackgroundBitmap);
      EXPECT_EQ(version >= 3 ? block.BackgroundBitmap : Bytes(), EmbeddedBytes(s.GetBackgroundBitmapData()));
      EXPECT_EQ(version >= 3 ? block.Corners[1] : TColonoscopySequence::DefaultBackgroundCorners[1],
                s.BackgroundCorners[1]);
      EXPECT_EQ(version >= 6, s.UseHostBackgroundColour);
      // Versions before 5 keep Clear's colour, Verdana and button tips, and the panel type 1 set
      // before the load.
      EXPECT_EQ(version >= 5 ? 0x123456u : 0x8080FFu, s.BackgroundColour);
      EXPECT_EQ(version >= 5 ? 2 : 1, s.ControlPanelType);
      EXPECT_EQ(version >= 5 ? "Impact" : "Verdana", s.Font.Name);
      EXPECT_EQ(version < 5, s.ShowButtonTips);
    }
}

TEST_F(SequenceFile, OldestVersionWithItsOwnFrameListLoads) {
  TTestBlock block;
  block.Version = 0;
  block.Leading = true;
  std::vector<testing::TTestFrame> frames(1);
  frames[0].State = testing::MakeTestState(4, 3);
  block.FrameList = testing::WriteFrameList(0, frames);
  Load(*sequence, block.Write());
  // The frame list's directions were stored reversed.
  EXPECT_EQ((TVector3D{0, -1, 0}), sequence->GetColon().GetNodePlacement(1).Direction);
  EXPECT_EQ((TVector3D{0, 1, 0}), sequence->GetEndoscope().GetNodePlacement(0).Direction);
  // Version 0 stores no cutaway flag, so Clear's true remains; it has no mesentery section either.
  EXPECT_TRUE(sequence->UseCutaway);
  EXPECT_FALSE(sequence->HasMesenteryTexture);
}

TEST_F(SequenceFile, CoincidentColonNodesComeBackApartAfterASave) {
  Load(*sequence, TTestBlock().Write());
  int separations = 0;
  // The callback counts how many times saving had to move coincident nodes apart.
  sequence->OnColonNodesSeparated = [&](const TColonoscopySequence&) { ++separations; };
  TFrameState& state = sequence->GetFrames().GetFrame(1)->State;
  state.ColonPlacements[2].Position = state.ColonPlacements[1].Position;
  // The expected Z is computed in double and then cast to float, so it matches only if the saved
  // value is rounded the same way.
  const TVector3D expected = {state.ColonPlacements[1].Position.X, state.ColonPlacements[1].Position.Y,
                              static_cast<float>(state.ColonPlacements[1].Position.Z + 0.0001)};
  const Bytes saved = Save(*sequence);
  // One save separated the pair once and wrote the moved position, which a fresh load then reads.
  EXPECT_EQ(1, separations);

  auto again = std::make_unique<TColonoscopySequence>();
  Load(*again, saved);
  EXPECT_EQ(expected, again->GetFrames().GetFrame(1)->State.ColonPlacements[2].Position);
}

TEST_F(SequenceFile, TheFileNameExtensionDoesNotChooseTheFormat) {
  const auto folder = testing::TestFolder("extensions");
  const Bytes bytes = TTestBlock().Write();
  // The same bytes are written under four names, one of them without an extension, and each must
  // load both frames.
  for (const char* name : {"animation.can", "animation.csq", "animation.mvo", "animation"}) {
    SCOPED_TRACE(name);
    testing::WriteTestFile(folder / name, bytes);
    auto loaded = std::make_unique<TColonoscopySequence>();
    LoadObjectFromFile((folder / name).string(), FileShareMode::DenyWrite,
                       [&](IStream& stream) { loaded->LoadFromStream(stream); });
    EXPECT_EQ(2, loaded->GetFrames().GetCount());
  }
}

// ---- Broken blocks ----

template <class E>
bool Is(const std::exception& e) {
  // True when the caught exception is of type E or derives from it; used as the expectation in the
  // table below.
  return dynamic_cast<const E*>(&e) != nullptr;
}

// A named factory for a broken block, with a predicate the exception from its load must satisfy.
struct BadBlock {
  const char* name;
  std::function<Bytes()> block;
  std::function<bool(const std::exception&)> isExpected;
};

Bytes WithBlock(const std::function<void(TTestBlock&)>& change) {
  TTestBlock block;
  change(block);
  return block.Write();
}

// Keeps only the first keep bytes of the newest block.
Bytes Cut(size_t keep) {
  Bytes bytes = TTestBlock().Write();
  bytes.resize(keep);
  return bytes;
}

std::vector<BadBlock> BadBlocks() {
  // Out-of-range counts, zero counts, unknown GUIDs, a dangling link and an oversized picture
  // length each get their own case.
  std::vector<BadBlock> cases = {
      {"unknown version",
       [] {
         Bytes bytes = TTestBlock().Write();
         // With no leading GUID the first 16 bytes are the version GUID, so flipping a bit in its
         // last byte leaves a GUID that matches no version.
         bytes[15] ^= 1;
         return bytes;
       },
       Is<E_ORV_UnrecognisedDataFormat>},
      {"leading GUID twice",
       [] {
         Bytes bytes = TTestBlock().Write();
         testing::TBlockWriter w;
         WriteGUID(*w, testing::LeadingSequenceGUID);
         WriteGUID(*w, testing::LeadingSequenceGUID);
         // Dropping the first 16 bytes removes the version GUID, so the second leading GUID stands
         // where a version GUID is expected.
         w.Append(Bytes(bytes.begin() + 16, bytes.end()));
         return w.Take();
       },
       Is<E_ORV_UnrecognisedDataFormat>},
      {"unknown frame list version",
       [] { return WithBlock([](TTestBlock& b) { b.FrameList[3] ^= 0x10; }); }, Is<E_ORV_UnrecognisedDataFormat>},
      {"link 5 in a list of 3",
       [] {
         return WithBlock([](TTestBlock& b) {
           std::vector<testing::TTestFrame> frames(3);
           // Index 5 points past a three-frame list, whose valid indices are 0 to 2.
           frames[2].Links[taInflate] = 5;
           b.FrameList = testing::WriteFrameList(testing::NewestFrameListVersion, frames);
         });
       },
       Is<E_ORV_InvalidListItemIndex>},
      {"no frames",
       [] { return WithBlock([](TTestBlock& b) { b.FrameList = testing::WriteFrameList(3, {}); }); },
       [](const std::exception& e) {
         // An empty frame list must give this exact message as well as the exception type.
         return Is<E_ORV_LoadingError>(e) &&
                static_cast<const E_ORV&>(e).Message == sequence_messages::AnimationHasNoFrames;
       }},
      {"66 colon nodes", [] { return WithBlock([](TTestBlock& b) { b.ColonNodeCount = 66; }); },
       Is<E_ORV_LoadingError>},
      {"no colon nodes", [] { return WithBlock([](TTestBlock& b) { b.ColonNodeCount = 0; }); },
       Is<E_ORV_LoadingError>},
      {"34 endoscope nodes", [] { return WithBlock([](TTestBlock& b) { b.EndoscopeNodeCount = 34; }); },
       Is<E_ORV_LoadingError>},
      {"51 sides", [] { return WithBlock([](TTestBlock& b) { b.SidesPerRing = 51; }); }, Is<E_ORV_LoadingError>},
      {"no rings", [] { return WithBlock([](TTestBlock& b) { b.RingsPerSegment = 0; }); }, Is<E_ORV_LoadingError>},
      {"20 rings", [] { return WithBlock([](TTestBlock& b) { b.RingsPerSegment = 20; }); }, Is<E_ORV_LoadingError>},
      {"unknown mesentery list",
       [] { return WithBlock([](TTestBlock& b) { b.Mesenteries[0] ^= 1; }); }, Is<E_ORV_UnrecognisedDataFormat>},
      {"unknown endoscope version",
       [] { return WithBlock([](TTestBlock& b) { b.Endoscope[5] ^= 1; }); }, Is<E_ORV_UnrecognisedDataFormat>},
      {"unknown font version",
       [] {
         Bytes bytes = TTestBlock().Write();
         // This counts back 43 bytes (16+4+4+4+10+5) plus the final ShowButtonTips byte to reach
         // the first byte the font was written with. The 6 is the length of "Impact", so renaming
         // the test font moves this offset.
         const size_t font = 16 + 4 + 4 + 4 + (4 + 6) + 5;  // "Impact"
         bytes[bytes.size() - 1 - font] ^= 1;
         return bytes;
       },
       Is<E_ORV_UnrecognisedDataFormat>},
      {"embedded picture larger than the block",
       [] { return WithBlock([](TTestBlock& b) { b.BackgroundBitmapCount = 0x40000000; }); }, Is<E_ORV_LoadingError>},
  };
  // Cut anywhere: the counts, the frames, the template, the endoscope, the
  // pictures, the font.
  const size_t length = TTestBlock().Write().size();
  // The cut points run from no bytes, through the middle of the version GUID at 10, to one byte
  // short of the end. Each one must raise a loading error.
  for (size_t keep : {size_t(0), size_t(10), size_t(16), size_t(30), size_t(60), size_t(5000), size_t(10000),
                      size_t(25000), length / 2, length - 300, length - 40, length - 1}) {
    cases.push_back({"cut", [keep] { return Cut(keep); }, Is<E_ORV_LoadingError>});
  }
  return cases;
}

TEST_F(SequenceFile, BadBlocksFailWithTheirErrorAndLeaveTheSequenceEmpty) {
  for (const BadBlock& c : BadBlocks()) {
    const Bytes bytes = c.block();
    SCOPED_TRACE(::testing::Message() << c.name << " (" << bytes.size() << " bytes)");
    // A good block is loaded first, so the failing load has frames, a colon and an endoscope to
    // clear.
    Load(*sequence, TTestBlock().Write());
    // These two fields are set after the good load and must survive the failure, as they do in the
    // version test.
    sequence->TaskVersionDescription = "kept";
    sequence->ControlPanelType = 1;
    auto stream = StreamWithBytes(bytes);
    try {
      sequence->LoadFromStream(*stream);
      // Reaching this line means the bad block loaded without throwing.
      ADD_FAILURE() << "loaded";
    } catch (const std::exception& e) {
      // The exception's type name is printed when it is of the wrong kind.
      EXPECT_TRUE(c.isExpected(e)) << typeid(e).name();
    }
    testing::ExpectEmptySequence(*sequence);
    EXPECT_EQ("kept", sequence->TaskVersionDescription);
    EXPECT_EQ(1, sequence->ControlPanelType);
    // An empty sequence also has no mesentery groups and a scope with no links, which
    // ExpectEmptySequence does not check.
    EXPECT_EQ(0, sequence->GetColon().GetMesenteries().Count());
    EXPECT_EQ(0, sequence->GetEndoscope().GetNumLinks());
  }
}

}  // namespace
}  // namespace merivo
