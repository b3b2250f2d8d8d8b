/*
 * Tests how an animation swaps its endoscope and embeds picture files. ChangeEndoscope loads the
 * file named by EndoscopeFileName. On success it resizes every frame's stored endoscope placements
 * and applies the frame passed in. On failure it returns an outcome carrying a message and leaves
 * the scope and every frame state as they were. EmbedPictureFile records the file name first and
 * then reads the file into one of three embedded pictures, keeping the old bytes if reading fails.
 */
#include <functional>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "SequenceExpectations.h"
#include "SequenceFixture.h"
#include "endoscope/Endoscope.h"
#include "foundation/StreamIO.h"
#include "sequence/SequenceMessages.h"
#include "support/FrameStates.h"

namespace merivo {
namespace {

class ChangeEndoscope : public testing::NewAnimationFixture {
 protected:
  void SetUp() override {
    NewAnimationFixture::SetUp();
    MakeNew();
    // A second frame whose scope is bent: its last node points along +X.
    auto* second = new TColonoscopySequenceNode();
    sequence->GetFrames().Add(second);
    // Copying the root first means the two frames differ only in the last endoscope node.
    second->Assign(*sequence->GetFrames().GetRoot());
    // Position, direction along +x, and up along +z.
    second->State.EndoscopePlacements[16] = {{0.5f, -1, 0}, {1, 0, 0}, {0, 0, 1}};
  }

  // Writes a scope file with the given link count, then changes to it, handing in frame 1 as the
  // frame to apply.
  TSequenceOutcome ChangeTo(int32_t links) {
    testing::WriteTestFile(folder / "new.end", testing::EndoscopeFileBytes(links));
    sequence->EndoscopeFileName = Path("new.end");
    return sequence->ChangeEndoscope(sequence->GetFrames().GetFrame(1));
  }

