/*
 * Tests that NewAnimation builds a one-frame animation from an endoscope file and texture files in
 * the fixture's folder. The result is a straight 17-node colon along +Y with the scope hanging
 * below its entry, both live models set to that frame, and the textures embedded. The animation
 * must also save and reload to the same bytes. Other cases check that a missing mesentery texture
 * is allowed, that a second call replaces the open animation's frames and some of its settings,
 * that a 32-link scope is accepted, and that each failing file gives its own message and leaves no
 * frames.
 */
#include <gtest/gtest.h>

#include "SequenceExpectations.h"
#include "SequenceFixture.h"
#include "colon/Colon.h"
#include "endoscope/Endoscope.h"
#include "sequence/SequenceMessages.h"

namespace merivo {
namespace {

using testing::Bytes;
using testing::EmbeddedBytes;

class NewAnimation : public testing::NewAnimationFixture {};

TEST_F(NewAnimation, LaysOutAStraightColonAndTheScopeBelowIt) {
  MakeNew();
  const TColonoscopySequence& s = *sequence;
  ASSERT_EQ(1, s.GetFrames().GetCount());
  // 17 colon nodes make 16 segments, and the 17 endoscope nodes come from the fixture's 16-link
  // scope file.
  EXPECT_EQ(17, s.GetColonNodeCount());
  EXPECT_EQ(17, s.GetEndoscopeNodeCount());
  EXPECT_EQ(1, s.GetRingsPerSegment());
  EXPECT_EQ(Path("scope.end"), s.EndoscopeFileName);
  EXPECT_EQ(Path("mesentery.bmp"), s.MesenteryTextureFileName);
  EXPECT_EQ(WallBytes, EmbeddedBytes(s.GetColonWallTextureData()));
  EXPECT_EQ(MesenteryBytes, EmbeddedBytes(s.GetMesenteryTextureData()));
  EXPECT_TRUE(s.HasMesenteryTexture);

  const TFrameState& state = s.GetFrames().GetRoot()->State;
  for (int i = 0; i < 17; ++i) {
    SCOPED_TRACE(i);
    const TPlacement& p = state.ColonPlacements[i];
    EXPECT_EQ(0, p.Position.X);
    // The nodes are 0.025 apart and centred on the origin: node 0 is at -0.2, node 8 at 0 and node
    // 16 at 0.2.
    EXPECT_NEAR(-0.2 + 0.025 * i, p.Position.Y, 1e-6);
    EXPECT_EQ(0, p.Position.Z);
    EXPECT_EQ((TVector3D{0, 1, 0}), p.Direction);
    EXPECT_EQ((TVector3D{0, 0, 1}), p.Up);
    // Only the two end nodes are fixed in position and orientation; the 15 nodes between them are
    // free.
    EXPECT_EQ(i == 0 || i == 16 ? ColonNodeFixedPositionAndOrientation : ColonNodeFree, state.ColonNodeStates[i]);
  }
  EXPECT_EQ(1.0f, state.Inflation);
  EXPECT_EQ(0.0f, state.AngulationX);
  EXPECT_EQ(0.0f, state.AngulationY);

  // The tip at the colon's entry, the scope hanging down -Y: 4 angulation
  // links of 0.03125, then bending links of 0.05.
  const TEndoscope& scope = sequence->GetEndoscope();
  for (int i = 0; i <= 16; ++i) {
    SCOPED_TRACE(i);
    const TPlacement& p = state.EndoscopePlacements[i];
    // Node 0 must sit exactly at -0.2 (checked below), so its length is 0. Each further node lies
    // lower by the scope length up to it.
    EXPECT_NEAR(-0.2 - scope.GetLengthToNode(i), p.Position.Y, 1e-6);
    EXPECT_EQ((TVector3D{0, -1, 0}), p.Direction);
    EXPECT_EQ((TVector3D{0, 0, 1}), p.Up);
  }
  EXPECT_EQ((TVector3D{0, -0.2f, 0}), state.EndoscopePlacements[0].Position);

  // Applied: the live models show the frame.
  TColon& colon = sequence->GetColon();
  EXPECT_EQ(16, colon.GetSegmentCount());
  EXPECT_EQ(state.ColonPlacements[9], colon.GetNodePlacement(9));
  // The frame's fixed state for node 16 shows in the live colon as fixing 2.
  EXPECT_EQ(2, colon.GetNodeFixing(16));
  EXPECT_EQ(state.EndoscopePlacements[16], scope.GetNodePlacement(16));
}

TEST_F(NewAnimation, SavesLoadsAndSavesTheSameBytes) {
  MakeNew();
  // The haustral-fold shape changes the rings per segment, which reads back as 8 after reload; the
  // plain new colon has 1.
  sequence->SetColonSegmentShape(ColonSegmentShapeHaustralFolds, 0.025f);
  sequence->GetColon().AddMesenteryGroup(5, true);
  auto* linked = new TColonoscopySequenceNode();
  sequence->GetFrames().Add(linked);
  // Assign copies the root's state, so the new frame differs only in node 8's X and in its text.
  linked->Assign(*sequence->GetFrames().GetRoot());
  linked->State.ColonPlacements[8].Position.X = 0.05f;
  linked->Text = "Bend";
  // Linking the root to the new frame through an action slot means the frame list carries a link
  // index that must survive the round trip.
  sequence->GetFrames().GetRoot()->Links[taPushInWithClockwiseTwist] = linked;
  ASSERT_TRUE(sequence->EmbedPictureFile(TColonoscopySequence::TEmbeddedPicture::BackgroundBitmap, Path("wall.bmp")));

  auto save = [](const TColonoscopySequence& s) {
    testing::TBlockWriter w;
    s.SaveToStream(*w);
    return w.Take();
  };
  const Bytes first = save(*sequence);
  auto loaded = std::make_unique<TColonoscopySequence>();
  auto stream = testing::StreamWithBytes(first);
  loaded->LoadFromStream(*stream);
  // The second save is compared with the first, not with fixed bytes. This checks that loading
  // reads back every field that saving writes.
  EXPECT_EQ(first, save(*loaded));
  EXPECT_EQ("Bend", loaded->GetFrames().GetFrame(1)->Text);
  EXPECT_EQ(8, loaded->GetColon().GetRingsPerSegment());
}

TEST_F(NewAnimation, WithoutAMesenteryTextureHasNone) {
  // The empty mesentery path is passed as it is, not joined to the folder, and it is not an error.
  ASSERT_TRUE(sequence->NewAnimation(Path("scope.end"), Path("wall.bmp"), ""));
  EXPECT_FALSE(sequence->HasMesenteryTexture);
  EXPECT_TRUE(EmbeddedBytes(sequence->GetMesenteryTextureData()).empty());
}

TEST_F(NewAnimation, ReplacesTheAnimationThatWasOpen) {
  MakeNew();
  sequence->GetFrames().Add(new TColonoscopySequenceNode());
  sequence->ViewFrameNumber = true;
  sequence->ControlPanelType = 2;
  // The second call drops the extra frame and resets ViewFrameNumber, but ControlPanelType keeps
  // the value set between the two calls.
  MakeNew();
  EXPECT_EQ(1, sequence->GetFrames().GetCount());
  EXPECT_FALSE(sequence->ViewFrameNumber);
  EXPECT_EQ(2, sequence->ControlPanelType);
}

TEST_F(NewAnimation, TakesTheLongestScopeAFrameHolds) {
  testing::WriteTestFile(folder / "long.end", testing::EndoscopeFileBytes(32));
  ASSERT_TRUE(sequence->NewAnimation(Path("long.end"), Path("wall.bmp"), ""));
  // A 32-link scope gives 33 nodes; the case below shows that 33 links are refused.
  EXPECT_EQ(33, sequence->GetEndoscopeNodeCount());
}

TEST_F(NewAnimation, ReportsTheFileThatFailed) {
  // Three bytes are too short to be an endoscope block, so this file fails with the same message
  // as a missing one.
  testing::WriteTestFile(folder / "broken.end", {1, 2, 3});
  testing::WriteTestFile(folder / "toolong.end", testing::EndoscopeFileBytes(33));
  struct Case {
    const char* endoscope;
    const char* wall;
    const char* mesentery;
    const char* message;
  };
  const Case cases[] = {
      {"missing.end", "wall.bmp", "", sequence_messages::FailedToLoadEndoscopeFile},
      {"broken.end", "wall.bmp", "", sequence_messages::FailedToLoadEndoscopeFile},
      {"toolong.end", "wall.bmp", "", sequence_messages::EndoscopeHasTooManyLinks},
      {"scope.end", "missing.bmp", "", sequence_messages::FailedToLoadColonWallTextureFile},
      {"scope.end", "", "", sequence_messages::FailedToLoadColonWallTextureFile},
      {"scope.end", "wall.bmp", "missing.bmp", sequence_messages::FailedToLoadMesenteryTextureFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.endoscope << " " << c.wall << " " << c.mesentery);
    const TSequenceOutcome outcome =
        sequence->NewAnimation(Path(c.endoscope), *c.wall ? Path(c.wall) : "", *c.mesentery ? Path(c.mesentery) : "");
    EXPECT_FALSE(outcome);
    EXPECT_EQ(c.message, outcome.Message);
    // Every failing call leaves the sequence with no frames.
    EXPECT_EQ(0, sequence->GetFrames().GetCount());
  }
}

}  // namespace
}  // namespace merivo