  // A snapshot of every frame's state, compared byte for byte to show that nothing moved.
  std::vector<TFrameState> States() const { return testing::FrameStatesOf(*sequence); }
};

TEST_F(ChangeEndoscope, ALongerScopeGrowsStraightBeyondItsProximalEnd) {
  ASSERT_TRUE(ChangeTo(20));
  // A scope of n links has n + 1 nodes.
  EXPECT_EQ(21, sequence->GetEndoscopeNodeCount());
  EXPECT_EQ(20, sequence->GetEndoscope().GetNumLinks());
  for (int32_t f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    const TFrameState& state = sequence->GetFrames().GetFrame(f)->State;
    const TPlacement& last = state.EndoscopePlacements[16];
    // New nodes 17 to 20 continue in a straight line from node 16 at 0.05 per link and copy its
    // orientation; in frame 1, node 18 is at x = 0.5 + 0.05 x 2 = 0.6.
    for (int d = 17; d <= 20; ++d) {
      const TPlacement& p = state.EndoscopePlacements[d];
      EXPECT_EQ(last.Direction, p.Direction);
      EXPECT_EQ(last.Up, p.Up);
      EXPECT_NEAR(last.Position.X + 0.05 * (d - 16) * last.Direction.X, p.Position.X, 1e-6);
      EXPECT_NEAR(last.Position.Y + 0.05 * (d - 16) * last.Direction.Y, p.Position.Y, 1e-6);
    }
  }
  // The frame handed in is applied.
  const TFrameState& current = sequence->GetFrames().GetFrame(1)->State;
  // The scope's live node 20 equals frame 1's, which shows that frame was applied.
  EXPECT_EQ(current.EndoscopePlacements[20], sequence->GetEndoscope().GetNodePlacement(20));
}

TEST_F(ChangeEndoscope, AShorterScopeLeavesTheStoredPlacements) {
  const std::vector<TFrameState> before = States();
  ASSERT_TRUE(ChangeTo(8));
  EXPECT_EQ(9, sequence->GetEndoscopeNodeCount());
  const std::vector<TFrameState> after = States();
  // The whole state is unchanged, so shortening leaves the placements beyond node 8 as they were.
  for (size_t f = 0; f < after.size(); ++f) EXPECT_EQ(0, std::memcmp(&before[f], &after[f], sizeof(TFrameState)));
}

TEST_F(ChangeEndoscope, RefusalsChangeNothing) {
  // Three bytes that do not load as a scope file.
  testing::WriteTestFile(folder / "broken.end", {9, 9, 9});
  struct Case {
    const char* name;
    std::function<TSequenceOutcome()> change;
    const char* message;
  };
  // Too many links is reported with its own message, while a missing file and an unreadable file
  // share one.
  const Case cases[] = {
      {"too long", [&] { return ChangeTo(33); }, sequence_messages::EndoscopeHasTooManyLinks},
      {"missing file",
       [&] {
         sequence->EndoscopeFileName = Path("missing.end");
         return sequence->ChangeEndoscope(nullptr);
       },
       sequence_messages::FailedToLoadEndoscopeFile},
      {"broken file",
       [&] {
         sequence->EndoscopeFileName = Path("broken.end");
         return sequence->ChangeEndoscope(nullptr);
       },
       sequence_messages::FailedToLoadEndoscopeFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TFrameState> before = States();
    const TSequenceOutcome outcome = c.change();
    EXPECT_FALSE(outcome);
    EXPECT_EQ(c.message, outcome.Message);
    EXPECT_EQ(17, sequence->GetEndoscopeNodeCount());
    EXPECT_EQ(16, sequence->GetEndoscope().GetNumLinks());
    // The link length is also unchanged, so a refusal keeps every setting of the old scope.
    EXPECT_EQ(0.05f, sequence->GetEndoscope().GetBendingSectionLinkLength());
    const std::vector<TFrameState> after = States();
    for (size_t f = 0; f < after.size(); ++f) EXPECT_EQ(0, std::memcmp(&before[f], &after[f], sizeof(TFrameState)));
  }
}

TEST_F(ChangeEndoscope, WithNoScopeStoredYetEveryFrameGetsTheNewAnimationLayout) {
  testing::TTestBlock block;
  // A stored block with no endoscope nodes, so there are no placements to extend from.
  block.EndoscopeNodeCount = 0;
  auto stream = testing::StreamWithBytes(block.Write());
  sequence->LoadFromStream(*stream);
  ASSERT_EQ(0, sequence->GetEndoscopeNodeCount());

  ASSERT_TRUE(ChangeTo(16));
  EXPECT_EQ(17, sequence->GetEndoscopeNodeCount());
  TColonoscopySequenceNode expected;
  // Expected layout: the scope laid straight from (0, -0.2, 0) along +y with +z up, the same in
  // both frames.
  sequence->PlaceEndoscopeStraight(expected, {{0, -0.2f, 0}, {0, 1, 0}, {0, 0, 1}});
  for (int32_t f = 0; f < 2; ++f)
    for (int i = 0; i < 17; ++i)
      EXPECT_EQ(expected.State.EndoscopePlacements[i], sequence->GetFrames().GetFrame(f)->State.EndoscopePlacements[i]);
}

// ---- Embedded pictures and file names ----

using Picture = TColonoscopySequence::TEmbeddedPicture;

class EmbeddedPictures : public testing::NewAnimationFixture {
 protected:
  void SetUp() override {
    NewAnimationFixture::SetUp();
    MakeNew();
    testing::WriteTestFile(folder / "other.bmp", other);
  }
  // Three bytes that start with 'B', 'M'; they embed successfully, so embedding does not need a
  // readable picture.
  const testing::Bytes other = {'B', 'M', 0x42};
};

TEST_F(EmbeddedPictures, AFileReplacesThePicturesData) {
  struct Case {
    Picture picture;
    std::function<ComPtr<IStream>()> data;
    std::function<bool()> present;
    std::function<std::string()> name;
  };
  // Each case gives one picture's data, whether it is marked present, and its stored file name;
  // the wall texture has no flag and counts as always present.
  const TColonoscopySequence& s = *sequence;
  const Case cases[] = {
      {Picture::ColonWallTexture, [&] { return s.GetColonWallTextureData(); }, [] { return true; },
       [&] { return s.ColonWallTextureFileName; }},
      {Picture::MesenteryTexture, [&] { return s.GetMesenteryTextureData(); }, [&] { return s.HasMesenteryTexture; },
       [&] { return s.MesenteryTextureFileName; }},
      {Picture::BackgroundBitmap, [&] { return s.GetBackgroundBitmapData(); }, [&] { return s.HasBackgroundBitmap; },
       [&] { return s.BackgroundBitmapFileName; }},
  };
  for (const Case& c : cases) {
    // The same file is embedded into each of the three pictures in turn.
    ASSERT_TRUE(sequence->EmbedPictureFile(c.picture, Path("other.bmp")));
    EXPECT_EQ(other, testing::EmbeddedBytes(c.data()));
    EXPECT_TRUE(c.present());
    EXPECT_EQ(Path("other.bmp"), c.name());
  }
}

TEST_F(EmbeddedPictures, AFileThatCannotBeReadKeepsTheData) {
  // The background is given different data first, so keeping that data shows the failed load
  // changed nothing.
  ASSERT_TRUE(sequence->EmbedPictureFile(Picture::BackgroundBitmap, Path("other.bmp")));
  const std::pair<Picture, const char*> cases[] = {
      {Picture::ColonWallTexture, sequence_messages::FailedToLoadColonWallTextureFile},
      {Picture::MesenteryTexture, sequence_messages::FailedToLoadMesenteryTextureFile},
      {Picture::BackgroundBitmap, sequence_messages::FailedToLoadBackgroundBitmapFile},
  };
  for (const auto& [picture, message] : cases) {
    const TSequenceOutcome outcome = sequence->EmbedPictureFile(picture, Path("missing.bmp"));
    EXPECT_FALSE(outcome);
    EXPECT_EQ(message, outcome.Message);
  }
  // WallBytes and MesenteryBytes are the data the fixture starts with.
  EXPECT_EQ(WallBytes, testing::EmbeddedBytes(sequence->GetColonWallTextureData()));
  EXPECT_EQ(MesenteryBytes, testing::EmbeddedBytes(sequence->GetMesenteryTextureData()));
  EXPECT_EQ(other, testing::EmbeddedBytes(sequence->GetBackgroundBitmapData()));
  EXPECT_TRUE(sequence->HasMesenteryTexture);
  EXPECT_TRUE(sequence->HasBackgroundBitmap);
  // The name was taken before the file failed.
  EXPECT_EQ(Path("missing.bmp"), sequence->MesenteryTextureFileName);
}

TEST_F(EmbeddedPictures, AnEmptyNameDropsTexturesButOnlyHidesTheBackground) {
  ASSERT_TRUE(sequence->EmbedPictureFile(Picture::BackgroundBitmap, Path("other.bmp")));
  // An empty name clears the wall and mesentery data and flags, but the background keeps its bytes
  // and only loses its flag.
  for (Picture picture : {Picture::ColonWallTexture, Picture::MesenteryTexture, Picture::BackgroundBitmap})
    ASSERT_TRUE(sequence->EmbedPictureFile(picture, ""));
  EXPECT_TRUE(testing::EmbeddedBytes(sequence->GetColonWallTextureData()).empty());
  EXPECT_TRUE(testing::EmbeddedBytes(sequence->GetMesenteryTextureData()).empty());
  EXPECT_FALSE(sequence->HasMesenteryTexture);
  EXPECT_FALSE(sequence->HasBackgroundBitmap);
  EXPECT_EQ(other, testing::EmbeddedBytes(sequence->GetBackgroundBitmapData()));
  // The background's name becomes empty too.
  EXPECT_EQ("", sequence->BackgroundBitmapFileName);
}

TEST_F(EmbeddedPictures, ClearingTheFileNamesKeepsTheDataAndTheBackgroundsName) {
  ASSERT_TRUE(sequence->EmbedPictureFile(Picture::BackgroundBitmap, Path("other.bmp")));
  // Only the endoscope and texture names are blanked; the background's name and all embedded data
  // stay.
  sequence->ClearEmbeddedFolderAndFileNames();
  EXPECT_EQ("", sequence->EndoscopeFileName);
  EXPECT_EQ("", sequence->ColonWallTextureFileName);
  EXPECT_EQ("", sequence->MesenteryTextureFileName);
  EXPECT_EQ(Path("other.bmp"), sequence->BackgroundBitmapFileName);
  EXPECT_EQ(WallBytes, testing::EmbeddedBytes(sequence->GetColonWallTextureData()));
  EXPECT_EQ(MesenteryBytes, testing::EmbeddedBytes(sequence->GetMesenteryTextureData()));
}

}  // namespace
}  // namespace merivo
